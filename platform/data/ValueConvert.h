// Conversions between QVariant values, field types and texts, shared by fields, parameters,
// filters and Locate.
//
// Rules of use: storage types are those FieldType.h names (int, qlonglong, double, QString,
// QDateTime, bool, QByteArray); Null and unassigned both convert to Null. The conversions answer
// false instead of raising; the caller raises EConvertError with the text it knows.
#pragma once

#include "platform/data/FieldType.h"

#include <QString>
#include <QVariant>

namespace platform {

class ValueConvert {
public:
    //! The QMetaType id a field of that type stores (QMetaType::UnknownType for Unknown).
    static int storageTypeId(FieldType type);
    //! Converts value to the storage type of type; false when it cannot be.
    [[nodiscard]] static bool toStorage(const QVariant& value, FieldType type, QVariant& out);
    //! The text of a value ("" for Null): numbers with '.', dates dd/MM/yyyy[ hh:mm:ss], bool True/False.
    static QString toText(const QVariant& value, FieldType type);
    //! A whole number from a text (blanks trimmed).
    [[nodiscard]] static bool parseInteger(const QString& text, qlonglong& out);
    //! A number from a text ('.' or ',' as decimal separator).
    [[nodiscard]] static bool parseFloat(const QString& text, double& out);
    //! A date or date-time from dd/MM/yyyy[ hh:mm[:ss]] or yyyy-MM-dd[ThhH:mm:ss].
    [[nodiscard]] static bool parseDateTime(const QString& text, QDateTime& out);
    //! A Boolean from S/N, T/F, True/False, Si/No, 1/0 (any case).
    [[nodiscard]] static bool parseBoolean(const QString& text, bool& out);
    //! True when the value is Null or unassigned.
    static bool isEmpty(const QVariant& value) { return !value.isValid() || isNullValue(value); }
    //! The Spanish text of a failed conversion of value to type (label names the field or parameter).
    static QString conversionMessage(const QVariant& value, FieldType type, const QString& label);
    //! Orders two non-null values (numbers numerically, texts by code point or ignoring case, dates
    //! by time); comparable is false for values of kinds that cannot be compared.
    static int compare(const QVariant& a, const QVariant& b, bool caseInsensitive, bool& comparable);
};

} // namespace platform
