// The apply call's JSON written and read as a stream (JsonWriter / JsonCursor), with no document in
// between: the client's request body and delta, the server's ApplyResult.
//
// Rules of use: the texts are those of Protocol.h (the same ones MessageCodec's DOM functions give,
// which go through here). A delta travels with only the fields its records need: the keys (pfInKey
// or named in keyFields) and every field a record carries a value of (a modify's changed fields, an
// insert's values, a delete's originals); a modify carries the originals of its keys and of the
// fields it changes, the others travel as unassigned. So what reads back is a delta of those fields,
// its values indexed by them. An error's row as it is now travels by column name (currentRow), and
// mapCurrentRows() puts it back onto the fields of the delta that was sent. Reading never throws: a
// malformed text or a value of the wrong kind is an error value naming what is wrong (technical
// text); integers are read through WireInteger, floats refused where an integer belongs.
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

    //! How a member of an apply request read: absent (or null where that means absent), a value, or a
    //! value of the wrong kind.
    enum class Member { Absent, Valid, Wrong };

    //! The members of an apply request; of a repeated member the last one counts.
    struct ApplyRequest {
        Member provider = Member::Absent; //!< a text (null is Wrong: the member is required)
        QString providerName;
        Member commandText = Member::Absent; //!< a text; null reads as Absent
        QString commandTextValue;
        Member maxErrors = Member::Absent; //!< a JSON integer in the range of int
        int maxErrorsValue = -1;
        Member delta = Member::Absent; //!< Wrong with deltaError when it is not a delta
        Delta deltaValue;
        QString deltaError;
    };

    //! Appends the body of an apply request: {provider, commandText, maxErrors, delta}.
    static void writeRequest(std::string& out, const QString& provider, const QString& commandText,
                             int maxErrors, const Delta& delta);
    //! Writes delta{table,fields[{name,type,flags}],keyFields,records[{kind,old,new}]} with only the
    //! fields its records need (see the rules above).
    static void writeDelta(JsonWriter& out, const Delta& delta);
    //! Reads the text of a delta object.
    static Read<Delta> readDelta(std::string_view text);
    //! Reads the body of an apply request, in one pass when it is sound. Fails (with no value) only
    //! when the body is not exactly one JSON object (syntax, UTF-8, nesting); members of the wrong
    //! kind are told member by member.
    static Read<ApplyRequest> readRequest(std::string_view body);
    //! Reads the text of a fields list [{name,type,size,required,readOnly,flags,origin}].
    static Read<QVector<FieldDef>> readFields(std::string_view text);

    //! Appends {errorCount, errors[{index,code,message,detail,current{column:value}}],
    //! assigned[{index,values{}}]}; current is an error's currentRow.
    static void writeResult(std::string& out, const ApplyResult& result);
    //! Reads an apply result (an error's current into currentRow).
    static Read<ApplyResult> readResult(std::string_view text);
    //! Fills each error's currentValues from its currentRow, one value per field of fields (the
    //! client's full delta): a column by the field's name in any letter case, unassigned for a
    //! field that is no column; empty when the row is gone.
    static void mapCurrentRows(ApplyResult& result, const QVector<FieldDef>& fields);
};

} // namespace platform
