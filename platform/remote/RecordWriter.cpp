/*
 * Turns fields and row values into the JSON text of one packet, appended to a string the caller
 * owns. begin() keeps each field's type and a coarser Column kind. The value methods look these up
 * through column_, the shared counter that beginRow() resets, and each call writes its own comma
 * and moves the counter on by one, so values must come in field order. value() converts a
 * QVariant, while valueText(), valueInteger() and valueDouble() take raw values and build the
 * common cases on the stack for a single append. The flush hook is called only from endRow(), so
 * what follows the last flush, including the text end() adds, stays in the buffer for the caller.
 */
#include "platform/remote/RecordWriter.h"

#include "platform/remote/WireFieldType.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace platform {

namespace {

// Non-ASCII characters travel as raw UTF-8 bytes; appendString() escapes only control characters,
// quotes and backslashes.
void appendQString(std::string& out, const QString& s) {
    const QByteArray utf8 = s.toUtf8();
    RecordWriter::appendString(out, utf8.constData(), static_cast<std::size_t>(utf8.size()));
}

void appendInt(std::string& out, long long v) {
    // The longest long long takes 20 characters with its sign. to_chars writes no terminating
    // zero, so the end comes from r.ptr.
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}

void appendDouble(std::string& out, double v) {
    // JSON has no number for NaN or the infinities, so they are written as quoted words.
    if (!std::isfinite(v)) {
        out += std::isnan(v) ? "\"nan\"" : (v > 0 ? "\"inf\"" : "\"-inf\"");
        return;
    }
    char buf[32];
    // Without a precision, to_chars gives the shortest digits that read back as the same double
    // (0.1 stays 0.1) and ignores the locale, so the decimal mark is a point.
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}

// Fills the field from its last digit backwards, padding with zeros, and moves p past it: 7 with
// width 3 gives 007. It expects v to be non-negative and to fit in width digits, since higher
// digits are dropped.
void digits(char*& p, int v, int width) {
    for (int i = width - 1; i >= 0; --i) {
        p[i] = static_cast<char>('0' + v % 10);
        v /= 10;
    }
    p += width;
}

void appendDateTime(std::string& out, const QDateTime& dt) {
    if (!dt.isValid()) {
        out += "null";
        return;
    }
    int y = 0, m = 0, d = 0;
    dt.date().getDate(&y, &m, &d);
    const QTime t = dt.time();
    // The longest form with a four-digit year, quotes and milliseconds included, is 25 characters.
    char buf[32];
    char* p = buf;
    *p++ = '"';
    digits(p, y, 4);
    *p++ = '-';
    digits(p, m, 2);
    *p++ = '-';
    digits(p, d, 2);
    *p++ = 'T';
    digits(p, t.hour(), 2);
    *p++ = ':';
    digits(p, t.minute(), 2);
    *p++ = ':';
    digits(p, t.second(), 2);
    // The fraction is left out when it is zero; otherwise it has three digits, so 5 ms is written
    // as .005 and not as .5.
    if (t.msec() != 0) {
        *p++ = '.';
        digits(p, t.msec(), 3);
    }
    *p++ = '"';
    out.append(buf, p);
}

// A date-time that the database returned as text ("2026-12-27 08:30:00" or with a 'T').
void appendDateTimeText(std::string& out, const QString& s) {
    if (s.isEmpty()) {
        out += "null";
        return;
    }
    QByteArray latin = s.toLatin1();
    // Index 10 is the place just after yyyy-MM-dd. A text of ten characters or fewer is a date
    // alone and stays as it is.
    if (latin.size() > 10 && latin[10] == ' ')
        latin[10] = 'T';
    RecordWriter::appendString(out, latin.constData(), static_cast<std::size_t>(latin.size()));
}

} // namespace

RecordWriter::RecordWriter(std::string& out) : out_(out) {}

