// DataSet: cursor moves, bookmarks and the row access of grids.
#include "platform/data/DataSet.h"

#include "platform/data/DataSetInternals.h"
#include "platform/data/Messages.h"

#include <algorithm>

namespace platform {

void DataSet::moveCursor(int index, int distance) {
    cur_ = index;
    notifyScrolled(distance);
}

void DataSet::First() {
    checkActive();
    CheckBrowseMode();
    fire(BeforeScroll);
    const int old = cur_;
    cur_ = view_.empty() ? -1 : 0;
    // Set even when the cursor was already on the first row; observers hear of a scroll only if
    // cur_ changed.
    bof_ = true;
    eof_ = view_.empty();
    if (cur_ != old)
        notifyScrolled(cur_ - old);
    fire(AfterScroll);
}

void DataSet::Last() {
    checkActive();
    CheckBrowseMode();
    fire(BeforeScroll);
    const int old = cur_;
    cur_ = int(view_.size()) - 1;
    eof_ = true;
    bof_ = view_.empty();
    if (cur_ != old)
        notifyScrolled(cur_ - old);
    fire(AfterScroll);
}

void DataSet::Next() {
    MoveBy(1);
}

void DataSet::Prior() {
    MoveBy(-1);
}

int DataSet::MoveBy(int distance) {
    checkActive();
    CheckBrowseMode();
    fire(BeforeScroll);
    int moved = 0;
    // The flags tell that a move ran into an end, not that the cursor is on the end row. With 3
    // rows and cur_ 2, Next aims at 3, is held at 2, sets eof_ and returns 0; a further Next skips
    // this block.
    if ((distance > 0 && !eof_) || (distance < 0 && !bof_)) {
        bof_ = eof_ = false;
        const int last = int(view_.size()) - 1;
        // Added in 64 bits so that a huge distance cannot overflow.
        qint64 target = qint64(cur_) + distance;
        if (target > last) {
            target = last;
            eof_ = true;
        }
        if (target < 0) {
            target = 0;
            bof_ = true;
        }
        moved = int(target) - cur_;
        if (moved != 0)
            moveCursor(int(target), moved);
    }
    fire(AfterScroll);
    return moved;
}

int DataSet::RecNo() const {
    // Record numbers start at 1, and a pending insert reports the slot it will take; 0 means no
    // current row.
    if (state_ == dsInsert)
        return insertPos_ + 1;
    return cur_ + 1;
}

void DataSet::setRecNo(int recNo) {
    checkActive();
    CheckBrowseMode();
    if (view_.empty())
        return;
    // Out-of-range numbers go to the nearest end: with 5 rows, 0 gives index 0 and 9 gives index
    // 4.
    const int target = std::clamp(recNo, 1, int(view_.size())) - 1;
    if (target == cur_)
        return;
    fire(BeforeScroll);
    bof_ = eof_ = false;
    moveCursor(target, target - cur_);
    fire(AfterScroll);
}

TBookmark DataSet::GetBookmark() const {
    const DataRecord* record = currentRecord();
    // A pending insert has no id until InternalPost assigns one, so it yields 0, which
    // BookmarkValid rejects.
    return (record && state_ != dsInsert) ? record->id : 0;
}

bool DataSet::BookmarkValid(TBookmark bookmark) const {
    if (bookmark == 0)
        return false;
    for (const DataRecord* r : view_) {
        if (r->id == bookmark)
            return true;
    }
    return false;
}

bool DataSet::gotoRecord(const DataRecord* record) {
    const int idx = viewIndexOf(record);
    if (idx < 0)
        return false;
    fire(BeforeScroll);
    bof_ = eof_ = false;
    // Distance 0 marks a jump rather than a step-by-step scroll.
    moveCursor(idx, 0);
    fire(AfterScroll);
    return true;
}

void DataSet::GotoBookmark(TBookmark bookmark) {
    checkActive();
    CheckBrowseMode();
    for (const DataRecord* r : view_) {
        if (r->id == bookmark) {
            gotoRecord(r);
            return;
        }
    }
    // A record hidden by the filter is not in view_, so its bookmark throws just as an unknown one
    // does.
    throw EDatabaseError(msg::recordNotFound());
}

int DataSet::rowCount() const {
    return int(view_.size()) + (state_ == dsInsert ? 1 : 0);
}

int DataSet::currentRow() const {
    if (state_ == dsInsert)
        return insertPos_;
    return cur_;
}

QVariant DataSet::valueAtRow(int row, const Field& field) {
    if (!Active() || row < 0 || row >= rowCount())
        return nullValue();
    // The pending values of this row are in the edit buffer, not in view_, so no stored record is
    // put in force.
    if ((state_ == dsInsert && row == insertPos_) || (state_ == dsEdit && row == cur_))
        return field.Value();
    // Rows below the pending insert are shifted by one: with insertPos_ 2, grid row 4 is view_
    // index 3.
    const int index = (state_ == dsInsert && row > insertPos_) ? row - 1 : row;
    ReadContext context{.row = view_[size_t(index)], .record = view_[size_t(index)]};
    // Points field reads at this record without moving the cursor; the previous context returns
    // when scope ends.
    ContextScope scope(*this, &context);
    return field.Value();
}

QString DataSet::displayTextAtRow(int row, const Field& field) {
    if (!Active() || row < 0 || row >= rowCount())
        return {};
    if ((state_ == dsInsert && row == insertPos_) || (state_ == dsEdit && row == cur_))
        return field.DisplayText();
    const int index = (state_ == dsInsert && row > insertPos_) ? row - 1 : row;
    ReadContext context{.row = view_[size_t(index)], .record = view_[size_t(index)]};
    ContextScope scope(*this, &context);
    return field.DisplayText();
}

} // namespace platform
