/*
 * Keeps each saved query as one ini file in the owner's folder, with no state held in memory
 * between calls. Names from the caller pass isSafeName() before a path built from them is read,
 * written or deleted. save() writes through a temporary file, load() answers for a given list of
 * columns and may repair stored values on the way, and read() returns the sections as they stand.
 */
#include "controls/qbeform/SavedQueries.h"

#include "controls/qbeform/ExampleCondition.h"

#include "platform/sys/IniFile.h"
#include "platform/sys/SuiteFolder.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace controls {

namespace {

const QString kSql = QStringLiteral("SQL");
const QString kOrder = QStringLiteral("ORDER");

QString pathOf(const QString& owner, const QString& name) {
    return SavedQueries::folder(owner) + u'/' + name + QStringLiteral(".vqb");
}

// A run of breaks becomes one blank, because a value in an ini file has to stay on a single line:
// "a\r\nb" gives "a b".
QString oneLine(const QString& text) {
    static const QRegularExpression breaks(QStringLiteral("[\\r\\n]+"));
    return QString(text).replace(breaks, QStringLiteral(" "));
}

} // namespace

QString SavedQueries::folder(const QString& owner) {
    return platform::SuiteFolder::queriesFolder() + u'/' + owner;
}

QStringList SavedQueries::list(const QString& owner) {
    QDir dir(folder(owner));
    if (owner.isEmpty() || !isSafeName(owner) || !dir.exists())
        return {};
    QStringList names;
    for (const QString& file : dir.entryList({QStringLiteral("*.vqb")}, QDir::Files, QDir::Name)) {
        if (names.size() == 255)
            break;
        // Drops the four characters of ".vqb", so the entry can be passed back as a name to
        // load(), remove() or rename().
        names.append(file.left(file.size() - 4));
    }
    return names;
}

QString SavedQueries::nameFor(int number) {
    // Three is a minimum width, not a limit: 7 gives "SQL007" and 1000 gives "SQL1000".
    return QStringLiteral("SQL") + QStringLiteral("%1").arg(number, 3, 10, QLatin1Char('0'));
}

bool SavedQueries::isSafeName(const QString& name) {
    const QString trimmed = name.trimmed();
    return !trimmed.isEmpty() && trimmed != QLatin1String(".") && trimmed != QLatin1String("..") &&
           !trimmed.contains(u'/') && !trimmed.contains(u'\\') && !trimmed.contains(QChar(0));
}

QString SavedQueries::nextName(const QString& owner) {
    // The number after the highest on disk: numbers freed by deletions are never reused, so a new
    // query never lands in an older one's file.
    static const QRegularExpression numbered(QStringLiteral("^SQL([0-9]+)$"),
                                             QRegularExpression::CaseInsensitiveOption);
    int highest = 0;
    QDir dir(folder(owner));
    if (isSafeName(owner) && dir.exists()) {
        for (const QString& file : dir.entryList({QStringLiteral("*.vqb")}, QDir::Files)) {
            // Renamed queries that no longer match the pattern are ignored. With SQL002 and SQL007
            // on disk the highest is 7 and the new name SQL008. A number too large for int
            // converts to 0 and does not count.
            const QRegularExpressionMatch match = numbered.match(file.left(file.size() - 4));
            if (match.hasMatch())
                highest = std::max(highest, match.captured(1).toInt());
        }
    }
    return nameFor(highest + 1);
}

