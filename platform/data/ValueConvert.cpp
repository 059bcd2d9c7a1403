/*
 * Turns variant values into the storage type of a field type, into display text, and into an
 * ordering. toStorage picks the target with storageTypeId and hands the work to the file-local
 * helpers for numbers and dates, which in turn use the text parsers. compare reuses toStorage for
 * dates and toText for its last resort, so a change to either also changes how values are ordered.
 * There is no shared state; failure is reported through the bool result, or through comparable in
 * compare.
 */
#include "platform/data/ValueConvert.h"

#include "platform/data/Messages.h"
#include "platform/data/TDateTime.h"

#include <QDateTime>
#include <QLocale>

#include <cmath>
#include <limits>

namespace platform {

namespace {

// Bool does not count as a number here. Callers that accept it test for it separately, and
// toStorage refuses a Boolean for a date because of this.
bool isNumberType(int id) {
    switch (id) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

bool isTextType(int id) {
    return id == QMetaType::QString || id == QMetaType::QByteArray || id == QMetaType::QChar;
}

// The id of TDateTime is assigned when the type is registered, so it is looked up rather than used
// as a constant like the built-in ids.
bool isDateType(int id) {
    return id == QMetaType::QDateTime || id == QMetaType::QDate || id == qMetaTypeId<TDateTime>();
}

// Brings the three date kinds to one QDateTime; a plain date becomes the start of its day. Other
// types give an invalid QDateTime, so callers check isDateType first.
QDateTime asDateTime(const QVariant& v) {
    const int id = v.typeId();
    if (id == QMetaType::QDateTime)
        return v.toDateTime();
    if (id == QMetaType::QDate)
        return v.toDate().startOfDay();
    if (id == qMetaTypeId<TDateTime>())
        return v.value<TDateTime>().toDateTime();
    return {};
}

bool toInteger(const QVariant& v, qlonglong& out) {
    const int id = v.typeId();
    if (id == QMetaType::Bool) {
        out = v.toBool() ? 1 : 0;
        return true;
    }
    if (id == QMetaType::Double || id == QMetaType::Float) {
        const double d = v.toDouble();
        // llround has no defined result outside the 64-bit range, so NaN, infinities and
        // magnitudes above 9.2e18, just under the limit, are refused first.
        if (!std::isfinite(d) || std::abs(d) > 9.2e18)
            return false;
        // Halves round away from zero: 2.5 gives 3 and -2.5 gives -3. A text such as "2.5" is not
        // rounded but refused by parseInteger.
        out = qlonglong(std::llround(d));
        return true;
    }
    if (isNumberType(id)) {
        bool ok = false;
        out = v.toLongLong(&ok);
        return ok;
    }
    if (isTextType(id))
        return ValueConvert::parseInteger(v.toString(), out);
    if (isDateType(id)) {
        // A date counts as its whole days since 1899-12-30, with the time of day cut off, not
        // rounded: 1900-01-01 18:00 gives 2.
        out = qlonglong(std::trunc(TDateTime::fromDateTime(asDateTime(v)).value()));
        return true;
    }
    return false;
}

// Follows the same order of cases as toInteger, but a date keeps its time of day as a fraction:
// 1900-01-01 18:00 gives 2.75.
bool toDouble(const QVariant& v, double& out) {
    const int id = v.typeId();
    if (id == QMetaType::Bool) {
        out = v.toBool() ? 1 : 0;
        return true;
    }
    if (isNumberType(id)) {
        bool ok = false;
        out = v.toDouble(&ok);
        return ok;
    }
    if (isTextType(id))
        return ValueConvert::parseFloat(v.toString(), out);
    if (isDateType(id)) {
        out = TDateTime::fromDateTime(asDateTime(v)).value();
        return true;
    }
    return false;
}

} // namespace

int ValueConvert::storageTypeId(FieldType type) {
    switch (type) {
    case FieldType::SmallInt:
    case FieldType::Integer:
        return QMetaType::Int;
    case FieldType::LargeInt:
        return QMetaType::LongLong;
    case FieldType::Float:
    case FieldType::Currency:
        return QMetaType::Double;
    case FieldType::String:
    case FieldType::FixedChar:
    case FieldType::WideString:
    case FieldType::Memo:
        return QMetaType::QString;
    case FieldType::DateTime:
    case FieldType::Date:
        return QMetaType::QDateTime;
    case FieldType::Boolean:
        return QMetaType::Bool;
    case FieldType::Blob:
        return QMetaType::QByteArray;
    case FieldType::Unknown:
        break;
    }
    return QMetaType::UnknownType;
}

// Null and unassigned succeed for every type and give Null. After that, the storage type decides
// which conversion runs. On a false result out has not been touched, so the caller's earlier value
// survives.
bool ValueConvert::toStorage(const QVariant& value, FieldType type, QVariant& out) {
    if (isEmpty(value)) {
        out = nullValue();
        return true;
    }
    const int target = storageTypeId(type);
    const int id = value.typeId();
    // A value that already has the storage type, or any value when the type is Unknown, passes
    // through as it is. Only a Date still needs work, because it shares QDateTime with DateTime
    // and must lose its time of day.
    if (target == QMetaType::UnknownType || id == target) {
        out = value;
        if (type == FieldType::Date && id == QMetaType::QDateTime)
            out = QVariant(value.toDateTime().date().startOfDay());
        return true;
    }
    switch (target) {
    case QMetaType::Int: {
        qlonglong n = 0;
        if (!toInteger(value, n))
            return false;
        // toInteger answers 64 bits, so the range is tested before the narrowing to int. The text
        // "40000" fails for SmallInt but fits Integer.
        const qlonglong lo = type == FieldType::SmallInt ? -32768 : std::numeric_limits<int>::min();
        const qlonglong hi = type == FieldType::SmallInt ? 32767 : std::numeric_limits<int>::max();
        if (n < lo || n > hi)
            return false;
        out = QVariant(int(n));
        return true;
    }
    case QMetaType::LongLong: {
        qlonglong n = 0;
        if (!toInteger(value, n))
            return false;
        out = QVariant(n);
        return true;
    }
    case QMetaType::Double: {
        double d = 0;
        if (!toDouble(value, d))
            return false;
        out = QVariant(d);
        return true;
    }
    case QMetaType::QString:
        // These kinds go through toText so that stored text looks like displayed text, for example
        // "True" where QVariant itself would give "true".
        if (isDateType(id) || id == QMetaType::Double || id == QMetaType::Bool) {
            out = QVariant(toText(value, FieldType::Unknown));
            return true;
        }
        if (!value.canConvert<QString>())
            return false;
        out = QVariant(value.toString());
        return true;
    case QMetaType::QDateTime: {
        QDateTime dt;
        if (isDateType(id)) {
            dt = asDateTime(value);
        } else if (isTextType(id)) {
            if (!parseDateTime(value.toString(), dt))
                return false;
        } else if (isNumberType(id)) {
            // A number is read as days since 1899-12-30: 45000.5 becomes 2023-03-15 12:00.
            dt = TDateTime(value.toDouble()).toDateTime();
        } else {
            return false;
        }
        // Repeated here because the early return above handles only values that arrive as
        // QDateTime.
        if (type == FieldType::Date)
            dt = dt.date().startOfDay();
        out = QVariant(dt);
        return true;
    }
    case QMetaType::Bool: {
        if (isTextType(id)) {
            bool b = false;
            if (!parseBoolean(value.toString(), b))
                return false;
            out = QVariant(b);
            return true;
        }
        if (isNumberType(id)) {
            out = QVariant(value.toDouble() != 0.0);
            return true;
        }
        return false;
    }
    case QMetaType::QByteArray:
        // Text is stored as UTF-8, which toText reverses when it reads the bytes back. A
        // QByteArray has already returned above.
        if (id == QMetaType::QString) {
            out = QVariant(value.toString().toUtf8());
            return true;
        }
        return false;
    default:
        return false;
    }
}

// The type matters only for dates: Date drops the time even when the value has one. With the other
// types the value's own kind decides the form.
QString ValueConvert::toText(const QVariant& value, FieldType type) {
    if (isEmpty(value))
        return {};
    const int id = value.typeId();
    if (isDateType(id)) {
        const QDateTime dt = asDateTime(value);
        // A DateTime at exactly midnight also prints without a time; one second later it prints
        // "00:00:01" after the date.
        if (type == FieldType::Date || dt.time().msecsSinceStartOfDay() == 0)
            return dt.date().toString(QStringLiteral("dd/MM/yyyy"));
        return dt.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    }
    if (id == QMetaType::Double || id == QMetaType::Float) {
        const double d = value.toDouble();
        // Whole numbers print as plain digits, and the bound keeps the cast to 64 bits in range.
        // Other values get 15 significant digits, which hides binary noise: 0.1 + 0.2 prints as
        // "0.3".
        if (d == std::trunc(d) && std::abs(d) < 1e15)
            return QString::number(qlonglong(d));
        return QString::number(d, 'g', 15);
    }
    if (id == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    if (id == QMetaType::QByteArray)
        return QString::fromUtf8(value.toByteArray());
    return value.toString();
}

// Empty text, decimals and numbers beyond 64 bits all fail. out is written even then, so only the
// result tells whether it can be used.
bool ValueConvert::parseInteger(const QString& text, qlonglong& out) {
    bool ok = false;
    const QString t = text.trimmed();
    out = t.startsWith(QLatin1Char('+')) ? t.mid(1).toLongLong(&ok) : t.toLongLong(&ok);
    return ok;
}

bool ValueConvert::parseFloat(const QString& text, double& out) {
    QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    bool ok = false;
    out = QLocale::c().toDouble(t, &ok);
    // The parser also accepts words such as "inf" and "nan"; the finite test turns them away.
    if (ok)
        return std::isfinite(out);
    // Second try for a decimal comma: "3,5" becomes "3.5". Text with both signs, such as
    // "1.234,5", is refused, not guessed at.
    if (t.count(QLatin1Char(',')) == 1 && !t.contains(QLatin1Char('.'))) {
        t.replace(QLatin1Char(','), QLatin1Char('.'));
        out = QLocale::c().toDouble(t, &ok);
    }
    return ok && std::isfinite(out);
}

bool ValueConvert::parseDateTime(const QString& text, QDateTime& out) {
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    static const char* const formats[] = {
        "dd/MM/yyyy HH:mm:ss", "dd/MM/yyyy H:mm:ss", "dd/MM/yyyy HH:mm",        "dd/MM/yyyy H:mm",
        "d/M/yyyy HH:mm:ss",   "d/M/yyyy H:mm:ss",   "d/M/yyyy HH:mm",          "d/M/yyyy H:mm",
        "dd/MM/yyyy",          "d/M/yyyy",           "yyyy-MM-ddTHH:mm:ss.zzz", "yyyy-MM-ddTHH:mm:ss",
        "yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd",
    };
    // The first format that matches the whole text wins. With slashes the day comes first, so
    // "05/03/2024" is 5 March. out is written only on a match.
    for (const char* f : formats) {
        const QString format = QString::fromLatin1(f);
        // The letter H decides the parser: formats without it are read as a QDate and yield the
        // start of that day. A new format with a time must therefore contain H.
        const bool hasTime = format.contains(QLatin1Char('H'));
        if (hasTime) {
            QDateTime dt = QDateTime::fromString(t, format);
            if (dt.isValid()) {
                out = QDateTime(dt.date(), dt.time(), Qt::LocalTime);
                return true;
            }
        } else {
            const QDate d = QDate::fromString(t, format);
            if (d.isValid()) {
                out = d.startOfDay();
                return true;
            }
        }
    }
    return false;
}

bool ValueConvert::parseBoolean(const QString& text, bool& out) {
    // Upper-casing first lets one spelling of each word cover all letter cases, "sí" included. The
    // accented word needs QStringLiteral, since QLatin1String would misread its UTF-8 bytes.
    const QString t = text.trimmed().toUpper();
    if (t == QLatin1String("S") || t == QLatin1String("T") || t == QLatin1String("TRUE") ||
        t == QLatin1String("SI") || t == QStringLiteral("SÍ") || t == QLatin1String("1") ||
        t == QLatin1String("Y") || t == QLatin1String("YES")) {
        out = true;
        return true;
    }
    if (t == QLatin1String("N") || t == QLatin1String("F") || t == QLatin1String("FALSE") ||
        t == QLatin1String("NO") || t == QLatin1String("0")) {
        out = false;
        return true;
    }
    return false;
}

QString ValueConvert::conversionMessage(const QVariant& value, FieldType type, const QString& label) {
    // Only text input is quoted in the message, and label is then unused. Other inputs, and types
    // without a message of their own, fall to the general message with the label and type name.
    if (isTextType(value.typeId())) {
        const QString text = value.toString();
        switch (type) {
        case FieldType::SmallInt:
        case FieldType::Integer:
        case FieldType::LargeInt:
            return msg::notAnInteger(text);
        case FieldType::Float:
        case FieldType::Currency:
            return msg::notAFloat(text);
        case FieldType::DateTime:
        case FieldType::Date:
            return msg::notADate(text);
        case FieldType::Boolean:
            return msg::notABoolean(text);
        default:
            break;
        }
    }
    return msg::cannotConvert(label, fieldTypeName(type));
}

// The cases run from specific to general, and their order matters: two texts, two numbers, a date
// on either side, a number with something else, then plain text. The result is -1, 0 or 1 for
// numbers and dates, but for texts only its sign counts.
int ValueConvert::compare(const QVariant& a, const QVariant& b, bool caseInsensitive, bool& comparable) {
    comparable = true;
    const int ia = a.typeId();
    const int ib = b.typeId();
    if (ia == QMetaType::QString && ib == QMetaType::QString) {
        return QString::compare(a.toString(), b.toString(),
                                caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive);
    }
    if ((isNumberType(ia) || ia == QMetaType::Bool) && (isNumberType(ib) || ib == QMetaType::Bool)) {
        // Whole numbers are compared as 64-bit integers because double cannot tell
        // 9007199254740993 from 9007199254740992.
        if (ia != QMetaType::Double && ib != QMetaType::Double && ia != QMetaType::Float &&
            ib != QMetaType::Float) {
            const qlonglong x = a.toLongLong();
            const qlonglong y = b.toLongLong();
            return x < y ? -1 : (x > y ? 1 : 0);
        }
        const double x = a.toDouble();
        const double y = b.toDouble();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (isDateType(ia) || isDateType(ib)) {
        QVariant da, db;
        // One date is enough to make the other side convert as well, so the text "15/03/2024" can
        // be compared with a date. If it does not convert, the pair is not comparable; there is no
        // fallback to text.
        if (!toStorage(a, FieldType::DateTime, da) || !toStorage(b, FieldType::DateTime, db)) {
            comparable = false;
            return 0;
        }
        const QDateTime x = da.toDateTime();
        const QDateTime y = db.toDateTime();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    // Mixed number and text: compare as numbers when the text is one, else as texts.
    if (isNumberType(ia) || isNumberType(ib)) {
        double x = 0, y = 0;
        // The number 10 is above the text "9" here, though as texts "10" would sort first. When
        // the text is no number, the comparison drops to the text case below.
        if (toDouble(a, x) && toDouble(b, y))
            return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (a.canConvert<QString>() && b.canConvert<QString>()) {
        return QString::compare(toText(a, FieldType::Unknown), toText(b, FieldType::Unknown),
                                caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive);
    }
    comparable = false;
    return 0;
}

} // namespace platform
