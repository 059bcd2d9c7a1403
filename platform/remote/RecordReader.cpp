#include "platform/remote/RecordReader.h"

#include "platform/remote/WireFieldType.h"
#include "platform/remote/WireInteger.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

namespace platform {

namespace {

// A forward-only cursor over a JSON text; every reader returns false on malformed input.
class Cursor {
public:
    Cursor(const char* p, const char* end) : p_(p), end_(end) {}

    void ws() {
        while (p_ < end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t'))
            ++p_;
    }
    bool peek(char c) {
        ws();
        return p_ < end_ && *p_ == c;
    }
    bool eat(char c) {
        if (!peek(c))
            return false;
        ++p_;
        return true;
    }
    bool literal(const char* word) {
        ws();
        const std::size_t n = std::strlen(word);
        if (static_cast<std::size_t>(end_ - p_) < n || std::memcmp(p_, word, n) != 0)
            return false;
        p_ += n;
        return true;
    }
    // Reads a string; raw points into the input when it has no escapes, else into scratch.
    bool string(const char*& raw, std::size_t& size) {
        if (!eat('"'))
            return false;
        const char* start = p_;
        // eight bytes at a time to the closing quote or the first escape, noting any non-ASCII byte
        std::uint64_t high = 0;
        while (end_ - p_ >= 8) {
            std::uint64_t w;
            std::memcpy(&w, p_, 8);
            const std::uint64_t stops = byteMask(w, '"') | byteMask(w, '\\');
            if (stops) {
                // the lowest marked byte is the first quote or backslash (the marks are exact up
                // to it); the bytes before it are the string's
                const int before = __builtin_ctzll(stops) / 8;
                if (before > 0)
                    high |= w & (~0ull >> (64 - 8 * before));
                p_ += before;
                break;
            }
            high |= w;
            p_ += 8;
        }
        while (p_ < end_ && *p_ != '"' && *p_ != '\\')
            high |= static_cast<unsigned char>(*p_++);
        if (p_ >= end_)
            return false;
        if (*p_ == '"') {
            raw = start;
            size = static_cast<std::size_t>(p_ - start);
            ascii_ = (high & 0x8080808080808080ull) == 0;
            ++p_;
            return true;
        }
        ascii_ = false;
        scratch_.assign(start, p_);
        while (p_ < end_ && *p_ != '"') {
            if (*p_ != '\\') {
                scratch_.push_back(*p_++);
                continue;
            }
            if (++p_ >= end_)
                return false;
            const char e = *p_++;
            switch (e) {
            case '"':
                scratch_.push_back('"');
                break;
            case '\\':
                scratch_.push_back('\\');
                break;
            case '/':
                scratch_.push_back('/');
                break;
            case 'b':
                scratch_.push_back('\b');
                break;
            case 'f':
                scratch_.push_back('\f');
                break;
            case 'n':
                scratch_.push_back('\n');
                break;
            case 'r':
                scratch_.push_back('\r');
                break;
            case 't':
                scratch_.push_back('\t');
                break;
            case 'u': {
                unsigned cp = 0;
                if (!hex4(cp))
                    return false;
                if (cp >= 0xD800 && cp <= 0xDBFF) {
                    unsigned lo = 0;
                    if (end_ - p_ < 6 || p_[0] != '\\' || p_[1] != 'u')
                        return false;
                    p_ += 2;
                    if (!hex4(lo) || lo < 0xDC00 || lo > 0xDFFF)
                        return false;
                    cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
                }
                utf8(cp);
                break;
            }
            default:
                return false;
            }
        }
        if (p_ >= end_)
            return false;
        ++p_;
        raw = scratch_.data();
        size = scratch_.size();
        return true;
    }
    bool qstring(QString& out) {
        const char* raw = nullptr;
        std::size_t size = 0;
        if (!string(raw, size))
            return false;
        out = QString::fromUtf8(raw, static_cast<qsizetype>(size));
        return true;
    }
    // The literal null (false, consuming nothing, for anything else).
    bool null() {
        ws();
        if (end_ - p_ < 4 || std::memcmp(p_, "null", 4) != 0)
            return false;
        p_ += 4;
        return true;
    }
    // An integer in [min, max]; false for anything else (from_chars refuses what overflows).
    bool integer(long long& out, long long min, long long max) {
        ws();
        const char* start = p_;
        long long n = 0;
        const char* after = shortInteger(n);
        if (!after) {
            const auto r = std::from_chars(p_, end_, n);
            if (r.ec != std::errc())
                return false;
            after = r.ptr;
        }
        if (after < end_ && (*after == '.' || *after == 'e' || *after == 'E')) {
            // a float in an integer cell (SQLite may store 3.0 in an integer column): taken when
            // it is whole and in range
            double d = 0;
            const auto rd = std::from_chars(start, end_, d);
            if (rd.ec != std::errc())
                return false;
            const auto whole = WireInteger::fromDouble(d, min, max);
            if (!whole)
                return false;
            out = *whole;
            p_ = rd.ptr;
            return true;
        }
        if (n < min || n > max)
            return false;
        out = n;
        p_ = after;
        return true;
    }
    bool number(double& out) {
        ws();
        // a whole number: its conversion to double rounds to the nearest as from_chars does
        long long n = 0;
        const char* after = shortInteger(n);
        if (after && (after == end_ || (*after != '.' && *after != 'e' && *after != 'E'))) {
            out = *p_ == '-' ? -double(-n) : double(n);
            p_ = after;
            return true;
        }
        const auto r = std::from_chars(p_, end_, out);
        if (r.ec != std::errc())
            return false;
        p_ = r.ptr;
        return true;
    }
    // Skips one value of any kind, giving its extent.
    bool skip(const char*& from, const char*& to) {
        ws();
        from = p_;
        int depth = 0;
        bool inString = false;
        for (; p_ < end_; ++p_) {
            const char c = *p_;
            if (inString) {
                if (c == '\\')
                    ++p_;
                else if (c == '"')
                    inString = false;
                if (depth == 0 && !inString) {
                    ++p_;
                    to = p_;
                    return true;
                }
                continue;
            }
            if (c == '"') {
                inString = true;
            } else if (c == '[' || c == '{') {
                ++depth;
            } else if (depth == 0 && (c == ',' || c == ']' || c == '}')) {
                to = p_;
                return to > from;
            } else if (c == ']' || c == '}') {
                if (--depth == 0) {
                    ++p_;
                    to = p_;
                    return true;
                }
            }
        }
        to = p_;
        return depth == 0 && !inString && to > from;
    }
    bool atEnd() {
        ws();
        return p_ >= end_;
    }
    const char* pos() const { return p_; }
    //! Whether the last string read had only ASCII characters (false when unsure).
    bool lastStringAscii() const { return ascii_; }
    void seek(const char* p) { p_ = p; }

private:
    // An optional '-' and 1 to 18 digits (which cannot overflow) at the cursor, read as from_chars
    // reads them; where they end, or nullptr when the text is not that (the caller then asks
    // from_chars). The cursor does not move.
    const char* shortInteger(long long& out) const {
        const char* q = p_;
        const bool negative = q < end_ && *q == '-';
        if (negative)
            ++q;
        const char* digits = q;
        long long v = 0;
        while (q < end_ && unsigned(*q - '0') < 10 && q - digits < 18) {
            v = v * 10 + (*q - '0');
            ++q;
        }
        if (q == digits || (q < end_ && unsigned(*q - '0') < 10))
            return nullptr;
        out = negative ? -v : v;
        return q;
    }
    bool hex4(unsigned& cp) {
        if (end_ - p_ < 4)
            return false;
        cp = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = *p_++;
            cp <<= 4;
            if (c >= '0' && c <= '9')
                cp |= unsigned(c - '0');
            else if (c >= 'a' && c <= 'f')
                cp |= unsigned(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                cp |= unsigned(c - 'A' + 10);
            else
                return false;
        }
        return true;
    }
    void utf8(unsigned cp) {
        if (cp < 0x80) {
            scratch_.push_back(char(cp));
        } else if (cp < 0x800) {
            scratch_.push_back(char(0xC0 | (cp >> 6)));
            scratch_.push_back(char(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            scratch_.push_back(char(0xE0 | (cp >> 12)));
            scratch_.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
            scratch_.push_back(char(0x80 | (cp & 0x3F)));
        } else {
            scratch_.push_back(char(0xF0 | (cp >> 18)));
            scratch_.push_back(char(0x80 | ((cp >> 12) & 0x3F)));
            scratch_.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
            scratch_.push_back(char(0x80 | (cp & 0x3F)));
        }
    }

    static_assert(std::endian::native == std::endian::little, "the first byte of a word is its lowest");
    // The high bit of each byte of w equal to c, with no false mark below the first such byte
    // (bytes above it may be marked falsely); nonzero exactly when w holds c.
    static std::uint64_t byteMask(std::uint64_t w, char c) {
        const std::uint64_t x = w ^ (0x0101010101010101ull * static_cast<unsigned char>(c));
        return (x - 0x0101010101010101ull) & ~x & 0x8080808080808080ull;
    }

    const char* p_;
    const char* end_;
    std::string scratch_;
    bool ascii_ = false;
};

int num(const char* p, int n) {
    int v = 0;
    for (int i = 0; i < n; ++i) {
        if (p[i] < '0' || p[i] > '9')
            return -1;
        v = v * 10 + (p[i] - '0');
    }
    return v;
}

// The Julian day of a date of the Gregorian calendar (year 1 on), or -1 when it is not a date.
qint64 julianDay(int y, int m, int d) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (y < 1 || m < 1 || m > 12 || d < 1)
        return -1;
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    if (d > kDays[m - 1] + (m == 2 && leap ? 1 : 0))
        return -1;
    const qint64 a = (14 - m) / 12;
    const qint64 yy = y + 4800 - a;
    const qint64 mm = m + 12 * a - 3;
    return d + (153 * mm + 2) / 5 + 365 * yy + yy / 4 - yy / 100 + yy / 400 - 32045;
}

// "yyyy-MM-dd[THH:mm:ss[.zzz]]" as wall-clock milliseconds (CompactRow::wallClock); false when the
// date is not one. No local date-time is built here: that happens when the value is read.
bool parseWallClock(const char* p, std::size_t n, qint64& out) {
    constexpr qint64 kDayMs = 86400000;
    if (n < 10 || p[4] != '-' || p[7] != '-')
        return false;
    const qint64 day = julianDay(num(p, 4), num(p + 5, 2), num(p + 8, 2));
    if (day < 0)
        return false;
    out = day * kDayMs;
    if (n == 10)
        return true;
    if (n < 19 || (p[10] != 'T' && p[10] != ' ') || p[13] != ':' || p[16] != ':')
        return false;
    int ms = 0;
    if (n >= 23 && p[19] == '.')
        ms = num(p + 20, 3);
    const int h = num(p + 11, 2), m = num(p + 14, 2), sec = num(p + 17, 2);
    // a time out of range stands for midnight, as a local date-time built from it would
    if (h >= 0 && h < 24 && m >= 0 && m < 60 && sec >= 0 && sec < 60)
        out += ((h * 60 + m) * 60 + sec) * qint64(1000) + (ms < 0 ? 0 : ms);
    return true;
}

// Decodes the value of column i, of the field's type, straight into the row being built.
bool readCell(Cursor& c, FieldType type, CompactRow::Builder& row, int i) {
    if (c.null()) {
        row.setNull(i);
        return true;
    }
    switch (type) {
    case FieldType::SmallInt:
    case FieldType::Integer: {
        long long n = 0;
        if (!c.integer(n, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()))
            return false;
        row.setInt(i, static_cast<int>(n));
        return true;
    }
    case FieldType::LargeInt: {
        long long n = 0;
        if (!c.integer(n, std::numeric_limits<long long>::min(), std::numeric_limits<long long>::max()))
            return false;
        row.setLargeInt(i, n);
        return true;
    }
    case FieldType::Float:
    case FieldType::Currency: {
        if (c.peek('"')) {
            const char* raw = nullptr;
            std::size_t size = 0;
            if (!c.string(raw, size))
                return false;
            const std::string_view s(raw, size);
            row.setDouble(i, s == "nan" ? std::nan("") : s == "-inf" ? -HUGE_VAL : HUGE_VAL);
            return true;
        }
        double d = 0;
        if (!c.number(d))
            return false;
        row.setDouble(i, d);
        return true;
    }
    case FieldType::DateTime:
    case FieldType::Date: {
        const char* raw = nullptr;
        std::size_t size = 0;
        qint64 ms = 0;
        if (!c.string(raw, size) || !parseWallClock(raw, size, ms))
            return false;
        row.setDateTime(i, ms);
        return true;
    }
    case FieldType::Boolean:
        if (c.literal("true")) {
            row.setBool(i, true);
            return true;
        }
        if (c.literal("false")) {
            row.setBool(i, false);
            return true;
        }
        return false;
    case FieldType::Blob: {
        const char* raw = nullptr;
        std::size_t size = 0;
        if (!c.string(raw, size))
            return false;
        const QByteArray bytes = QByteArray::fromBase64(QByteArray::fromRawData(raw, qsizetype(size)));
        row.setBlob(i, bytes.constData(), std::size_t(bytes.size()));
        return true;
    }
    default: {
        const char* raw = nullptr;
        std::size_t size = 0;
        if (!c.string(raw, size))
            return false;
        if (c.lastStringAscii())
            row.setLatin1(i, raw, size);
        else
            row.setUtf8(i, raw, size);
        return true;
    }
    }
}

bool readBool(Cursor& c, bool& out) {
    if (c.literal("true")) {
        out = true;
        return true;
    }
    if (c.literal("false")) {
        out = false;
        return true;
    }
    return false;
}

bool readField(Cursor& c, FieldDef& f) {
    if (!c.eat('{'))
        return false;
    if (c.eat('}'))
        return true;
    do {
        QString key;
        if (!c.qstring(key) || !c.eat(':'))
            return false;
        bool ok = true;
        if (key == QLatin1String("name")) {
            ok = c.qstring(f.name);
        } else if (key == QLatin1String("type")) {
            QString t;
            ok = c.qstring(t);
            f.type = WireFieldType::fromName(t);
        } else if (key == QLatin1String("size")) {
            long long n = 0;
            ok = c.integer(n, 0, std::numeric_limits<int>::max());
            f.size = int(n);
        } else if (key == QLatin1String("required")) {
            ok = readBool(c, f.required);
        } else if (key == QLatin1String("readOnly")) {
            ok = readBool(c, f.readOnly);
        } else if (key == QLatin1String("flags")) {
            long long n = 0;
            ok = c.integer(n, 0, 0xF); // the four flag bits
            f.providerFlags = ProviderFlags(n);
        } else if (key == QLatin1String("origin")) {
            ok = c.qstring(f.originTable);
        } else {
            const char* a = nullptr;
            const char* b = nullptr;
            ok = c.skip(a, b);
        }
        if (!ok)
            return false;
    } while (c.eat(','));
    return c.eat('}');
}

// Whether the bytes from p hold one whole JSON value (a string, a bracketed list or object, or a
// scalar ended by a delimiter); a value cut by the end of the bytes is not whole. It only finds the
// extent: whether the value is well formed is the parser's to say.
bool wholeValue(const char*& p, const char* end) {
    while (p < end && (*p == ' ' || *p == '\n' || *p == '\r' || *p == '\t'))
        ++p;
    if (p >= end)
        return false;
    int depth = 0;
    bool inString = false;
    for (; p < end; ++p) {
        const char c = *p;
        if (inString) {
            if (c == '\\') {
                if (++p >= end)
                    return false;
            } else if (c == '"') {
                inString = false;
                if (depth == 0) {
                    ++p;
                    return true;
                }
            }
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            ++depth;
        } else if (c == ']' || c == '}') {
            if (depth == 0)
                return true; // a scalar ended by the list's close
            if (--depth == 0) {
                ++p;
                return true;
            }
        } else if (depth == 0 && (c == ',' || c == ' ' || c == '\n' || c == '\r' || c == '\t')) {
            return true;
        }
    }
    return false;
}

// Whether the bytes from p hold a whole member: key, colon and value.
bool wholeMember(const char* p, const char* end) {
    if (!wholeValue(p, end))
        return false;
    while (p < end && (*p == ' ' || *p == '\n' || *p == '\r' || *p == '\t'))
        ++p;
    if (p >= end)
        return false;
    if (*p != ':')
        return true; // not a member: the parser says so
    return wholeValue(++p, end);
}

} // namespace

// The packet parser behind read() and Stream: the top-level object member by member and the rows one
// at a time. run() parses what the bytes hold; unless they are the last ones, a member or row cut by
// their end is left for the next call (consumed says where it starts).
class RecordReader::Parser {
public:
    enum class Step { NeedMore, Done, Failed };

