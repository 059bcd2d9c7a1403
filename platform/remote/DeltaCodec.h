// The apply call's JSON written and read as a stream (JsonWriter / JsonCursor), with no document in
// between: the client's request body and delta, the server's ApplyResult.
//
// Rules of use: the texts are those of Protocol.h (the same ones MessageCodec's DOM functions give,
// which go through here). A modify record carries the originals of its keys and of the columns it
// changes; the others travel as unassigned. Reading never throws: a malformed text or a value of
// the wrong kind is an error value naming what is wrong (technical text); integers are read through
// WireInteger, floats refused where an integer belongs.
#pragma once

#include "platform/data/DataPacket.h"

#include <QString>

#include <string>
#include <string_view>

namespace platform {

class JsonWriter;

class DeltaCodec {
public:
    //! A value read, or why the text is not one.
    template <typename T> struct [[nodiscard]] Read {
        bool ok = false;
        T value{};
        QString error;
    };

    //! Appends the body of an apply request: {provider, commandText, maxErrors, delta}.
    static void writeRequest(std::string& out, const QString& provider, const QString& commandText,
                             int maxErrors, const Delta& delta);
    //! Writes delta{table,fields[{name,type,flags}],keyFields,records[{kind,old,new}]}.
    static void writeDelta(JsonWriter& out, const Delta& delta);
    //! Reads the text of a delta object.
    static Read<Delta> readDelta(std::string_view text);
    //! Reads the text of a fields list [{name,type,size,required,readOnly,flags,origin}].
    static Read<QVector<FieldDef>> readFields(std::string_view text);

    //! Appends {errorCount, errors[{index,code,message,detail,current}], assigned[{index,values{}}]}.
    static void writeResult(std::string& out, const ApplyResult& result);
    //! Reads an apply result.
    static Read<ApplyResult> readResult(std::string_view text);
};

} // namespace platform
