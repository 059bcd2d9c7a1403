// The call log of the stand-in host libraries: each call writes one line "<library>: <call>(<args>)".
//
// Rules of use: lines go to stderr and, when the environment variable XOQ_STUB_LOG names a file, are
// appended to it (tests read it back). Never pass a password: log hiddenText() in its place.
#pragma once

#include <QFile>
#include <QString>
#include <QStringList>

#include <cstdio>

namespace stubs {

//! A wide text of a call as UTF-8 ("" for a null pointer).
inline QString text(const char16_t* value) {
    return value == nullptr ? QString() : QString::fromUtf16(value);
}
//! A plain text of a call.
inline QString text(const char* value) {
    return value == nullptr ? QString() : QString::fromUtf8(value);
}
//! What is logged in place of a secret.
inline QString hiddenText(const char16_t* value) {
    return value == nullptr || *value == 0 ? QString() : QStringLiteral("***");
}

//! Writes one call line.
inline void logCall(const char* library, const char* call, const QStringList& arguments = {}) {
    const QByteArray line =
        QStringLiteral("%1: %2(%3)\n")
            .arg(QLatin1String(library), QLatin1String(call), arguments.join(QStringLiteral(", ")))
            .toUtf8();
    std::fputs(line.constData(), stderr);
    const QByteArray path = qgetenv("XOQ_STUB_LOG");
    if (path.isEmpty())
        return;
    QFile file(QString::fromLocal8Bit(path));
    if (file.open(QIODevice::Append | QIODevice::WriteOnly))
        file.write(line);
}

} // namespace stubs
