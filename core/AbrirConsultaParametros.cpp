/*
 * Opens a parameterised dataset again only when the given values differ from the ones its
 * parameters hold. The values are compared by position first; on a difference the dataset is
 * closed, each usable value is converted to its parameter's type and stored, and the input
 * parameters are checked before the opening. Conversion and comparison both branch on the Qt type
 * a value carries, through the small type tests at the top. An open dataset with records ends on
 * its first record, whether it was reopened or not.
 */
#include "core/AbrirConsultaParametros.h"

#include "core/ClientDataSetParameters.h"
#include "core/EntryMessages.h"
#include "platform/data/Exceptions.h"

#include <QDateTime>

#include <limits>

using platform::FieldType;

namespace {

bool hasNoValue(const QVariant& v) {
    return platform::isUnassigned(v) || platform::isNullValue(v);
}

bool isTextType(const QVariant& v) {
    const int id = v.metaType().id();
    return id == QMetaType::QString || id == QMetaType::QByteArray || id == QMetaType::QChar ||
           id == QMetaType::Char;
}

bool isIntegerType(const QVariant& v) {
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Long:
    case QMetaType::ULong:
        return true;
    default:
        return false;
    }
}

bool isFloatType(const QVariant& v) {
    const int id = v.metaType().id();
    return id == QMetaType::Double || id == QMetaType::Float;
}

bool isDateType(const QVariant& v) {
    const int id = v.metaType().id();
    return id == QMetaType::QDate || id == QMetaType::QDateTime;
}

[[noreturn]] void conversionFailed(const QVariant& value) {
    throw platform::EConvertError(EntryMessages::notAnInteger().arg(value.toString()));
}

qint64 toInteger(const QVariant& value, qint64 low, qint64 high) {
    bool ok = false;
    qint64 number = 0;
    if (isFloatType(value)) {
        // Fractions are rounded, not cut, and halves go away from zero: 2.5 gives 3 and -2.5 gives
        // -3.
        number = qRound64(value.toDouble(&ok));
    } else if (isTextType(value)) {
        // Only whole decimal digits with an optional sign pass; blank text or "2.5" leaves ok
        // false and raises the conversion error.
        number = value.toString().trimmed().toLongLong(&ok, 10);
    } else {
        number = value.toLongLong(&ok);
    }
    // The range is tested in 64 bits, before the callers narrow the result to int, so 40000 for a
    // SmallInt is refused instead of wrapping.
    if (!ok || number < low || number > high)
        conversionFailed(value);
    return number;
}

double toFloat(const QVariant& value) {
    bool ok = false;
    const double number = isTextType(value) ? value.toString().trimmed().toDouble(&ok) : value.toDouble(&ok);
    if (!ok)
        throw platform::EConvertError(EntryMessages::notAFloat().arg(value.toString()));
    return number;
}

QDateTime toDateTime(const QVariant& value) {
    if (value.metaType().id() == QMetaType::QDate)
        return QDateTime(value.toDate(), QTime(0, 0));
    if (value.metaType().id() == QMetaType::QDateTime)
        return value.toDateTime();
    if (isIntegerType(value) || isFloatType(value)) {
        // A date-time number: days since 1899-12-30, the time as the fraction.
        const double days = value.toDouble();
        const qint64 ms = qRound64(days * 86400000.0);
        return QDateTime(QDate(1899, 12, 30), QTime(0, 0)).addMSecs(ms);
    }
    const QString text = value.toString().trimmed();
    // The first format that fits the whole text wins. "05/03/2024" is therefore 5 March, and a
    // date without a time becomes midnight; "2024-03-05 10:00" fits none because the seconds are
    // absent.
    for (const char* format :
         {"yyyy-MM-dd", "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-dd HH:mm:ss", "dd/MM/yyyy", "dd/MM/yyyy HH:mm:ss"}) {
        const QDateTime parsed = QDateTime::fromString(text, QLatin1String(format));
        if (parsed.isValid())
            return parsed;
    }
    throw platform::EConvertError(EntryMessages::notADate().arg(text));
}

