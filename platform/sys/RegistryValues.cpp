/*
 * Keeps the typed values of one registry key as tagged text in a settings file. The constructor
 * only computes paths, the file and the chain of folders above it, and leaves the key invalid when
 * the path is refused. Reads go through rawValue(), which checks the file but changes nothing on
 * disk; the typed readers then test and strip the tag. Writes go through writeRaw(), which runs
 * prepare() to create or restrict the folders before the file is opened. No values are held
 * between calls.
 */
#include "platform/sys/RegistryValues.h"

#include "platform/sys/IniFile.h"
#include "platform/sys/SuiteFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

const QString kSection = QStringLiteral("values");
// The tag carries the type: the number 5 is stored as dword:5 and the string 5 as sz:5, so each
// typed reader can refuse the other's values.
const QString kStringTag = QStringLiteral("sz:");
const QString kIntegerTag = QStringLiteral("dword:");

// Line breaks are escaped because a value takes one line of the file. Doubling each backslash
// keeps the result reversible: a backslash followed by n in the input is stored with two
// backslashes and does not come back as a line break.
QString escape(const QString& value) {
    QString out;
    out.reserve(value.size());
    for (const QChar c : value) {
        if (c == QLatin1Char('\\'))
            out += QLatin1String("\\\\");
        else if (c == QLatin1Char('\n'))
            out += QLatin1String("\\n");
        else if (c == QLatin1Char('\r'))
            out += QLatin1String("\\r");
        else
            out += c;
    }
    // The settings file trims blanks at the end of a value: keep trailing blanks as "\s".
    qsizetype blanks = 0;
    // The size test ends the loop for a value of blanks only. For "ab" followed by two blanks,
    // blanks becomes 2 and the result is ab\s\s.
    while (blanks < out.size() && out.at(out.size() - 1 - blanks) == QLatin1Char(' '))
        ++blanks;
    if (blanks > 0) {
        out.chop(blanks);
        out += QString(QStringLiteral("\\s")).repeated(blanks);
    }
    return out;
}

QString unescape(const QString& value) {
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        // A backslash with nothing after it escapes nothing and is kept.
        if (c != QLatin1Char('\\') || i + 1 == value.size()) {
            out += c;
            continue;
        }
        const QChar n = value.at(++i);
        // The last case gives the character itself, which turns a doubled backslash back into one.
        out += n == QLatin1Char('n')   ? QChar(QLatin1Char('\n'))
               : n == QLatin1Char('r') ? QChar(QLatin1Char('\r'))
               : n == QLatin1Char('s') ? QChar(QLatin1Char(' '))
                                       : n;
    }
    return out;
}

bool validName(const QString& name) {
    // An equals sign, a line break, or a leading bracket or semicolon would be taken for file
    // syntax instead of a name. The leading character is tested after trimming, since writeRaw()
    // stores the name trimmed.
    return !name.trimmed().isEmpty() && !name.contains(QLatin1Char('=')) &&
           !name.contains(QLatin1Char('\n')) && !name.contains(QLatin1Char('\r')) &&
           !name.trimmed().startsWith(QLatin1Char('[')) && !name.trimmed().startsWith(QLatin1Char(';'));
}

// Creates the folder 0700 or tightens an existing one; refuses one owned by another user.
SysResult secureFolder(const QString& path) {
    QFileInfo info(path);
    if (!info.exists()) {
        // mkdir() also fails when another process made the folder first; if it exists by now, the
        // checks below decide.
        if (::mkdir(QFile::encodeName(path).constData(), 0700) != 0 && !QFileInfo::exists(path))
            return SysResult::failure(QStringLiteral("cannot create %1").arg(path));
        // QFileInfo caches what it has read, so without this the new folder would still count as
        // missing.
        info.refresh();
    }
    // isDir() follows a link to its target, so a link needs its own test.
    if (!info.isDir() || info.isSymLink())
        return SysResult::failure(QStringLiteral("%1 is not a folder").arg(path));
    if (info.ownerId() != ::getuid())
        return SysResult::failure(QStringLiteral("%1 belongs to another user").arg(path));
    if (::chmod(QFile::encodeName(path).constData(), 0700) != 0)
        return SysResult::failure(QStringLiteral("cannot restrict %1").arg(path));
    return SysResult::success();
}

} // namespace

RegistryValues::RegistryValues(const QString& keyPath) {
    QString p = keyPath;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QStringList parts = p.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return;
    QStringList components;
    for (const QString& part : parts) {
        const QString c = part.trimmed().toUpper();
        // One bad component refuses the whole path. The split already skipped doubled separators,
        // but a component of blanks only ends here.
        if (c.isEmpty() || c == QLatin1String(".") || c == QLatin1String("..") || c.contains(QChar(0)))
            return;
        components.append(c);
    }
    QString folder = SuiteFolder::registryFolder();
    folders_.append(SuiteFolder::root());
    folders_.append(folder);
    // The last component names the file, not a folder. For \a\b the list is the root, registry and
    // registry/A, and the file is registry/A/B.reg.
    for (qsizetype i = 0; i + 1 < components.size(); ++i) {
        folder += QLatin1Char('/') + components.at(i);
        folders_.append(folder);
    }
    file_ = folder + QLatin1Char('/') + components.last() + QStringLiteral(".reg");
    // Set last, so every early return above leaves the key invalid, with no file and no folders.
    valid_ = true;
}

