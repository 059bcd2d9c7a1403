// One stored record of a dataset: its values in packet column order and its change-log status.
//
// Rules of use: engine-internal (DataSet and ClientDataSet); other code reads records through
// fields. A record is never copied; its id is its bookmark and never reused within one dataset.
#pragma once

#include "platform/data/DataSetState.h"

#include <QVariant>
#include <QVector>

#include <memory>

namespace platform {

struct DataRecord {
    QVector<QVariant> values;                    //!< current values, one per stored column
    std::unique_ptr<QVector<QVariant>> original; //!< values as read or last applied (set on first change)
    mutable std::unique_ptr<QVector<QVariant>>
        calc;              //!< cached calculated and lookup values (null: not computed)
    quint64 id = 0;        //!< bookmark
    quint64 changeSeq = 0; //!< order in the change log (0: unchanged)
    TUpdateStatus status = usUnmodified;
    int removedAt = -1; //!< store position a deleted record had

    //! The values as read: original when changed, else the current values.
    const QVector<QVariant>& originalValues() const { return original ? *original : values; }
};

} // namespace platform
