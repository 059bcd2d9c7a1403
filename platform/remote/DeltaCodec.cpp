#include "platform/remote/DeltaCodec.h"

#include "platform/remote/JsonCursor.h"
#include "platform/remote/JsonWriter.h"
#include "platform/remote/ValueCodec.h"
#include "platform/remote/WireFieldType.h"
#include "platform/remote/WireInteger.h"

#include <QHash>
#include <QVarLengthArray>

#include <algorithm>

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

// A string member read as MessageCodec::textOf reads it: any other kind of value counts as empty.
// A name (of a table) is read through JsonCursor::name().
bool optionalText(JsonCursor& in, QString& out, bool isName = false) {
    if (in.peek() == JsonCursor::Kind::String)
        return isName ? in.name(out) : in.text(out);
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
    out.reserve(8); // a one-field edit sends its keys and that field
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
                ok = named ? in.name(f.name) : in.skip();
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

// fields: how many fields the delta has read so far, the likely length of each list of values
// (room for at most 64 is made ahead: a list is only as long as the text it is read from).
bool readRecord(JsonCursor& in, DeltaRecord& rec, qsizetype fields, QString& error) {
    if (in.peek() != JsonCursor::Kind::Object) {
        error = QStringLiteral("registro inválido");
        return false;
    }
    in.beginObject();
    std::string kind; // a short name: no allocation
    bool first = true;
    std::string_view key;
    while (in.nextMember(first, key)) {
        if (key == "kind") {
            // a string member as optionalText reads it: any other kind of value counts as empty
            std::string_view text;
            const bool ok = in.peek() == JsonCursor::Kind::String ? in.string(text) : in.skip();
            if (!ok) {
                error = malformed();
                return false;
            }
            kind = text;
        } else if (key == "old" || key == "new") {
            QVector<QVariant>& values = key == "old" ? rec.oldValues : rec.newValues;
            values.clear();
            values.reserve(std::min<qsizetype>(fields, 64));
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
    if (kind == "insert")
        rec.kind = UpdateKind::Insert;
    else if (kind == "delete")
        rec.kind = UpdateKind::Delete;
    else if (kind == "modify")
        rec.kind = UpdateKind::Modify;
    else {
        error = QStringLiteral("tipo de registro desconocido: ") +
                QString::fromUtf8(kind.data(), qsizetype(kind.size()));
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
        if (in.peek() != JsonCursor::Kind::String || !in.name(name)) {
            error = QStringLiteral("keyFields inválido");
            return false;
        }
        out.push_back(name);
    }
    return intact(in, error);
}

bool readRecords(JsonCursor& in, QVector<DeltaRecord>& out, qsizetype fields, QString& error) {
    if (in.peek() != JsonCursor::Kind::Array) {
        error = QStringLiteral("records no es una lista");
        return false;
    }
    in.beginArray();
    out.clear();
    bool first = true;
    while (in.nextItem(first)) {
        DeltaRecord rec;
        if (!readRecord(in, rec, fields, error))
            return false;
        out.push_back(std::move(rec));
    }
    return intact(in, error);
}

// QString::compare(..., Qt::CaseInsensitive) == 0, with ASCII names compared in place: a delta's
// every field is compared with each key name. Case folding maps one UTF-16 unit to one, so names
// of different lengths differ, and two ASCII units that differ folded tell the names apart.
bool sameNameIgnoringCase(const QString& a, const QString& b) {
    if (a.size() != b.size())
        return false;
    const QChar* x = a.constData();
    const QChar* y = b.constData();
    for (qsizetype i = 0; i < a.size(); ++i) {
        const char16_t p = x[i].unicode(), q = y[i].unicode();
        if (p == q)
            continue;
        if (p >= 0x80 || q >= 0x80)
            return a.compare(b, Qt::CaseInsensitive) == 0;
        auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; };
        if (lower(p) != lower(q))
            return false;
    }
    return true;
}

} // namespace

void DeltaCodec::writeDelta(JsonWriter& out, const Delta& delta) {
    // Only the fields some record needs travel: a one-field edit of a wide record sends its keys and
    // that field, not every definition and an unassigned value for each of the others. The server
    // maps fields to its columns by name, so any subset reads as well as the whole.
    const int count = int(delta.fields.size());
    auto carries = [](const QVector<QVariant>& values, int f) {
        return f < values.size() && values[f].isValid();
    };
    QVarLengthArray<bool, 64> isKey(count, false);
    QVarLengthArray<int, 64> sent; // the fields that travel, in the delta's order
    for (int f = 0; f < count; ++f)
        isKey[f] = (delta.fields[f].providerFlags & pfInKey) != 0;
    for (const QString& key : delta.keyFields) {
        for (int f = 0; f < count; ++f) {
            if (!isKey[f] && sameNameIgnoringCase(delta.fields[f].name, key))
                isKey[f] = true;
        }
    }
    for (int f = 0; f < count; ++f) {
        bool needed = isKey[f];
        for (int r = 0; r < delta.records.size() && !needed; ++r) {
            const DeltaRecord& rec = delta.records[r];
            // a modify's changed values and an insert's values are its new ones; a delete carries originals
            needed = carries(rec.kind == UpdateKind::Delete ? rec.oldValues : rec.newValues, f);
        }
        if (needed)
            sent.push_back(f);
    }
    static const QVariant none;
    // one value per field sent, or nothing for a record without that list (an insert's originals)
    auto writeSent = [&](const QVector<QVariant>& values, auto&& wanted) {
        out.beginArray();
        if (!values.isEmpty()) {
            for (int f : sent)
                ValueCodec::write(out, f < values.size() && wanted(f) ? values[f] : none);
        }
        out.endArray();
    };
    out.beginObject();
    out.key("table");
    out.string(delta.tableName);
    out.key("fields");
    out.beginArray();
    for (int f : sent) {
        const FieldDef& def = delta.fields[f];
        out.beginObject();
        out.key("name");
        out.string(def.name);
        out.key("type");
        out.stringAsIs(TypeNames::get().name(def.type));
        out.key("flags");
        out.integer(def.providerFlags);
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
        out.stringAsIs(kindName(r.kind));
        out.key("old");
        // an update needs the originals of its keys and of the columns it changes only
        if (r.kind == UpdateKind::Modify)
            writeSent(r.oldValues, [&](int f) { return isKey[f] || carries(r.newValues, f); });
        else
            writeSent(r.oldValues, [](int) { return true; });
        out.key("new");
        writeSent(r.newValues, [](int) { return true; });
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

namespace {

// Reads a delta object through its closing brace; haveRecords tells whether it held a records list.
bool readDeltaObject(JsonCursor& in, Delta& out, bool& haveRecords, QString& error) {
    if (in.peek() != JsonCursor::Kind::Object) {
        error = QStringLiteral("delta no es un objeto");
        return false;
    }
    in.beginObject();
    haveRecords = false;
    bool first = true;
    std::string_view key;
    while (in.nextMember(first, key)) {
        bool ok = true;
        if (key == "table") {
            ok = optionalText(in, out.tableName, true);
        } else if (key == "fields") {
            out.fields.clear();
            if (!readFieldList(in, out.fields, error))
                return false;
        } else if (key == "keyFields") {
            if (!readKeyFields(in, out.keyFields, error))
                return false;
        } else if (key == "records") {
            if (!readRecords(in, out.records, out.fields.size(), error))
                return false;
            haveRecords = true;
        } else {
            ok = in.skip();
        }
        if (!ok) {
            error = malformed();
            return false;
        }
    }
    return intact(in, error);
}

using Member = DeltaCodec::Member;

// A text member of a request: Valid with its text; a null is Absent where nullIsAbsent, any other
// kind Wrong. False only for a text that is not JSON. A name (of a provider) is read through
// JsonCursor::name().
bool textMember(JsonCursor& in, bool nullIsAbsent, Member& state, QString& out, bool isName = false) {
    const JsonCursor::Kind kind = in.peek();
    out.clear();
    if (kind == JsonCursor::Kind::String) {
        state = Member::Valid;
        return isName ? in.name(out) : in.text(out);
    }
    state = kind == JsonCursor::Kind::Null && nullIsAbsent ? Member::Absent : Member::Wrong;
    return in.skip();
}

// An integer member of a request in the range of int (WireInteger: no float, not even 3.0).
bool intMember(JsonCursor& in, Member& state, int& out) {
    if (in.peek() != JsonCursor::Kind::Number) {
        state = Member::Wrong;
        return in.skip();
    }
    std::string_view lexeme;
    bool integral = false;
    if (!in.number(lexeme, integral))
        return false;
    const auto n = WireInteger::fromText<int>(lexeme);
    state = n ? Member::Valid : Member::Wrong;
    if (n)
        out = *n;
    return true;
}

// The members of an apply request read in one pass over the body. False when the body is not
// sound or its delta is not one: the member-by-member reading then tells what is wrong.
bool readRequestInOnePass(std::string_view body, DeltaCodec::ApplyRequest& r) {
    JsonCursor in(body);
    if (!in.beginObject())
        return false;
    bool first = true;
    std::string_view key;
    while (in.nextMember(first, key)) {
        bool ok = true;
        if (key == "provider") {
            ok = textMember(in, false, r.provider, r.providerName, true);
        } else if (key == "commandText") {
            ok = textMember(in, true, r.commandText, r.commandTextValue);
        } else if (key == "maxErrors") {
            ok = intMember(in, r.maxErrors, r.maxErrorsValue);
        } else if (key == "delta") {
            Delta delta;
            bool haveRecords = false;
            QString error;
            if (!readDeltaObject(in, delta, haveRecords, error) || !haveRecords)
                return false;
            r.delta = Member::Valid;
            r.deltaValue = std::move(delta);
        } else {
            ok = in.skip();
        }
        if (!ok)
            return false;
    }
    return in.atEnd();
}

} // namespace

DeltaCodec::Read<Delta> DeltaCodec::readDelta(std::string_view text) {
    JsonCursor in(text);
    Read<Delta> r;
    bool haveRecords = false;
    if (!readDeltaObject(in, r.value, haveRecords, r.error))
        return failed<Delta>(r.error);
    if (!in.atEnd())
        return failed<Delta>(malformed());
    if (!haveRecords)
        return failed<Delta>(QStringLiteral("records no es una lista"));
    r.ok = true;
    return r;
}

DeltaCodec::Read<DeltaCodec::ApplyRequest> DeltaCodec::readRequest(std::string_view body) {
    Read<ApplyRequest> r;
    if (readRequestInOnePass(body, r.value)) {
        r.ok = true;
        return r;
    }
    // A request that will be refused: read again member by member, as its own text each, so that
    // a body that is not JSON is told apart from a member that is not what it should be, and a
    // member after a bad delta is still read (the last of a repeated name counts).
    std::vector<std::pair<std::string, std::string_view>> members;
    if (!JsonCursor::objectMembers(body, members))
        return failed<ApplyRequest>(malformed());
    r.value = ApplyRequest();
    ApplyRequest& out = r.value;
    for (const auto& [name, text] : members) {
        JsonCursor in(text);
        if (name == "provider") {
            (void)textMember(in, false, out.provider, out.providerName);
        } else if (name == "commandText") {
            (void)textMember(in, true, out.commandText, out.commandTextValue);
        } else if (name == "maxErrors") {
            (void)intMember(in, out.maxErrors, out.maxErrorsValue);
        } else if (name == "delta") {
            Read<Delta> delta = readDelta(text);
            out.delta = delta.ok ? Member::Valid : Member::Wrong;
            out.deltaValue = std::move(delta.value);
            out.deltaError = delta.error;
        }
    }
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
        w.beginObject();
        for (const auto& [column, value] : e.currentRow) {
            w.key(column);
            ValueCodec::write(w, value);
        }
        w.endObject();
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

// Reads an object of {name: tagged value} into out (in the text's order). False with the error for
// a value that is not one; false with no error for a text that is not an object.
bool readNamedValues(JsonCursor& in, QVector<QPair<QString, QVariant>>& out, QString& error) {
    out.clear();
    if (in.peek() != JsonCursor::Kind::Object)
        return false;
    in.beginObject();
    bool first = true;
    std::string_view name;
    while (in.nextMember(first, name)) {
        QString column = JsonCursor::sharedName(name);
        ValueCodec::Decoded v = ValueCodec::read(in);
        if (!v.ok) {
            error = v.error;
            return false;
        }
        out.push_back({std::move(column), std::move(v.value)});
    }
    if (in.failed()) {
        error = malformed();
        return false;
    }
    return true;
}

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
            e.currentRow.clear();
            if (in.peek() == JsonCursor::Kind::Null) {
                ok = in.null();
            } else if (!readNamedValues(in, e.currentRow, error)) {
                if (error.isEmpty())
                    error = QStringLiteral("current no es un objeto");
                return false;
            }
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
            if (!readNamedValues(in, a.values, error))
                return false;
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

void DeltaCodec::mapCurrentRows(ApplyResult& result, const QVector<FieldDef>& fields) {
    for (ApplyError& e : result.errors) {
        e.currentValues.clear();
        if (e.currentRow.isEmpty())
            continue; // the row is gone
        // lower-case column name -> index in currentRow
        QHash<QString, int> byName;
        byName.reserve(e.currentRow.size());
        for (int i = 0; i < e.currentRow.size(); ++i)
            byName.insert(e.currentRow[i].first.toLower(), i);
        e.currentValues.resize(fields.size()); // a field that is no column stays unassigned
        for (int f = 0; f < fields.size(); ++f) {
            const auto it = byName.constFind(fields[f].name.toLower());
            if (it != byName.constEnd())
                e.currentValues[f] = e.currentRow[*it].second;
        }
    }
}

} // namespace platform
