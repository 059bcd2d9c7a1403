// SQL text literals: the one place where a value becomes a quoted literal of a statement text.
//
// Rules of use: statements carry values as bound parameters; use this only where a value must be part
// of a text that another program or the query-by-example feature runs. Both engines read '' inside a
// standard string as one quote.
#pragma once

#include <QString>

namespace platform {

//! The text between single quotes, every single quote inside doubled.
inline QString quotedLiteral(QString text)
{
    text.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + text + QLatin1Char('\'');
}

} // namespace platform
