// Puts a picker's condition into its lookup statement so that no other part of the statement can
// widen it: the condition becomes a parenthesised term ANDed with the whole existing condition.
//
// Rules of use: a pure text function; the statement is only read. The scanner looks at the top level
// of the statement (outside quoted text, quoted names, comments and parentheses):
// - with a WHERE part: "WHERE (condition) AND (existing condition)", the existing condition ending at
//   the first top-level GROUP, ORDER, HAVING, LIMIT, OFFSET, FETCH, FOR or WINDOW word;
// - without one: "WHERE (condition)" before that word, or at the end;
// - a statement joined by UNION, INTERSECT or EXCEPT is wrapped whole ("SELECT * FROM (...) alias
//   WHERE (condition)"), because a WHERE part reaches one branch only; the caller then names the
//   column without its table alias (see wrapsWhole).
// The condition is the caller's own text (a column and a parameter marker), never a user's value.
#pragma once

#include <QString>

namespace controls {

class LookupCondition {
public:
    //! The statement with condition added as described above.
    static QString addCondition(const QString& statement, const QString& condition);
    //! True when addCondition wraps the statement whole (a top-level UNION, INTERSECT or EXCEPT).
    static bool wrapsWhole(const QString& statement);
    //! The alias of the wrapped statement.
    static QString wrapAlias() { return QStringLiteral("vpf_consulta"); }
};

} // namespace controls
