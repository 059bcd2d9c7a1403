#include "platform/remote/RecordReader.h"

#include "platform/remote/WireFieldType.h"
#include "platform/remote/WireInteger.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QTime>

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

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
        while (p_ < end_ && *p_ != '"' && *p_ != '\\')
            ++p_;
        if (p_ >= end_)
            return false;
        if (*p_ == '"') {
            raw = start;
            size = static_cast<std::size_t>(p_ - start);
            ++p_;
            return true;
        }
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
    // An integer in [min, max]; false for anything else (from_chars refuses what overflows).
    bool integer(long long& out, long long min, long long max) {
        ws();
        const char* start = p_;
        const auto r = std::from_chars(p_, end_, out);
        if (r.ec != std::errc())
            return false;
        if (r.ptr < end_ && (*r.ptr == '.' || *r.ptr == 'e' || *r.ptr == 'E')) {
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
        if (out < min || out > max)
            return false;
        p_ = r.ptr;
        return true;
    }
    bool number(double& out) {
        ws();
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

private:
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

    const char* p_;
    const char* end_;
    std::string scratch_;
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

// "yyyy-MM-dd[THH:mm:ss[.zzz]]"
QDateTime parseDateTimeText(const char* p, std::size_t n) {
    if (n < 10 || p[4] != '-' || p[7] != '-')
        return {};
    const QDate date(num(p, 4), num(p + 5, 2), num(p + 8, 2));
    if (n == 10)
        return date.startOfDay();
    if (n < 19 || (p[10] != 'T' && p[10] != ' ') || p[13] != ':' || p[16] != ':')
        return {};
    int ms = 0;
    if (n >= 23 && p[19] == '.')
        ms = num(p + 20, 3);
    return QDateTime(date, QTime(num(p + 11, 2), num(p + 14, 2), num(p + 17, 2), ms < 0 ? 0 : ms));
}

// Local date-times are costly to build (each one consults the time-zone rules), and a packet
// repeats few distinct ones, so each distinct text is converted once per packet.
class DateTimeCache {
public:
    QDateTime get(const char* p, std::size_t n) {
        if (n > 23)
            return parseDateTimeText(p, n);
        const QByteArray key = QByteArray::fromRawData(p, qsizetype(n));
        const auto it = cache_.constFind(key);
        if (it != cache_.constEnd())
            return it.value();
        const QDateTime dt = parseDateTimeText(p, n);
        if (cache_.size() < 100000)
            cache_.insert(QByteArray(p, qsizetype(n)), dt);
        return dt;
    }

private:
    QHash<QByteArray, QDateTime> cache_;
};

thread_local DateTimeCache* currentDates = nullptr;

QDateTime parseDateTime(const char* p, std::size_t n) {
    return currentDates ? currentDates->get(p, n) : parseDateTimeText(p, n);
}

bool readValue(Cursor& c, FieldType type, QVariant& out) {
    if (c.literal("null")) {
        out = nullValue();
        return true;
    }
    switch (type) {
    case FieldType::SmallInt:
    case FieldType::Integer: {
        long long n = 0;
        if (!c.integer(n, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()))
            return false;
        out = QVariant(static_cast<int>(n));
        return true;
    }
    case FieldType::LargeInt: {
        long long n = 0;
        if (!c.integer(n, std::numeric_limits<long long>::min(), std::numeric_limits<long long>::max()))
            return false;
        out = QVariant(static_cast<qlonglong>(n));
        return true;
    }
    case FieldType::Float:
    case FieldType::Currency: {
        if (c.peek('"')) {
            QString s;
            if (!c.qstring(s))
                return false;
            out = QVariant(s == QLatin1String("nan")    ? std::nan("")
                           : s == QLatin1String("-inf") ? -HUGE_VAL
                                                        : HUGE_VAL);
            return true;
        }
        double d = 0;
        if (!c.number(d))
            return false;
        out = QVariant(d);
        return true;
    }
    case FieldType::DateTime:
    case FieldType::Date: {
        const char* raw = nullptr;
        std::size_t size = 0;
        if (!c.string(raw, size))
            return false;
        const QDateTime dt = parseDateTime(raw, size);
        if (!dt.isValid())
            return false;
        out = QVariant(dt);
        return true;
    }
    case FieldType::Boolean:
        if (c.literal("true")) {
            out = QVariant(true);
            return true;
        }
        if (c.literal("false")) {
            out = QVariant(false);
            return true;
        }
        return false;
    case FieldType::Blob: {
        const char* raw = nullptr;
        std::size_t size = 0;
        if (!c.string(raw, size))
            return false;
        out = QVariant(QByteArray::fromBase64(QByteArray::fromRawData(raw, qsizetype(size))));
        return true;
    }
    default: {
        QString s;
        if (!c.qstring(s))
            return false;
        out = QVariant(s);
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

RecordReader::Parsed fail(const char* why) {
    RecordReader::Parsed p;
    p.error = QString::fromLatin1(why);
    return p;
}

} // namespace

RecordReader::Parsed RecordReader::read(const char* data, std::size_t size) {
    Parsed result;
    DataPacket& packet = result.packet;
    DateTimeCache dates;
    currentDates = &dates;
    struct Reset {
        ~Reset() { currentDates = nullptr; }
    } reset;
    Cursor c(data, data + size);
    if (!c.eat('{'))
        return fail("el paquete no es un objeto");
    bool haveFields = false;
    if (!c.eat('}')) {
        do {
            QString key;
            if (!c.qstring(key) || !c.eat(':'))
                return fail("clave inválida en el paquete");
            if (key == QLatin1String("fields")) {
                if (!c.eat('['))
                    return fail("fields no es una lista");
                if (!c.eat(']')) {
                    do {
                        FieldDef f;
                        if (!readField(c, f))
                            return fail("campo inválido");
                        packet.fields.push_back(f);
                    } while (c.eat(','));
                    if (!c.eat(']'))
                        return fail("fields sin cerrar");
                }
                haveFields = true;
            } else if (key == QLatin1String("keyFields")) {
                if (!c.eat('['))
                    return fail("keyFields no es una lista");
                if (!c.eat(']')) {
                    do {
                        QString k;
                        if (!c.qstring(k))
                            return fail("keyFields inválido");
                        packet.keyFields.push_back(k);
                    } while (c.eat(','));
                    if (!c.eat(']'))
                        return fail("keyFields sin cerrar");
                }
            } else if (key == QLatin1String("rows")) {
                if (!haveFields)
                    return fail("rows antes de fields");
                const int n = int(packet.fields.size());
                QVector<FieldType> types;
                for (const FieldDef& f : packet.fields)
                    types.push_back(f.type);
                if (!c.eat('['))
                    return fail("rows no es una lista");
                if (!c.eat(']')) {
                    do {
                        if (!c.eat('['))
                            return fail("fila inválida");
                        QVector<QVariant> row(n);
                        for (int i = 0; i < n; ++i) {
                            if (i > 0 && !c.eat(','))
                                return fail("fila corta");
                            if (!readValue(c, types[i], row[i]))
                                return fail("valor inválido en una fila");
                        }
                        if (!c.eat(']'))
                            return fail("fila larga");
                        packet.rows.push_back(std::move(row));
                    } while (c.eat(','));
                    if (!c.eat(']'))
                        return fail("rows sin cerrar");
                }
            } else {
                const char* a = nullptr;
                const char* b = nullptr;
                if (!c.skip(a, b))
                    return fail("valor inválido en el paquete");
            }
        } while (c.eat(','));
        if (!c.eat('}'))
            return fail("paquete sin cerrar");
    }
    if (!c.atEnd())
        return fail("texto sobrante tras el paquete");
    result.ok = true;
    return result;
}

RecordReader::Stream::Stream() = default;
RecordReader::Stream::~Stream() = default;

bool RecordReader::Stream::feed(const char* data, std::size_t size) {
    pending_.append(data, size);
    return true;
}

RecordReader::Parsed RecordReader::Stream::finish() {
    Parsed parsed = read(pending_.data(), pending_.size());
    std::string().swap(pending_);
    return parsed;
}

} // namespace platform
