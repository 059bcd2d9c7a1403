/*
 * Reads JSON straight from a text in one forward pass, checking syntax and UTF-8 as it goes and
 * building no tree. peek() tells the kind of the next value, the matching read method uses it up,
 * and containers are walked by a begin call followed by nextMember() or nextItem() until it
 * answers false. Since false means either the end or an error, the walk's result is known only
 * from the failed state, which also makes later reads fail. Strings come out as views, into the
 * text itself or, when they held escapes, into a scratch buffer that later reads reuse.
 */
#include "platform/remote/JsonCursor.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace platform {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Writes a code point in one to four bytes: U+20AC falls in the three-byte range and gives E2 82
// AC. The caller has already ruled out lone surrogates, and a surrogate pair cannot pass U+10FFFF.
void appendUtf8(std::string& out, unsigned cp) {
    if (cp < 0x80) {
        out.push_back(char(cp));
    } else if (cp < 0x800) {
        out.push_back(char(0xC0 | (cp >> 6)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(char(0xE0 | (cp >> 12)));
        out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(char(0xF0 | (cp >> 18)));
        out.push_back(char(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    }
}

// Length of the well-formed UTF-8 sequence of several bytes at p (lead byte >= 0x80), 0 when it is
// not one (overlong forms, surrogates and code points past U+10FFFF are not UTF-8).
int utf8Sequence(const unsigned char* p, const unsigned char* end) {
    const unsigned char b = p[0];
    // Checks the bounds before it looks at the byte, so a sequence cut off by the end of the text
    // counts as malformed and is not read past.
    auto cont = [&](int i) { return p + i < end && (p[i] & 0xC0) == 0x80; };
    // Leads C0 and C1 could only begin overlong forms of ASCII, so the range starts at C2. A stray
    // continuation byte matches none of the ranges and gives 0 at the end.
    if (b >= 0xC2 && b <= 0xDF)
        return cont(1) ? 2 : 0;
    if (b >= 0xE0 && b <= 0xEF) {
        if (!cont(1) || !cont(2))
            return 0;
        if (b == 0xE0 && p[1] < 0xA0)
            return 0; // overlong
        if (b == 0xED && p[1] >= 0xA0)
            return 0; // surrogate
        return 3;
    }
    if (b >= 0xF0 && b <= 0xF4) {
        if (!cont(1) || !cont(2) || !cont(3))
            return 0;
        if (b == 0xF0 && p[1] < 0x90)
            return 0; // overlong
        if (b == 0xF4 && p[1] >= 0x90)
            return 0; // past U+10FFFF
        return 4;
    }
    return 0;
}

} // namespace

void JsonCursor::ws() {
    while (p_ < end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t'))
        ++p_;
}

// Does not look at what follows the word: in "nullx" the null is read and the x is refused by the
// next separator or end check.
bool JsonCursor::literal(std::string_view word) {
    if (static_cast<std::size_t>(end_ - p_) < word.size() || std::memcmp(p_, word.data(), word.size()) != 0)
        return fail();
    p_ += word.size();
    return true;
}

// Skips blanks but leaves the value itself in place, so it can be asked repeatedly. At the end of
// the text or at an unknown character it answers Bad without recording a failure; the read method
// called next does that.
JsonCursor::Kind JsonCursor::peek() {
    if (failed_)
        return Kind::Bad;
    // Bounds nesting for callers that open containers themselves; skipValue() counts its own
    // recursion besides.
    if (depth_ > kMaxDepth + 1) {
        fail();
        return Kind::Bad;
    }
    ws();
    if (p_ >= end_)
        return Kind::Bad;
    switch (*p_) {
    case 'n':
        return Kind::Null;
    case 't':
    case 'f':
        return Kind::Bool;
    case '"':
        return Kind::String;
    case '[':
        return Kind::Array;
    case '{':
        return Kind::Object;
    default:
        return *p_ == '-' || isDigit(*p_) ? Kind::Number : Kind::Bad;
    }
}

bool JsonCursor::null() {
    if (peek() != Kind::Null)
        return fail();
    return literal("null");
}

bool JsonCursor::boolean(bool& out) {
    if (peek() != Kind::Bool)
        return fail();
    // The first letter decides which word must follow, so "tru" fails in literal().
    out = *p_ == 't';
    return literal(out ? "true" : "false");
}

bool JsonCursor::readString(std::string& scratch, std::string_view& out) {
    if (peek() != Kind::String)
        return fail();
    return readQuoted(scratch, out);
}

// Starts on the opening quote and ends behind the closing one. As long as no escape appears
// nothing is copied; the first one moves the text so far into scratch, and from then on each piece
// is appended there. For "ab\ncd" scratch goes from "ab" to "ab" with a line feed, then gets "cd".
bool JsonCursor::readEscaped(std::string& scratch, std::string_view& out) {
    ++p_;
    const char* start = p_;
    bool escaped = false;
    while (p_ < end_) {
        // a run of plain ASCII (most of any text) needs no check but where it ends
        const char* run = p_;
        while (run < end_ && kPlainAscii[static_cast<unsigned char>(*run)])
            ++run;
        if (escaped)
            scratch.append(p_, std::size_t(run - p_));
        p_ = run;
        if (p_ >= end_)
            break;
        const auto c = static_cast<unsigned char>(*p_);
        if (c == '"')
            break;
        if (c < 0x20)
            return fail(); // control characters travel escaped
        if (c == '\\') {
            if (!escaped) {
                scratch.assign(start, p_);
                escaped = true;
            }
            if (++p_ >= end_)
                return fail();
            const char e = *p_++;
            switch (e) {
            case '"':
            case '\\':
            case '/':
                scratch.push_back(e);
                break;
            case 'b':
                scratch.push_back('\b');
                break;
            case 'f':
                scratch.push_back('\f');
                break;
            case 'n':
                scratch.push_back('\n');
                break;
            case 'r':
                scratch.push_back('\r');
                break;
            case 't':
                scratch.push_back('\t');
                break;
            case 'u': {
                // Moves on only when all four digits are good.
                auto hex4 = [&](unsigned& v) {
                    if (end_ - p_ < 4)
                        return false;
                    v = 0;
                    for (int i = 0; i < 4; ++i) {
                        const int h = hexValue(p_[i]);
                        if (h < 0)
                            return false;
                        v = v * 16 + unsigned(h);
                    }
                    p_ += 4;
                    return true;
                };
                unsigned cp = 0;
                if (!hex4(cp))
                    return fail();
                if (cp >= 0xDC00 && cp <= 0xDFFF)
                    return fail(); // a low surrogate alone
                if (cp >= 0xD800 && cp <= 0xDBFF) {
                    unsigned lo = 0;
                    if (end_ - p_ < 2 || p_[0] != '\\' || p_[1] != 'u')
                        return fail();
                    p_ += 2;
                    if (!hex4(lo) || lo < 0xDC00 || lo > 0xDFFF)
                        return fail();
                    // Joins the two halves, 10 bits each: D83D and DE00 give 0x10000 + 0xF400 +
                    // 0x200 = U+1F600.
                    cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
                }
                appendUtf8(scratch, cp);
                break;
            }
            default:
                return fail();
            }
            continue;
        }
        // Other ASCII the table did not let through is taken as a single byte; a sequence of
        // several bytes is checked and taken whole.
        int n = 1;
        if (c >= 0x80) {
            n = utf8Sequence(reinterpret_cast<const unsigned char*>(p_),
                             reinterpret_cast<const unsigned char*>(end_));
            if (n == 0)
                return fail();
        }
        if (escaped)
            scratch.append(p_, std::size_t(n));
        p_ += n;
    }
    // The loop also ends when the text runs out, and then the closing quote is missing.
    if (p_ >= end_)
        return fail();
    out = escaped ? std::string_view(scratch) : std::string_view(start, std::size_t(p_ - start));
    ++p_;
    return true;
}

// The view may lie in scratch_, so it must be used or copied before the next string is read, and
// skipping a value can read strings too.
bool JsonCursor::string(std::string_view& out) {
    return readString(scratch_, out);
}

bool JsonCursor::text(QString& out) {
    std::string_view s;
    if (!string(s))
        return false;
    out = QString::fromUtf8(s.data(), qsizetype(s.size()));
    return true;
}

namespace {

// The QStrings of the short names last read on this thread, one slot per hash of their bytes.
struct NameCache {
    static constexpr std::size_t kSlots = 256;
    static constexpr std::size_t kMaxBytes = 48;
    struct Slot {
        std::string bytes;
        QString text;
    };
    std::array<Slot, kSlots> kept;

    const QString& get(std::string_view utf8) {
        std::uint64_t h = 14695981039346656037ull; // FNV-1a
        for (const char c : utf8)
            h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
        Slot& slot = kept[h % kSlots];
        if (slot.bytes != utf8) {
            slot.bytes.assign(utf8);
            slot.text = QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
        }
        return slot.text;
    }
};

} // namespace

// Repeated names, such as the keys of many records, share one QString's characters instead of
// being decoded each time. The cache belongs to the thread, so it needs no lock, and the result is
// returned by value because a slot may be overwritten by a later name.
QString JsonCursor::sharedName(std::string_view utf8) {
    if (utf8.empty() || utf8.size() > NameCache::kMaxBytes)
        return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
    thread_local NameCache cache;
    return cache.get(utf8);
}

bool JsonCursor::name(QString& out) {
    std::string_view s;
    if (!string(s))
        return false;
    out = sharedName(s);
    return true;
}

// Checks the number by JSON's grammar and gives its characters without converting them. integral
// speaks of the spelling, not the value: "1.0" and "1e2" are not integral.
bool JsonCursor::number(std::string_view& lexeme, bool& integral) {
    if (peek() != Kind::Number)
        return fail();
    const char* start = p_;
    if (*p_ == '-')
        ++p_;
    if (p_ >= end_ || !isDigit(*p_))
        return fail();
    // A leading zero stands alone: of "012" only "0" is taken, and the "12" left over fails as a
    // missing separator.
    if (*p_ == '0')
        ++p_;
    else
        while (p_ < end_ && isDigit(*p_))
            ++p_;
    integral = true;
    if (p_ < end_ && *p_ == '.') {
        integral = false;
        ++p_;
        if (p_ >= end_ || !isDigit(*p_))
            return fail();
        while (p_ < end_ && isDigit(*p_))
            ++p_;
    }
    if (p_ < end_ && (*p_ == 'e' || *p_ == 'E')) {
        integral = false;
        ++p_;
        if (p_ < end_ && (*p_ == '+' || *p_ == '-'))
            ++p_;
        if (p_ >= end_ || !isDigit(*p_))
            return fail();
        while (p_ < end_ && isDigit(*p_))
            ++p_;
    }
    lexeme = std::string_view(start, std::size_t(p_ - start));
    return true;
}

bool JsonCursor::number(double& out) {
    std::string_view lexeme;
    bool integral = false;
    if (!number(lexeme, integral))
        return false;
    // Independent of the locale, so the decimal point is a dot everywhere. A number too large for
    // a double, such as 1e999, fails instead of becoming infinity.
    const auto r = std::from_chars(lexeme.data(), lexeme.data() + lexeme.size(), out);
    if (r.ec != std::errc() || r.ptr != lexeme.data() + lexeme.size() || !std::isfinite(out))
        return fail();
    return true;
}

bool JsonCursor::beginObject() {
    if (peek() != Kind::Object)
        return fail();
    ++p_;
    ++depth_;
    return true;
}

// Steps to the next member's value and gives its name. The caller starts with first true and must
// read or skip the value before calling again. The key may lie in keyScratch_, separate from
// scratch_, so it outlasts reading a plain string value but not another nextMember(), a nested
// object's included.
bool JsonCursor::nextMember(bool& first, std::string_view& key) {
    if (failed_)
        return false;
    ws();
    if (p_ < end_ && *p_ == '}') {
        ++p_;
        --depth_;
        return false;
    }
    if (!first) {
        if (p_ >= end_ || *p_ != ',')
            return fail();
        // After a comma a name must follow, so the trailing comma in {"a":1,} fails at the quote
        // check below.
        ++p_;
    }
    first = false;
    // a name is no value: it needs only its opening quote, not peek()'s checks of one
    ws();
    if (p_ >= end_ || *p_ != '"' || !readQuoted(keyScratch_, key))
        return fail();
    ws();
    if (p_ >= end_ || *p_ != ':')
        return fail();
    ++p_;
    return true;
}

bool JsonCursor::beginArray() {
    if (peek() != Kind::Array)
        return fail();
    ++p_;
    ++depth_;
    return true;
}

// Like nextMember(), but it checks no value itself: in [1,] it answers true after the comma, and
// the caller's read then fails on the bracket.
bool JsonCursor::nextItem(bool& first) {
    if (failed_)
        return false;
    ws();
    if (p_ < end_ && *p_ == ']') {
        ++p_;
        --depth_;
        return false;
    }
    if (!first) {
        if (p_ >= end_ || *p_ != ',')
            return fail();
        ++p_;
    }
    first = false;
    return true;
}

// Checks a value as strictly as reading it would and drops it. depth counts the levels below the
// value first asked for, which bounds the recursion.
bool JsonCursor::skipValue(int depth) {
    if (depth > kMaxDepth)
        return fail();
    switch (peek()) {
    case Kind::Null:
        return null();
    case Kind::Bool: {
        bool b = false;
        return boolean(b);
    }
    case Kind::String: {
        std::string_view s;
        return string(s);
    }
    case Kind::Number: {
        std::string_view s;
        bool integral = false;
        return number(s, integral);
    }
    case Kind::Array: {
        beginArray();
        bool first = true;
        while (nextItem(first)) {
            if (!skipValue(depth + 1))
                return false;
        }
        // The loop ends the same way at the closing bracket and on an error, so the failed state
        // decides.
        return !failed_;
    }
    case Kind::Object: {
        beginObject();
        bool first = true;
        std::string_view key;
        while (nextMember(first, key)) {
            if (!skipValue(depth + 1))
                return false;
        }
        return !failed_;
    }
    case Kind::Bad:
        break;
    }
    return fail();
}

bool JsonCursor::skip() {
    return skipValue(0);
}

// Gives the value's own characters, checked but not converted. Blanks are skipped first and the
// cursor stops right behind the value, so from "  [1, 2] ," comes "[1, 2]".
bool JsonCursor::raw(std::string_view& out) {
    ws();
    const char* start = p_;
    if (!skip())
        return false;
    out = std::string_view(start, std::size_t(p_ - start));
    return true;
}

// Needed after the outermost value, since reading that does not notice further text behind it.
bool JsonCursor::atEnd() {
    ws();
    return !failed_ && p_ == end_;
}

// Appends to out in the text's order and keeps repeated names. The values are views into text,
// which must outlive them; after false, out may hold the members read before the error.
bool JsonCursor::objectMembers(std::string_view text,
                               std::vector<std::pair<std::string, std::string_view>>& out) {
    JsonCursor c(text);
    if (!c.beginObject())
        return false;
    bool first = true;
    std::string_view key;
    while (c.nextMember(first, key)) {
        // Copied before the value is read, because skipping a nested object can overwrite the
        // buffer the key lies in.
        std::string name(key);
        std::string_view value;
        if (!c.raw(value))
            return false;
        out.emplace_back(std::move(name), value);
    }
    return c.atEnd();
}

} // namespace platform
