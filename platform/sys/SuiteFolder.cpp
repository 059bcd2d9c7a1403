/*
 * Computes where the suite's folders lie and translates Windows paths into them. Every path starts
 * from root(), which reads the environment anew on each call, so results must not be mixed across
 * a change of that variable. mapWindowsPath() lets suiteComponents() strip the prefix, then walks
 * the remaining components, asking matchEntry() for the spelling found on disk. Only
 * ensureFolder() changes the disk.
 */
#include "platform/sys/SuiteFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

namespace platform {

namespace {

QString child(const QString& name) {
    return SuiteFolder::root() + QLatin1Char('/') + name;
}

// The path's components after "c:\Velmor", or nullopt-like false when it is not a suite path.
bool suiteComponents(const QString& windowsPath, QStringList* rest) {
    QString p = windowsPath.trimmed();
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // The closing group demands a separator or the end of the text, so c:\Velmor2 is not taken for
    // a suite path. Repeated separators are accepted.
    static const QRegularExpression prefix(QStringLiteral("^[cC]:/+velmor(/+|$)"),
                                           QRegularExpression::CaseInsensitiveOption);
    const auto m = prefix.match(p);
    if (!m.hasMatch())
        return false;
    if (rest)
        *rest = p.mid(m.capturedLength()).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    return true;
}

// The existing entry of folder matching name case-insensitively, or name itself.
QString matchEntry(const QString& folder, const QString& name) {
    const QDir dir(folder);
    // An entry with exactly this spelling wins over others that differ only in case.
    if (!dir.exists() || QFileInfo::exists(dir.filePath(name)))
        return name;
    const QStringList entries = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return entry;
    }
    return name;
}

} // namespace

QString SuiteFolder::root() {
    const QString env = qEnvironmentVariable("VELMOR_HOME").trimmed();
    QString path = env.isEmpty() ? QDir::homePath() + QStringLiteral("/.velmor") : env;
    // A relative VELMOR_HOME is resolved against the current folder. cleanPath() drops a trailing
    // slash, so that child() can add its own.
    path = QDir::cleanPath(QDir(path).absolutePath());
    return path;
}

QString SuiteFolder::libraryFolder() {
    return child(QStringLiteral("lib"));
}
QString SuiteFolder::queriesFolder() {
    return child(QStringLiteral("Consultas"));
}
QString SuiteFolder::versionFolder() {
    return child(QStringLiteral("Version"));
}
QString SuiteFolder::registryFolder() {
    return child(QStringLiteral("registry"));
}
QString SuiteFolder::localFolder() {
    return child(QStringLiteral("vdblocal"));
}
QString SuiteFolder::helpFolder() {
    return child(QStringLiteral("Ayuda"));
}

bool SuiteFolder::isSuitePath(const QString& windowsPath) {
    return suiteComponents(windowsPath, nullptr);
}

QString SuiteFolder::mapWindowsPath(const QString& windowsPath) {
    QStringList rest;
    if (!suiteComponents(windowsPath, &rest)) {
        QString p = windowsPath;
        p.replace(QLatin1Char('\\'), QLatin1Char('/'));
        return p;
    }
    QString path = root();
    for (const QString& component : std::as_const(rest)) {
        if (component == QLatin1String("."))
            continue;
        // For c:\Velmor\a\..\..\b the first step back returns to the root, the second does
        // nothing, and the result is b below the root.
        if (component == QLatin1String("..")) {
            // Never climb above the suite root.
            if (path != root())
                path = QFileInfo(path).path();
            continue;
        }
        // Matching needs the real spelling of the parent, hence the walk from the top. Below a
        // component that does not exist yet, the rest keeps the spelling given.
        path += QLatin1Char('/') + matchEntry(path, component);
    }
    return path;
}

bool SuiteFolder::ensureFolder(const QString& path) {
    if (path.isEmpty())
        return false;
    return QDir().mkpath(path);
}

} // namespace platform
