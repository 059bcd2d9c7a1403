// Parses a record packet written by RecordWriter into a DataPacket, with a fast path for rows.
//
// Rules of use: read() takes the whole reply body; the metadata comes first, so each row value is
// decoded straight into the QVariant of its field's type (Integer -> int, LargeInt -> qlonglong,
// Float/Currency -> double, DateTime/Date -> QDateTime, Boolean -> bool, Blob -> QByteArray,
// text -> QString, null -> platform::nullValue()). A body that is not a packet is an error value.
#pragma once

#include "platform/data/DataPacket.h"

#include <cstddef>
#include <string>

namespace platform {

class RecordReader {
public:
    //! A parsed packet, or why the body is not one.
    struct [[nodiscard]] Parsed {
        bool ok = false;
        DataPacket packet;
        QString error;
    };
    //! Parses a packet from data[0, size).
    static Parsed read(const char* data, std::size_t size);

    //! Parses a packet as its bytes arrive (a streamed reply): feed() each piece in order, then
    //! finish() once the last one has come.
    class Stream {
    public:
        Stream();
        ~Stream();
        Stream(const Stream&) = delete;
        Stream& operator=(const Stream&) = delete;
        //! Takes the next bytes; false once they cannot be part of a packet (finish() says why).
        bool feed(const char* data, std::size_t size);
        //! After the last bytes: the packet, or why the bytes were not one.
        Parsed finish();

    private:
        std::string pending_;
    };
};

} // namespace platform
