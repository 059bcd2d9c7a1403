// JSON encoding of the structured parts of requests and replies: parameters, field definitions,
// deltas and apply results (the tagged ValueCodec encoding for every value inside them).
//
// Rules of use: both sides call these so the field names of Protocol.h are spelled in one place.
// Decoding never throws: a malformed part is an error value naming what is wrong (technical text).
#pragma once

#include "platform/data/DataPacket.h"

#include <QString>

#include <nlohmann/json.hpp>

namespace platform {

class MessageCodec {
public:
    //! A decoded part, or why the JSON is not one.
    template <typename T> struct [[nodiscard]] Decoded {
        bool ok = false;
        T value{};
        QString error;
    };

    //! params[{name,type,dir,value}]
    static nlohmann::json encodeParams(const ParamList& params);
    static Decoded<ParamList> decodeParams(const nlohmann::json& json);

    //! fields[{name,type,size,required,readOnly,flags,origin}]
    static nlohmann::json encodeFields(const QVector<FieldDef>& fields);
    static Decoded<QVector<FieldDef>> decodeFields(const nlohmann::json& json);

    //! delta{table,fields,keyFields,records[{kind,old,new}]}
    static nlohmann::json encodeDelta(const Delta& delta);
    static Decoded<Delta> decodeDelta(const nlohmann::json& json);

    //! {errorCount, errors[{index,code,message,detail,current}], assigned[{index,values{}}]}
    static nlohmann::json encodeApplyResult(const ApplyResult& result);
    static Decoded<ApplyResult> decodeApplyResult(const nlohmann::json& json);

    //! Text of a JSON string member, or an empty text when absent or not a string.
    static QString textOf(const nlohmann::json& object, const char* key);
};

} // namespace platform
