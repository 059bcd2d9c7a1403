/*
 * Keeps one date pattern for the whole process and converts dates to text and back with it. Both
 * conversions translate the stored pattern at each call, so a newly set format applies at once.
 */
#include "controls/datebutton/SessionDateFormat.h"

#include <QLocale>

namespace controls {

namespace {
QString& processFormat() {
    static QString format;
    return format;
}
} // namespace

QString SessionDateFormat::get() {
    return processFormat();
}

void SessionDateFormat::set(const QString& format) {
    processFormat() = format.trimmed();
}

QString SessionDateFormat::qtPattern(const QString& format) {
    const QString trimmed = format.trimmed();
    if (trimmed.isEmpty())
        return QStringLiteral("dd/MM/yyyy");
    QString qt;
    for (QChar c : trimmed) {
        // In Qt's patterns a lower-case m means minutes, so both cases become the month letter.
        if (c == u'm' || c == u'M')
            qt += u'M';
        else if (c == u'D')
            qt += u'd';
        else if (c == u'Y')
            qt += u'y';
        else
            qt += c;
    }
    return qt;
}

QString SessionDateFormat::toText(const QDate& date) {
    return QLocale(QLocale::Spanish, QLocale::Colombia).toString(date, qtPattern(get()));
}

QDate SessionDateFormat::fromText(const QString& text) {
    return QLocale(QLocale::Spanish, QLocale::Colombia).toDate(text.trimmed(), qtPattern(get()));
}

} // namespace controls
