#include "platform/remote/DeltaCodec.h"

#include "platform/remote/JsonCursor.h"
#include "platform/remote/JsonWriter.h"
#include "platform/remote/ValueCodec.h"
#include "platform/remote/WireFieldType.h"
#include "platform/remote/WireInteger.h"

namespace platform {

namespace {

template <typename T> DeltaCodec::Read<T> failed(const QString& why) {
    DeltaCodec::Read<T> r;
    r.error = why;
    return r;
}

const QString& malformed() {
    static const QString text = QStringLiteral("JSON mal formado");
    return text;
}

// False, with the error, once the cursor has met text that is not JSON.
bool intact(const JsonCursor& in, QString& error) {
    if (!in.failed())
        return true;
    error = malformed();
    return false;
}

// False, with the error, when a record's index was not a whole number in range.
bool indexValid(bool badIndex, QString& error) {
    if (badIndex)
        error = QStringLiteral("index no es un entero válido");
    return !badIndex;
}

// The wire names of the field types in UTF-8, read once from FieldType.h's table.
struct TypeNames {
    std::string names[int(FieldType::Blob) + 1];
    TypeNames() {
        for (int t = 0; t <= int(FieldType::Blob); ++t)
            names[t] = WireFieldType::name(FieldType(t)).toStdString();
    }
    static const TypeNames& get() {
        static const TypeNames table;
        return table;
    }
    const std::string& name(FieldType type) const {
        const int t = int(type);
        return names[t >= 0 && t <= int(FieldType::Blob) ? t : 0];
    }
    FieldType type(std::string_view name) const {
        for (int t = 0; t <= int(FieldType::Blob); ++t) {
            if (names[t] == name)
                return FieldType(t);
        }
        return FieldType::Unknown;
    }
};

const char* kindName(UpdateKind kind) {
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

void writeValues(JsonWriter& out, const QVector<QVariant>& values) {
    out.beginArray();
    for (const QVariant& v : values)
        ValueCodec::write(out, v);
    out.endArray();
}

// A string member read as MessageCodec::textOf reads it: any other kind of value counts as empty.
bool optionalText(JsonCursor& in, QString& out) {
    if (in.peek() == JsonCursor::Kind::String)
        return in.text(out);
    out.clear();
    return in.skip();
}

// An integer member through WireInteger; false (with *bad set) for a value that is not one.
template <typename T> bool integerMember(JsonCursor& in, T& out, bool* bad) {
    std::string_view lexeme;
    bool integral = false;
    if (in.peek() != JsonCursor::Kind::Number) {
        *bad = true;
        return in.skip();
    }
    if (!in.number(lexeme, integral))
        return false;
    const auto n = WireInteger::fromText<T>(lexeme);
    if (!n)
        *bad = true;
    else
        out = *n;
    return true;
}

// Reads a fields list into out; the error names what is wrong.
bool readFieldList(JsonCursor& in, QVector<FieldDef>& out, QString& error) {
    if (in.peek() != JsonCursor::Kind::Array) {
        error = QStringLiteral("fields no es una lista");
        return false;
    }
    in.beginArray();
    bool firstItem = true;
    while (in.nextItem(firstItem)) {
        if (in.peek() != JsonCursor::Kind::Object) {
            error = QStringLiteral("campo sin nombre");
            return false;
        }
        in.beginObject();
        FieldDef f;
        bool named = false, badSize = false, badFlags = false, badBool = false;
        qint64 flags = pfDefault;
        bool first = true;
        std::string_view key;
        while (in.nextMember(first, key)) {
            bool ok = true;
            if (key == "name") {
                named = in.peek() == JsonCursor::Kind::String;
                ok = named ? in.text(f.name) : in.skip();
            } else if (key == "type") {
                std::string_view type;
                if (in.peek() == JsonCursor::Kind::String) {
                    ok = in.string(type);
                    f.type = TypeNames::get().type(type);
                } else {
                    ok = in.skip();
                    f.type = FieldType::Unknown;
                }
            } else if (key == "size") {
                ok = integerMember(in, f.size, &badSize);
            } else if (key == "flags") {
                ok = integerMember(in, flags, &badFlags);
            } else if (key == "required" || key == "readOnly") {
                bool& slot = key == "required" ? f.required : f.readOnly;
                if (in.peek() == JsonCursor::Kind::Bool) {
                    ok = in.boolean(slot);
                } else {
                    badBool = true;
                    ok = in.skip();
                }
            } else if (key == "origin") {
                ok = optionalText(in, f.originTable);
            } else {
                ok = in.skip();
            }
            if (!ok) {
                error = malformed();
                return false;
            }
        }
        if (!intact(in, error))
            return false;
        if (!named) {
            error = QStringLiteral("campo sin nombre");
            return false;
        }
        if (badSize || f.size < 0) {
            error = QStringLiteral("campo %1: size no es un entero válido").arg(f.name);
            return false;
        }
        // the four flag bits and nothing more
        if (badFlags || flags < 0 || flags > 0xF) {
            error = QStringLiteral("campo %1: flags no es un entero válido").arg(f.name);
            return false;
        }
        if (badBool) {
            error = QStringLiteral("campo %1: required o readOnly no es un valor lógico").arg(f.name);
            return false;
        }
        f.providerFlags = static_cast<ProviderFlags>(flags);
        out.push_back(std::move(f));
    }
    return intact(in, error);
}

bool readRecord(JsonCursor& in, DeltaRecord& rec, QString& error) {
    if (in.peek() != JsonCursor::Kind::Object) {
        error = QStringLiteral("registro inválido");
        return false;
    }
    in.beginObject();
    QString kind;
    bool first = true;
    std::string_view key;
    while (in.nextMember(first, key)) {
        if (key == "kind") {
            if (!optionalText(in, kind)) {
                error = malformed();
                return false;
            }
        } else if (key == "old" || key == "new") {
            QVector<QVariant>& values = key == "old" ? rec.oldValues : rec.newValues;
            values.clear();
            if (in.peek() == JsonCursor::Kind::Null) {
                (void)in.null();
            } else if (!ValueCodec::readList(in, values, &error)) {
                return false;
            }
        } else if (!in.skip()) {
            error = malformed();
            return false;
        }
    }
    if (!intact(in, error))
        return false;
    if (kind == QLatin1String("insert"))
        rec.kind = UpdateKind::Insert;
    else if (kind == QLatin1String("delete"))
        rec.kind = UpdateKind::Delete;
    else if (kind == QLatin1String("modify"))
        rec.kind = UpdateKind::Modify;
    else {
        error = QStringLiteral("tipo de registro desconocido: ") + kind;
        return false;
    }
    return true;
}

bool readKeyFields(JsonCursor& in, QStringList& out, QString& error) {
    if (in.peek() != JsonCursor::Kind::Array) {
        error = QStringLiteral("keyFields no es una lista");
        return false;
    }
    in.beginArray();
    out.clear();
    bool first = true;
    while (in.nextItem(first)) {
        QString name;
        if (in.peek() != JsonCursor::Kind::String || !in.text(name)) {
            error = QStringLiteral("keyFields inválido");
            return false;
        }
        out.push_back(name);
    }
    return intact(in, error);
}

bool readRecords(JsonCursor& in, QVector<DeltaRecord>& out, QString& error) {
    if (in.peek() != JsonCursor::Kind::Array) {
        error = QStringLiteral("records no es una lista");
        return false;
    }
    in.beginArray();
    out.clear();
    bool first = true;
    while (in.nextItem(first)) {
        DeltaRecord rec;
        if (!readRecord(in, rec, error))
            return false;
        out.push_back(std::move(rec));
    }
    return intact(in, error);
}

} // namespace

void DeltaCodec::writeDelta(JsonWriter& out, const Delta& delta) {
    // an update needs the original values of the key and of the changed columns only: the others
    // travel as unassigned, which keeps a one-field edit of a wide record small
    QVector<bool> isKey(delta.fields.size(), false);
    for (int f = 0; f < delta.fields.size(); ++f) {
        isKey[f] = (delta.fields[f].providerFlags & pfInKey) != 0 ||
                   delta.keyFields.contains(delta.fields[f].name, Qt::CaseInsensitive);
    }
    static const QVariant none;
    out.beginObject();
    out.key("table");
    out.string(delta.tableName);
    out.key("fields");
    out.beginArray();
    for (const FieldDef& f : delta.fields) {
        out.beginObject();
        out.key("name");
        out.string(f.name);
        out.key("type");
        out.string(std::string_view(TypeNames::get().name(f.type)));
        out.key("flags");
        out.integer(f.providerFlags);
        out.endObject();
    }
    out.endArray();
    out.key("keyFields");
    out.beginArray();
    for (const QString& k : delta.keyFields)
        out.string(k);
    out.endArray();
    out.key("records");
    out.beginArray();
    for (const DeltaRecord& r : delta.records) {
        out.beginObject();
        out.key("kind");
        out.string(std::string_view(kindName(r.kind)));
        out.key("old");
        if (r.kind == UpdateKind::Modify) {
            out.beginArray();
            for (int f = 0; f < r.oldValues.size(); ++f) {
                const bool changed = f < r.newValues.size() && r.newValues[f].isValid();
                const bool needed = changed || (f < isKey.size() && isKey[f]);
                ValueCodec::write(out, needed ? r.oldValues[f] : none);
            }
            out.endArray();
        } else {
            writeValues(out, r.oldValues);
        }
        out.key("new");
        writeValues(out, r.newValues);
        out.endObject();
    }
    out.endArray();
    out.endObject();
}

void DeltaCodec::writeRequest(std::string& out, const QString& provider, const QString& commandText,
                              int maxErrors, const Delta& delta) {
    JsonWriter w(out);
    w.beginObject();
    w.key("provider");
    w.string(provider);
    w.key("commandText");
    w.string(commandText);
    w.key("maxErrors");
    w.integer(maxErrors);
    w.key("delta");
    writeDelta(w, delta);
    w.endObject();
}

DeltaCodec::Read<QVector<FieldDef>> DeltaCodec::readFields(std::string_view text) {
    JsonCursor in(text);
    Read<QVector<FieldDef>> r;
    if (!readFieldList(in, r.value, r.error))
        return failed<QVector<FieldDef>>(r.error);
    if (!in.atEnd())
        return failed<QVector<FieldDef>>(malformed());
    r.ok = true;
    return r;
}

DeltaCodec::Read<Delta> DeltaCodec::readDelta(std::string_view text) {
    JsonCursor in(text);
    if (in.peek() != JsonCursor::Kind::Object)
        return failed<Delta>(QStringLiteral("delta no es un objeto"));
    in.beginObject();
    Read<Delta> r;
    bool haveRecords = false;
    bool first = true;
    std::string_view key;
    while (in.nextMember(first, key)) {
        bool ok = true;
        if (key == "table") {
            ok = optionalText(in, r.value.tableName);
        } else if (key == "fields") {
            r.value.fields.clear();
            if (!readFieldList(in, r.value.fields, r.error))
                return failed<Delta>(r.error);
        } else if (key == "keyFields") {
            if (!readKeyFields(in, r.value.keyFields, r.error))
                return failed<Delta>(r.error);
        } else if (key == "records") {
            if (!readRecords(in, r.value.records, r.error))
                return failed<Delta>(r.error);
            haveRecords = true;
        } else {
            ok = in.skip();
        }
        if (!ok)
            return failed<Delta>(malformed());
    }
    if (!in.atEnd())
        return failed<Delta>(malformed());
    if (!haveRecords)
        return failed<Delta>(QStringLiteral("records no es una lista"));
    r.ok = true;
    return r;
}

void DeltaCodec::writeResult(std::string& out, const ApplyResult& result) {
    JsonWriter w(out);
    w.beginObject();
    w.key("errorCount");
    w.integer(result.errorCount);
    w.key("errors");
    w.beginArray();
    for (const ApplyError& e : result.errors) {
        w.beginObject();
        w.key("index");
        w.integer(e.recordIndex);
        w.key("code");
        w.string(e.code);
        w.key("message");
        w.string(e.message);
        w.key("detail");
        w.string(e.detail);
        w.key("current");
        writeValues(w, e.currentValues);
        w.endObject();
    }
    w.endArray();
    w.key("assigned");
    w.beginArray();
    for (const AssignedValues& a : result.assigned) {
        w.beginObject();
        w.key("index");
        w.integer(a.recordIndex);
        w.key("values");
        w.beginObject();
        for (const auto& [name, value] : a.values) {
            w.key(name);
            ValueCodec::write(w, value);
        }
        w.endObject();
        w.endObject();
    }
    w.endArray();
    w.endObject();
}

namespace {

bool readError(JsonCursor& in, ApplyError& e, QString& error) {
    if (in.peek() != JsonCursor::Kind::Object) {
        error = QStringLiteral("error inválido");
        return false;
    }
    in.beginObject();
    bool first = true;
    std::string_view key;
    bool badIndex = false;
    while (in.nextMember(first, key)) {
        bool ok = true;
        if (key == "index")
            ok = integerMember(in, e.recordIndex, &badIndex);
        else if (key == "code")
            ok = optionalText(in, e.code);
        else if (key == "message")
            ok = optionalText(in, e.message);
        else if (key == "detail")
            ok = optionalText(in, e.detail);
        else if (key == "current") {
            e.currentValues.clear();
            if (in.peek() == JsonCursor::Kind::Null)
                ok = in.null();
            else if (!ValueCodec::readList(in, e.currentValues, &error))
                return false;
        } else
            ok = in.skip();
        if (!ok) {
            error = malformed();
            return false;
        }
    }
    return intact(in, error) && indexValid(badIndex, error);
}

bool readAssigned(JsonCursor& in, AssignedValues& a, QString& error) {
    if (in.peek() != JsonCursor::Kind::Object) {
        error = QStringLiteral("valores asignados inválidos");
        return false;
    }
    in.beginObject();
    bool first = true;
    std::string_view key;
    bool badIndex = false;
    while (in.nextMember(first, key)) {
        bool ok = true;
        if (key == "index") {
            ok = integerMember(in, a.recordIndex, &badIndex);
        } else if (key == "values" && in.peek() == JsonCursor::Kind::Object) {
            a.values.clear();
            in.beginObject();
            bool firstValue = true;
            std::string_view name;
            while (in.nextMember(firstValue, name)) {
                const QString field = QString::fromUtf8(name.data(), qsizetype(name.size()));
                ValueCodec::Decoded v = ValueCodec::read(in);
                if (!v.ok) {
                    error = v.error;
                    return false;
                }
                a.values.push_back({field, std::move(v.value)});
            }
            ok = !in.failed();
        } else {
            ok = in.skip();
        }
        if (!ok) {
            error = malformed();
            return false;
        }
    }
    return intact(in, error) && indexValid(badIndex, error);
}

} // namespace

DeltaCodec::Read<ApplyResult> DeltaCodec::readResult(std::string_view text) {
    JsonCursor in(text);
    if (in.peek() != JsonCursor::Kind::Object)
        return failed<ApplyResult>(QStringLiteral("resultado no es un objeto"));
    in.beginObject();
    Read<ApplyResult> r;
    bool badCount = false;
    bool first = true;
    std::string_view key;
    while (in.nextMember(first, key)) {
        bool ok = true;
        if (key == "errorCount") {
            ok = integerMember(in, r.value.errorCount, &badCount);
        } else if ((key == "errors" || key == "assigned") && in.peek() == JsonCursor::Kind::Array) {
            const bool errors = key == "errors";
            if (errors)
                r.value.errors.clear();
            else
                r.value.assigned.clear();
            in.beginArray();
            bool firstItem = true;
            while (in.nextItem(firstItem)) {
                if (errors) {
                    ApplyError e;
                    if (!readError(in, e, r.error))
                        return failed<ApplyResult>(r.error);
                    r.value.errors.push_back(std::move(e));
                } else {
                    AssignedValues a;
                    if (!readAssigned(in, a, r.error))
                        return failed<ApplyResult>(r.error);
                    r.value.assigned.push_back(std::move(a));
                }
            }
            ok = !in.failed();
        } else {
            ok = in.skip(); // a list of another kind reads as none, as an unknown member
        }
        if (!ok)
            return failed<ApplyResult>(malformed());
    }
    if (!in.atEnd())
        return failed<ApplyResult>(malformed());
    if (badCount)
        return failed<ApplyResult>(QStringLiteral("errorCount no es un entero válido"));
    r.ok = true;
    return r;
}

} // namespace platform
