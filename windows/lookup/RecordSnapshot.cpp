/*
 * Copies out the field values of a dataset's current record and later writes back those that
 * differ. take() keeps field names instead of pointers, so restore() looks each field up again and
 * skips one that has gone. Comparison goes through sameValue() and writing through writeQuietly().
 */
#include "windows/lookup/RecordSnapshot.h"

#include "platform/data/DataSet.h"
#include "platform/data/Field.h"

namespace {

// An invalid QVariant and a null value both count as empty: two empties are equal, while an empty
// value and 0 differ.
bool sameValue(const QVariant& a, const QVariant& b) {
    const bool emptyA = !a.isValid() || platform::isNullValue(a);
    const bool emptyB = !b.isValid() || platform::isNullValue(b);
    if (emptyA || emptyB)
        return emptyA == emptyB;
    return a == b;
}

// Writes value into field with its handlers and read-only flag held off.
void writeQuietly(platform::Field& field, const QVariant& value) {
    // The handlers are parked in locals and put back after the write. The explicit nullptr matters
    // because a move need not leave its source empty.
    auto onValidate = std::move(field.OnValidate);
    auto onChange = std::move(field.OnChange);
    const bool readOnly = field.ReadOnly();
    field.OnValidate = nullptr;
    field.OnChange = nullptr;
    field.setReadOnly(false);
    try {
        field.setValue(value.isValid() ? value : platform::nullValue());
    } catch (...) {
        // a value that was in the record goes back in; should it not, the field keeps the copied one
    }
    field.setReadOnly(readOnly);
    field.OnValidate = std::move(onValidate);
    field.OnChange = std::move(onChange);
}

} // namespace

RecordSnapshot RecordSnapshot::take(platform::DataSet& dataSet) {
    RecordSnapshot snapshot;
    for (platform::Field* field : dataSet.Fields())
        snapshot.values_.push_back({field->FieldName(), field->Calculated(), field->Value()});
    return snapshot;
}

void RecordSnapshot::restore(platform::DataSet& dataSet) const {
    if (dataSet.State() != platform::dsEdit && dataSet.State() != platform::dsInsert)
        return;
    for (const bool calculatedPass : {false, true}) {
        for (const Value& v : values_) {
            if (v.calculated != calculatedPass)
                continue;
            platform::Field* field = dataSet.FindField(v.fieldName);
            // Skipping equal values avoids needless assignments, which could recompute calculated
            // fields.
            if (field == nullptr || sameValue(field->Value(), v.value))
                continue;
            writeQuietly(*field, v.value);
        }
    }
}
