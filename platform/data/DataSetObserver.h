// The interface through which a dataset tells its data sources (platform/ui) what happened:
// state changes, record and field changes, scrolling, open and close. It plays the part of the
// framework's data events (deUpdateState, deFieldChange, deRecordChange, deDataSetChange,
// deDataSetScroll, deUpdateRecord, deFocusControl).
//
// Rules of use:
// - Register with DataSet::addObserver and unregister with removeObserver before the observer dies;
//   a dataset that dies first calls dataSetDestroyed on every observer still registered.
// - While the dataset's controls are disabled (DisableControls) nothing is sent except
//   dataSetDestroyed; EnableControls at depth 0 sends one dataSetChanged (and stateChanged when the
//   state differs from the one last sent).
// - Handlers may read the dataset; they must not open, close or move it.
#pragma once

namespace platform {

class DataSet;
class Field;

class DataSetObserver {
public:
    virtual ~DataSetObserver() = default;
    //! The state changed (dsBrowse -> dsEdit, ...); also on open and close.
    virtual void stateChanged(DataSet& dataSet) { (void)dataSet; }
    //! A value of the current record changed: field is the field assigned, nullptr for the whole record.
    virtual void recordChanged(DataSet& dataSet, Field* field) {
        (void)dataSet;
        (void)field;
    }
    //! The set of records changed (open, post, delete, insert, cancel, refresh, filter).
    virtual void dataSetChanged(DataSet& dataSet) { (void)dataSet; }
    //! The cursor moved by distance records (0 after a jump such as Locate or GotoBookmark).
    virtual void dataSetScrolled(DataSet& dataSet, int distance) {
        (void)dataSet;
        (void)distance;
    }
    //! The dataset opened (active true) or closed (active false).
    virtual void activeChanged(DataSet& dataSet, bool active) {
        (void)dataSet;
        (void)active;
    }
    //! Post is about to store the record: controls write their pending text into the fields now.
    virtual void updateRecord(DataSet& dataSet) { (void)dataSet; }
    //! Field::FocusControl asked the control bound to field to take the focus.
    virtual void focusControl(DataSet& dataSet, Field& field) {
        (void)dataSet;
        (void)field;
    }
    //! The dataset is being destroyed: drop every pointer to it.
    virtual void dataSetDestroyed(DataSet& dataSet) { (void)dataSet; }
};

} // namespace platform
