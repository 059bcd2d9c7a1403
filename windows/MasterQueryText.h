// The text routines of the master query: occurrence search, main-table alias, host-condition pairs
// and the workflow cuts of the host condition.
//
// Rules of use: pure functions on text, no dataset and no widget; positions are 1-based as the
// master form's callers count them. The host condition comes from the host shell (clauses such as
// AND COD_EMPL = 55, or AND|CAS_CONT=12|AND|COD_FLUJ=3|AND|COD_EMPL=55 from a workflow task).
#pragma once

#include <QString>

class MasterQueryText {
public:
    MasterQueryText() = delete;

    //! 1-based position of the n-th occurrence of sub in s (overlapping occurrences count); 0 when
    //! n < 1, sub or s is empty, or there are fewer than n occurrences.
    static int PosicionOcurrencia(const QString& sub, const QString& s, int n);
    //! The alias of mainTable in commandText's FROM list, or the empty text.
    static QString AliasTablaPrincipal(const QString& commandText, const QString& mainTable);
    //! Reads one "field = value" pair from cadena: consumes it (unless it is the last pair, when
    //! more := false), returns the field name in variable and the value in value.
    static void HallarVariyValor(QString& cadena, bool& more, QString& variable, QString& value);

    //! True when v is not blank and every character is a decimal digit.
    static bool isDigitsOnly(const QString& v);
    //! The text after the first "=" of part, or an empty text when part has no "=".
    static QString valueAfterEquals(const QString& part);
    //! The condition cut before its flow clause: the first p - 6 characters, p the 1-based
    //! position of "COD_FLUJ=" (the whole text when it does not occur).
    static QString cutBeforeFlowClause(const QString& condition);
    //! The condition as it enters the statement: trimmed, every "|" a blank.
    static QString statementCondition(const QString& condition);
    //! The case number of a workflow condition: the text between its first "=" and its second "|".
    static QString caseNumberText(const QString& condition);
    //! The condition of a dependent case: "AND|CAS_CONT=" + dependentCase + the text of condition
    //! from its second "|" on.
    static QString dependentCaseCondition(const QString& condition, int dependentCase);
};
