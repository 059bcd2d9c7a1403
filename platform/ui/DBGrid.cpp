/*
 * Keeps the current cell of a table view and the cursor of a dataset in step, in both directions.
 * A cursor move arrives in followCursor through the model's currentRowChanged signal; a move in
 * the view arrives in currentChanged, which passes it on with moveToRow. The syncing_ flag stops
 * the first path from starting the second. Key presses are offered to appendOrLeave before the
 * view handles them, so it can append a record or cancel an untouched one.
 */
#include "platform/ui/DBGrid.h"

#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/ui/ControlSupport.h"
#include "platform/ui/ExceptionGuard.h"

#include <QHeaderView>
#include <QKeyEvent>

namespace platform {

DBGrid::DBGrid(QWidget* parent) : QTableView(parent), model_(new DataSetTableModel(this)) {
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    setModel(model_);
    connectModel();
    connect(this, &QTableView::clicked, this, [this](const QModelIndex&) { fire(OnCellClick); });
    connect(this, &QTableView::doubleClicked, this, [this](const QModelIndex&) { fire(OnDblClick); });
}

DBGrid::~DBGrid() {
    // The model outlives this part of the grid (it is a child): stop hearing from it first.
    model_->disconnect(this);
}

// Call it after setModel. Qt runs slots in the order of connection, so on a reset the view first
// clears its current cell and followCursor then selects it again.
void DBGrid::connectModel() {
    connect(model_, &DataSetTableModel::currentRowChanged, this, [this](int row) { followCursor(row); });
    connect(model_, &QAbstractItemModel::modelReset, this, [this] {
        applyWidths();
        followCursor(model_->currentRow());
    });
}

// A null pointer or the present model changes nothing. Columns, ReadOnly and the data source are
// not carried over, so they have to be set again on the new model.
void DBGrid::useModel(DataSetTableModel* model) {
    if (!model || model == model_)
        return;
    model->setParent(this);
    DataSetTableModel* old = model_;
    model_ = model;
    setModel(model_);
    connectModel();
    old->setDataSource(nullptr);
    // Deleted later from the event loop, so a call still running inside the old model can finish.
    old->deleteLater();
}

int DBGrid::SelectedIndex() const {
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.column() : -1;
}

void DBGrid::setSelectedIndex(int column) {
    const int row = model_->currentRow();
    if (row < 0 || column < 0 || column >= model_->columnCount())
        return;
    setCurrentIndex(model_->index(row, column));
}

void DBGrid::setReadOnly(bool readOnly) {
    model_->setReadOnly(readOnly);
    // Without edit triggers neither a double click nor a key opens an editor.
    setEditTriggers(readOnly ? QAbstractItemView::NoEditTriggers
                             : QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                   QAbstractItemView::AnyKeyPressed);
}

void DBGrid::setColor(TColor color) {
    color_ = color;
    controlsupport::setBackground(*this, color);
}

void DBGrid::fire(const NotifyEvent& event) {
    if (event)
        guarded([&] { event(*this); });
}

void DBGrid::followCursor(int row) {
    if (!selectionModel())
        return;
    // setCurrentIndex calls currentChanged before it returns; the flag makes that call leave the
    // dataset alone and fire no column events.
    syncing_ = true;
    if (row < 0) {
        selectionModel()->clearCurrentIndex();
    } else {
        // The column is kept while the row changes; with no current cell, column 0 is taken.
        const int column = std::max(0, currentIndex().isValid() ? currentIndex().column() : 0);
        if (column < model_->columnCount()) {
            const QModelIndex target = model_->index(row, column);
            selectionModel()->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect);
            scrollTo(target);
        }
    }
    syncing_ = false;
}

void DBGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    if (syncing_)
        return;
    if (current.isValid() && current.row() != model_->currentRow()) {
        if (!model_->moveToRow(current.row())) {
            // The dataset stayed where it was: so does the selection.
            followCursor(model_->currentRow());
            return;
        }
    }
    // A move up or down within one column fires neither event. A move from no cell at all fires
    // only OnColEnter.
    if (current.column() != previous.column()) {
        if (previous.isValid())
            fire(OnColExit);
        if (current.isValid())
            fire(OnColEnter);
    }
}

