// The values of a dataset's record being edited, taken before a copy into it and put back when the
// copy fails half-way, so the record is left as it was.
//
// Rules of use: take() while the dataset is in edit or insert; restore() on the same record in the same
// state. restore() writes only the fields whose value differs, data fields first and calculated ones
// after (a data assignment recomputes the calculated fields), with the fields' handlers and read-only
// flag held off, so no field rule runs and nothing raises. Fields the dataset destroyed meanwhile are
// not touched.
#pragma once

#include <QString>
#include <QVariant>
#include <QVector>

namespace platform {
class DataSet;
} // namespace platform

class RecordSnapshot {
public:
    //! The values of every field of dataSet's current record.
    static RecordSnapshot take(platform::DataSet& dataSet);
    //! Puts the taken values back into dataSet (nothing unless it is in edit or insert).
    void restore(platform::DataSet& dataSet) const;
    //! Number of fields taken.
    int size() const { return int(values_.size()); }

private:
    struct Value {
        QString fieldName;
        bool calculated = false;
        QVariant value;
    };
    QVector<Value> values_;
};