    Step run(const char* data, std::size_t size, bool last, std::size_t& consumed) {
        Cursor c(data, data + size);
        const char* const end = data + size;
        for (;;) {
            const char* unit = c.pos();
            consumed = std::size_t(unit - data);
            const Unit u = parseUnit(c, end, last);
            if (u == Unit::Parsed)
                continue;
            if (u == Unit::Cut) {
                if (last)
                    return fail(error_ ? error_ : "paquete incompleto");
                c.seek(unit);
                return Step::NeedMore;
            }
            if (u == Unit::Finished) {
                consumed = size;
                return Step::Done;
            }
            return Step::Failed;
        }
    }

    Parsed take() {
        Parsed p;
        if (failed_) {
            p.error = QString::fromUtf8(error_);
            return p;
        }
        p.ok = true;
        p.packet = std::move(packet_);
        return p;
    }

    bool failed() const { return failed_; }
    bool finished() const { return state_ == State::End; }

private:
    enum class State { Start, FirstMember, Member, FirstRow, Row, AfterRow, AfterMember, End };
    enum class Unit { Parsed, Cut, Finished, Failed };

    Step fail(const char* why) {
        failed_ = true;
        error_ = why;
        return Step::Failed;
    }

    Unit failUnit(const char* why) {
        fail(why);
        return Unit::Failed;
    }

