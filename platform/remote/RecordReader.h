// Parses a record packet written by RecordWriter into a DataPacket, with a fast path for rows.
//
// Rules of use: read() takes the whole reply body; the metadata comes first, so each row value is
// decoded straight into the QVariant of its field's type (Integer -> int, LargeInt -> qlonglong,
// Float/Currency -> double, DateTime/Date -> QDateTime, Boolean -> bool, Blob -> QByteArray,
// text -> QString, null -> platform::nullValue()). A body that is not a packet is an error value.
#pragma once

#include "platform/data/DataPacket.h"

#include <cstddef>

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
};

} // namespace platform
