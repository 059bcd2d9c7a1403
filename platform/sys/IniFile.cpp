/*
 * Reads and edits an ini file while keeping the lines it does not change. load() turns the file
 * into sections of lines, each holding its raw text beside the parsed key and value; save() joins
 * the raw texts again, so an edit must update raw to reach the disk. No parsed content is kept
 * between calls: readers load and search, writers load, change and save. Nothing locks the file
 * between a writer's load and its save.
 */
#include "platform/sys/IniFile.h"

#include "platform/sys/SuiteFolder.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

namespace platform {

namespace {

QString decode(const QByteArray& bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    // hasError() means something only after the conversion, which the assignment to a QString has
    // forced. A lone byte E9 before a plain letter, for instance, is an error in UTF-8 and leads
    // to the fallback.
    if (!utf8.hasError())
        return text;
    QStringDecoder ansi("windows-1252");
    // The codec may be absent from a Qt build. Latin-1 agrees with it except for bytes 80 to 9F.
    if (ansi.isValid())
        return ansi.decode(bytes);
    return QString::fromLatin1(bytes);
}

// Accepts "31", "$1F" and "0x1F" as 31. On failure, which includes empty text and values beyond
// int, *out keeps its old value.
bool parseInteger(const QString& text, int* out) {
    QString t = text.trimmed();
    bool ok = false;
    int value = 0;
    if (t.startsWith(QLatin1Char('$')))
        value = t.mid(1).toInt(&ok, 16);
    else if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        value = t.mid(2).toInt(&ok, 16);
    else
        value = t.toInt(&ok, 10);
    if (ok)
        *out = value;
    return ok;
}

} // namespace

IniFile::IniFile(QString fileName) : fileName_(std::move(fileName)) {}

IniFile::Content IniFile::load() const {
    Content content;
    // A headerless section always comes first. It takes the lines before the first header, and it
    // makes sections.last() below valid for every line.
    content.sections.append(Section{});
    QFile file(fileName_);
    if (!file.open(QIODevice::ReadOnly))
        return content;
    QString text = decode(file.readAll());
    // A byte order mark left in place would hide a '[' at the start of the first line, and that
    // section would not be recognised.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    if (text.contains(QLatin1String("\r\n")))
        content.lineEnd = QStringLiteral("\r\n");
    content.endsWithLineEnd = text.isEmpty() || text.endsWith(QLatin1Char('\n'));
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    QStringList lines = text.split(QLatin1Char('\n'));
    // Splitting "a\nb\n" gives "a", "b" and an empty piece that is no line of the file. It is
    // dropped here, and save() puts the final line end back; an empty file ends up with no lines.
    if (content.endsWithLineEnd && !lines.isEmpty())
        lines.removeLast();
    for (const QString& raw : std::as_const(lines)) {
        const QString t = raw.trimmed();
        if (t.startsWith(QLatin1Char('[')) && t.contains(QLatin1Char(']'))) {
            Section s;
            // For "[Main] ; note" the name is "Main", while the header keeps the whole line for
            // saving.
            s.name = t.mid(1, t.indexOf(QLatin1Char(']')) - 1).trimmed();
            s.hasHeader = true;
            s.header = raw;
            content.sections.append(s);
            continue;
        }
        Line line{raw, {}, {}};
        const int eq = raw.indexOf(QLatin1Char('='));
        // Blank lines, ';' comments and lines without a key before '=' keep an empty key, which is
        // how the other methods tell them from key lines. For "a=b=c" the key is "a" and the value
        // "b=c".
        if (!t.isEmpty() && !t.startsWith(QLatin1Char(';')) && eq > 0) {
            line.key = raw.left(eq).trimmed();
            line.value = raw.mid(eq + 1).trimmed();
        }
        content.sections.last().lines.append(line);
    }
    return content;
}

SysResult IniFile::save(const Content& content) const {
    QStringList out;
    for (const Section& s : content.sections) {
        if (s.hasHeader)
            out.append(s.header);
        for (const Line& l : s.lines)
            out.append(l.raw);
    }
    QString text = out.join(content.lineEnd);
    if (content.endsWithLineEnd && !out.isEmpty())
        text += content.lineEnd;
    const QString folder = QFileInfo(fileName_).absolutePath();
    if (!SuiteFolder::ensureFolder(folder))
        return SysResult::failure(QStringLiteral("cannot create folder %1").arg(folder));
    // QSaveFile writes to a temporary file and replaces the target only in commit(), so a failed
    // save leaves the old file as it was. An earlier write error also makes commit() fail.
    QSaveFile file(fileName_);
    if (!file.open(QIODevice::WriteOnly))
        return SysResult::failure(file.errorString());
    file.write(text.toUtf8());
    if (!file.commit())
        return SysResult::failure(file.errorString());
    return SysResult::success();
}

const IniFile::Section* IniFile::findSection(const Content& content, const QString& name) {
    for (const Section& s : content.sections) {
        // The header test keeps an empty name from matching the lines before the first header. Of
        // several sections with one name, the first is found.
        if (s.hasHeader && s.name.compare(name.trimmed(), Qt::CaseInsensitive) == 0)
            return &s;
    }
    return nullptr;
}

IniFile::Section* IniFile::findSection(Content& content, const QString& name) {
    // as_const selects the const overload; without it this function would call itself forever.
    // Casting const away is sound because the caller's content is not const.
    return const_cast<Section*>(findSection(std::as_const(content), name));
}

const IniFile::Line* IniFile::findKey(const Section& section, const QString& ident) {
    const QString key = ident.trimmed();
    for (const Line& l : section.lines) {
        if (!l.key.isEmpty() && l.key.compare(key, Qt::CaseInsensitive) == 0)
            return &l;
    }
    return nullptr;
}

QString IniFile::ReadString(const QString& section, const QString& ident, const QString& def) const {
    // The content needs a name here because the section and line pointers point into it.
    const Content content = load();
    const Section* s = findSection(content, section);
    if (!s)
        return def;
    const Line* l = findKey(*s, ident);
    // A key that is present with nothing after '=' gives an empty string, not def.
    return l ? l->value : def;
}

int IniFile::ReadInteger(const QString& section, const QString& ident, int def) const {
    int value = def;
    // A missing key reads as empty text, which does not parse, so it takes the same way to def as
    // a value that is no number.
    if (!parseInteger(ReadString(section, ident), &value))
        return def;
    return value;
}

bool IniFile::ReadBool(const QString& section, const QString& ident, bool def) const {
    return ReadInteger(section, ident, def ? 1 : 0) != 0;
}

QStringList IniFile::ReadSection(const QString& section) const {
    QStringList keys;
    for (const auto& pair : readSectionPairs(section))
        keys.append(pair.first);
    return keys;
}

QStringList IniFile::ReadSections() const {
    QStringList names;
    for (const Section& s : load().sections) {
        if (s.hasHeader)
            names.append(s.name);
    }
    return names;
}

QStringList IniFile::ReadSectionValues(const QString& section) const {
    QStringList lines;
    for (const auto& pair : readSectionPairs(section))
        lines.append(pair.first + QLatin1Char('=') + pair.second);
    return lines;
}

QList<QPair<QString, QString>> IniFile::readSectionPairs(const QString& section) const {
    QList<QPair<QString, QString>> pairs;
    const Content content = load();
    const Section* s = findSection(content, section);
    if (!s)
        return pairs;
    for (const Line& l : s->lines) {
        if (!l.key.isEmpty())
            pairs.append({l.key, l.value});
    }
    return pairs;
}

bool IniFile::SectionExists(const QString& section) const {
    // The pointer refers to a temporary that ends with this statement, so it may only be compared,
    // not kept.
    return findSection(load(), section) != nullptr;
}

bool IniFile::ValueExists(const QString& section, const QString& ident) const {
    const Content content = load();
    const Section* s = findSection(content, section);
    return s && findKey(*s, ident);
}

SysResult IniFile::WriteString(const QString& section, const QString& ident, const QString& value) {
    const QString key = ident.trimmed();
    const QString name = section.trimmed();
    // These checks refuse names that load() would read back differently: a section name ends at
    // the first ']', a key ends at the first '=', and a leading ';' marks a comment.
    if (name.isEmpty() || name.contains(QLatin1Char(']')))
        return SysResult::failure(QStringLiteral("invalid section name"));
    if (key.isEmpty() || key.contains(QLatin1Char('=')) || key.startsWith(QLatin1Char('[')) ||
        key.startsWith(QLatin1Char(';')))
        return SysResult::failure(QStringLiteral("invalid key name"));
    if (value.contains(QLatin1Char('\n')) || value.contains(QLatin1Char('\r')) ||
        key.contains(QLatin1Char('\n')) || key.contains(QLatin1Char('\r')) ||
        name.contains(QLatin1Char('\n')) || name.contains(QLatin1Char('\r')))
        return SysResult::failure(QStringLiteral("a line break cannot be written into an ini file"));

    Content content = load();
    Section* s = findSection(content, name);
    if (!s) {
        Section added;
        added.name = name;
        added.hasHeader = true;
        added.header = QLatin1Char('[') + name + QLatin1Char(']');
        content.sections.append(added);
        // The pointer must refer to the copy inside the list, since changes to the local object
        // would not be saved.
        s = &content.sections.last();
    }
    const QString trimmedValue = value.trimmed();
    for (Line& l : s->lines) {
        if (!l.key.isEmpty() && l.key.compare(key, Qt::CaseInsensitive) == 0) {
            // The key keeps its spelling from the file, but blanks around it go: writing "blue" to
            // "Color = red" gives "Color=blue". Only the first of several equal keys changes, the
            // same one findKey() returns.
            l.raw = l.key + QLatin1Char('=') + value;
            l.value = trimmedValue;
            return save(content);
        }
    }
    // After the section's last non-blank line, so blank lines separating sections stay in place.
    qsizetype at = s->lines.size();
    // With the lines "a=1", "b=2" and a blank one, the index goes from 3 to 2 and the new key
    // lands before the blank. In a section without lines it stays 0, directly below the header.
    while (at > 0 && s->lines.at(at - 1).raw.trimmed().isEmpty())
        --at;
    s->lines.insert(at, Line{key + QLatin1Char('=') + value, key, trimmedValue});
    return save(content);
}

SysResult IniFile::WriteInteger(const QString& section, const QString& ident, int value) {
    return WriteString(section, ident, QString::number(value));
}

SysResult IniFile::WriteBool(const QString& section, const QString& ident, bool value) {
    return WriteString(section, ident, value ? QStringLiteral("1") : QStringLiteral("0"));
}

SysResult IniFile::DeleteKey(const QString& section, const QString& ident) {
    Content content = load();
    Section* s = findSection(content, section);
    if (!s)
        return SysResult::success();
    const QString key = ident.trimmed();
    const auto before = s->lines.size();
    // Every line with this key goes, not just the first; otherwise a duplicate further down would
    // become the value that is read.
    s->lines.removeIf(
        [&](const Line& l) { return !l.key.isEmpty() && l.key.compare(key, Qt::CaseInsensitive) == 0; });
    // When nothing was removed the file is not rewritten, and a missing file is not created.
    if (s->lines.size() == before)
        return SysResult::success();
    return save(content);
}

SysResult IniFile::EraseSection(const QString& section) {
    Content content = load();
    const auto before = content.sections.size();
    const QString name = section.trimmed();
    // All sections of that name are removed together with their comments. The header test protects
    // the lines before the first header, whose section name is empty.
    content.sections.removeIf(
        [&](const Section& s) { return s.hasHeader && s.name.compare(name, Qt::CaseInsensitive) == 0; });
    if (content.sections.size() == before)
        return SysResult::success();
    return save(content);
}

} // namespace platform