// Used for parameter types that have no rule of their own: the value's type decides instead.
// Integers are narrowed to int and raise the conversion error when they do not fit; a type outside
// the four groups, such as bool, passes unchanged.
QVariant byVariantType(const QVariant& value) {
    const int id = value.metaType().id();
    if (id == QMetaType::Short)
        return QVariant(int(static_cast<qint16>(value.toInt())));
    if (isIntegerType(value))
        return QVariant(
            int(toInteger(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max())));
    if (isFloatType(value))
        return QVariant(value.toDouble());
    if (isDateType(value))
        return QVariant(toDateTime(value));
    if (isTextType(value))
        return QVariant(value.toString());
    return value;
}

// The order of the tests matters. Numbers compare by value across types, so int 5 equals double
// 5.0. Text against a number compares the written form, so "5" equals 5 but "05" does not. A
// missing value equals nothing, not even another missing one.
bool sameValue(const QVariant& a, const QVariant& b) {
    if (hasNoValue(a) || hasNoValue(b))
        return false;
    if ((isIntegerType(a) || isFloatType(a)) && (isIntegerType(b) || isFloatType(b)))
        return a.toDouble() == b.toDouble();
    if (isDateType(a) || isDateType(b)) {
        // A date never equals text or a number, even one that would convert to the same day; the
        // caller then reopens the dataset.
        if (!isDateType(a) || !isDateType(b))
            return false;
        return toDateTime(a) == toDateTime(b);
    }
    if (isTextType(a) || isTextType(b))
        return a.toString() == b.toString();
    return a == b;
}

} // namespace

QVariant parameterValueForType(FieldType type, const QVariant& value) {
    switch (type) {
    case FieldType::Date:
        // The time of day is dropped: 2024-03-05 14:30 is stored as 2024-03-05 00:00.
        return QVariant(QDateTime(toDateTime(value).date(), QTime(0, 0)));
    case FieldType::DateTime:
        return QVariant(toDateTime(value));
    case FieldType::String:
        return QVariant(value.toString());
    case FieldType::SmallInt:
        return QVariant(
            int(toInteger(value, std::numeric_limits<qint16>::min(), std::numeric_limits<qint16>::max())));
    case FieldType::Integer:
        return QVariant(
            int(toInteger(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max())));
    case FieldType::Float:
    case FieldType::Currency:
        return QVariant(toFloat(value));
    default:
        return byVariantType(value);
    }
}

bool ParametrosIguales(const ParameterizedDataSet& DS, const QVariantList& Valores) {
    if (Valores.isEmpty())
        return false;
    for (int i = 0; i < Valores.size(); ++i) {
        // The index test must come first, since it keeps paramValue from being asked for a
        // position past the end. Fewer values than parameters can still match: with two values and
        // three parameters the third is not compared.
        if (i >= DS.paramCount() || !sameValue(Valores[i], DS.paramValue(i)))
            return false;
    }
    return true;
}

void AbrirConsultaParametros(ParameterizedDataSet& DS, const QVariantList& Valores) {
    if (!(DS.isOpen() && ParametrosIguales(DS, Valores))) {
        DS.close();
        // Surplus values are ignored here, and parameters beyond the last value keep what they
        // hold.
        const int count = qMin<int>(Valores.size(), DS.paramCount());
        for (int i = 0; i < count; ++i) {
            if (hasNoValue(Valores[i]))
                continue;
            DS.setParamValue(i, parameterValueForType(DS.paramDataType(i), Valores[i]));
        }
        // Runs over all parameters after the assignment, so a value kept from an earlier call
        // satisfies the check. The message counts from 1: index 0 is reported as parameter 1.
        for (int i = 0; i < DS.paramCount(); ++i) {
            if (DS.paramIsInput(i) && hasNoValue(DS.paramValue(i)))
                throw platform::Exception(
                    EntryMessages::parameterNotAssigned().arg(i + 1).arg(DS.componentName()));
        }
        DS.open();
    }
    if (DS.isOpen() && !DS.isEmpty())
        DS.first();
}

void AbrirConsultaParametros(platform::ClientDataSet& DS, const QVariantList& Valores) {
    ClientDataSetParameters view(DS);
    AbrirConsultaParametros(view, Valores);
}
