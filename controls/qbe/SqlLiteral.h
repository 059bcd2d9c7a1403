// The literals the query-by-example texts write into a statement: quoted text, numbers and dates as
// the database engine of the session stores them.
//
// Rules of use: this is the one quoting helper of the query-by-example texts (the button, the form and
// the master form's saved filters); user text enters a statement only through quoted(), a number only
// after number() accepted it, a date only through date(). The engine is the name the server's log-in
// answers ("SQLITE", "PG"); any other name writes ISO dates.
#pragma once

#include <QDate>
#include <QString>

#include <optional>

namespace controls {

//! The database engine the texts are written for.
enum class SqlEngine { Generic, SQLite, PostgreSQL };

class SqlLiteral {
public:
    SqlLiteral() = delete;

    //! The session's engine name as the log-in answered it (empty before the log-in).
    static QString sessionEngineName();
    //! Sets the session's engine name (the master form's log-in).
    static void setSessionEngineName(const QString& motor);
    //! The engine named by the log-in answer ("SQLITE", "PG"; anything else Generic).
    static SqlEngine engineFromName(const QString& motor);
    //! text in single quotes with every single quote doubled: O'NEIL -> 'O''NEIL' (platform::sqlQuoted).
    static QString quoted(const QString& text);
    //! The number as written in SQL ("3", "-5", "2.5"), or nothing when text is not a plain number.
    static std::optional<QString> number(const QString& text);
    //! The date as a quoted literal that compares with the engine's stored dates: SQLite keeps
    //! "yyyy-MM-dd 00:00:00" text, PostgreSQL reads 'yyyy-MM-dd' as a date.
    static QString date(const QDate& date, SqlEngine engine);
    //! The Qt pattern of a session date format written with the suite's letters ("dd/mm/yyyy" ->
    //! "dd/MM/yyyy"); empty gives "dd/MM/yyyy".
    static QString qtDateFormat(const QString& sessionFormat);
    //! The date text reads as in the session format, ISO (yyyy-MM-dd) or dd/MM/yyyy; nothing otherwise.
    static std::optional<QDate> parseDate(const QString& text, const QString& sessionFormat);
    //! True for a column name as the texts write it: NAME or ALIAS.NAME (letters, digits, "_").
    static bool isColumnName(const QString& text);
};

} // namespace controls
