// DataSet: the editing operations (Insert, Append, Edit, Post, Cancel, Delete) in the framework's
// event order, and the stored-record helpers of subclasses.
#include "platform/data/DataSet.h"

#include "platform/data/DataSetInternals.h"
#include "platform/data/Messages.h"
#include "platform/data/ValueConvert.h"

#include <algorithm>

namespace platform {

// --- editing ---------------------------------------------------------------------------------------

void DataSet::clearBuffer() {
    // Leaves state_ alone, so callers switch to dsBrowse themselves. An insertPos_ of -1 means
    // that no row is pending.
    buffer_.clear();
    bufferCalc_.clear();
    bufferCalcValid_ = false;
    insertPos_ = -1;
    modified_ = false;
}

void DataSet::reloadBuffer(const DataRecord& record) {
    // Compared by address: only the record being edited has a copy in buffer_ that could go stale.
    if (state_ != dsEdit || currentRecord() != &record)
        return;
    buffer_ = record.values();
    bufferCalcValid_ = false;
    notifyRecordChanged(nullptr);
}

void DataSet::UpdateRecord() {
    if (state_ != dsEdit && state_ != dsInsert)
        return;
    notifyUpdateRecord();
}

void DataSet::CheckBrowseMode() {
    checkActive();
    if (state_ != dsEdit && state_ != dsInsert)
        return;
    // Controls hand over their pending text before modified_ is read; an edit that changed nothing
    // is then cancelled instead of posted.
    UpdateRecord();
    if (modified_)
        Post();
    else
        Cancel();
}

void DataSet::beginInsertAppend(bool append) {
    checkActive();
    // Settles an edit or insert still in progress, because its values share buffer_ with the new
    // row.
    CheckBrowseMode();
    if (readOnly_)
        throw EDatabaseError(msg::dataSetReadOnly());
    fire(BeforeInsert);
    fire(BeforeScroll);
    // Insert takes the slot of the current row, Append the slot past the end: with 5 rows and cur_
    // 2 they give 2 and 5. cur_ stays put until the post, so a cancel returns to the same row.
    insertPos_ = (append || cur_ < 0) ? int(view_.size()) : cur_;
    buffer_ = QVector<QVariant>(fieldDefs_.size(), nullValue());
    bufferCalc_ = QVector<QVariant>(calcCount_, nullValue());
    bufferCalcValid_ = true;
    modified_ = false;
    bof_ = eof_ = false;
    setState(dsInsert);
    // When OnNewRecord throws, the insert is undone before the exception goes on. view_ was not
    // touched, so only the buffer, state and flags need restoring.
    try {
        fire(OnNewRecord);
    } catch (...) {
        clearBuffer();
        setState(dsBrowse);
        bof_ = view_.empty() || cur_ == 0;
        eof_ = view_.empty();
        notifyDataSetChanged();
        throw;
    }
    // Defaults filled in by OnNewRecord do not count as a change, so CheckBrowseMode cancels a new
    // row that was left as it came.
    modified_ = false;
    notifyDataSetChanged();
    fire(AfterInsert);
    fire(AfterScroll);
}

void DataSet::Insert() {
    beginInsertAppend(false);
}

void DataSet::Append() {
    beginInsertAppend(true);
}

void DataSet::Edit() {
    checkActive();
    if (state_ == dsEdit || state_ == dsInsert)
        return;
    if (view_.empty()) {
        Insert();
        return;
    }
    if (readOnly_)
        throw EDatabaseError(msg::dataSetReadOnly());
    fire(BeforeEdit);
    // Fetched after BeforeEdit, because its handler may have changed the current row.
    DataRecord* record = currentRecord();
    if (!record)
        throw EDatabaseError(msg::dataSetEmpty());
    // Editing works on a copy; the stored record stays as it is until InternalPost, and cancelling
    // only has to drop the copy.
    buffer_ = record->values();
    if (buffer_.size() < fieldDefs_.size())
        buffer_.resize(fieldDefs_.size());
    // Calculated values already cached on the record are reused; otherwise the buffer gets Nulls
    // marked as not yet valid.
    if (record->calc) {
        bufferCalc_ = *record->calc;
        bufferCalcValid_ = true;
    } else {
        bufferCalc_ = QVector<QVariant>(calcCount_, nullValue());
        bufferCalcValid_ = false;
    }
    modified_ = false;
    setState(dsEdit);
    notifyRecordChanged(nullptr);
    fire(AfterEdit);
}

void DataSet::checkRequiredFields() {
    for (const auto& f : fields_) {
        if (!f->required_ || f->kind_ != platform::FieldKind::Data || f->storageIndex_ < 0)
            continue;
        const QVariant& v = f->storageIndex_ < buffer_.size() ? buffer_[f->storageIndex_] : sharedNull();
        // An empty string fails the check just as Null does.
        const bool emptyText = v.typeId() == QMetaType::QString && v.toString().isEmpty();
        if (ValueConvert::isEmpty(v) || emptyText) {
            f->FocusControl();
            throw EDatabaseError(msg::fieldRequired(f->DisplayLabel()));
        }
    }
}

void DataSet::InternalPost() {
    // Checked before buffer_ is moved from, so that after a missing value the edit is still whole
    // and Post can try again.
    checkRequiredFields();
    if (state_ == dsEdit) {
        DataRecord* record = currentRecord();
        if (!record)
            throw EDatabaseError(msg::recordNotFound());
        // A record already inserted or modified keeps its status and change number, so editing a
        // new row leaves it usInserted.
        if (record->status == usUnmodified) {
            // the row as read stays untouched (the change log and the optimistic check compare with
            // it); the posted values are kept beside it
            record->status = usModified;
            record->changeSeq = nextChangeSeq();
        }
        record->setValues(std::move(buffer_));
        // The cached calculated values belong to the old column values.
        record->calc.reset();
        clearBuffer();
        // A record that no longer passes the filter leaves view_ but stays in rows_. cur_ then
        // names the row that followed, or the last one: with 4 rows and cur_ 3 it becomes 2.
        if (filterActive() && !passesFilter(*record)) {
            view_.erase(view_.begin() + cur_);
            if (cur_ >= int(view_.size()))
                cur_ = int(view_.size()) - 1;
        }
        return;
    }
    auto record = std::make_unique<DataRecord>();
    record->setValues(std::move(buffer_));
    record->id = nextRecordId();
    record->status = usInserted;
    record->changeSeq = nextChangeSeq();
    DataRecord* raw = record.get();
    // Must be read before clearBuffer resets insertPos_ to -1.
    const int pos = insertPos_ < 0 ? int(view_.size()) : std::min(insertPos_, int(view_.size()));
    clearBuffer();
    // A view index is not a store index while rows are filtered out. With A B C D stored and B D
    // visible, an insert at view slot 1 goes in front of D at store index 3, an append behind D at
    // 4.
    auto storeAt = rows_.end();
    if (pos < int(view_.size()))
        storeAt = rows_.begin() + storePosition(view_[size_t(pos)]);
    else if (!view_.empty())
        storeAt = rows_.begin() + storePosition(view_.back()) + 1;
    rows_.insert(storeAt, std::move(record));
    if (!filterActive() || passesFilter(*raw)) {
        view_.insert(view_.begin() + pos, raw);
        cur_ = pos;
    } else {
        cur_ = std::min(pos, int(view_.size()) - 1);
    }
}

void DataSet::Post() {
    if (state_ != dsEdit && state_ != dsInsert)
        return;
    UpdateRecord();
    // Tested again because an observer may have posted or cancelled while handing over its text.
    if (state_ != dsEdit && state_ != dsInsert)
        return;
    fire(BeforePost);
    // Runs until InternalPost succeeds or the handler gives up: daFail rethrows the error, daAbort
    // raises EAbort, and other actions try again.
    for (;;) {
        try {
            InternalPost();
            break;
        } catch (EDatabaseError& error) {
            TDataAction action = daFail;
            if (OnPostError) {
                // Called through a copy, so the handler may replace OnPostError while it runs.
                const ErrorEvent handler = OnPostError;
                handler(*this, error, action);
            }
            if (action == daFail)
                throw;
            if (action == daAbort)
                throw EAbort();
        }
    }
    bof_ = eof_ = view_.empty();
    setState(dsBrowse);
    notifyDataSetChanged();
    fire(AfterPost);
}

void DataSet::InternalCancel() {
    clearBuffer();
}

void DataSet::Cancel() {
    if (state_ != dsEdit && state_ != dsInsert)
        return;
    fire(BeforeCancel);
    InternalCancel();
    clearBuffer();
    if (cur_ >= int(view_.size()))
        cur_ = int(view_.size()) - 1;
    bof_ = view_.empty();
    eof_ = view_.empty();
    setState(dsBrowse);
    notifyDataSetChanged();
    fire(AfterCancel);
}

void DataSet::InternalDelete() {
    DataRecord* record = currentRecord();
    if (!record)
        throw EDatabaseError(msg::dataSetEmpty());
    // Read before takeRecord, after which the record is no longer in rows_ and the search would
    // give -1.
    const int position = storePosition(record);
    std::unique_ptr<DataRecord> owned = takeRecord(record);
    owned->removedAt = position;
    recordRemoved(std::move(owned));
}

void DataSet::Delete() {
    checkActive();
    // The pending row is not stored yet, so deleting it is a cancel and fires no delete events.
    if (state_ == dsInsert) {
        Cancel();
        return;
    }
    if (view_.empty())
        throw EDatabaseError(msg::dataSetEmpty());
    if (readOnly_)
        throw EDatabaseError(msg::dataSetReadOnly());
    fire(BeforeDelete);
    fire(BeforeScroll);
    if (state_ == dsEdit) {
        // The edit of the record being deleted is dropped: nothing may post it into another record.
        clearBuffer();
        setState(dsBrowse);
    }
    const size_t before = rows_.size();
    try {
        InternalDelete();
    } catch (...) {
        // A changed size shows that the record had already left rows_ when the error came, so
        // observers must still hear of it.
        if (rows_.size() != before) {
            bof_ = eof_ = view_.empty();
            notifyDataSetChanged();
        }
        throw;
    }
    bof_ = eof_ = view_.empty();
    if (state_ != dsBrowse) {
        clearBuffer();
        setState(dsBrowse);
    }
    notifyDataSetChanged();
    fire(AfterDelete);
    fire(AfterScroll);
}

// --- stored records --------------------------------------------------------------------------------

int DataSet::storePosition(const DataRecord* record) const {
    for (size_t i = 0; i < rows_.size(); ++i) {
        if (rows_[i].get() == record)
            return int(i);
    }
    return -1;
}

int DataSet::viewIndexOf(const DataRecord* record) const {
    const auto it = std::find(view_.begin(), view_.end(), record);
    return it == view_.end() ? -1 : int(it - view_.begin());
}

std::unique_ptr<DataRecord> DataSet::takeRecord(DataRecord* record) {
    if (state_ == dsEdit && record == currentRecord() && record) {
        // The record being edited goes away: its edit must not be posted into the next record.
        clearBuffer();
        setState(dsBrowse);
    }
    // view_ holds bare pointers to records owned by rows_, so both lists must drop the record.
    const int v = viewIndexOf(record);
    if (v >= 0) {
        view_.erase(view_.begin() + v);
        // Keeps cur_ on the same record: with cur_ 3, taking row 1 gives 2. When the current row
        // itself goes, the next one slides into its place.
        if (v < cur_)
            --cur_;
        if (cur_ >= int(view_.size()))
            cur_ = int(view_.size()) - 1;
    }
    const int p = storePosition(record);
    if (p < 0)
        return nullptr;
    std::unique_ptr<DataRecord> owned = std::move(rows_[size_t(p)]);
    rows_.erase(rows_.begin() + p);
    return owned;
}

void DataSet::restoreRecord(std::unique_ptr<DataRecord> record, int position) {
    DataRecord* current = currentRecord();
    const int p = std::clamp(position, 0, int(rows_.size()));
    DataRecord* raw = record.get();
    rows_.insert(rows_.begin() + p, std::move(record));
    if (filterActive() && !passesFilter(*raw))
        return;
    // The view keeps store order: insert before the first visible record stored after it.
    size_t v = 0;
    // v holds the view index plus one, so 0 can mean not found. Restoring X between A and B finds
    // B at view index 1, sets v to 2 and inserts at 1.
    for (size_t i = size_t(p) + 1; i < rows_.size() && v == 0; ++i) {
        const int idx = viewIndexOf(rows_[i].get());
        if (idx >= 0)
            v = size_t(idx) + 1;
    }
    const size_t at = v == 0 ? view_.size() : v - 1;
    view_.insert(view_.begin() + at, raw);
    cur_ = current ? viewIndexOf(current) : int(at);
}

void DataSet::assignByName(DataRecord& record, const QVector<QPair<QString, QVariant>>& values) {
    // The loop below writes through record.edited, so that copy has to exist first.
    if (!record.edited && !values.isEmpty())
        record.setValues(record.values());
    for (const auto& [name, value] : values) {
        for (int i = 0; i < fieldDefs_.size(); ++i) {
            if (fieldDefs_[i].name.compare(name, Qt::CaseInsensitive) != 0)
                continue;
            QVariant stored;
            // A value that cannot be converted is kept as given.
            if (!ValueConvert::toStorage(value, fieldDefs_[i].type, stored))
                stored = value;
            if (i < record.edited->size())
                (*record.edited)[i] = stored;
            break;
        }
    }
    record.calc.reset();
}

} // namespace platform