namespace {

// True when one of the eight bytes of w must be escaped in a JSON string (a control character, '"'
// or '\\'): the usual word-at-a-time byte tests, exact as a yes or no.
inline bool needsEscape(std::uint64_t w) {
    constexpr std::uint64_t ones = 0x0101010101010101ull, highs = 0x8080808080808080ull;
    // Subtracting 0x20 sets the high bit of a byte below 0x20 (0x1F becomes 0xFF), and ~w drops
    // bytes that had it set already, such as those of UTF-8 sequences. A borrow can wrongly mark a
    // byte only above one that is truly marked, so the result tells whether there is a hit, not
    // where.
    const std::uint64_t control = (w - ones * 0x20) & ~w & highs;
    // The exclusive or turns a matching byte into zero, and the zero-byte test on the next lines
    // finds it: 0 - 1 gives 0xFF with the high bit set.
    const std::uint64_t q = w ^ (ones * '"'), b = w ^ (ones * '\\');
    const std::uint64_t quote = (q - ones) & ~q & highs;
    const std::uint64_t backslash = (b - ones) & ~b & highs;
    return (control | quote | backslash) != 0;
}

// True when no byte of data[0, size) must be escaped in a JSON string.
inline bool plainText(const char* data, std::size_t size) {
    std::size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        std::uint64_t w;
        // memcpy reads the word without requiring data + i to be aligned. The byte order does not
        // matter, as only a yes or no is wanted.
        std::memcpy(&w, data + i, 8);
        if (needsEscape(w))
            return false;
    }
    for (; i < size; ++i) {
        const unsigned char c = static_cast<unsigned char>(data[i]);
        if (c < 0x20 || c == '"' || c == '\\')
            return false;
    }
    return true;
}

// Values up to this many bytes are put together with their separator on the stack and appended
// at once (one append per value instead of one per piece).
constexpr std::size_t kShortValue = 256;

} // namespace

void RecordWriter::appendString(std::string& out, const char* data, std::size_t size) {
    static const char* hex = "0123456789abcdef";
    out.push_back('"');
    // start marks the first byte not yet copied to out. Plain bytes are only passed over and go
    // out in one append when an escape or the end is reached.
    std::size_t start = 0;
    std::size_t i = 0;
    for (;;) {
        // whole words without anything to escape are copied as they are
        while (i + 8 <= size) {
            std::uint64_t w;
            std::memcpy(&w, data + i, 8);
            if (needsEscape(w))
                break;
            i += 8;
        }
        // Walks byte by byte through just the word that failed the test, or the tail of fewer than
        // eight bytes, then the outer loop goes back to whole words. With 20 plain bytes, i
        // reaches 16 and this loop covers 16 to 19.
        const std::size_t stop = std::min(size, i + 8);
        for (; i < stop; ++i) {
            // The unsigned cast matters: where char is signed, UTF-8 bytes from 0x80 up would
            // compare as below 0x20 and be escaped.
            const unsigned char c = static_cast<unsigned char>(data[i]);
            if (c >= 0x20 && c != '"' && c != '\\')
                continue;
            // Copies the plain run before the escape. For a"b it appends a, then the escaped
            // quote, start becomes 2, and b follows after the loop.
            out.append(data + start, i - start);
            switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                out += "\\u00";
                out.push_back(hex[c >> 4]);
                out.push_back(hex[c & 15]);
            }
            start = i + 1;
        }
        if (i >= size)
            break;
    }
    out.append(data + start, size - start);
    out.push_back('"');
}

void RecordWriter::begin(const QVector<FieldDef>& fields, const QStringList& keyFields) {
    // Both lists are rebuilt with one entry per field, at the same index, because column_ is used
    // to look into either.
    types_.clear();
    columns_.clear();
    for (const FieldDef& f : fields) {
        const FieldType t = f.type;
        columns_.push_back(WireFieldType::isInteger(t)                        ? Column::Integer
                           : WireFieldType::isFloat(t)                        ? Column::Float
                           : t == FieldType::Boolean                          ? Column::Boolean
                           : t == FieldType::Blob                             ? Column::Blob
                           : t == FieldType::DateTime || t == FieldType::Date ? Column::DateTime
                                                                              : Column::Text);
    }
    out_ += "{\"fields\":[";
    for (int i = 0; i < fields.size(); ++i) {
        const FieldDef& f = fields[i];
        types_.push_back(f.type);
        if (i > 0)
            out_.push_back(',');
        out_ += "{\"name\":";
        appendQString(out_, f.name);
        out_ += ",\"type\":";
        appendQString(out_, WireFieldType::name(f.type));
        out_ += ",\"size\":";
        appendInt(out_, f.size);
        out_ += f.required ? ",\"required\":true" : ",\"required\":false";
        out_ += f.readOnly ? ",\"readOnly\":true" : ",\"readOnly\":false";
        out_ += ",\"flags\":";
        appendInt(out_, static_cast<long long>(f.providerFlags));
        out_ += ",\"origin\":";
        appendQString(out_, f.originTable);
        out_.push_back('}');
    }
    out_ += "],\"keyFields\":[";
    for (int i = 0; i < keyFields.size(); ++i) {
        if (i > 0)
            out_.push_back(',');
        appendQString(out_, keyFields[i]);
    }
    out_ += "],\"rows\":[";
    firstRow_ = true;
}

