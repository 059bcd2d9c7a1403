// Builds the condition and sort text of the query-by-example form from the expressions typed per field.
//
// Rules of use: fill the entries' lStValoCampo with the raw texts typed, give the options (table
// prefix, the placeholder shown in empty date rows, the date separator, the engine and date format of
// the session) and the sort items ("NAME - ASC" / "NAME - DESC"), and call build(). Each field gives
// one parenthesised term (ExamplePredicate): numbers only in numeric fields, dates only in date
// fields, texts quoted. A field whose text cannot be read gives no term and an error for the user;
// the caller must not run a condition built with errors.
#pragma once

#include "controls/qbe/SqlLiteral.h"
#include "controls/qbe/TArCampos.h"

#include <QString>
#include <QStringList>

namespace controls {

class ExampleCondition {
public:
    //! What the condition is built against.
    struct Options {
        QString tabla;                         //!< the table prefix (gStTabla)
        QString placeholder;                   //!< the text of empty date rows (FStFormatoSesion)
        QChar dateSeparator = u'/';            //!< the separator of the date format
        SqlEngine engine = SqlEngine::Generic; //!< the session's database engine
        QString dateFormat;                    //!< the format typed dates are read in (FStFormatoFecha)
    };
    //! The text built and the messages of the fields that were refused.
    struct Built {
        QString text;       //!< " where (..) and (..) order by ..." or " and (..) ..."
        QStringList errors; //!< one Spanish message per refused field, in row order
    };

    //! The table prefix written in front of plain names: tabla + "." (or tabla itself when it holds ".").
    static QString prefixFor(const QString& tabla);
    //! True while a date example still shows the mask's letters next to the separator ds ("dd/MM/yyyy",
    //! "12/MM/2024"): the user has not filled it in, and it is no condition.
    static bool isUnfilledDateMask(const QString& e, QChar ds);
    //! The condition (" where "/" and " terms) followed by the sort part, for the first count entries.
    static Built build(const TArCamposList& campos, int count, bool sinWhere, const Options& options,
                       const QStringList& sortItems);
    //! The term of one row ("(F=3)"), empty when the row yields none; error receives a refusal.
    static QString rowTerm(const TArCampos& campo, const QString& prefix, const Options& options,
                           QString* error);
    //! The sort part (" order by ...") of the sort items, or empty; items that name no column are left out.
    static QString sortPart(const QStringList& sortItems, const QString& prefix);
};

} // namespace controls
