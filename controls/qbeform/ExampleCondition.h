// Builds the condition and sort text of the query-by-example form from the expressions typed per field.
//
// Rules of use: fill the entries' lStValoCampo with the raw texts typed, give the table prefix, the
// placeholder shown in empty date rows, the date separator and the sort items ("NAME - ASC" /
// "NAME - DESC"), and call build(). User text enters the result only as the form promises: a plain
// value is quoted (single quotes doubled), an operator expression or EXPR(...) is pasted as typed, and an
// EXPR(...) naming a statement keyword is dropped.
#pragma once

#include "controls/qbe/TArCampos.h"

#include <QString>
#include <QStringList>

namespace controls {

class ExampleCondition {
public:
    //! The table prefix written in front of plain names: tabla + "." (or tabla itself when it holds ".").
    static QString prefixFor(const QString& tabla);
    //! Encloses text in single quotes, doubling every single quote inside.
    static QString quoted(const QString& text);
    //! The condition (" where "/" and " conditions) followed by the sort part, for the first count entries.
    static QString build(const TArCamposList& campos, int count, bool sinWhere, const QString& tabla,
                         const QString& placeholder, QChar dateSeparator, const QStringList& sortItems);
    //! The condition of one row with connector k, or empty when the row yields none.
    static QString rowCondition(const TArCampos& campo, const QString& prefix, const QString& placeholder,
                                QChar dateSeparator, const QString& k);
    //! The sort part (" order by ...") of the sort items, or empty.
    static QString sortPart(const QStringList& sortItems, const QString& prefix);
};

} // namespace controls
