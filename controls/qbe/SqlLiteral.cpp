/*
 * Turns typed text into SQL literals and holds the engine name that decides how dates are written.
 * That name is one process-wide value, so a change reaches every later reader. Input that does not
 * read as a number or a date comes back as an empty optional, which leaves the error message to
 * the caller. A typed date passes through parseDate() first and then date().
 */
#include "controls/qbe/SqlLiteral.h"

#include "controls/datebutton/SessionDateFormat.h"

#include "platform/sql/SqlQuote.h"

#include <QRegularExpression>

namespace controls {

namespace {
QString& sessionEngine() {
    static QString name;
    return name;
}
} // namespace

QString SqlLiteral::sessionEngineName() {
    return sessionEngine();
}

void SqlLiteral::setSessionEngineName(const QString& motor) {
    sessionEngine() = motor.trimmed();
}

SqlEngine SqlLiteral::engineFromName(const QString& motor) {
    const QString name = motor.trimmed().toUpper();
    if (name == QLatin1String("SQLITE"))
        return SqlEngine::SQLite;
    if (name == QLatin1String("PG"))
        return SqlEngine::PostgreSQL;
    return SqlEngine::Generic;
}

QString SqlLiteral::quoted(const QString& text) {
    return platform::sqlQuoted(text);
}

std::optional<QString> SqlLiteral::number(const QString& text) {
    static const QRegularExpression plainNumber(QStringLiteral("^[+-]?[0-9]+(\\.[0-9]+)?$"));
    const QString trimmed = text.trimmed();
    if (!plainNumber.match(trimmed).hasMatch())
        return std::nullopt;
    // SQL gets no plus sign: "+5" becomes "5", while "-5" stays. Forms such as ".5", "2." and
    // "1,5" were already refused by the pattern.
    return trimmed.startsWith(u'+') ? trimmed.mid(1) : trimmed;
}

QString SqlLiteral::date(const QDate& date, SqlEngine engine) {
    const QString iso = date.toString(QStringLiteral("yyyy-MM-dd"));
    return quoted(engine == SqlEngine::SQLite ? iso + QStringLiteral(" 00:00:00") : iso);
}

QString SqlLiteral::qtDateFormat(const QString& sessionFormat) {
    return SessionDateFormat::qtPattern(sessionFormat);
}

std::optional<QDate> SqlLiteral::parseDate(const QString& text, const QString& sessionFormat) {
    const QString trimmed = text.trimmed();
    // The order decides ambiguous texts: the session format wins, and the other two are tried only
    // when it fails.
    for (const QString& format :
         {qtDateFormat(sessionFormat), QStringLiteral("yyyy-MM-dd"), QStringLiteral("dd/MM/yyyy")}) {
        const QDate date = QDate::fromString(trimmed, format);
        if (date.isValid())
            return date;
    }
    return std::nullopt;
}

bool SqlLiteral::isColumnName(const QString& text) {
    // The pattern allows one dot at most, so "A.NRO_CONT" passes and "A.B.C" does not.
    static const QRegularExpression column(
        QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*(\\.[A-Za-z_][A-Za-z0-9_]*)?$"));
    return column.match(text).hasMatch();
}

} // namespace controls