void RecordWriter::beginRow() {
    if (!firstRow_)
        out_.push_back(',');
    firstRow_ = false;
    out_.push_back('[');
    column_ = 0;
}

// Values past the last field have type Unknown and are written as text.
void RecordWriter::value(const QVariant& v) {
    const FieldType type =
        std::size_t(column_) < types_.size() ? types_[std::size_t(column_)] : FieldType::Unknown;
    if (column_ > 0)
        out_.push_back(',');
    ++column_;
    // This test comes before the conversions, which would otherwise turn a null into a zero, false
    // or an empty string.
    if (!v.isValid() || v.isNull() || isNullValue(v)) {
        out_ += "null";
        return;
    }
    switch (type) {
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::LargeInt: {
        bool ok = false;
        // The integer conversion is tried first because a double cannot hold every 64-bit value:
        // 9007199254740993 would lose its last digit.
        const long long n = v.toLongLong(&ok);
        if (ok) {
            appendInt(out_, n);
            return;
        }
        // Reached by text that is not a whole number: "12.7" is read as a double and rounded to
        // 13. Text that is no number at all becomes null.
        const double d = v.toDouble(&ok);
        if (ok && std::isfinite(d))
            appendInt(out_, std::llround(d));
        else
            out_ += "null";
        return;
    }
    case FieldType::Float:
    case FieldType::Currency: {
        bool ok = false;
        const double d = v.toDouble(&ok);
        if (ok)
            appendDouble(out_, d);
        else
            out_ += "null";
        return;
    }
    case FieldType::DateTime:
    case FieldType::Date:
        // Text keeps the database's own characters and is not parsed into a date-time and
        // formatted again.
        if (v.metaType().id() == QMetaType::QString)
            appendDateTimeText(out_, v.toString());
        else if (v.metaType().id() == QMetaType::QDate)
            appendDateTime(out_, v.toDate().startOfDay());
        else
            appendDateTime(out_, v.toDateTime());
        return;
    case FieldType::Boolean: {
        bool b = v.toBool();
        // QVariant::toBool() takes nearly any non-empty text as true, even "F" or "N", so for text
        // its answer is replaced by this list of accepted words, compared without regard to case
        // or outer spaces.
        if (v.metaType().id() == QMetaType::QString) {
            const QString s = v.toString().trimmed().toUpper();
            b = s == QLatin1String("1") || s == QLatin1String("T") || s == QLatin1String("TRUE") ||
                s == QLatin1String("S");
        }
        out_ += b ? "true" : "false";
        return;
    }
    case FieldType::Blob: {
        const QByteArray b64 = v.toByteArray().toBase64();
        appendString(out_, b64.constData(), static_cast<std::size_t>(b64.size()));
        return;
    }
    default:
        appendQString(out_, v.toString());
        return;
    }
}

// Writes the comma and steps to the next column, so it must run exactly once per value. Callers
// that need the column's kind ask nextColumn() before this call, since afterwards it would answer
// for the following field.
inline FieldType RecordWriter::nextType() {
    const FieldType type =
        std::size_t(column_) < types_.size() ? types_[std::size_t(column_)] : FieldType::Unknown;
    if (column_ > 0)
        out_.push_back(',');
    ++column_;
    return type;
}

template <typename Number> void RecordWriter::appendNumber(Number v) {
    char buf[40]; // a double's shortest form, its separator
    char* p = buf;
    if (column_ > 0)
        *p++ = ',';
    ++column_;
    // The buffer holds a comma and the 24 characters a double can need at most, so to_chars has
    // room and its error code is not looked at.
    p = std::to_chars(p, buf + sizeof buf, v).ptr;
    out_.append(buf, std::size_t(p - buf));
}

void RecordWriter::valueNull() {
    const bool first = column_ == 0;
    ++column_;
    // Points past the comma for the first column and appends the 4 characters of null; other
    // columns append all 5.
    out_.append(&",null"[first ? 1 : 0], first ? 4 : 5);
}

