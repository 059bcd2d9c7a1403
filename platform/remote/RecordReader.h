// Parses a record packet written by RecordWriter into a DataPacket, with a fast path for rows.
//
// Rules of use: read() takes the whole reply body, Stream takes it piece by piece as it arrives; both
// give the same packet. The metadata comes first, so each row value is decoded straight into the
// compact row (CompactRow) in its field's type, with no QVariant in between; read back, the values
// are Integer -> int, LargeInt -> qlonglong, Float/Currency -> double, DateTime/Date -> local
// QDateTime, Boolean -> bool, Blob -> QByteArray, text -> QString, null -> platform::nullValue().
// A body that is not a packet is an error value.
#pragma once

#include "platform/data/DataPacket.h"

#include <cstddef>
#include <memory>
#include <string>

namespace platform {

class RecordReader {
    class Parser; // the packet parser behind read() and Stream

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
    //! finish() once the last one has come. Every whole row is parsed as soon as its bytes are in;
    //! only the bytes of a row not yet complete are held. After finish() the stream is ready for
    //! another packet.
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
        std::unique_ptr<Parser> parser_;
        std::string pending_;     // the bytes of a member or row not yet whole
        std::size_t retryAt_ = 0; // pending_ size at which a cut row is parsed again
    };
};

} // namespace platform
