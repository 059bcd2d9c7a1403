/*
 * Presents a dataset as a Qt table model. Columns come from the configured list or, when that is
 * empty, from the dataset's visible fields. The nested link turns source notifications into model
 * signals: a change of the record set or of the Active state resets the model, while a cursor move
 * only refreshes the rows it left and entered. The lists shown_ and fields_ run in parallel and
 * are rebuilt together, so one index means the same column in both. An edit first moves the
 * dataset's cursor to the edited row, then asks the link for edit mode, then writes the field.
 */
#include "platform/ui/DataSetTableModel.h"

#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/ui/DataLink.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/ExceptionGuard.h"

namespace platform {

// The model's link to its data source: every notification becomes a model change.
class DataSetTableModel::Link : public DataLink {
public:
    explicit Link(DataSetTableModel& model) : model_(model) {}

protected:
    void ActiveChanged() override { model_.rebuild(); }
    void DataSetChanged() override { model_.rebuild(); }
    // The inherited hook would fall through to DataSetChanged and reset the whole model on each
    // cursor move.
    void DataSetScrolled(int) override { model_.cursorMoved(); }
    void RecordChanged(Field*) override { model_.rowChanged(model_.currentRow()); }
    // The row marker in the vertical header depends on the dataset's state, so it is redrawn even
    // when no data changed.
    void StateChanged() override {
        const int row = model_.currentRow();
        if (row >= 0)
            emit model_.headerDataChanged(Qt::Vertical, row, row);
    }

private:
    DataSetTableModel& model_;
};

namespace {

bool isNumeric(FieldType type) {
    switch (type) {
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::LargeInt:
    case FieldType::Float:
    case FieldType::Currency:
        return true;
    default:
        return false;
    }
}

} // namespace

DataSetTableModel::DataSetTableModel(QObject* parent)
    : QAbstractTableModel(parent), link_(std::make_unique<Link>(*this)) {}

DataSetTableModel::~DataSetTableModel() {
    // Leave the source quietly: no model signals while the model (and maybe its view) is going away.
    link_.reset();
}

platform::DataSource* DataSetTableModel::DataSource() const {
    return link_->DataSource();
}

// The link calls ActiveChanged only when its Active flag flips. Swapping one open dataset for
// another leaves the flag true, so the explicit rebuild is what replaces the old columns and field
// pointers.
void DataSetTableModel::setDataSource(platform::DataSource* source) {
    link_->setDataSource(source);
    rebuild();
}

// A closed dataset is reported as none, so the callers need only a null check.
platform::DataSet* DataSetTableModel::DataSet() const {
    return link_->Active() ? link_->DataSet() : nullptr;
}

void DataSetTableModel::setColumns(const QList<GridColumn>& columns) {
    columns_ = columns;
    rebuild();
}

platform::Field* DataSetTableModel::fieldAt(int column) const {
    return column >= 0 && column < fields_.size() ? fields_.at(column) : nullptr;
}

// Compares with the bound field's own name, and with the configured name when the column has no
// field.
int DataSetTableModel::columnOfField(const QString& fieldName, Qt::CaseSensitivity cs) const {
    for (int i = 0; i < shown_.size(); ++i) {
        const platform::Field* f = fields_.at(i);
        const QString name = f ? f->FieldName() : shown_.at(i).FieldName;
        if (name.compare(fieldName, cs) == 0)
            return i;
    }
    return -1;
}

// Writes the setting to the shown column and to the matching entries of columns_, because rebuild
// copies shown_ afresh from there. When the columns were taken from the dataset, columns_ is empty
// and the setting lasts only until the next rebuild.
void DataSetTableModel::setColumnReadOnly(int column, bool readOnly) {
    if (column < 0 || column >= shown_.size())
        return;
    shown_[column].ReadOnly = readOnly;
    for (GridColumn& c : columns_) {
        if (c.FieldName.compare(shown_.at(column).FieldName, Qt::CaseInsensitive) == 0)
            c.ReadOnly = readOnly;
    }
}

void DataSetTableModel::setColumnColor(int column, TColor color) {
    if (column < 0 || column >= shown_.size())
        return;
    shown_[column].Color = color;
    for (GridColumn& c : columns_) {
        if (c.FieldName.compare(shown_.at(column).FieldName, Qt::CaseInsensitive) == 0)
            c.Color = color;
    }
    // With no rows the last index would be row -1, so nothing is signalled.
    if (rowCount() > 0)
        emit dataChanged(index(0, column), index(rowCount() - 1, column), {Qt::BackgroundRole});
}

int DataSetTableModel::currentRow() const {
    const platform::DataSet* ds = DataSet();
    return ds ? ds->currentRow() : -1;
}

// Returns whether the cursor really ended on the row. An exception during the move is caught by
// guarded, so the position is read again instead of assuming success.
bool DataSetTableModel::moveToRow(int row) {
    platform::DataSet* ds = DataSet();
    if (!ds || row < 0 || row >= ds->rowCount())
        return false;
    if (ds->currentRow() == row)
        return true;
    guarded([&] { ds->moveToRow(row); });
    return ds->currentRow() == row;
}

// The lists change only between beginResetModel and endResetModel, as Qt requires. The current row
// is announced after the reset, so listeners already see the new columns.
void DataSetTableModel::rebuild() {
    beginResetModel();
    shown_.clear();
    fields_.clear();
    platform::DataSet* ds = DataSet();
    if (columns_.isEmpty()) {
        if (ds) {
            for (platform::Field* f : ds->Fields()) {
                if (!f->Visible())
                    continue;
                GridColumn c;
                c.FieldName = f->FieldName();
                shown_.append(c);
                fields_.append(f);
            }
        }
    } else {
        for (const GridColumn& c : std::as_const(columns_)) {
            if (!c.Visible)
                continue;
            shown_.append(c);
            // Without a dataset the column gets a null field instead of being skipped, which keeps
            // both lists the same length.
            fields_.append(ds ? ds->FindField(c.FieldName) : nullptr);
        }
    }
    endResetModel();
    lastRow_ = currentRow();
    emit currentRowChanged(lastRow_);
}

// The bounds check also absorbs -1 (no current row) and a remembered row that now lies past the
// end.
void DataSetTableModel::rowChanged(int row) {
    if (row < 0 || row >= rowCount() || columnCount() == 0)
        return;
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    emit headerDataChanged(Qt::Vertical, row, row);
}

// Moving from row 4 to row 5 refreshes both: 4 loses its header marker and 5 gains it. lastRow_
// holds the row to clear next time.
void DataSetTableModel::cursorMoved() {
    const int previous = lastRow_;
    lastRow_ = currentRow();
    rowChanged(previous);
    rowChanged(lastRow_);
    emit currentRowChanged(lastRow_);
}

int DataSetTableModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid())
        return 0;
    // An exception must not escape into the view that asks for the count; a failed read counts as
    // an empty table.
    try {
        const platform::DataSet* ds = DataSet();
        return ds ? ds->rowCount() : 0;
    } catch (...) {
        return 0;
    }
}

int DataSetTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(shown_.size());
}

// Exceptions pass through to data(), which turns them into an empty cell.
QVariant DataSetTableModel::cellData(int row, int column, int role) const {
    platform::DataSet* ds = DataSet();
    platform::Field* f = fieldAt(column);
    if (!ds || !f || row < 0 || row >= ds->rowCount())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return ds->displayTextAtRow(row, *f);
    case Qt::EditRole:
        // The current row may be in edit: its text form comes from the field itself.
        return row == ds->currentRow() ? f->Text() : ds->displayTextAtRow(row, *f);
    case Qt::TextAlignmentRole:
        return isNumeric(f->DataType()) ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter))
                                        : QVariant(int(Qt::AlignLeft | Qt::AlignVCenter));
    case Qt::BackgroundRole:
        return cellBackground(row, column);
    case Qt::ForegroundRole:
        return cellForeground(row, column);
    default:
        return {};
    }
}

QVariant DataSetTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    try {
        return cellData(index.row(), index.column(), role);
    } catch (...) {
        // Painting must go on: the cell shows empty.
        ++readFailures_;
        return {};
    }
}

QVariant DataSetTableModel::cellBackground(int row, int column) const {
    (void)row;
    // With clNone no colour is returned, so the view keeps its own background.
    if (column < 0 || column >= shown_.size() || shown_.at(column).Color == clNone)
        return {};
    return toQColor(shown_.at(column).Color);
}

QVariant DataSetTableModel::cellForeground(int row, int column) const {
    (void)row, (void)column;
    return {};
}

bool DataSetTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    bool stored = false;
    guarded([&] {
        platform::DataSet* ds = DataSet();
        platform::Field* f = fieldAt(index.column());
        if (!ds || !f)
            return;
        if (ds->currentRow() != index.row())
            ds->moveToRow(index.row());
        // The move may have ended elsewhere, so the row is checked again before edit mode is
        // requested; otherwise the text could land in another record.
        if (ds->currentRow() != index.row() || !link_->Edit())
            return;
        f->setText(value.toString());
        // Reached only when setText did not throw, so a refused value makes setData return false.
        stored = true;
    });
    return stored;
}

QVariant DataSetTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    try {
        if (role != Qt::DisplayRole)
            return {};
        if (orientation == Qt::Horizontal) {
            if (section < 0 || section >= shown_.size())
                return {};
            if (!shown_.at(section).Title.isEmpty())
                return shown_.at(section).Title;
            const platform::Field* f = fieldAt(section);
            return f ? f->DisplayLabel() : shown_.at(section).FieldName;
        }
        // The vertical header marks the current row alone, with a sign for edit, insert or any
        // other state.
        const platform::DataSet* ds = DataSet();
        if (!ds || section != ds->currentRow())
            return QString();
        switch (ds->State()) {
        case dsEdit:
            return QStringLiteral("I");
        case dsInsert:
            return QStringLiteral("*");
        default:
            return QStringLiteral("\u25B6");
        }
    } catch (...) {
        return {};
    }
}

Qt::ItemFlags DataSetTableModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags result = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    try {
        const platform::DataSet* ds = DataSet();
        const platform::Field* f = fieldAt(index.column());
        // A non-null field proves the column is within fields_, and so within shown_, which makes
        // the at() call below valid. If a check throws, the cell stays selectable but not
        // editable, and setData refuses it through these same flags.
        if (!readOnly_ && ds && f && ds->CanModify() && !f->ReadOnly() && !f->Calculated() &&
            !shown_.at(index.column()).ReadOnly && !link_->ReadOnly())
            result |= Qt::ItemIsEditable;
    } catch (...) {
    }
    return result;
}

} // namespace platform
