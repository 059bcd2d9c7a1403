/*
 * Opens URLs, local files and programs, and reports each outcome as a SysResult. Two replaceable
 * function slots sit in front of the real work: openUrl() and openFile() build a QUrl for the
 * opener slot, startProgram() uses the starter slot, and an empty slot means the real
 * implementation. Without a GUI application the real opener itself goes through the starter slot,
 * so a replaced starter also receives the "xdg-open" call.
 */
#include "platform/sys/DesktopOpener.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>

namespace platform {

namespace {

SysResult realStart(const QString& program, const QStringList& arguments) {
    if (program.trimmed().isEmpty())
        return SysResult::failure(QStringLiteral("no program to start"));
    if (!QProcess::startDetached(program, arguments))
        return SysResult::failure(QStringLiteral("cannot start %1").arg(program));
    return SysResult::success();
}

// The function-local static is built on first use, and the reference lets the setters assign to
// the slot itself.
DesktopOpener::ProgramStarter& starter() {
    static DesktopOpener::ProgramStarter s;
    return s;
}

SysResult start(const QString& program, const QStringList& arguments) {
    return starter() ? starter()(program, arguments) : realStart(program, arguments);
}

SysResult realOpen(const QUrl& url) {
    // The cast gives null both for a console application and when no application object exists.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        if (QDesktopServices::openUrl(url))
            return SysResult::success();
        return SysResult::failure(QStringLiteral("the desktop could not open %1").arg(url.toString()));
    }
    return start(QStringLiteral("xdg-open"), {url.toString(QUrl::FullyEncoded)});
}

DesktopOpener::Opener& opener() {
    static DesktopOpener::Opener o;
    return o;
}

} // namespace

SysResult DesktopOpener::openUrl(const QString& url) {
    const QUrl parsed = QUrl::fromUserInput(url.trimmed());
    if (url.trimmed().isEmpty() || !parsed.isValid())
        return SysResult::failure(QStringLiteral("not a valid URL: %1").arg(url));
    return opener() ? opener()(parsed) : realOpen(parsed);
}

SysResult DesktopOpener::openFile(const QString& path) {
    const QFileInfo info(path);
    if (path.trimmed().isEmpty() || !info.exists())
        return SysResult::failure(QStringLiteral("no such file: %1").arg(path));
    // The path is made absolute because the program that opens it may have another working
    // directory.
    const QUrl url = QUrl::fromLocalFile(info.absoluteFilePath());
    return opener() ? opener()(url) : realOpen(url);
}

SysResult DesktopOpener::startProgram(const QString& program, const QStringList& arguments) {
    return start(program, arguments);
}

void DesktopOpener::setOpener(Opener o) {
    opener() = std::move(o);
}
void DesktopOpener::setProgramStarter(ProgramStarter s) {
    starter() = std::move(s);
}

void DesktopOpener::reset() {
    opener() = nullptr;
    starter() = nullptr;
}

} // namespace platform