SysResult RegistryValues::prepare() const {
    if (!valid_)
        return SysResult::failure(QStringLiteral("invalid registry key"));
    // The suite root itself is only created, never tightened: it holds the user's other files too.
    if (!QFileInfo::exists(folders_.first()) && !QDir().mkpath(folders_.first()))
        return SysResult::failure(QStringLiteral("cannot create %1").arg(folders_.first()));
    // Parents come first because secureFolder() creates one level at a time.
    for (qsizetype i = 1; i < folders_.size(); ++i) {
        const SysResult r = secureFolder(folders_.at(i));
        if (!r)
            return r;
    }
    // A missing file is no failure here: writeRaw() creates it after this call.
    const QFileInfo info(file_);
    if (info.exists()) {
        if (info.isSymLink() || info.ownerId() != ::getuid())
            return SysResult::failure(QStringLiteral("%1 belongs to another user").arg(file_));
        if (::chmod(QFile::encodeName(file_).constData(), 0600) != 0)
            return SysResult::failure(QStringLiteral("cannot restrict %1").arg(file_));
    }
    return SysResult::success();
}

bool RegistryValues::KeyExists() const {
    return valid_ && QFileInfo::exists(file_);
}

// An invalid key, a missing file and a file that is a link or has another owner all look like a
// missing value to the caller.
std::optional<QString> RegistryValues::rawValue(const QString& name) const {
    if (!valid_ || !validName(name) || !QFileInfo::exists(file_))
        return std::nullopt;
    const QFileInfo info(file_);
    if (info.isSymLink() || info.ownerId() != ::getuid())
        return std::nullopt;
    const IniFile ini(file_);
    if (!ini.ValueExists(kSection, name))
        return std::nullopt;
    return ini.ReadString(kSection, name);
}

bool RegistryValues::ValueExists(const QString& name) const {
    return rawValue(name).has_value();
}

std::optional<QString> RegistryValues::ReadString(const QString& name) const {
    const auto raw = rawValue(name);
    if (!raw || !raw->startsWith(kStringTag))
        return std::nullopt;
    return unescape(raw->mid(kStringTag.size()));
}

std::optional<int> RegistryValues::ReadInteger(const QString& name) const {
    const auto raw = rawValue(name);
    if (!raw || !raw->startsWith(kIntegerTag))
        return std::nullopt;
    bool ok = false;
    // toInt() also fails beyond the int range: dword:5000000000 gives nullopt.
    const int value = raw->mid(kIntegerTag.size()).toInt(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

SysResult RegistryValues::writeRaw(const QString& name, const QString& raw) {
    // Tested before prepare(), so a refused name creates no folders.
    if (!validName(name))
        return SysResult::failure(QStringLiteral("invalid value name"));
    const SysResult ready = prepare();
    if (!ready)
        return ready;
    if (!QFileInfo::exists(file_)) {
        // Create the file with its final mode before anything is written into it.
        const int fd = ::open(QFile::encodeName(file_).constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        // O_EXCL makes open() fail when another process created the file in the meantime; the
        // write then goes on with that file.
        if (fd < 0 && !QFileInfo::exists(file_))
            return SysResult::failure(QStringLiteral("cannot create %1").arg(file_));
        if (fd >= 0)
            ::close(fd);
    }
    IniFile ini(file_);
    const SysResult written = ini.WriteString(kSection, name.trimmed(), raw);
    if (!written)
        return written;
    // The replacement file of an atomic save gets the mode of the old one; make sure anyway.
    ::chmod(QFile::encodeName(file_).constData(), 0600);
    return SysResult::success();
}

SysResult RegistryValues::WriteString(const QString& name, const QString& value) {
    return writeRaw(name, kStringTag + escape(value));
}

SysResult RegistryValues::WriteInteger(const QString& name, int value) {
    return writeRaw(name, kIntegerTag + QString::number(value));
}

SysResult RegistryValues::DeleteValue(const QString& name) {
    // KeyExists() is false for two reasons and valid_ tells them apart. With no file there is
    // nothing to delete, and no folder is created for it.
    if (!KeyExists())
        return valid_ ? SysResult::success() : SysResult::failure(QStringLiteral("invalid registry key"));
    const SysResult ready = prepare();
    if (!ready)
        return ready;
    IniFile ini(file_);
    return ini.DeleteKey(kSection, name);
}

QStringList RegistryValues::valueNames() const {
    if (!KeyExists())
        return {};
    return IniFile(file_).ReadSection(kSection);
}

} // namespace platform
