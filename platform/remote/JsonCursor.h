// A forward-only reader of one JSON text that builds no document: the caller pulls each value in
// the order the text holds it (the apply request on the server, the apply result on the client).
//
// Rules of use: the text must outlive the cursor (keys and unescaped strings may point into it).
// Every reader returns false on a fault and the cursor stays failed (failed() tells): a malformed
// text (bad syntax, a string that is not UTF-8, a control character in a string, a lone surrogate)
// is never read as a plausible value. Objects and arrays are walked with a `first` flag the caller
// keeps per level: `bool first = true; while (c.nextMember(first, key)) { ...read or skip the value... }`
// and then check failed(). Numbers come as their lexeme (the JSON grammar checked): integers go
// through WireInteger::fromText, doubles through number(double&). The cursor counts the arrays and
// objects it is inside: a value inside more than kMaxDepth + 1 of them fails, whichever reader meets
// it, so the members of one request object may nest kMaxDepth deep however they are read.
#pragma once

#include <QString>

#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

class JsonCursor {
public:
    //! What the next value is, from its first character (Bad at a fault or the end of the text).
    enum class Kind { Null, Bool, Number, String, Array, Object, Bad };
    //! Deepest nesting below the members of the outermost object (see the rules above).
    static constexpr int kMaxDepth = 64;

    explicit JsonCursor(std::string_view text) : p_(text.data()), end_(text.data() + text.size()) {}

    //! The kind of the next value (skips white space; consumes nothing else); Bad, and failed, for a
    //! value nested too deep.
    Kind peek();
    //! Consumes `null`.
    bool null();
    //! Consumes `true` or `false`.
    bool boolean(bool& out);
    //! Consumes a string; out points into the text when it has no escapes, else into a buffer of the
    //! cursor that the next string read replaces.
    bool string(std::string_view& out);
    //! Consumes a string as a QString.
    bool text(QString& out);
    //! Consumes a string as a QString, for a name that comes again text after text (of a field, a
    //! table, a provider): see sharedName().
    bool name(QString& out);
    //! The QString of a text in UTF-8 (valid: as the cursor gives it); a short one is a shared copy
    //! of the same name read before on this thread when it is still kept, with no allocation.
    static QString sharedName(std::string_view utf8);
    //! Consumes a number, giving its lexeme; integral is true when it has no fraction or exponent.
    bool number(std::string_view& lexeme, bool& integral);
    //! Consumes a number as a double (finite; an integer lexeme too).
    bool number(double& out);
    //! Consumes '{'.
    bool beginObject();
    //! Consumes the separator and the next member's name and ':' (key valid until the next key);
    //! false at the object's end ('}' consumed) or on a fault.
    bool nextMember(bool& first, std::string_view& key);
    //! Consumes '['.
    bool beginArray();
    //! Consumes the separator before the next item; false at the array's end (']' consumed) or a fault.
    bool nextItem(bool& first);
    //! Consumes one value of any kind, checking it as strictly as the readers do.
    bool skip();
    //! Consumes one value and gives its text (for reading it later with a cursor of its own).
    bool raw(std::string_view& out);
    //! True when only white space is left (and nothing failed).
    bool atEnd();
    //! True after any fault.
    bool failed() const { return failed_; }

    //! The members of a text that must be exactly one JSON object, in order (duplicates kept: the
    //! last one is the one that counts), each as its name and the text of its value, all checked.
    //! False for anything else.
    static bool objectMembers(std::string_view text,
                              std::vector<std::pair<std::string, std::string_view>>& out);

private:
    bool fail() {
        failed_ = true;
        return false;
    }
    void ws();
    bool literal(std::string_view word);
    bool readString(std::string& scratch, std::string_view& out);
    //! A string from its opening quote. Most are one run of plain ASCII up to their closing quote,
    //! their own text, read here; any other goes through readEscaped(), which checks it whole.
    bool readQuoted(std::string& scratch, std::string_view& out) {
        const char* stop = p_ + 1;
        while (stop < end_ && kPlainAscii[static_cast<unsigned char>(*stop)])
            ++stop;
        if (stop < end_ && *stop == '"') {
            out = std::string_view(p_ + 1, std::size_t(stop - p_ - 1));
            p_ = stop + 1;
            return true;
        }
        return readEscaped(scratch, out);
    }
    bool readEscaped(std::string& scratch, std::string_view& out);

    // The bytes that stand for themselves in a JSON string and are ASCII: not a control character,
    // a quote, a backslash or a byte of a UTF-8 sequence.
    static constexpr std::array<bool, 256> kPlainAscii = [] {
        std::array<bool, 256> plain{};
        for (int c = 0x20; c < 0x80; ++c)
            plain[std::size_t(c)] = c != '"' && c != '\\';
        return plain;
    }();
    bool skipValue(int depth);

    const char* p_;
    const char* end_;
    bool failed_ = false;
    int depth_ = 0;          // arrays and objects open around the next value
    std::string scratch_;    // unescaped string values
    std::string keyScratch_; // unescaped keys
};

} // namespace platform
