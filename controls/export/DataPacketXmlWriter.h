// DataPacketXmlWriter: a dataset saved as the client dataset's XML data packet: DATAPACKET with
// METADATA (one FIELD per stored field) and ROWDATA (one ROW per record, a value per attribute).
//
// Rules of use: every stored field is written, audit columns included; calculated and lookup fields
// are not. A Null value is an absent attribute. Values: integers and real numbers in invariant
// notation, dates as yyyymmdd, date-times as yyyymmddThh:nn:sszzz, Booleans TRUE/FALSE, memos as their
// text, binary values in base64. The writer (QXmlStreamWriter) does all the escaping; the file is
// UTF-8 and replaces the old one only once complete. The cursor goes back to the record it stood on.
#pragma once

#include <QString>

class QIODevice;

namespace platform {
class DataSet;
}

namespace controls {

class DataPacketXmlWriter {
public:
    DataPacketXmlWriter() = delete;

    //! Writes the packet of dataSet to out.
    static void write(platform::DataSet& dataSet, QIODevice& out);
    //! Writes the packet to the file at path (replaced only when complete).
    static void writeFile(platform::DataSet& dataSet, const QString& path);
};

} // namespace controls
