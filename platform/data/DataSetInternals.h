// Engine-internal helpers shared by the DataSet source files: the read context (which values field
// reads answer from) and the scopes that switch it and the temporary state.
//
// Rules of use: include only from DataSet*.cpp and FilterExpression.cpp.
#pragma once

#include "platform/data/DataSet.h"

namespace platform {

//! Where field reads answer from while it is in force.
struct DataSet::ReadContext {
    const QVector<QVariant>* values = nullptr; // stored columns as values (the edit buffer), or
    const DataRecord* row = nullptr;           // the stored columns of this record
    QVector<QVariant>* calc = nullptr;         // calculated part when explicit (a calc pass)
    DataRecord* record = nullptr;              // a stored record (calc part computed lazily)
    bool editBuffer = false;                   // the values are the edit buffer
};

//! Puts a read context in force for its lifetime.
class DataSet::ContextScope {
public:
    ContextScope(DataSet& dataSet, ReadContext* context) : dataSet_(dataSet), saved_(dataSet.context_) {
        dataSet_.context_ = context;
    }
    ~ContextScope() { dataSet_.context_ = saved_; }
    ContextScope(const ContextScope&) = delete;
    ContextScope& operator=(const ContextScope&) = delete;

private:
    DataSet& dataSet_;
    ReadContext* saved_;
};

//! Puts a temporary state (dsCalcFields, dsFilter) in force without telling anyone.
class DataSet::StateScope {
public:
    StateScope(DataSet& dataSet, TDataSetState state) : dataSet_(dataSet), saved_(dataSet.state_) {
        dataSet_.state_ = state;
    }
    ~StateScope() { dataSet_.state_ = saved_; }
    StateScope(const StateScope&) = delete;
    StateScope& operator=(const StateScope&) = delete;

private:
    DataSet& dataSet_;
    TDataSetState saved_;
};

//! The shared Null value.
inline const QVariant& sharedNull() {
    static const QVariant null = nullValue();
    return null;
}

//! Column idx of a record's current values, Null beyond them.
inline QVariant storedValue(const DataRecord& record, int idx) {
    return idx < record.size() ? record.value(idx) : nullValue();
}

//! The same value, by reference where the record holds it as a value, else built into scratch.
inline const QVariant& storedRef(const DataRecord& record, int idx, QVariant& scratch) {
    if (idx >= record.size())
        return sharedNull();
    if (record.edited)
        return (*record.edited)[idx];
    scratch = record.stored.value(idx);
    return scratch;
}

} // namespace platform
