#include "platform/remote/JsonWriter.h"

#include <cassert>
#include <charconv>
#include <cmath>

namespace platform {

void JsonWriter::separate() {
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    if (!first_.back())
        out_.push_back(',');
    first_.back() = false;
}

void JsonWriter::open(char c) {
    separate();
    out_.push_back(c);
    first_.push_back(true);
}

void JsonWriter::close(char c) {
    out_.push_back(c);
    assert(first_.size() > 1 && "JsonWriter: a close without its open");
    first_.pop_back();
}

void JsonWriter::escaped(std::string_view utf8) {
    static const char* hex = "0123456789abcdef";
    out_.push_back('"');
    std::size_t from = 0;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        if (c >= 0x20 && c != '"' && c != '\\')
            continue;
        out_.append(utf8.data() + from, i - from);
        from = i + 1;
        switch (c) {
        case '"':
            out_ += "\\\"";
            break;
        case '\\':
            out_ += "\\\\";
            break;
        case '\n':
            out_ += "\\n";
            break;
        case '\r':
            out_ += "\\r";
            break;
        case '\t':
            out_ += "\\t";
            break;
        case '\b':
            out_ += "\\b";
            break;
        case '\f':
            out_ += "\\f";
            break;
        default:
            out_ += "\\u00";
            out_.push_back(hex[c >> 4]);
            out_.push_back(hex[c & 0xF]);
        }
    }
    out_.append(utf8.data() + from, utf8.size() - from);
    out_.push_back('"');
}

void JsonWriter::key(std::string_view name) {
    separate();
    escaped(name);
    out_.push_back(':');
    afterKey_ = true;
}

void JsonWriter::key(const QString& name) {
    const QByteArray utf8 = name.toUtf8();
    key(std::string_view(utf8.constData(), std::size_t(utf8.size())));
}

void JsonWriter::string(std::string_view utf8) {
    separate();
    escaped(utf8);
}

void JsonWriter::string(const QString& text) {
    separate();
    const QByteArray utf8 = text.toUtf8();
    escaped(std::string_view(utf8.constData(), std::size_t(utf8.size())));
}

void JsonWriter::integer(std::int64_t value) {
    separate();
    char buffer[24];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, value);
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
