// The tagged JSON encoding of loose values (method arguments, parameters, delta values).
//
// A plain JSON number cannot tell an integer from a double, and JSON has no date-time, blob or
// unassigned, so every value that is not a string, a Boolean or Null travels as an object with one
// tag:
//   unassigned (invalid QVariant)  {"u":0}          Null (nullptr QVariant)  null
//   Boolean                        true / false     string                   "text"
//   integer (int, qlonglong, ...)  {"i":42}         double                   {"d":1.5}
//   ({"d":"nan"|"inf"|"-inf"}) date-time (local)              {"t":"2026-12-27T08:30:00.000"} date
//   {"dd":"2026-12-27"}                        time {"tt":"08:30:00.000"} blob (QByteArray) {"b":"<base64>"}
//   array (QVariantList) {"a":[...]}
// Decoding rejects anything else with a Result error (never a silent default). write() and read()
// are the same encoding streamed (JsonWriter / JsonCursor), for the apply path that builds no DOM.
#pragma once

#include <QString>
#include <QVariant>

#include <nlohmann/json.hpp>

namespace platform {

class JsonCursor;
class JsonWriter;

//! Encodes and decodes loose values in the tagged form.
class ValueCodec {
public:
    //! A decoded value, or the reason it is not one.
    struct [[nodiscard]] Decoded {
        bool ok = false;
        QVariant value;
        QString error; //!< technical text when !ok
    };

    //! The tagged JSON of a value; a QVariant of an unsupported type encodes as its string form.
    static nlohmann::json encode(const QVariant& value);
    //! The value of a tagged JSON.
    static Decoded decode(const nlohmann::json& json);
    //! Encodes a list of values as a JSON array.
    static nlohmann::json encodeList(const QVariantList& values);
    //! Decodes a JSON array of tagged values; fails when json is not an array or an item is bad.
    static Decoded decodeList(const nlohmann::json& json); //!< value holds a QVariantList

    //! Writes the tagged form of a value (the same text encode() gives).
    static void write(JsonWriter& out, const QVariant& value);
    //! Reads one tagged value; a malformed text also leaves the cursor failed.
    static Decoded read(JsonCursor& in);
    //! Reads a JSON array of tagged values into out (appended).
    static bool readList(JsonCursor& in, QVector<QVariant>& out, QString* error);

    //! "2026-12-27T08:30:00.000" for a date-time (local time, milliseconds).
    static QString dateTimeText(const QDateTime& value);
    //! Parses dateTimeText() (also without milliseconds, or with a space for the 'T'); an invalid
    //! QDateTime for anything else.
    static QDateTime parseDateTime(const QString& text);
};

} // namespace platform
