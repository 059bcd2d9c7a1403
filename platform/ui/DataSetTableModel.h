// A Qt table model over a dataset, bound through a data source: the grids' view of the records.
//
// Rules of use:
// - Columns are the dataset's visible fields in order (titles from DisplayLabel) unless a column list
//   is set (setColumns). Rows are the dataset's rows as DataSet::rowCount counts them (with the row
//   being inserted).
// - data() reads through DataSet::displayTextAtRow/valueAtRow, which never move the cursor nor fire
//   events; calculated fields are computed only for the rows read. No exception ever leaves data(),
//   headerData(), flags(), rowCount() or setData(): a cell whose text cannot be computed (OnGetText or
//   OnCalcFields raised) shows empty and is counted in readFailures().
// - setData() moves the cursor to the row if needed, asks for edit mode (AutoEdit) and assigns the text
//   (Field::setText); a refused value goes to the application exception handler and setData answers false.
// - currentRow() follows the dataset's cursor; currentRowChanged is emitted when the cursor moves, and
//   moveToRow() moves the dataset (a refused move goes to the application exception handler).
#pragma once

#include "platform/ui/GridColumn.h"

#include <QAbstractTableModel>
#include <QList>

#include <memory>

namespace platform {

class DataSet;
class DataSource;
class Field;

class DataSetTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit DataSetTableModel(QObject* parent = nullptr);
    ~DataSetTableModel() override;

    //! The data source (nullptr when none).
    platform::DataSource* DataSource() const;
    //! Binds to a data source.
    void setDataSource(platform::DataSource* source);
    //! The source's dataset (nullptr when none).
    platform::DataSet* DataSet() const;

    //! The column list set (empty: the visible fields).
    const QList<GridColumn>& Columns() const { return columns_; }
    //! Sets the column list (empty: the visible fields).
    void setColumns(const QList<GridColumn>& columns);
    //! The columns shown now (hidden ones left out, fields resolved).
    const QList<GridColumn>& shownColumns() const { return shown_; }
    //! The field of a shown column (nullptr when closed or unknown).
    platform::Field* fieldAt(int column) const;
    //! The shown column of the field of exactly that name (case sensitive as given), -1 when none.
    int columnOfField(const QString& fieldName, Qt::CaseSensitivity cs = Qt::CaseInsensitive) const;
    //! Makes a shown column read-only or editable.
    void setColumnReadOnly(int column, bool readOnly);
    //! Sets a shown column's background colour.
    void setColumnColor(int column, TColor color);
    //! The whole grid refuses edits.
    bool ReadOnly() const { return readOnly_; }
    //! Sets ReadOnly.
    void setReadOnly(bool readOnly) { readOnly_ = readOnly; }

    //! The row of the dataset's cursor (-1 when none).
    int currentRow() const;
    //! Moves the dataset's cursor to row; false when the move was refused.
    bool moveToRow(int row);
    //! Number of cells whose value could not be read since the model was bound.
    int readFailures() const { return readFailures_; }

    //! The dataset's rows (0 while closed).
    int rowCount(const QModelIndex& parent = {}) const override;
    //! The shown columns.
    int columnCount(const QModelIndex& parent = {}) const override;
    //! Display and edit text, alignment (numbers right) and background of a cell; never throws.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    //! Assigns an edited text through the field (see the rules above); never throws.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    //! Column titles; the row indicator of the current row (an arrow in browse, "I" in edit, "*" in insert).
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    //! Editable where the grid, the column, the field and the dataset allow it.
    Qt::ItemFlags flags(const QModelIndex& index) const override;

signals:
    //! The dataset's cursor is now on row (-1: none).
    void currentRowChanged(int row);

protected:
    //! The background of a cell (default: the column's colour); subclasses paint row colours.
    virtual QVariant cellBackground(int row, int column) const;
    //! The text colour of a cell (default: the view's); subclasses paint the current row's.
    virtual QVariant cellForeground(int row, int column) const;

private:
    class Link;
    friend class Link;
    void rebuild();
    void rowChanged(int row);
    void cursorMoved();
    QVariant cellData(int row, int column, int role) const;

    std::unique_ptr<Link> link_;
    QList<GridColumn> columns_;
    QList<GridColumn> shown_;
    QList<platform::Field*> fields_;
    bool readOnly_ = false;
    int lastRow_ = -1;
    mutable int readFailures_ = 0;
};

} // namespace platform