    // A failed unit: cut when more bytes may complete it (whole tells whether they hold all of it),
    // else an error.
    Unit cutOrFail(bool last, bool whole, const char* why) {
        if (!last && !whole) {
            error_ = nullptr;
            return Unit::Cut;
        }
        fail(why);
        return Unit::Failed;
    }

    Unit parseUnit(Cursor& c, const char* end, bool last) {
        const char* start = c.pos();
        switch (state_) {
        case State::Start:
            if (c.atEnd())
                return last ? failUnit("el paquete no es un objeto") : Unit::Cut;
            if (!c.eat('{'))
                return failUnit("el paquete no es un objeto");
            state_ = State::FirstMember;
            return Unit::Parsed;
        case State::FirstMember:
            if (c.atEnd())
                return cutOrFail(last, false, "paquete sin cerrar");
            state_ = c.eat('}') ? State::End : State::Member;
            return Unit::Parsed;
        case State::Member:
            return member(c, end, last, start);
        case State::FirstRow:
            if (c.atEnd())
                return cutOrFail(last, false, "rows sin cerrar");
            state_ = c.eat(']') ? State::AfterMember : State::Row;
            return Unit::Parsed;
        case State::Row:
            if (!row(c)) {
                const char* from = start;
                return cutOrFail(last, wholeValue(from, end), error_);
            }
            state_ = State::AfterRow;
            return Unit::Parsed;
        case State::AfterRow:
            if (c.atEnd())
                return cutOrFail(last, false, "rows sin cerrar");
            if (c.eat(','))
                state_ = State::Row;
            else if (c.eat(']'))
                state_ = State::AfterMember;
            else
                return failUnit("rows sin cerrar");
            return Unit::Parsed;
        case State::AfterMember:
            if (c.atEnd())
                return cutOrFail(last, false, "paquete sin cerrar");
            if (c.eat(','))
                state_ = State::Member;
            else if (c.eat('}'))
                state_ = State::End;
            else
                return failUnit("paquete sin cerrar");
            return Unit::Parsed;
        case State::End:
            if (!c.atEnd())
                return failUnit("texto sobrante tras el paquete");
            return last ? Unit::Finished : Unit::Cut;
        }
        return Unit::Failed;
    }