bool DBGrid::appendsOn(const QKeyEvent& event) const {
    platform::DataSet* ds = model_->DataSet();
    // An insert in progress is excluded, so Down on a fresh row does not append another one.
    if (ds == nullptr || !ds->Active() || ReadOnly() || !ds->CanModify() || ds->State() == dsInsert)
        return false;
    // Ctrl+Down is left to the view.
    const bool down = event.key() == Qt::Key_Down && !(event.modifiers() & Qt::ControlModifier);
    const bool lastColumn = SelectedIndex() == model_->columnCount() - 1;
    const bool tab = event.key() == Qt::Key_Tab && event.modifiers() == Qt::NoModifier && lastColumn;
    if (!down && !tab)
        return false;
    // On record 5 of 5 the key appends; on record 4 of 5 it is an ordinary move. An empty dataset
    // has no last record to reach, so it appends at once.
    return ds->IsEmpty() || ds->RecNo() >= ds->RecordCount();
}

bool DBGrid::event(QEvent* event) {
    // Tab is taken for focus moves before keyPressEvent sees it: the last cell's Tab is caught here.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Tab &&
        appendOrLeave(*static_cast<QKeyEvent*>(event)))
        return true;
    return QTableView::event(event);
}

void DBGrid::keyPressEvent(QKeyEvent* event) {
    if (!appendOrLeave(*event))
        QTableView::keyPressEvent(event);
}

bool DBGrid::appendOrLeave(QKeyEvent& ev) {
    QKeyEvent* event = &ev;
    platform::DataSet* ds = model_->DataSet();
    if (appendsOn(*event)) {
        // Read before Append, whose notifications can move the current cell.
        const int column = SelectedIndex();
        // When posting the pending change raises, Append is skipped and the cursor gets no new
        // row; the key is used up all the same.
        guarded([&] {
            ds->CheckBrowseMode(); // a pending change is posted before the new row
            ds->Append();
        });
        // Tab continues in the first column of the new row, Down stays in the same column.
        if (column >= 0)
            setSelectedIndex(event->key() == Qt::Key_Tab ? 0 : column);
        event->accept();
        return true;
    }
    const bool leaving = event->key() == Qt::Key_Up || event->key() == Qt::Key_Escape;
    // Once something has been typed, Modified is true and the key goes on to the view instead of
    // discarding the row.
    if (leaving && ds != nullptr && ds->State() == dsInsert && !ds->Modified()) {
        // an appended row nobody typed into goes away again
        guarded([&] { ds->Cancel(); });
        event->accept();
        return true;
    }
    return false;
}

void DBGrid::applyWidths() {
    const int charWidth = std::max(1, fontMetrics().averageCharWidth());
    const QFontMetrics headerMetrics = horizontalHeader()->fontMetrics();
    const auto& columns = model_->shownColumns();
    for (int i = 0; i < columns.size(); ++i) {
        int width = columns.at(i).Width;
        if (width <= 0) {
            const platform::Field* f = model_->fieldAt(i);
            // A closed dataset (a query that failed) has no fields to measure: the column keeps
            // the width it had.
            if (!f && columnWidth(i) > 0)
                continue;
            const int chars = f ? f->DisplayWidth() : 10;
            // A DisplayWidth of 10 with characters 7 pixels wide gives 10 * 7 + 12 = 82; a
            // DisplayWidth of 100 gives 712, cut to 400.
            width = std::min(400, chars * charWidth + 12);
        }
        // The heading is never cut.
        const QString title = model_->headerData(i, Qt::Horizontal, Qt::DisplayRole).toString();
        // A heading 90 pixels wide needs 90 + 14 + 8 = 112 and so wins over 82. It can also exceed
        // the 400 limit or a Width that was set.
        width = std::max(width, headerMetrics.horizontalAdvance(title) + 2 * charWidth + 8);
        setColumnWidth(i, width);
    }
}

} // namespace platform