bool SavedQueries::save(const QString& owner, const QString& name,
                        const QList<QPair<QString, QString>>& expressions, const QStringList& sortItems) {
    if (!isSafeName(owner) || !isSafeName(name) || !platform::SuiteFolder::ensureFolder(folder(owner)))
        return false;
    // The whole file is written beside the old one and then put in its place: no key of an earlier
    // save survives, and a failure leaves the old file as it was.
    const QString target = pathOf(owner, name);
    const QString temporary = target + QStringLiteral(".tmp");
    QFile::remove(temporary);
    bool written = true;
    {
        platform::IniFile ini(temporary);
        for (const auto& [column, text] : expressions) {
            // A column name holding "=" or "[" would be read back as a different key or as a
            // section header, so such a row is skipped without failing the save.
            if (text.isEmpty() || column.isEmpty() || column.contains(u'=') || column.contains(u'['))
                continue;
            written = written && static_cast<bool>(ini.WriteString(kSql, column, oneLine(text.trimmed())));
        }
        // The list position is the key, which keeps the sort priority in the file; the loop stops
        // at the first failed write.
        for (int i = 0; i < sortItems.size() && written; ++i)
            written = static_cast<bool>(ini.WriteString(kOrder, QString::number(i), oneLine(sortItems[i])));
        if (written && !QFile::exists(temporary)) {
            // Nothing to keep: an empty file still names the query.
            QFile empty(temporary);
            written = empty.open(QIODevice::WriteOnly);
        }
    }
    std::error_code error;
    // The rename replaces an existing target in one step; the error_code overload reports failure
    // without throwing, so the temporary file can be removed below.
    if (written)
        std::filesystem::rename(QFile::encodeName(temporary).toStdString(),
                                QFile::encodeName(target).toStdString(), error);
    if (!written || error) {
        QFile::remove(temporary);
        return false;
    }
    return true;
}

// Returns one expression per requested column, in the same order, so the caller can match them to
// grid rows by index. A refused name returns no expressions at all.
SavedQueries::Loaded SavedQueries::load(const QString& owner, const QString& name,
                                        const QList<Column>& columns, const QString& dateFormat,
                                        QChar dateSeparator) {
    Loaded loaded;
    if (!isSafeName(owner) || !isSafeName(name))
        return loaded;
    platform::IniFile ini(pathOf(owner, name));
    const bool exists = QFile::exists(ini.fileName());
    for (const Column& column : columns) {
        if (exists && column.type == QLatin1String("D")) {
            const QString stored = ini.ReadString(kSql, column.name);
            // A mask saved under another format is replaced by the current one. With separator
            // "/", a stored "dd/mm/yyyy" becomes "yyyy/mm/dd" when that is the format now, so the
            // form recognises it as a placeholder again.
            if (ExampleCondition::isUnfilledDateMask(stored, dateSeparator) &&
                stored.trimmed() != dateFormat.trimmed())
                (void)ini.WriteString(kSql, column.name, dateFormat.trimmed());
        }
        QString value = ini.ReadString(kSql, column.name);
        if (value.contains(u'\r') || value.contains(u'\n')) {
            value = oneLine(value);
            (void)ini.WriteString(kSql, column.name, value);
        }
        loaded.expressions.append(value);
    }
    // Only the values matter here; the keys are the positions save() numbered.
    for (const auto& pair : ini.readSectionPairs(kOrder))
        loaded.sortItems.append(pair.second);
    return loaded;
}

std::optional<SavedQueries::Stored> SavedQueries::read(const QString& owner, const QString& name) {
    if (!isSafeName(owner) || !isSafeName(name) || !QFile::exists(pathOf(owner, name)))
        return std::nullopt;
    platform::IniFile ini(pathOf(owner, name));
    Stored stored;
    stored.expressions = ini.readSectionPairs(kSql).mid(0, 255);
    for (const auto& pair : ini.readSectionPairs(kOrder))
        stored.sortItems.append(pair.second);
    return stored;
}

bool SavedQueries::remove(const QString& owner, const QString& name) {
    if (!isSafeName(owner) || !isSafeName(name))
        return false;
    return QFile::remove(pathOf(owner, name));
}

bool SavedQueries::rename(const QString& owner, const QString& oldName, const QString& newName) {
    if (!isSafeName(owner) || !isSafeName(oldName) || !isSafeName(newName))
        return false;
    // QFile::rename does not overwrite, so a new name that is already taken returns false and both
    // files stay.
    return QFile::rename(pathOf(owner, oldName), pathOf(owner, newName.trimmed()));
}

} // namespace controls