    Unit member(Cursor& c, const char* end, bool last, const char* start) {
        // whether the bytes hold the whole member is asked only when it does not parse
        struct Whole {
            const char* start;
            const char* end;
            operator bool() const { return wholeMember(start, end); }
        } whole{start, end};
        QString key;
        if (!c.qstring(key) || !c.eat(':'))
            return cutOrFail(last, whole, "clave inválida en el paquete");
        if (key == QLatin1String("fields")) {
            QVector<FieldDef> fields;
            if (!c.eat('['))
                return cutOrFail(last, whole, "fields no es una lista");
            if (!c.eat(']')) {
                do {
                    FieldDef f;
                    if (!readField(c, f))
                        return cutOrFail(last, whole, "campo inválido");
                    fields.push_back(f);
                } while (c.eat(','));
                if (!c.eat(']'))
                    return cutOrFail(last, whole, "fields sin cerrar");
            }
            packet_.fields = std::move(fields);
            types_.clear();
            for (const FieldDef& f : packet_.fields)
                types_.push_back(f.type);
            haveFields_ = true;
        } else if (key == QLatin1String("keyFields")) {
            QStringList keys;
            if (!c.eat('['))
                return cutOrFail(last, whole, "keyFields no es una lista");
            if (!c.eat(']')) {
                do {
                    QString k;
                    if (!c.qstring(k))
                        return cutOrFail(last, whole, "keyFields inválido");
                    keys.push_back(k);
                } while (c.eat(','));
                if (!c.eat(']'))
                    return cutOrFail(last, whole, "keyFields sin cerrar");
            }
            packet_.keyFields = std::move(keys);
        } else if (key == QLatin1String("rows")) {
            if (!haveFields_)
                return failUnit("rows antes de fields");
            if (c.atEnd())
                return cutOrFail(last, false, "rows no es una lista");
            if (!c.eat('['))
                return failUnit("rows no es una lista");
            state_ = State::FirstRow;
            return Unit::Parsed;
        } else {
            const char* a = nullptr;
            const char* b = nullptr;
            if (!c.skip(a, b) || (!last && !whole))
                return cutOrFail(last, !last && whole, "valor inválido en el paquete");
        }
        state_ = State::AfterMember;
        return Unit::Parsed;
    }

