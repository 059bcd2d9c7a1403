// The data types, kinds and provider flags of dataset fields, shared by the dataset engine,
// the wire protocol and the application server.
//
// Values themselves are QVariant: an invalid QVariant is "unassigned", a QVariant holding
// nullptr (std::nullptr_t) is Null. Date and DateTime values are held as QDateTime (local time),
// Boolean as bool, the integer types as int/qlonglong, Float and Currency as double, Blob as QByteArray.
#pragma once

#include <QString>
#include <QVariant>

namespace platform {

//! The data type of a field: each kind a column may hold, kept apart so that formats, editing and the
//! wire treat each its own way.
enum class FieldType {
    Unknown,
    SmallInt,
    Integer,
    LargeInt,
    Float,    //!< double; may carry the currency display flag
    Currency, //!< double, shown as money
    String,   //!< variable-length text with a size
    FixedChar,
    WideString,
    Memo,
    DateTime,
    Date,
    Boolean,
    Blob,
};

//! Whether a field holds stored data, a calculated value or a looked-up value.
enum class FieldKind { Data, Calculated, Lookup };

//! The provider flags of a field: which statements of an apply it takes part in.
enum ProviderFlag : unsigned {
    pfNone = 0,
    pfInUpdate = 1u << 0, //!< written by UPDATE and INSERT
    pfInWhere = 1u << 1,  //!< compared in the WHERE of UPDATE and DELETE (optimistic check)
    pfInKey = 1u << 2,    //!< part of the key that finds the row
    pfHidden = 1u << 3,   //!< travels but is not shown
};
using ProviderFlags = unsigned;
constexpr ProviderFlags pfDefault = pfInUpdate | pfInWhere;

//! Text name of a type as it travels on the wire ("Integer", "DateTime", ...).
QString fieldTypeName(FieldType type);
//! The type named by fieldTypeName(); Unknown for any other text.
FieldType fieldTypeFromName(const QString& name);

//! An invalid QVariant: the "unassigned" value.
inline QVariant unassigned() {
    return QVariant();
}
//! A QVariant holding Null.
inline QVariant nullValue() {
    return QVariant::fromValue(nullptr);
}
//! True for a QVariant holding Null.
inline bool isNullValue(const QVariant& v) {
    return v.isValid() && v.metaType().id() == QMetaType::Nullptr;
}
//! True for the unassigned value.
inline bool isUnassigned(const QVariant& v) {
    return !v.isValid();
}

} // namespace platform
