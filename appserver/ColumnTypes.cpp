/*
 * Maps a declared column type, by the start of its text, or a driver's value type to the dataset's
 * field type; Database::columns fills in each column's type through the first of these.
 */
#include "appserver/ColumnTypes.h"

namespace appserver {

using platform::FieldType;

// The tests run from the narrower name to the wider one and the first match wins, so their order
// matters. Sizes are ignored: "numeric(10,2)" answers Float and "varchar(12)" answers String.
FieldType ColumnTypes::fromDeclared(const QString& declared) {
    const QString t = declared.trimmed().toLower();
    if (t.isEmpty())
        return FieldType::Unknown;
    if (t.startsWith(QLatin1String("smallint")) || t.startsWith(QLatin1String("int2")) ||
        t.startsWith(QLatin1String("tinyint")))
        return FieldType::SmallInt;
    if (t.startsWith(QLatin1String("bigint")) || t.startsWith(QLatin1String("int8")))
        return FieldType::LargeInt;
    // Has to follow the int2 and int8 tests, since both names also start with "int": "int8" would
    // otherwise answer Integer instead of LargeInt.
    if (t.startsWith(QLatin1String("int")) || t == QLatin1String("serial"))
        return FieldType::Integer;
    if (t.startsWith(QLatin1String("double")) || t.startsWith(QLatin1String("float")) ||
        t.startsWith(QLatin1String("real")) || t.startsWith(QLatin1String("numeric")) ||
        t.startsWith(QLatin1String("decimal")))
        return FieldType::Float;
    if (t.startsWith(QLatin1String("money")))
        return FieldType::Currency;
    if (t.startsWith(QLatin1String("timestamp")) || t.startsWith(QLatin1String("datetime")))
        return FieldType::DateTime;
    if (t == QLatin1String("date"))
        return FieldType::Date;
    if (t.startsWith(QLatin1String("bool")))
        return FieldType::Boolean;
    if (t.startsWith(QLatin1String("blob")) || t.startsWith(QLatin1String("bytea")))
        return FieldType::Blob;
    // Goes before the "char" test below, which would take "character varying(20)" for a FixedChar.
    if (t.startsWith(QLatin1String("varchar")) || t.startsWith(QLatin1String("character varying")) ||
        t.startsWith(QLatin1String("nvarchar")))
        return FieldType::String;
    if (t.startsWith(QLatin1String("char")) || t.startsWith(QLatin1String("character(")) ||
        t == QLatin1String("character") || t.startsWith(QLatin1String("nchar")))
        return FieldType::FixedChar;
    if (t.startsWith(QLatin1String("text")) || t.startsWith(QLatin1String("clob")))
        return FieldType::Memo;
    // A declared type that no test knows is handled as text; only an empty declaration answers
    // Unknown.
    return FieldType::String;
}

FieldType ColumnTypes::fromMetaType(QMetaType type) {
    switch (type.id()) {
    case QMetaType::Short:
    case QMetaType::UShort:
        return FieldType::SmallInt;
    case QMetaType::Int:
    case QMetaType::UInt:
        return FieldType::Integer;
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return FieldType::LargeInt;
    case QMetaType::Double:
    case QMetaType::Float:
        return FieldType::Float;
    case QMetaType::Bool:
        return FieldType::Boolean;
    case QMetaType::QDateTime:
        return FieldType::DateTime;
    case QMetaType::QDate:
        return FieldType::Date;
    case QMetaType::QByteArray:
        return FieldType::Blob;
    // Text lands here, and so does a type without a case of its own, such as QTime.
    default:
        return FieldType::String;
    }
}

} // namespace appserver