    bool row(Cursor& c) {
        const int n = int(types_.size());
        if (!c.eat('['))
            return error_ = "fila inválida", false;
        builder_.start(n);
        for (int i = 0; i < n; ++i) {
            if (i > 0 && !c.eat(','))
                return error_ = "fila corta", false;
            if (!readCell(c, types_[i], builder_, i))
                return error_ = "valor inválido en una fila", false;
        }
        if (!c.eat(']'))
            return error_ = "fila larga", false;
        packet_.rows.append(builder_.finish());
        return true;
    }

    State state_ = State::Start;
    DataPacket packet_;
    QVector<FieldType> types_;
    bool haveFields_ = false;
    CompactRow::Builder builder_;
    bool failed_ = false;
    const char* error_ = nullptr;
};

RecordReader::Parsed RecordReader::read(const char* data, std::size_t size) {
    Parser parser;
    std::size_t consumed = 0;
    (void)parser.run(data, size, true, consumed);
    return parser.take();
}

RecordReader::Stream::Stream() : parser_(std::make_unique<Parser>()) {}
RecordReader::Stream::~Stream() = default;

bool RecordReader::Stream::feed(const char* data, std::size_t size) {
    if (parser_->failed())
        return false;
    std::size_t consumed = 0;
    if (pending_.empty()) {
        // the common case: whole rows straight from the arriving bytes, only a cut one kept
        if (parser_->run(data, size, false, consumed) == Parser::Step::Failed)
            return false;
        pending_.assign(data + consumed, size - consumed);
        retryAt_ = pending_.size() + 1;
        return true;
    }
    pending_.append(data, size);
    // a cut row is parsed again once the bytes held have grown enough to hold it, so a long value
    // arriving in many small pieces is not parsed over and over
    if (pending_.size() < retryAt_)
        return true;
    if (parser_->run(pending_.data(), pending_.size(), false, consumed) == Parser::Step::Failed)
        return false;
    pending_.erase(0, consumed);
    retryAt_ = consumed == 0 ? pending_.size() * 2 : pending_.size() + 1;
    return true;
}

RecordReader::Parsed RecordReader::Stream::finish() {
    if (!parser_->failed()) {
        std::size_t consumed = 0;
        (void)parser_->run(pending_.data(), pending_.size(), true, consumed);
    }
    std::string().swap(pending_);
    Parsed parsed = parser_->take();
    parser_ = std::make_unique<Parser>();
    return parsed;
}

} // namespace platform
