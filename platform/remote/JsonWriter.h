// A streaming writer of one JSON text into a string: no document is built (apply requests on the
// client, apply results on the server).
//
// Rules of use: call the value writers in document order; inside an object every value follows a
// key(). Separators are written for the caller. Texts are written as UTF-8 with '"', '\\' and
// control characters escaped; doubles must be finite (ValueCodec tags the others). The writer
// gathers what it writes in a buffer of its own and appends it to out when the outermost value is
// complete (its closing bracket, or a value outside any), and when the writer goes: out holds the
// text from then on.
#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class JsonWriter {
public:
    //! Appends to out (which it does not clear).
    explicit JsonWriter(std::string& out) : out_(out) {}
    ~JsonWriter() { flush(); }
    JsonWriter(const JsonWriter&) = delete;
    JsonWriter& operator=(const JsonWriter&) = delete;

    void beginObject() { open('{'); }
    void endObject() { close('}'); }
    void beginArray() { open('['); }
    void endArray() { close(']'); }
    //! The name of the next member (any UTF-8).
    void key(std::string_view name);
    void key(const QString& name);
    //! A name of the protocol, given as a literal: printable ASCII with no quote or backslash, so it
    //! goes in as it stands.
    template <std::size_t N> void key(const char (&name)[N]) { keyAsIs(std::string_view(name, N - 1)); }
    //! The name of the next member, or a text, that needs no escape (printable ASCII with no quote
    //! or backslash: the protocol's own names, checked in debug builds).
    void keyAsIs(std::string_view name);
    void stringAsIs(std::string_view text);
    void string(std::string_view utf8);
    void string(const QString& text);
    void integer(std::int64_t value);
    //! A finite double, in the shortest form that reads back to the same value.
    void real(double value);
    void boolean(bool value);
    void null();

private:
    static constexpr std::size_t kBuffer = 2048;

    //! True when a ',' goes before the next value (and notes that the level now holds one).
    bool commaDue();
    bool asIs(std::string_view text, bool isKey);
    void open(char c);
    void close(char c);
    void escaped(std::string_view utf8);
    void escapedBody(std::string_view utf8); // without the quotes
    void escaped(QStringView text);
    //! Room for n more bytes in the buffer (n <= kBuffer): where they go.
    char* room(std::size_t n) {
        if (kBuffer - used_ < n)
            flush();
        return buffer_ + used_;
    }
    void put(char c) { *room(1) = c, ++used_; }
    void put(const char* bytes, std::size_t n);
    void flush() {
        out_.append(buffer_, used_);
        used_ = 0;
    }
    //! After each value: out gets the text once the outermost value is done.
    void done() {
        if (depth_ == 0)
            flush();
    }

    std::string& out_;
    char buffer_[kBuffer];
    std::size_t used_ = 0;
    // Per open level, whether nothing is written in it yet: one bit a level, the top level's the
    // lowest; levels past the first 64 go on in deeper_ (a bit each).
    std::uint64_t first_ = 1;
    int depth_ = 0; // levels open
    std::vector<bool> deeper_;
    bool afterKey_ = false;
};

} // namespace platform
