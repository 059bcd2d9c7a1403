// Streams a record packet (field metadata, key fields, rows) as JSON into a byte buffer.
//
// Rules of use: begin() once with the fields, then for each row beginRow(), exactly one value()
// per field in field order, endRow(); then end(). Row values use the compact encoding of their
// field's type: integers and floats as JSON numbers, text as strings, date-times as
// "yyyy-MM-ddTHH:mm:ss[.zzz]", Booleans as true/false, blobs as base64 strings, Null as null.
// A value of another Qt type is converted to the field's type (a text date-time from SQLite is
// accepted as it is). The writer appends to a caller-owned std::string and never allocates a DOM.
// The packet holds no line feed (every control character inside a string is escaped), so a reader
// may put something after a line feed that follows it. With setFlush(), the buffer is handed on
// at a row's end once it holds the given bytes (a streamed reply); once the hook answers false the
// writer is stopped and the producer should stop stepping rows.
#pragma once

#include "platform/data/DataPacket.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace platform {

class RecordWriter {
public:
    //! Writes into out (appending).
    explicit RecordWriter(std::string& out);

    //! Writes the metadata and opens the rows.
    void begin(const QVector<FieldDef>& fields, const QStringList& keyFields);
    //! Opens a row.
    void beginRow();
    //! Writes the next field's value.
    void value(const QVariant& v);
    //! Writes the next field's value from raw UTF-8 text as the database holds it (a text field's
    //! characters, a date-time's "yyyy-MM-dd HH:mm:ss", a number's digits).
    void valueText(const char* data, std::size_t size);
    //! Writes the next field's value from an integer.
    void valueInteger(long long v);
    //! Writes the next field's value from a double.
    void valueDouble(double v);
    //! Writes the next field's value as Null.
    void valueNull();
    //! The type of the field the next value belongs to (Unknown past the last field).
    FieldType nextFieldType() const {
        return std::size_t(column_) < types_.size() ? types_[std::size_t(column_)] : FieldType::Unknown;
    }
    //! Closes the row (and hands the buffer to the flush hook when it is full).
    void endRow();
    //! Hands the buffer to flush (which takes its bytes) at the end of a row that leaves it holding
    //! at least bytes; flush answers false when nobody takes them any more.
    void setFlush(std::size_t bytes, std::function<bool(std::string&)> flush);
    //! True once the flush hook answered false: the rest of the rows would go nowhere.
    bool stopped() const { return stopped_; }
    //! Closes the rows and the packet.
    void end();

    //! Writes a whole packet (for small packets and tests).
    static std::string encode(const DataPacket& packet);
    //! Appends s as a JSON string literal (quoted, escaped).
    static void appendString(std::string& out, const char* data, std::size_t size);

private:
    FieldType nextType();
    //! The next value as a JSON number, with its separator (v finite).
    template <typename Number> void appendNumber(Number v);
    //! How the value of the next field is written from a database value (see begin()).
    enum class Column : unsigned char { Integer, Float, Boolean, Blob, DateTime, Text };
    Column nextColumn() const {
        return std::size_t(column_) < columns_.size() ? columns_[std::size_t(column_)] : Column::Text;
    }

    std::string& out_;
    std::vector<FieldType> types_;
    std::vector<Column> columns_; // of each field, from its type
    int column_ = 0;
    bool firstRow_ = true;
    bool stopped_ = false;
    std::size_t flushBytes_ = 0;
    std::function<bool(std::string&)> flush_;
};

} // namespace platform
