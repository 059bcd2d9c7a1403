#include "platform/remote/MessageCodec.h"

#include "platform/remote/ValueCodec.h"
#include "platform/remote/WireFieldType.h"
#include "platform/remote/WireInteger.h"

namespace platform {

using nlohmann::json;

namespace {

template <typename T> MessageCodec::Decoded<T> failed(const QString& why) {
    MessageCodec::Decoded<T> d;
    d.error = why;
    return d;
}

bool decodeValues(const json& j, QVector<QVariant>& out, QString& error) {
    if (j.is_null())
        return true;
    const auto d = ValueCodec::decodeList(j);
    if (!d.ok) {
        error = d.error;
        return false;
    }
    const QVariantList list = d.value.toList();
    out = QVector<QVariant>(list.begin(), list.end());
    return true;
}

json encodeValues(const QVector<QVariant>& values) {
    json a = json::array();
    for (const QVariant& v : values)
        a.push_back(ValueCodec::encode(v));
    return a;
}

} // namespace

QString MessageCodec::textOf(const json& object, const char* key) {
    if (!object.is_object())
        return {};
    const auto it = object.find(key);
    if (it == object.end() || !it->is_string())
        return {};
    return QString::fromStdString(it->get_ref<const std::string&>());
}

const char* MessageCodec::kindName(UpdateKind kind) {
    switch (kind) {
    case UpdateKind::Insert:
        return "insert";
    case UpdateKind::Delete:
        return "delete";
    case UpdateKind::Modify:
        break;
    }
    return "modify";
}

json MessageCodec::encodeParams(const ParamList& params) {
    json a = json::array();
    for (const ParamValue& p : params) {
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

MessageCodec::Decoded<ParamList> MessageCodec::decodeParams(const json& j) {
    if (j.is_null())
        return {true, {}, {}};
    if (!j.is_array())
        return failed<ParamList>(QStringLiteral("params no es una lista"));
    ParamList out;
    for (const json& item : j) {
        if (!item.is_object() || !item.contains("name") || !item["name"].is_string())
            return failed<ParamList>(QStringLiteral("parámetro sin nombre"));
        ParamValue p;
        p.name = textOf(item, "name");
        p.type = WireFieldType::fromName(textOf(item, "type"));
        const QString dir = textOf(item, "dir");
        p.direction = dir == QLatin1String("out")     ? ParamDirection::Output
                      : dir == QLatin1String("inout") ? ParamDirection::InputOutput
                                                      : ParamDirection::Input;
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

MessageCodec::Decoded<QVector<FieldDef>> MessageCodec::decodeFields(const json& j) {
    if (!j.is_array())
        return failed<QVector<FieldDef>>(QStringLiteral("fields no es una lista"));
    QVector<FieldDef> out;
    for (const json& item : j) {
        if (!item.is_object() || !item.contains("name") || !item["name"].is_string())
            return failed<QVector<FieldDef>>(QStringLiteral("campo sin nombre"));
        FieldDef f;
        f.name = textOf(item, "name");
        f.type = WireFieldType::fromName(textOf(item, "type"));
        const auto size = WireInteger::member<int>(item, "size", 0);
        if (!size || *size < 0)
            return failed<QVector<FieldDef>>(
                QStringLiteral("campo %1: size no es un entero válido").arg(f.name));
        f.size = *size;
        f.required = item.value("required", false);
        f.readOnly = item.value("readOnly", false);
        // the four flag bits and nothing more
        const auto flags = WireInteger::member<qint64>(item, "flags", qint64(pfDefault));
        if (!flags || *flags < 0 || *flags > 0xF)
            return failed<QVector<FieldDef>>(
                QStringLiteral("campo %1: flags no es un entero válido").arg(f.name));
        f.providerFlags = static_cast<ProviderFlags>(*flags);
        f.originTable = textOf(item, "origin");
        out.push_back(f);
    }
    return {true, out, {}};
}

json MessageCodec::encodeDelta(const Delta& delta) {
    // an update needs the original values of the key and of the changed columns only: the others
    // travel as unassigned, which keeps a one-field edit of a wide record small
    QVector<bool> isKey(delta.fields.size(), false);
    for (int f = 0; f < delta.fields.size(); ++f) {
        isKey[f] = (delta.fields[f].providerFlags & pfInKey) != 0 ||
                   delta.keyFields.contains(delta.fields[f].name, Qt::CaseInsensitive);
    }
    json records = json::array();
    for (const DeltaRecord& r : delta.records) {
        QVector<QVariant> old = r.oldValues;
        if (r.kind == UpdateKind::Modify) {
            for (int f = 0; f < old.size(); ++f) {
                const bool changed = f < r.newValues.size() && r.newValues[f].isValid();
                if (!changed && !(f < isKey.size() && isKey[f]))
                    old[f] = QVariant();
            }
        }
        records.push_back(
            json{{"kind", kindName(r.kind)}, {"old", encodeValues(old)}, {"new", encodeValues(r.newValues)}});
    }
    json keys = json::array();
    for (const QString& k : delta.keyFields)
        keys.push_back(k.toStdString());
    json fields = json::array();
    for (const FieldDef& f : delta.fields) {
        fields.push_back(json{{"name", f.name.toStdString()},
                              {"type", WireFieldType::name(f.type).toStdString()},
                              {"flags", f.providerFlags}});
    }
    return json{{"table", delta.tableName.toStdString()},
                {"fields", fields},
                {"keyFields", keys},
                {"records", records}};
}

MessageCodec::Decoded<Delta> MessageCodec::decodeDelta(const json& j) {
    try {
        if (!j.is_object())
            return failed<Delta>(QStringLiteral("delta no es un objeto"));
        Delta d;
        d.tableName = textOf(j, "table");
        if (j.contains("fields")) {
            auto f = decodeFields(j["fields"]);
            if (!f.ok)
                return failed<Delta>(f.error);
            d.fields = f.value;
        }
        if (j.contains("keyFields")) {
            if (!j["keyFields"].is_array())
                return failed<Delta>(QStringLiteral("keyFields no es una lista"));
            for (const json& k : j["keyFields"]) {
                if (!k.is_string())
                    return failed<Delta>(QStringLiteral("keyFields inválido"));
                d.keyFields.push_back(QString::fromStdString(k.get<std::string>()));
            }
        }
        if (!j.contains("records") || !j["records"].is_array())
            return failed<Delta>(QStringLiteral("records no es una lista"));
        for (const json& r : j["records"]) {
            if (!r.is_object())
                return failed<Delta>(QStringLiteral("registro inválido"));
            DeltaRecord rec;
            const QString kind = textOf(r, "kind");
            if (kind == QLatin1String("insert"))
                rec.kind = UpdateKind::Insert;
            else if (kind == QLatin1String("delete"))
                rec.kind = UpdateKind::Delete;
            else if (kind == QLatin1String("modify"))
                rec.kind = UpdateKind::Modify;
            else
                return failed<Delta>(QStringLiteral("tipo de registro desconocido: ") + kind);
            QString error;
            if (r.contains("old") && !decodeValues(r["old"], rec.oldValues, error))
                return failed<Delta>(error);
            if (r.contains("new") && !decodeValues(r["new"], rec.newValues, error))
                return failed<Delta>(error);
            d.records.push_back(rec);
        }
        return {true, d, {}};
    } catch (const json::exception& e) {
        return failed<Delta>(QString::fromUtf8(e.what()));
    }
}

json MessageCodec::encodeApplyResult(const ApplyResult& result) {
    json errors = json::array();
    for (const ApplyError& e : result.errors) {
        errors.push_back(json{{"index", e.recordIndex},
                              {"code", e.code.toStdString()},
                              {"message", e.message.toStdString()},
                              {"detail", e.detail.toStdString()},
                              {"current", encodeValues(e.currentValues)}});
    }
    json assigned = json::array();
    for (const AssignedValues& a : result.assigned) {
        json values = json::object();
        for (const auto& [name, value] : a.values)
            values[name.toStdString()] = ValueCodec::encode(value);
        assigned.push_back(json{{"index", a.recordIndex}, {"values", values}});
    }
    return json{{"errorCount", result.errorCount}, {"errors", errors}, {"assigned", assigned}};
}

MessageCodec::Decoded<ApplyResult> MessageCodec::decodeApplyResult(const json& j) {
    try {
        if (!j.is_object())
            return failed<ApplyResult>(QStringLiteral("resultado no es un objeto"));
        ApplyResult r;
        const auto errorCount = WireInteger::member<int>(j, "errorCount", 0);
        if (!errorCount)
            return failed<ApplyResult>(QStringLiteral("errorCount no es un entero válido"));
        r.errorCount = *errorCount;
        static const json none = json::array();
        static const json noValues = json::object();
        const auto errorsIt = j.find("errors");
        const json& errors = errorsIt != j.end() && errorsIt->is_array() ? *errorsIt : none;
        const auto assignedIt = j.find("assigned");
        const json& assignedList = assignedIt != j.end() && assignedIt->is_array() ? *assignedIt : none;
        for (const json& e : errors) {
            ApplyError err;
            const auto index = WireInteger::member<int>(e, "index", -1);
            if (!index)
                return failed<ApplyResult>(QStringLiteral("index no es un entero válido"));
            err.recordIndex = *index;
            err.code = textOf(e, "code");
            err.message = textOf(e, "message");
            err.detail = textOf(e, "detail");
            QString error;
            if (e.contains("current") && !decodeValues(e["current"], err.currentValues, error))
                return failed<ApplyResult>(error);
            r.errors.push_back(err);
        }
        for (const json& a : assignedList) {
            AssignedValues av;
            const auto index = WireInteger::member<int>(a, "index", -1);
            if (!index)
                return failed<ApplyResult>(QStringLiteral("index no es un entero válido"));
            av.recordIndex = *index;
            const auto valuesIt = a.find("values");
            const json& values = valuesIt != a.end() && valuesIt->is_object() ? *valuesIt : noValues;
            for (const auto& [name, value] : values.items()) {
                auto v = ValueCodec::decode(value);
                if (!v.ok)
                    return failed<ApplyResult>(v.error);
                av.values.push_back({QString::fromStdString(name), v.value});
            }
            r.assigned.push_back(av);
        }
        return {true, r, {}};
    } catch (const json::exception& e) {
        return failed<ApplyResult>(QString::fromUtf8(e.what()));
    }
}

} // namespace platform
