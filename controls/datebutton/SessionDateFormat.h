// The process's short date format: the pattern, in the suite's letters ("dd/mm/yyyy"), in which dates
// are shown and typed (the log-in answers it; the query-by-example button may replace it).
//
// Rules of use: one value per process, on the UI thread. Qt's pattern of it comes from qtPattern();
// texts are read and written with the Spanish (Colombia) locale.
#pragma once

#include <QDate>
#include <QString>

namespace controls {

class SessionDateFormat {
public:
    SessionDateFormat() = delete;

    //! The format in the suite's letters; empty when none was set.
    static QString get();
    //! Sets the format (trimmed).
    static void set(const QString& format);
    //! Qt's pattern of a format in the suite's letters ("dd/mm/yyyy" -> "dd/MM/yyyy"); an empty format
    //! gives "dd/MM/yyyy".
    static QString qtPattern(const QString& format);
    //! The date as text in the process's format (dd/MM/yyyy when none is set).
    static QString toText(const QDate& date);
    //! The text read as a date in the process's format; an invalid date when it does not read.
    static QDate fromText(const QString& text);
};

} // namespace controls