void RecordWriter::valueInteger(long long v) {
    const Column kind = nextColumn();
    // A whole number is also a valid JSON number for a float column, so 3 is written as 3 and not
    // as 3.0.
    if (kind == Column::Float || kind == Column::Integer) {
        appendNumber(v);
        return;
    }
    (void)nextType();
    if (kind == Column::Boolean)
        out_ += v != 0 ? "true" : "false";
    else {
        char buf[24];
        const auto r = std::to_chars(buf, buf + sizeof buf, v);
        appendString(out_, buf, std::size_t(r.ptr - buf));
    }
}

void RecordWriter::valueDouble(double v) {
    const Column kind = nextColumn();
    // Only finite values may take the short way; the others must go through appendDouble() to be
    // quoted.
    if (kind == Column::Float && std::isfinite(v)) {
        appendNumber(v);
        return;
    }
    (void)nextType();
    if (kind == Column::Integer) {
        // llround() rounds halves away from zero: 2.5 gives 3 and -2.5 gives -3.
        if (std::isfinite(v))
            appendInt(out_, std::llround(v));
        else
            out_ += "null";
    } else if (kind == Column::Float) {
        appendDouble(out_, v);
    } else if (kind == Column::Boolean) {
        out_ += v != 0 ? "true" : "false";
    } else {
        char buf[32];
        const auto r = std::to_chars(buf, buf + sizeof buf, v);
        appendString(out_, buf, std::size_t(r.ptr - buf));
    }
}

void RecordWriter::valueText(const char* data, std::size_t size) {
    const Column kind = nextColumn();
    if (kind != Column::Text && kind != Column::DateTime) {
        // not the field's storage class: convert through the general path
        const QString text = QString::fromUtf8(data, qsizetype(size));
        // value() writes the comma and advances column_ itself, so nothing may have done so before
        // this point.
        value(text);
        return;
    }
    const bool dateTime = kind == Column::DateTime;
    // Empty input is kept off this path because an empty date-time must become null, while an
    // empty text becomes an empty string.
    if (size > 0 && size <= kShortValue && plainText(data, size)) {
        // The three extra bytes are for the comma and the two quotes.
        char buf[kShortValue + 3];
        char* p = buf;
        if (column_ > 0)
            *p++ = ',';
        ++column_;
        *p++ = '"';
        std::memcpy(p, data, size);
        if (dateTime && size > 10 && data[10] == ' ')
            p[10] = 'T';
        p += size;
        *p++ = '"';
        out_.append(buf, std::size_t(p - buf));
        return;
    }
    (void)nextType();
    if (dateTime) {
        if (size == 0) {
            out_ += "null";
            return;
        }
        // The start of the literal is noted after nextType() has written the comma, so it is the
        // index of the opening quote. Character 10 of the text is then at start + 11, given that
        // the ten before it were copied one for one.
        const std::size_t start = out_.size();
        appendString(out_, data, size);
        if (size > 10 && data[10] == ' ')
            out_[start + 11] = 'T';
        return;
    }
    appendString(out_, data, size);
}

void RecordWriter::endRow() {
    out_.push_back(']');
    // Whole rows only are handed over, so the buffer can grow past flushBytes_ by up to a row.
    // With 100 bytes set and rows of 60, the hook runs after the second.
    if (flush_ && out_.size() >= flushBytes_ && !stopped_) {
        if (!flush_(out_))
            stopped_ = true;
        // Clears the buffer whether or not the hook moved the bytes out, and also when it answered
        // false, so no row is handed on twice.
        out_.clear();
    }
}

void RecordWriter::setFlush(std::size_t bytes, std::function<bool(std::string&)> flush) {
    // An empty function turns flushing off, and a size of 0 hands on every row by itself.
    flushBytes_ = bytes;
    flush_ = std::move(flush);
}

void RecordWriter::end() {
    out_ += "]}";
}

std::string RecordWriter::encode(const DataPacket& packet) {
    std::string out;
    // The writer keeps a reference to out, so out must outlive it. No flush hook is set here, so
    // the whole packet gathers in out.
    RecordWriter w(out);
    w.begin(packet.fields, packet.keyFields);
    for (const auto& row : packet.rows) {
        w.beginRow();
        for (const QVariant& v : row)
            w.value(v);
        w.endRow();
    }
    w.end();
    return out;
}

} // namespace platform
