#include "platform/remote/JsonWriter.h"

#include <algorithm>
#include <cassert>
#include <charconv>
#include <cmath>
#include <cstring>
#include <utility>

namespace platform {

bool JsonWriter::commaDue() {
    if (afterKey_) {
        afterKey_ = false;
        return false;
    }
    if (depth_ >= 64) {
        const bool due = !deeper_.back();
        deeper_.back() = false;
        return due;
    }
    const bool due = (first_ & 1) == 0;
    first_ &= ~std::uint64_t(1);
    return due;
}

void JsonWriter::separate() {
    if (commaDue())
        out_.push_back(',');
}

void JsonWriter::open(char c) {
    separate();
    out_.push_back(c);
    if (depth_ >= 63)
        deeper_.push_back(true);
    else
        first_ = (first_ << 1) | 1;
    ++depth_;
}

void JsonWriter::close(char c) {
    out_.push_back(c);
    assert(depth_ > 0 && "JsonWriter: a close without its open");
    --depth_;
    if (depth_ >= 63)
        deeper_.pop_back();
    else
        first_ >>= 1;
}

namespace {

const char* const kHex = "0123456789abcdef";

// The escape of an ASCII character that JSON does not take as it stands, into at (6 bytes at
// most); the number of bytes.
int escapeAscii(unsigned c, char* at) {
    static constexpr std::pair<char, char> kShort[] = {{'"', '"'},  {'\\', '\\'}, {'\n', 'n'}, {'\r', 'r'},
                                                       {'\t', 't'}, {'\b', 'b'},  {'\f', 'f'}};
    at[0] = '\\';
    for (const auto& [raw, letter] : kShort) {
        if (c == static_cast<unsigned char>(raw)) {
            at[1] = letter;
            return 2;
        }
    }
    at[1] = 'u';
    at[2] = '0';
    at[3] = '0';
    at[4] = kHex[c >> 4];
    at[5] = kHex[c & 0xF];
    return 6;
}

bool plain(unsigned c) {
    return c >= 0x20 && c != '"' && c != '\\';
}

} // namespace

void JsonWriter::escapedBody(std::string_view utf8) {
    std::size_t from = 0;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        if (plain(c))
            continue;
        out_.append(utf8.data() + from, i - from);
        from = i + 1;
        char escape[6];
        out_.append(escape, std::size_t(escapeAscii(c, escape)));
    }
    out_.append(utf8.data() + from, utf8.size() - from);
}

void JsonWriter::escaped(std::string_view utf8) {
    out_.push_back('"');
    escapedBody(utf8);
    out_.push_back('"');
}

// UTF-16 straight to escaped UTF-8, through a buffer on the stack: no UTF-8 copy of the text first.
// A surrogate hands the rest of the text to QString's own conversion, so that pairs and lone
// surrogates come out as they always have.
void JsonWriter::escaped(QStringView text, bool comma) {
    char buffer[512];
    std::size_t n = 0;
    if (comma)
        buffer[n++] = ',';
    buffer[n++] = '"';
    const char16_t* chars = text.utf16();
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        if (n > sizeof buffer - 8) {
            out_.append(buffer, n);
            n = 0;
        }
        const char16_t c = chars[i];
        if (c < 0x80) {
            if (plain(c))
                buffer[n++] = char(c);
            else
                n += std::size_t(escapeAscii(c, buffer + n));
        } else if (c < 0x800) {
            buffer[n++] = char(0xC0 | (c >> 6));
            buffer[n++] = char(0x80 | (c & 0x3F));
        } else if (c < 0xD800 || c >= 0xE000) {
            buffer[n++] = char(0xE0 | (c >> 12));
            buffer[n++] = char(0x80 | ((c >> 6) & 0x3F));
            buffer[n++] = char(0x80 | (c & 0x3F));
        } else {
            out_.append(buffer, n);
            n = 0;
            const QByteArray rest = text.sliced(i).toUtf8();
            escapedBody(std::string_view(rest.constData(), std::size_t(rest.size())));
            break;
        }
    }
    buffer[n++] = '"';
    out_.append(buffer, n);
}

// A short text that needs no escape (every name of the protocol) goes in with its separator, its
// quotes and a key's colon in one append; false, with nothing written, for any other.
bool JsonWriter::shortPlain(std::string_view text, bool isKey) {
    char buffer[64];
    if (text.size() > sizeof buffer - 4 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return plain(static_cast<unsigned char>(c)); }))
        return false;
    std::size_t n = 0;
    if (commaDue())
        buffer[n++] = ',';
    buffer[n++] = '"';
    std::memcpy(buffer + n, text.data(), text.size());
    n += text.size();
    buffer[n++] = '"';
    if (isKey)
        buffer[n++] = ':';
    out_.append(buffer, n);
    return true;
}

void JsonWriter::key(std::string_view name) {
    if (!shortPlain(name, true)) {
        separate();
        escaped(name);
        out_.push_back(':');
    }
    afterKey_ = true;
}

void JsonWriter::key(const QString& name) {
    escaped(QStringView(name), commaDue());
    out_.push_back(':');
    afterKey_ = true;
}

void JsonWriter::string(std::string_view utf8) {
    if (shortPlain(utf8, false))
        return;
    separate();
    escaped(utf8);
}

void JsonWriter::string(const QString& text) {
    escaped(QStringView(text), commaDue());
}

void JsonWriter::integer(std::int64_t value) {
    char buffer[24];
    char* at = buffer;
    if (commaDue())
        *at++ = ',';
    const auto r = std::to_chars(at, buffer + sizeof buffer, value);
    out_.append(buffer, r.ptr);
}

void JsonWriter::real(double value) {
    assert(std::isfinite(value) && "JsonWriter: a NaN or an infinity has no JSON form");
    separate();
    char buffer[40];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, value);
    out_.append(buffer, r.ptr);
}

void JsonWriter::boolean(bool value) {
    separate();
    out_ += value ? "true" : "false";
}

void JsonWriter::null() {
    separate();
    out_ += "null";
}

} // namespace platform
