// A streaming writer of one JSON text into a string: no document is built (apply requests on the
// client, apply results on the server).
//
// Rules of use: call the value writers in document order; inside an object every value follows a
// key(). Separators are written for the caller. Texts are written as UTF-8 with '"', '\\' and
// control characters escaped; doubles must be finite (ValueCodec tags the others).
#pragma once

#include <QString>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class JsonWriter {
public:
    //! Appends to out (which it does not clear).
    explicit JsonWriter(std::string& out) : out_(out) {}

    void beginObject() { open('{'); }
    void endObject() { close('}'); }
    void beginArray() { open('['); }
    void endArray() { close(']'); }
    //! The name of the next member (ASCII names of the protocol, or any UTF-8).
    void key(std::string_view name);
    void key(const QString& name);
    void key(const char* name) { key(std::string_view(name)); }
    void string(std::string_view utf8);
    void string(const char* utf8) { string(std::string_view(utf8)); }
    void string(const QString& text);
    void integer(std::int64_t value);
    //! A finite double, in the shortest form that reads back to the same value.
    void real(double value);
    void boolean(bool value);
    void null();

private:
    //! True when a ',' goes before the next value (and notes that the level now holds one).
    bool commaDue();
    void separate();
    void open(char c);
    void close(char c);
    bool shortPlain(std::string_view text, bool isKey);
    void escaped(std::string_view utf8);
    void escaped(QStringView text, bool comma); // comma: a ',' goes first
    void escapedBody(std::string_view utf8);    // without the quotes

    std::string& out_;
    // Per open level, whether nothing is written in it yet: one bit a level, the top level's the
    // lowest; levels past the first 64 go on in deeper_ (a bit each).
    std::uint64_t first_ = 1;
    int depth_ = 0; // levels open
    std::vector<bool> deeper_;
    bool afterKey_ = false;
};

} // namespace platform
