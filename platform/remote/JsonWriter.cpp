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

void JsonWriter::put(const char* bytes, std::size_t n) {
    if (n > kBuffer) {
        flush();
        out_.append(bytes, n);
        return;
    }
    std::memcpy(room(n), bytes, n);
    used_ += n;
}

void JsonWriter::open(char c) {
    char* at = room(2);
    if (commaDue())
        *at++ = ',';
    *at++ = c;
    used_ = std::size_t(at - buffer_);
    if (depth_ >= 63)
        deeper_.push_back(true);
    else
        first_ = (first_ << 1) | 1;
    ++depth_;
}

void JsonWriter::close(char c) {
    put(c);
    assert(depth_ > 0 && "JsonWriter: a close without its open");
    --depth_;
    if (depth_ >= 63)
        deeper_.pop_back();
    else
        first_ >>= 1;
    done();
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

// Runs of bytes that stand as they are go in whole; the others as their escapes.
void JsonWriter::escapedBody(std::string_view utf8) {
    std::size_t from = 0;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        if (plain(c))
            continue;
        put(utf8.data() + from, i - from);
        from = i + 1;
        used_ += std::size_t(escapeAscii(c, room(6)));
    }
    put(utf8.data() + from, utf8.size() - from);
}

void JsonWriter::escaped(std::string_view utf8) {
    put('"');
    escapedBody(utf8);
    put('"');
}

// UTF-16 straight to escaped UTF-8 in the buffer: no UTF-8 copy of the text first. A surrogate
// hands the rest of the text to QString's own conversion, so that pairs and lone surrogates come
// out as they always have.
void JsonWriter::escaped(QStringView text) {
    put('"');
    const char16_t* chars = text.utf16();
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        char* at = room(6); // the most one unit takes: an escape
        const char16_t c = chars[i];
        if (c < 0x80) {
            if (plain(c))
                *at++ = char(c);
            else
                at += escapeAscii(c, at);
        } else if (c < 0x800) {
            *at++ = char(0xC0 | (c >> 6));
            *at++ = char(0x80 | (c & 0x3F));
        } else if (c < 0xD800 || c >= 0xE000) {
            *at++ = char(0xE0 | (c >> 12));
            *at++ = char(0x80 | ((c >> 6) & 0x3F));
            *at++ = char(0x80 | (c & 0x3F));
        } else {
            const QByteArray rest = text.sliced(i).toUtf8();
            escapedBody(std::string_view(rest.constData(), std::size_t(rest.size())));
            break;
        }
        used_ = std::size_t(at - buffer_);
    }
    put('"');
}

void JsonWriter::key(std::string_view name) {
    if (commaDue())
        put(',');
    escaped(name);
    put(':');
    afterKey_ = true;
}

// A text that needs no escape goes in with its separator, its quotes and a key's colon in one copy;
// false, with nothing written, for one too long for the buffer.
bool JsonWriter::asIs(std::string_view text, bool isKey) {
    assert(std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c != '"' && c != '\\'; }));
    if (text.size() > kBuffer - 4)
        return false;
    char* at = room(text.size() + 4);
    if (commaDue())
        *at++ = ',';
    *at++ = '"';
    std::memcpy(at, text.data(), text.size());
    at += text.size();
    *at++ = '"';
    if (isKey)
        *at++ = ':';
    used_ = std::size_t(at - buffer_);
    return true;
}

void JsonWriter::keyAsIs(std::string_view name) {
    if (!asIs(name, true)) {
        key(name);
        return;
    }
    afterKey_ = true;
}

void JsonWriter::stringAsIs(std::string_view text) {
    if (!asIs(text, false)) {
        string(text);
        return;
    }
    done();
}

void JsonWriter::key(const QString& name) {
    if (commaDue())
        put(',');
    escaped(QStringView(name));
    put(':');
    afterKey_ = true;
}

void JsonWriter::string(std::string_view utf8) {
    if (commaDue())
        put(',');
    escaped(utf8);
    done();
}

void JsonWriter::string(const QString& text) {
    if (commaDue())
        put(',');
    escaped(QStringView(text));
    done();
}

void JsonWriter::integer(std::int64_t value) {
    char* at = room(24);
    if (commaDue())
        *at++ = ',';
    at = std::to_chars(at, buffer_ + kBuffer, value).ptr;
    used_ = std::size_t(at - buffer_);
    done();
}

void JsonWriter::real(double value) {
    assert(std::isfinite(value) && "JsonWriter: a NaN or an infinity has no JSON form");
    char* at = room(40);
    if (commaDue())
        *at++ = ',';
    at = std::to_chars(at, buffer_ + kBuffer, value).ptr;
    used_ = std::size_t(at - buffer_);
    done();
}

void JsonWriter::boolean(bool value) {
    if (commaDue())
        put(',');
    put(value ? "true" : "false", value ? 4 : 5);
    done();
}

void JsonWriter::null() {
    if (commaDue())
        put(',');
    put("null", 4);
    done();
}

} // namespace platform
