// Checks of a statement text a client sends for the server to run (EjecutarSQL).
//
// Rules of use: call singleStatement() first (it also drops one trailing ';'), then operation() to
// learn what it does. Quoted text ('...', "...") and comments are skipped when looking for ';'.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace appserver {

class ClientStatement {
public:
    //! The statement without surrounding blanks and one trailing ';', or nullopt when the text
    //! holds more than one statement (a ';' outside quotes before the end) or is empty.
    static std::optional<QString> singleStatement(const QString& sql);
    //! The first keyword in upper case ("SELECT", "UPDATE", ...), comments and blanks skipped.
    static QString operation(const QString& sql);
    //! A DELETE written without FROM ("DELETE NM_INCAP WHERE ...", as the group delete builds it)
    //! gets its FROM, which both engines require; any other text is answered unchanged.
    static QString withDeleteFrom(const QString& sql);
    //! Every table name of the form XX_XXXXX the text names, in upper case.
    static QStringList tablesNamed(const QString& sql);
};

} // namespace appserver
