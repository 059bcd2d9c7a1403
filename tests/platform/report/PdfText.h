// Test helpers for printed reports: the text of a PDF file (pdftotext from poppler-utils), a PNG of
// its first page (pdftoppm) and the folder where test runs leave their artefacts.
#pragma once

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace reporttest {

//! The text of a PDF file in physical layout ("pdftotext -layout"); empty when it cannot be read.
inline QString pdfText(const QString& path) {
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

//! The number of pages of a PDF file (form feeds of pdftotext's output).
inline int pdfPageCount(const QString& text) {
    return int(text.count(QLatin1Char('\f')));
}

//! The folder for artefacts of test runs: $PTOLVEX_ARTIFACTS, or the build folder (created when missing).
inline QString artifactsDir(const QString& buildDir) {
    QString dir = qEnvironmentVariable("PTOLVEX_ARTIFACTS");
    if (dir.isEmpty())
        dir = buildDir;
    QDir().mkpath(dir);
    return dir;
}

//! Renders the first page of pdfPath as pngBase + ".png" at 80 dpi; true when the file exists.
inline bool firstPageToPng(const QString& pdfPath, const QString& pngBase) {
    QProcess process;
    process.start(QStringLiteral("pdftoppm"),
                  {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("80"), QStringLiteral("-f"),
                   QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"),
                   QStringLiteral("-singlefile"), pdfPath, pngBase});
    return process.waitForFinished(60000) && process.exitCode() == 0 &&
           QFileInfo::exists(pngBase + QStringLiteral(".png"));
}

//! The lines of text that contain part.
inline QStringList linesWith(const QString& text, const QString& part) {
    QStringList found;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        if (line.contains(part))
            found << line.simplified();
    }
    return found;
}

} // namespace reporttest
