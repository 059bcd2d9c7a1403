// One stored record of a dataset: its values in packet column order and its change-log status.
//
// Rules of use: engine-internal (DataSet and ClientDataSet); other code reads records through
// fields. A record is never copied; its id is its bookmark and never reused within one dataset.
// The values as read (or as last applied) stay in the compact row; a record posted since then holds
// its current values apart, in `edited`, so the compact row is also the change log's original.
#pragma once

#include "platform/data/CompactRow.h"
#include "platform/data/DataSetState.h"

#include <QVariant>
#include <QVector>

#include <memory>

namespace platform {

struct DataRecord {
    CompactRow stored; //!< values as read or last applied (empty for a record inserted here)
    std::unique_ptr<QVector<QVariant>> edited; //!< current values once posted (null: the stored ones)
    mutable std::unique_ptr<QVector<QVariant>>
        calc;              //!< cached calculated and lookup values (null: not computed)
    quint64 id = 0;        //!< bookmark
    quint64 changeSeq = 0; //!< order in the change log (0: unchanged)
    TUpdateStatus status = usUnmodified;
    int removedAt = -1; //!< store position a deleted record had

    //! Number of stored columns.
    int size() const { return edited ? int(edited->size()) : stored.size(); }
    //! The current value of column i (unassigned out of range).
    QVariant value(int i) const {
        if (edited)
            return i >= 0 && i < edited->size() ? (*edited)[i] : QVariant();
        return stored.value(i);
    }
    //! The current values.
    QVector<QVariant> values() const { return edited ? *edited : stored.toVector(); }
    //! Replaces the current values (the record keeps its stored row as its original).
    void setValues(QVector<QVariant> values) {
        edited = std::make_unique<QVector<QVariant>>(std::move(values));
    }
    //! The current values become the stored ones (after an apply).
    void commitValues() {
        if (!edited)
            return;
        stored = CompactRow(*edited);
        edited.reset();
    }
    //! The values as read: the stored ones, or the current ones of a record inserted here.
    QVector<QVariant> originalValues() const { return status == usInserted ? values() : stored.toVector(); }
    //! One value as read (unassigned out of range).
    QVariant originalValue(int i) const { return status == usInserted ? value(i) : stored.value(i); }
};

} // namespace platform
