// Small value helpers shared by the date rules and the extension rules: emptiness of a variant, the
// first character of a field's text, day sums with the two treatments of an empty operand, and the
// record's date values.
//
// Rules of use: internal to core/incapacity/rules/DateRules* and ExtensionRules*; no state.
#pragma once

#include "platform/data/Field.h"
#include "platform/data/FieldType.h"
#include "platform/data/TDateTime.h"

#include <QString>
#include <QVariant>

namespace daterulessupport {

//! True for an unassigned or Null value, or an empty text.
inline bool isEmptyValue(const QVariant& v) {
    if (!v.isValid() || platform::isNullValue(v))
        return true;
    return v.metaType().id() == QMetaType::QString && v.toString().isEmpty();
}

//! True when the field holds no value (an empty text counts as none).
inline bool isEmpty(const platform::Field& f) {
    return isEmptyValue(f.Value());
}

//! The first character of the field's text ("" when empty).
inline QString firstChar(const platform::Field& f) {
    return f.AsString().left(1);
}

//! How a day sum treats an empty operand.
enum class EmptyOperand {
    CountsAsZero, //!< an empty operand adds 0
    EmptiesSum,   //!< an empty operand makes the sum empty (Null)
};

//! a + b by the given rule (Null when the rule makes the sum empty).
inline QVariant addDays(const QVariant& a, const QVariant& b, EmptyOperand rule) {
    const bool emptyA = isEmptyValue(a);
    const bool emptyB = isEmptyValue(b);
    if (rule == EmptyOperand::EmptiesSum && (emptyA || emptyB))
        return platform::nullValue();
    return QVariant((emptyA ? 0.0 : a.toDouble()) + (emptyB ? 0.0 : b.toDouble()));
}

//! Assigns a day value (Null when empty) to a Float field.
inline void setDays(platform::Field& f, const QVariant& days) {
    if (isEmptyValue(days))
        f.Clear();
    else
        f.setAsFloat(days.toDouble());
}

//! The field's date-time, or the zero date when empty.
inline platform::TDateTime dateOf(const platform::Field& f) {
    return isEmpty(f) ? platform::TDateTime() : f.AsDateTime();
}

} // namespace daterulessupport
