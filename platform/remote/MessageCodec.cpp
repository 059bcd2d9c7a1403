/*
 * Converts parameter lists, field definitions, deltas and apply results between their C++ forms
 * and JSON document values. Parameters go both ways member by member here, and field definitions
 * do so on the way out. The rest passes through text: a decoder dumps the value for DeltaCodec to
 * read, an encoder parses what DeltaCodec wrote. Decoders hand back a value or an error text.
 */
#include "platform/remote/MessageCodec.h"

#include "platform/remote/DeltaCodec.h"
#include "platform/remote/JsonWriter.h"
#include "platform/remote/ValueCodec.h"
#include "platform/remote/WireFieldType.h"
#include "platform/remote/WireInteger.h"

namespace platform {

using nlohmann::json;

namespace {

// Sets only the error, so the result counts as a failure through the default of ok.
template <typename T> MessageCodec::Decoded<T> failed(const QString& why) {
    MessageCodec::Decoded<T> d;
    d.error = why;
    return d;
}

} // namespace

// A non-object, an absent key and a value that is not a string all give a null QString; a caller
// that must tell them apart checks first, as decodeParams does for the name.
QString MessageCodec::textOf(const json& object, const char* key) {
    if (!object.is_object())
        return {};
    const auto it = object.find(key);
    if (it == object.end() || !it->is_string())
        return {};
    return QString::fromStdString(it->get_ref<const std::string&>());
}

json MessageCodec::encodeParams(const ParamList& params) {
    json a = json::array();
    for (const ParamValue& p : params) {
        // Any direction but the two tested goes out as "in", just as the decoder takes an absent
        // or unknown "dir" for Input.
        const char* dir = p.direction == ParamDirection::Output        ? "out"
                          : p.direction == ParamDirection::InputOutput ? "inout"
                                                                       : "in";
        a.push_back(json{{"name", p.name.toStdString()},
                         {"type", WireFieldType::name(p.type).toStdString()},
                         {"dir", dir},
                         {"value", ValueCodec::encode(p.value)}});
    }
    return a;
}

// Null is a valid empty list. The first bad item fails the whole call, and the parameters already
// read are dropped.
MessageCodec::Decoded<ParamList> MessageCodec::decodeParams(const json& j) {
    if (j.is_null())
        return {true, {}, {}};
    if (!j.is_array())
        return failed<ParamList>(QStringLiteral("params no es una lista"));
    ParamList out;
    for (const json& item : j) {
        // The contains() test must come first: operator[] on a const object requires the key to
        // exist.
        if (!item.is_object() || !item.contains("name") || !item["name"].is_string())
            return failed<ParamList>(QStringLiteral("parámetro sin nombre"));
        ParamValue p;
        p.name = textOf(item, "name");
        p.type = WireFieldType::fromName(textOf(item, "type"));
        const QString dir = textOf(item, "dir");
        p.direction = dir == QLatin1String("out")     ? ParamDirection::Output
                      : dir == QLatin1String("inout") ? ParamDirection::InputOutput
                                                      : ParamDirection::Input;
        // An absent value is no fault: {"name":"id"} gives an Input parameter whose value stays as
        // constructed.
        if (item.contains("value")) {
            auto v = ValueCodec::decode(item["value"]);
            if (!v.ok)
                return failed<ParamList>(QStringLiteral("parámetro %1: %2").arg(p.name, v.error));
            p.value = v.value;
        }
        out.push_back(p);
    }
    return {true, out, {}};
}

// decodeFields reads through DeltaCodec::readFields, so member names changed here must change
// there too.
json MessageCodec::encodeFields(const QVector<FieldDef>& fields) {
    json a = json::array();
    for (const FieldDef& f : fields) {
        a.push_back(json{{"name", f.name.toStdString()},
                         {"type", WireFieldType::name(f.type).toStdString()},
                         {"size", f.size},
                         {"required", f.required},
                         {"readOnly", f.readOnly},
                         {"flags", f.providerFlags},
                         {"origin", f.originTable.toStdString()}});
    }
    return a;
}

// The DOM forms below go through the streamed codec, so both read and write one text alike.
namespace {

template <typename T> MessageCodec::Decoded<T> fromRead(DeltaCodec::Read<T>&& r) {
    MessageCodec::Decoded<T> d;
    d.ok = r.ok;
    d.value = std::move(r.value);
    d.error = std::move(r.error);
    return d;
}

} // namespace

MessageCodec::Decoded<QVector<FieldDef>> MessageCodec::decodeFields(const json& j) {
    try {
        // The dumped text is a temporary that dies with this statement, so the result must own its
        // strings.
        return fromRead(DeltaCodec::readFields(j.dump()));
    } catch (const json::exception& e) { // a text that is not UTF-8
        return failed<QVector<FieldDef>>(QString::fromUtf8(e.what()));
    }
}

json MessageCodec::encodeDelta(const Delta& delta) {
    std::string text;
    JsonWriter w(text);
    DeltaCodec::writeDelta(w, delta);
    // Closing the outermost value flushes the writer, so text is complete although w is still
    // alive. A parse error is not caught here and reaches the caller.
    return json::parse(text);
}

MessageCodec::Decoded<Delta> MessageCodec::decodeDelta(const json& j) {
    try {
        // dump() gives object members sorted by name, not in the order writeDelta put them, so the
        // reader cannot count on that order.
        return fromRead(DeltaCodec::readDelta(j.dump()));
    } catch (const json::exception& e) { // a text that is not UTF-8
        return failed<Delta>(QString::fromUtf8(e.what()));
    }
}

json MessageCodec::encodeApplyResult(const ApplyResult& result) {
    std::string text;
    DeltaCodec::writeResult(text, result);
    return json::parse(text);
}

MessageCodec::Decoded<ApplyResult> MessageCodec::decodeApplyResult(const json& j) {
    try {
        return fromRead(DeltaCodec::readResult(j.dump()));
    } catch (const json::exception& e) { // a text that is not UTF-8
        return failed<ApplyResult>(QString::fromUtf8(e.what()));
    }
}

} // namespace platform
