// A data grid (the framework's TDBGrid in its simple form): a QTableView over a DataSetTableModel bound
// to a data source; the selected row follows the dataset's cursor and moving the selection moves it.
//
// Rules of use: bind with setDataSource; set columns with setColumns (empty: the visible fields).
// Column widths come from GridColumn::Width or the field's DisplayWidth. Editing a cell goes through the
// model (AutoEdit, Field::setText, refused values to the application exception handler). A move the
// dataset refuses (a pending post that fails) leaves the selection on the dataset's record. OnColEnter,
// OnColExit, OnCellClick and OnDblClick run guarded. Subclasses (the suite's grid) may replace the model
// with one that paints row colours (setModel with a DataSetTableModel subclass before binding).
// Appending: Down on the last record, or Tab on the last column of the last record, appends a new
// record (a pending change is posted first) when the grid and the dataset allow changes; Up or Escape
// on an appended record nobody typed into cancels it. A window that must not append swallows those
// keys before the grid sees them (an event filter), as the master form does without the insert right.
#pragma once

#include "platform/ui/DataSetTableModel.h"
#include "platform/ui/TColor.h"

#include <QTableView>

#include <functional>

namespace platform {

class DataSource;

class DBGrid : public QTableView {
    Q_OBJECT
public:
    using NotifyEvent = std::function<void(DBGrid& sender)>;

    explicit DBGrid(QWidget* parent = nullptr);
    ~DBGrid() override;

    //! The data source (nullptr when none).
    platform::DataSource* DataSource() const { return model_->DataSource(); }
    //! Binds to a data source.
    void setDataSource(platform::DataSource* source) { model_->setDataSource(source); }
    //! The model (owned by the grid unless replaced by useModel).
    DataSetTableModel& tableModel() const { return *model_; }
    //! Replaces the model (the grid takes ownership); bind the data source afterwards.
    void useModel(DataSetTableModel* model);
    //! The column list set (empty: the visible fields).
    const QList<GridColumn>& Columns() const { return model_->Columns(); }
    //! Sets the columns.
    void setColumns(const QList<GridColumn>& columns) { model_->setColumns(columns); }
    //! The selected column (-1: none).
    int SelectedIndex() const;
    //! Selects a column in the current row.
    void setSelectedIndex(int column);
    //! The field of the selected column (nullptr when none).
    platform::Field* SelectedField() const { return model_->fieldAt(SelectedIndex()); }
    //! The grid refuses edits.
    bool ReadOnly() const { return model_->ReadOnly(); }
    //! Sets ReadOnly.
    void setReadOnly(bool readOnly);
    //! The background colour.
    TColor Color() const { return color_; }
    //! Sets the background colour.
    void setColor(TColor color);

    NotifyEvent OnColEnter;  //!< a column became the selected one
    NotifyEvent OnColExit;   //!< the selected column is about to change
    NotifyEvent OnCellClick; //!< a cell was clicked
    NotifyEvent OnDblClick;  //!< a cell was double-clicked

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void followCursor(int row);
    void applyWidths();
    void fire(const NotifyEvent& event);
    void connectModel();
    bool appendsOn(const QKeyEvent& event) const;
    bool appendOrLeave(QKeyEvent& event);

    DataSetTableModel* model_;
    TColor color_ = clWindow;
    bool syncing_ = false;
};

} // namespace platform
