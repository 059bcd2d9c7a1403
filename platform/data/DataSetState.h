// The states of a dataset and the small enumerations of its operations, spelled as the desktop
// framework the module was written for spells them (TDataSetState, dsEdit, loPartialKey, ...).
//
// Rules of use: these are plain values; a dataset reports its state through DataSet::State() and
// tells its observers (DataSetObserver) every time it changes.
#pragma once

namespace platform {

//! The state of a dataset.
enum TDataSetState {
    dsInactive,   //!< closed
    dsBrowse,     //!< open, cursor on a stored record (or on none when empty)
    dsEdit,       //!< the current record is being edited
    dsInsert,     //!< a new record is being inserted
    dsCalcFields, //!< calculated and lookup fields of a record are being computed (OnCalcFields)
    dsFilter,     //!< a record is being tested by OnFilterRecord or the filter expression
};

//! Options of Locate.
enum TLocateOption : unsigned {
    loCaseInsensitive = 1u << 0, //!< text compares ignore letter case
    loPartialKey = 1u << 1,      //!< a text key matches every value that starts with it
};
using TLocateOptions = unsigned;

//! The answer of an OnPostError handler.
enum TDataAction {
    daFail,  //!< raise the error (the default)
    daAbort, //!< stop silently (EAbort)
    daRetry, //!< run the operation again
};

//! The status of a record in the change log of a client dataset.
enum TUpdateStatus { usUnmodified, usModified, usInserted, usDeleted };

//! The answer of an OnReconcileError handler for one record the server rejected.
enum TReconcileAction {
    raSkip,    //!< keep the change in the log and go on with the next error
    raAbort,   //!< keep the change and every remaining one in the log, stop reconciling
    raMerge,   //!< keep the change, take the server's values of the columns not changed locally
    raCorrect, //!< keep the change as the handler corrected it (the handler edited the record)
    raCancel,  //!< drop the change: the record goes back to its original values
    raRefresh, //!< drop the change and take the record as the server has it now
};

} // namespace platform
