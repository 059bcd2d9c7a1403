// What the query-by-example button learns from its dataset's statement: the main table (or its
// alias), whether the FROM part joins several tables or names an alias, whether it already names the
// contract and employee tables, and the select-list names of a joined statement.
//
// This is a scanner of the statement shapes the module writes ("select * from nm_incap",
// "SELECT A.* FROM NM_INCAP A WHERE ...", "SELECT I.COD_EMPL, C.NRO_CONT AS CONTRATO FROM NM_INCAP I,
// NM_CONTR C"), not an SQL parser: it cuts at the first FROM and the first WHERE wherever they stand,
// takes blanks, carriage returns, line feeds and NUL as separators (a tab is not one) and stops the
// table scan at the first comma. scan() may run several times on one value: the join flag, once set,
// stays set until reset() (the button resets it on Inicializar); everything else is found again.
// Cuts are made on the statement as written, so the table name keeps its letter case.
#pragma once

#include <QString>
#include <QStringList>

namespace controls {

class StatementShape {
public:
    //! Scans commandText (the button's AnalizarSQL).
    void scan(const QString& commandText);
    //! Clears the join and alias flags (the only way the join flag goes back to false).
    void reset();

    //! GStTabEmpr: the main table's name as written, or its alias; empty when nothing follows FROM.
    const QString& GStTabEmpr() const { return tabEmpr_; }
    //! FExJoin: the FROM part holds a comma.
    bool FExJoin() const { return exJoin_; }
    //! FExAlias: the main table carries an alias (further words before the comma or the end).
    bool FExAlias() const { return exAlias_; }
    //! FBoBiEmple: the FROM part names BI_EMPLE.
    bool FBoBiEmple() const { return boBiEmple_; }
    //! FBoNmContr: the FROM part names NM_CONTR.
    bool FBoNmContr() const { return boNmContr_; }
    //! FCampos: the last word of each select-list item, filled only for a joined statement.
    const QStringList& FCampos() const { return campos_; }

private:
    QString tabEmpr_;
    bool exJoin_ = false;
    bool exAlias_ = false;
    bool boBiEmple_ = false;
    bool boNmContr_ = false;
    QStringList campos_;
};

} // namespace controls
