// A data link (the framework's TDataLink): what a grid, navigator or control holds to follow a data
// source; the source calls its hooks when the dataset's state, records or cursor change.
//
// Rules of use: set the source with setDataSource (nullptr detaches); the link detaches itself when it
// dies and is detached when the source dies. Subclasses fill the protected hooks. Active() is true
// while the source sees an open dataset; Editing() while that dataset is in edit or insert (and the link
// is not read-only). Edit() asks the source to put the dataset into edit (AutoEdit) and answers Editing().
#pragma once

#include "platform/data/DataSetState.h"

namespace platform {

class DataSet;
class DataSource;
class Field;

class DataLink {
public:
    DataLink() = default;
    DataLink(const DataLink&) = delete;
    DataLink& operator=(const DataLink&) = delete;
    virtual ~DataLink();

    //! The source (nullptr when none).
    platform::DataSource* DataSource() const { return source_; }
    //! Binds to a source (nullptr: none).
    void setDataSource(platform::DataSource* source);
    //! The source's dataset (nullptr when none).
    platform::DataSet* DataSet() const;
    //! True while the source sees an open dataset.
    bool Active() const { return active_; }
    //! True while the dataset is in edit or insert and the link is not read-only.
    bool Editing() const { return editing_; }
    //! A read-only link never puts the dataset into edit.
    bool ReadOnly() const { return readOnly_; }
    //! Sets ReadOnly.
    void setReadOnly(bool readOnly);
    //! Asks the source for edit mode (AutoEdit); true when the dataset is now editing.
    virtual bool Edit();
    //! Writes the control's pending change into the dataset (calls UpdateData once, not re-entered).
    void UpdateRecord();

protected:
    //! Active() changed.
    virtual void ActiveChanged() {}
    //! Editing() changed.
    virtual void EditingChanged() {}
    //! The set of records changed; by default RecordChanged(nullptr).
    virtual void DataSetChanged() { RecordChanged(nullptr); }
    //! The cursor moved; by default DataSetChanged().
    virtual void DataSetScrolled(int distance) {
        (void)distance;
        DataSetChanged();
    }
    //! A field (nullptr: the whole record) of the current record changed.
    virtual void RecordChanged(Field* field) { (void)field; }
    //! Write pending changes into the fields (the record is about to be posted).
    virtual void UpdateData() {}
    //! A field asked for the focus.
    virtual void FocusControl(Field& field) { (void)field; }
    //! The state changed without changing Active() or Editing() (dsCalcFields aside).
    virtual void StateChanged() {}
    //! True when the link should count as editing in this state (default: dsEdit or dsInsert).
    virtual bool editingAllowed() const;
    //! Recomputes Active() and Editing() from the source and calls the hooks that apply.
    void updateState();

private:
    friend class platform::DataSource;
    void sourceGone();
    void dataChanged() { DataSetChanged(); }
    void scrolled(int distance) { DataSetScrolled(distance); }
    void recordChanged(Field* field);
    void updateData();
    void focusControl(Field& field) { FocusControl(field); }

    platform::DataSource* source_ = nullptr;
    bool active_ = false;
    bool editing_ = false;
    bool readOnly_ = false;
    bool updating_ = false;
};

} // namespace platform
