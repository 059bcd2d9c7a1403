/*
 * Turns QVariant values into tagged JSON and back, so that a value keeps its kind on the wire.
 * Null, booleans and strings travel bare; anything else is an object with a single member whose
 * key names the kind, such as {"i": 5} for an integer. There are two routes over the same format:
 * encode() and decode() work on a json tree, while write(), read() and readList() stream through a
 * JsonWriter or JsonCursor without building one. Both routes share the date-time helpers, and a
 * change to the format has to be made in both. Decoding reports failure through a Decoded holding
 * a Spanish message, and a bad item fails the list around it.
 */
#include "platform/remote/ValueCodec.h"

#include "platform/data/FieldType.h"
#include "platform/remote/JsonCursor.h"
#include "platform/remote/JsonWriter.h"
#include "platform/remote/WireInteger.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QTime>

#include <cmath>
#include <optional>

namespace platform {

using nlohmann::json;

namespace {

// JSON text is UTF-8, which is what toStdString() produces.
json text(const QString& s) {
    return json(s.toStdString());
}
// Needs a json that holds a string: get_ref throws on another type, so callers test is_string()
// first.
QString qtext(const json& j) {
    return QString::fromStdString(j.get_ref<const std::string&>());
}

// A failed result carries an empty value, so callers must look at ok before using it.
ValueCodec::Decoded fail(const QString& why) {
    return {false, {}, why};
}
ValueCodec::Decoded okValue(QVariant v) {
    return {true, std::move(v), {}};
}

// JSON numbers have no form for NaN or the infinities, so these go as strings under the same "d"
// tag; the readers accept a number or one of these three words.
json encodeDouble(double v) {
    if (std::isnan(v))
        return json{{"d", "nan"}};
    if (std::isinf(v))
        return json{{"d", v > 0 ? "inf" : "-inf"}};
    return json{{"d", v}};
}

// "yyyy-MM-ddTHH:mm:ss.zzz" written digit by digit (a format string is parsed on every call).
void writeDateTime(char* out, int year, int month, int day, const QTime& t) {
    // Fills the field from its last digit backwards, then moves out past it. For 7 in two digits
    // it writes '7', then '0', giving "07". A value with more digits than the field would lose its
    // leading ones, so the caller must keep the year within 1 to 9999.
    auto put = [&out](int value, int digits) {
        for (int i = digits - 1; i >= 0; --i) {
            out[i] = char('0' + value % 10);
            value /= 10;
        }
        out += digits;
    };
    put(year, 4);
    *out++ = '-';
    put(month, 2);
    *out++ = '-';
    put(day, 2);
    *out++ = 'T';
    put(t.hour(), 2);
    *out++ = ':';
    put(t.minute(), 2);
    *out++ = ':';
    put(t.second(), 2);
    *out++ = '.';
    put(t.msec(), 3);
}

// The fixed forms of parseDateTime() read digit by digit, from UTF-16 or from the UTF-8 of the wire
// (one unit a character in these forms); nullopt when the text is not one of them.
template <typename Unit> std::optional<QDateTime> fastDateTime(const Unit* s, qsizetype n) {
    // The two lengths are "yyyy-MM-ddTHH:mm:ss" (19) and the same with ".zzz" (23). Checking them
    // first also makes the fixed positions read below safe.
    if (n != 19 && n != 23)
        return std::nullopt;
    // Reads a run of exactly that many digits: "07" gives 0, then 0*10+7 = 7. Signs and blanks are
    // refused, and so is a byte of a multi-byte UTF-8 character, whether char is signed or not.
    auto num = [s](int at, int digits, int& v) {
        v = 0;
        for (int i = at; i < at + digits; ++i) {
            if (s[i] < u'0' || s[i] > u'9')
                return false;
            v = v * 10 + (s[i] - u'0');
        }
        return true;
    };
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, sec = 0, ms = 0;
    if (!num(0, 4, y) || s[4] != u'-' || !num(5, 2, mo) || s[7] != u'-' || !num(8, 2, d) ||
        (s[10] != u'T' && s[10] != u' ') || !num(11, 2, h) || s[13] != u':' || !num(14, 2, mi) ||
        s[16] != u':' || !num(17, 2, sec))
        return std::nullopt;
    // Milliseconds are accepted only after a 'T'; the form with a space has none, which matches
    // the formats parseDateTime() tries.
    if (n == 23 && (s[10] != u'T' || s[19] != u'.' || !num(20, 3, ms)))
        return std::nullopt;
    const QDate date(y, mo, d);
    const QTime time(h, mi, sec, ms);
    // The digits alone allow impossible values such as month 13 or 30 February; these are caught
    // here.
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    // The text has no zone or offset, so it is taken as local time.
    QDateTime dt(date, time);
    if (!dt.isValid() || dt.time() != time)
        return std::nullopt; // a local time that does not exist: left to Qt's own reading
    return dt;
}

// The value of a tag whose payload is text: a date-time, a date, a time or base64 bytes.
ValueCodec::Decoded decodeTextTag(std::string_view tag, const QString& s) {
    if (tag == "t") {
        const QDateTime dt = ValueCodec::parseDateTime(s);
        return dt.isValid() ? okValue(dt) : fail(QStringLiteral("fecha y hora inválida"));
    }
    if (tag == "dd") {
        const QDate d = QDate::fromString(s, Qt::ISODate);
        return d.isValid() ? okValue(d) : fail(QStringLiteral("fecha inválida"));
    }
    if (tag == "tt") {
        // The form with milliseconds is the one the encoder writes; whole seconds are accepted as
        // well.
        QTime t = QTime::fromString(s, QStringLiteral("HH:mm:ss.zzz"));
        if (!t.isValid())
            t = QTime::fromString(s, QStringLiteral("HH:mm:ss"));
        return t.isValid() ? okValue(t) : fail(QStringLiteral("hora inválida"));
    }
    const auto decoded = QByteArray::fromBase64Encoding(s.toLatin1());
    return decoded ? okValue(*decoded) : fail(QStringLiteral("base64 inválido"));
}

} // namespace

// Writes the date and clock time as the value shows them, with no zone, so a UTC value reads back
// as a local time with the same digits.
QString ValueCodec::dateTimeText(const QDateTime& value) {
    int year = 0, month = 0, day = 0;
    value.date().getDate(&year, &month, &day); // the calendar's parts in one conversion
    // Invalid values and years that do not fit four digits are left to Qt, since the fixed buffer
    // below has room for exactly four.
    if (!value.isValid() || year < 1 || year > 9999)
        return value.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
    // Exactly 23 characters: 17 digits and 6 separators. There is no terminating zero, hence the
    // explicit length below.
    char text[23];
    writeDateTime(text, year, month, day, value.time());
    return QString::fromLatin1(text, 23);
}

// Tries the digit reader first, then Qt's slower format parsing for what it declined, such as a
// local time skipped by a clock change. The result is invalid when no form fits, and callers must
// test for that.
QDateTime ValueCodec::parseDateTime(const QString& text) {
    if (const auto fast = fastDateTime(reinterpret_cast<const char16_t*>(text.utf16()), text.size()))
        return *fast;
    QDateTime dt = QDateTime::fromString(text, QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
    if (!dt.isValid())
        dt = QDateTime::fromString(text, QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    if (!dt.isValid())
        dt = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return dt;
}

json ValueCodec::encode(const QVariant& value) {
    // Unassigned is tested before null, so a value that passes both tests goes out as unassigned.
    // The 0 is only a filler, as the readers ignore the payload of "u".
    if (isUnassigned(value))
        return json{{"u", 0}};
    if (isNullValue(value))
        return json(nullptr);
    // The exact C++ type is not kept: a short comes back as int, a float as double and a
    // QStringList as a QVariantList of strings.
    switch (value.metaType().id()) {
    case QMetaType::Bool:
        return json(value.toBool());
    case QMetaType::QString:
        return text(value.toString());
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::SChar:
        return json{{"i", value.toLongLong()}};
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::UChar:
        return json{{"i", static_cast<qint64>(value.toULongLong())}};
    case QMetaType::Double:
    case QMetaType::Float:
        return encodeDouble(value.toDouble());
    case QMetaType::QDateTime:
        return json{{"t", dateTimeText(value.toDateTime()).toStdString()}};
    case QMetaType::QDate:
        return json{{"dd", value.toDate().toString(Qt::ISODate).toStdString()}};
    case QMetaType::QTime:
        return json{{"tt", value.toTime().toString(QStringLiteral("HH:mm:ss.zzz")).toStdString()}};
    case QMetaType::QByteArray:
        return json{{"b", value.toByteArray().toBase64().toStdString()}};
    case QMetaType::QVariantList:
    case QMetaType::QStringList:
        return json{{"a", encodeList(value.toList())}};
    default:
        break;
    }
    if (value.canConvert<QVariantList>() && value.metaType().id() != QMetaType::QString)
        return json{{"a", encodeList(value.toList())}};
    // Other types go as bare text and so come back as strings.
    return text(value.toString());
}

json ValueCodec::encodeList(const QVariantList& values) {
    json out = json::array();
    for (const QVariant& v : values)
        out.push_back(encode(v));
    return out;
}

ValueCodec::Decoded ValueCodec::decode(const json& j) {
    if (j.is_null())
        return okValue(nullValue());
    if (j.is_boolean())
        return okValue(j.get<bool>());
    if (j.is_string())
        return okValue(qtext(j));
    // A bare number or array is refused here too: without its tag, 5 could be an integer or a
    // double.
    if (!j.is_object() || j.size() != 1)
        return fail(QStringLiteral("valor sin etiqueta"));
    const auto it = j.begin();
    const std::string& tag = it.key();
    const json& v = it.value();
    if (tag == "u")
        return okValue(unassigned());
    if (tag == "i") {
        const auto read = WireInteger::read<qint64>(v);
        if (!read)
            return fail(QStringLiteral("entero inválido"));
        const qint64 n = *read;
        // The smallest fitting type is chosen from the value, not from what the sender held:
        // 2147483647 gives an int and 2147483648 a qlonglong.
        if (n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max())
            return okValue(static_cast<int>(n));
        return okValue(static_cast<qlonglong>(n));
    }
    if (tag == "d") {
        if (v.is_number())
            return okValue(v.get<double>());
        if (v.is_string()) {
            const std::string& s = v.get_ref<const std::string&>();
            if (s == "nan")
                return okValue(std::nan(""));
            if (s == "inf")
                return okValue(std::numeric_limits<double>::infinity());
            if (s == "-inf")
                return okValue(-std::numeric_limits<double>::infinity());
        }
        return fail(QStringLiteral("número inválido"));
    }
    if (tag == "t" || tag == "dd" || tag == "tt" || tag == "b") {
        if (!v.is_string())
            return fail(QStringLiteral("texto esperado en la etiqueta ") + QString::fromStdString(tag));
        return decodeTextTag(tag, qtext(v));
    }
    if (tag == "a")
        return decodeList(v);
    return fail(QStringLiteral("etiqueta desconocida: ") + QString::fromStdString(tag));
}

// Calls decode() for each item, which calls back here for nested lists. The first bad item ends
// the work and its error becomes the error of the whole list.
ValueCodec::Decoded ValueCodec::decodeList(const json& j) {
    if (!j.is_array())
        return fail(QStringLiteral("lista esperada"));
    QVariantList out;
    out.reserve(static_cast<qsizetype>(j.size()));
    for (const json& item : j) {
        Decoded d = decode(item);
        if (!d.ok)
            return d;
        out.push_back(std::move(d.value));
    }
    return okValue(out);
}

// Streams the same shapes as encode(), and its cases must stay in step with that method's.
void ValueCodec::write(JsonWriter& out, const QVariant& value) {
    // Opens the object and writes its key; each branch that calls this must write one value and
    // then call endObject().
    auto tagged = [&out](std::string_view tag) {
        out.beginObject();
        out.keyAsIs(tag);
    };
    if (isUnassigned(value)) {
        tagged("u");
        out.integer(0);
        out.endObject();
        return;
    }
    if (isNullValue(value)) {
        out.null();
        return;
    }
    switch (value.metaType().id()) {
    case QMetaType::Bool:
        out.boolean(value.toBool());
        return;
    case QMetaType::QString:
        // The cast is valid only because the type id has just matched QString.
        out.string(*static_cast<const QString*>(value.constData())); // no copy of the text
        return;
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::SChar:
        tagged("i");
        // an int as it stands: toLongLong() would convert it
        out.integer(value.metaType().id() == QMetaType::Int ? value.toInt() : value.toLongLong());
        out.endObject();
        return;
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::UChar:
        tagged("i");
        out.integer(static_cast<qint64>(value.toULongLong()));
        out.endObject();
        return;
    case QMetaType::Double:
    case QMetaType::Float: {
        const double v = value.toDouble();
        tagged("d");
        if (std::isnan(v))
            out.string(std::string_view("nan"));
        else if (std::isinf(v))
            out.string(std::string_view(v > 0 ? "inf" : "-inf"));
        else
            out.real(v);
        out.endObject();
        return;
    }
    case QMetaType::QDateTime:
        tagged("t");
        out.string(dateTimeText(value.toDateTime()));
        out.endObject();
        return;
    case QMetaType::QDate:
        tagged("dd");
        out.string(value.toDate().toString(Qt::ISODate));
        out.endObject();
        return;
    case QMetaType::QTime:
        tagged("tt");
        out.string(value.toTime().toString(QStringLiteral("HH:mm:ss.zzz")));
        out.endObject();
        return;
    case QMetaType::QByteArray: {
        // Kept in a named variable because the view passed to out.string() points into its bytes.
        const QByteArray b64 = value.toByteArray().toBase64();
        tagged("b");
        out.string(std::string_view(b64.constData(), std::size_t(b64.size())));
        out.endObject();
        return;
    }
    default:
        break;
    }
    // Lists come here from the default branch, along with other types convertible to a list; items
    // are written by recursion, each with its own tag.
    const int type = value.metaType().id();
    if (type == QMetaType::QVariantList || type == QMetaType::QStringList ||
        (value.canConvert<QVariantList>() && type != QMetaType::QString)) {
        tagged("a");
        out.beginArray();
        for (const QVariant& v : value.toList())
            write(out, v);
        out.endArray();
        out.endObject();
        return;
    }
    out.string(value.toString());
}

namespace {

ValueCodec::Decoded readValue(JsonCursor& in, int depth);

// The value of a tag whose payload is a string. A date-time of the fixed forms is read from the
// text's bytes, with no QString of them first.
ValueCodec::Decoded readTextTag(JsonCursor& in, std::string_view tag) {
    if (tag == "t" && in.peek() == JsonCursor::Kind::String) {
        std::string_view bytes;
        if (!in.string(bytes))
            return fail(QStringLiteral("JSON mal formado"));
        if (const auto fast = fastDateTime(bytes.data(), qsizetype(bytes.size())))
            return okValue(*fast);
        // Another form of date-time, or an invalid one, takes the QString route and gets its
        // verdict from parseDateTime().
        return decodeTextTag(tag, QString::fromUtf8(bytes.data(), qsizetype(bytes.size())));
    }
    QString s;
    if (in.peek() != JsonCursor::Kind::String || !in.text(s))
        return fail(QStringLiteral("texto esperado en la etiqueta ") +
                    QString::fromUtf8(tag.data(), qsizetype(tag.size())));
    return decodeTextTag(tag, s);
}

// Reads only the payload; readValue() has already consumed the key and afterwards checks that the
// object ends.
ValueCodec::Decoded readTagged(JsonCursor& in, std::string_view tag, int depth) {
    if (tag == "u") {
        // Any payload is accepted and skipped, but it must still be consumed so the cursor reaches
        // the end of the object.
        if (!in.skip())
            return fail(QStringLiteral("JSON mal formado"));
        return okValue(unassigned());
    }
    if (tag == "i") {
        std::string_view lexeme;
        bool integral = false;
        if (in.peek() != JsonCursor::Kind::Number || !in.number(lexeme, integral))
            return fail(QStringLiteral("entero inválido"));
        // Works from the number's own text, so a large integer does not pass through a double and
        // lose digits. The integral flag is not consulted: fromText() alone decides.
        const auto n = WireInteger::fromText(lexeme, std::numeric_limits<qint64>::min(),
                                             std::numeric_limits<qint64>::max());
        if (!n)
            return fail(QStringLiteral("entero inválido"));
        // Same narrowing as in decode(), so both routes give the same type for the same number.
        if (*n >= std::numeric_limits<int>::min() && *n <= std::numeric_limits<int>::max())
            return okValue(static_cast<int>(*n));
        return okValue(static_cast<qlonglong>(*n));
    }
    if (tag == "d") {
        if (in.peek() == JsonCursor::Kind::Number) {
            double v = 0;
            if (!in.number(v))
                return fail(QStringLiteral("número inválido"));
            return okValue(v);
        }
        std::string_view s;
        if (in.peek() == JsonCursor::Kind::String && in.string(s)) {
            if (s == "nan")
                return okValue(std::nan(""));
            if (s == "inf")
                return okValue(std::numeric_limits<double>::infinity());
            if (s == "-inf")
                return okValue(-std::numeric_limits<double>::infinity());
        }
        return fail(QStringLiteral("número inválido"));
    }
    if (tag == "t" || tag == "dd" || tag == "tt" || tag == "b")
        return readTextTag(in, tag);
    if (tag == "a") {
        if (in.peek() != JsonCursor::Kind::Array)
            return fail(QStringLiteral("lista esperada"));
        in.beginArray();
        QVariantList list;
        bool first = true;
        while (in.nextItem(first)) {
            // Only lists deepen the count: in {"a":[{"a":[null]}]} the outer value is at depth 0,
            // the inner list at 1 and the null at 2.
            ValueCodec::Decoded item = readValue(in, depth + 1);
            if (!item.ok)
                return item;
            list.push_back(std::move(item.value));
        }
        // The loop ends both at the closing bracket and on broken input, so without this test a
        // truncated list would pass as a shorter one.
        if (in.failed())
            return fail(QStringLiteral("JSON mal formado"));
        return okValue(list);
    }
    return fail(QStringLiteral("etiqueta desconocida: ") +
                QString::fromUtf8(tag.data(), qsizetype(tag.size())));
}

ValueCodec::Decoded readValue(JsonCursor& in, int depth) {
    // Bounds the recursion between readValue() and readTagged(), so deeply nested input ends in an
    // error instead of exhausting the stack.
    if (depth > JsonCursor::kMaxDepth)
        return fail(QStringLiteral("valores anidados en exceso"));
    // A case that breaks out of the switch ends at the malformed JSON error after it.
    switch (in.peek()) {
    case JsonCursor::Kind::Null:
        if (!in.null())
            break;
        return okValue(nullValue());
    case JsonCursor::Kind::Bool: {
        bool b = false;
        if (!in.boolean(b))
            break;
        return okValue(b);
    }
    case JsonCursor::Kind::String: {
        QString s;
        if (!in.text(s))
            break;
        return okValue(s);
    }
    case JsonCursor::Kind::Object: {
        in.beginObject();
        bool first = true;
        std::string_view key;
        if (!in.nextMember(first, key))
            return fail(QStringLiteral("valor sin etiqueta"));
        // Copied so that the tag does not depend on the cursor's bytes while the payload is read;
        // readTextTag() still uses it after reading the text.
        const std::string tag(key);
        ValueCodec::Decoded v = readTagged(in, tag, depth);
        if (!v.ok)
            return v;
        // This second call also consumes the closing brace. A further member, as in {"i":1,"d":2},
        // makes it return true and the value is refused.
        if (in.nextMember(first, key) || in.failed())
            return fail(QStringLiteral("valor sin etiqueta")); // one tag, nothing more
        return v;
    }
    case JsonCursor::Kind::Array:
    case JsonCursor::Kind::Number:
        return fail(QStringLiteral("valor sin etiqueta"));
    case JsonCursor::Kind::Bad:
        break;
    }
    return fail(QStringLiteral("JSON mal formado"));
}

} // namespace

// Reads one value from the cursor's current position and does not check what follows it; that is
// left to the caller.
ValueCodec::Decoded ValueCodec::read(JsonCursor& in) {
    return readValue(in, 0);
}

// Expects a plain array, not one wrapped in the "a" tag. Items are appended to out without
// clearing it, and those read before a failure stay there, so the caller must discard them when
// this returns false. error must not be null; it is written only on failure.
bool ValueCodec::readList(JsonCursor& in, QVector<QVariant>& out, QString* error) {
    if (in.peek() != JsonCursor::Kind::Array) {
        *error = QStringLiteral("lista esperada");
        return false;
    }
    in.beginArray();
    bool first = true;
    while (in.nextItem(first)) {
        // Each item starts again at depth 0, because the outer array is not itself a value.
        Decoded d = readValue(in, 0);
        if (!d.ok) {
            *error = d.error;
            return false;
        }
        out.push_back(std::move(d.value));
    }
    if (in.failed()) {
        *error = QStringLiteral("JSON mal formado");
        return false;
    }
    return true;
}

} // namespace platform
