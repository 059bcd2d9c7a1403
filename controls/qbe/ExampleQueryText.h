// The texts the query-by-example button adds to its dataset's statement: the company condition, the
// extra contract and employee conditions and the joined statement.
//
// Rules of use: these functions only build text. User text enters only as written here: the values
// of the LIKE columns are quoted (single quotes doubled and the whole enclosed in single quotes); the
// dates FEC_INGR and FEC_NACI must read as dates and are written for the session's engine; any other
// value is read as comparisons of a code (ExamplePredicate: numbers as such, texts quoted). A value
// that does not read so raises platform::Exception with the user's message. A company code must be a
// whole number (companyCode() checks it).
#pragma once

#include "controls/qbe/ExtraFilterValues.h"
#include "controls/qbe/SqlLiteral.h"

#include <QString>

namespace controls {

class ExampleQueryText {
public:
    ExampleQueryText() = delete;

    //! text in single quotes with every single quote doubled: O'NEIL -> 'O''NEIL'.
    static QString quoted(const QString& text);

    //! The company code to filter by: the trimmed code, or the empty text for "no company" (empty or
    //! "0"). Raises platform::Exception when the code is not a whole number.
    static QString companyCode(const QString& FCodEmpr);

    //! The company condition of Vquery for a checked code (empty when code is empty): " WHERE COD_EMPR = 5",
    //! " AND ..." when hasWhere, with the table prefix when prefixed (join or alias); upper case.
    static QString companyCondition(const QString& code, bool hasWhere, bool prefixed,
                                    const QString& GStTabEmpr);

    //! One extra-filter condition of column Campo of table Tabla for Valor, with its leading " AND ";
    //! empty when Valor is blank.
    static QString CondicionFiltro(const QString& Tabla, const QString& Campo, const QString& Valor,
                                   SqlEngine engine = SqlEngine::Generic, const QString& dateFormat = {});

    //! The contract states chosen, in the fixed order A, I, P, J, B: "('A','I')"; empty when none.
    static QString contractStateList(const QString& FStValorIndicador);

    //! True when some contract value is not blank.
    static bool anyContractValue(const ExtraFilterValues& values);
    //! True when some employee value is not blank.
    static bool anyEmployeeValue(const ExtraFilterValues& values);

    //! The inputs of the joined statement.
    struct JoinInput {
        QString GStTabEmpr;           //!< table prefix T
        QString baseStatement;        //!< FSQLOrig's text
        QString code;                 //!< checked company code, empty for none
        bool hasWhere = false;        //!< the button's Tag is non-zero
        bool tieneNroCont = false;    //!< some offered field names NRO_CONT
        bool hasCodEmprField = false; //!< the dataset has a COD_EMPR field
        ExtraFilterValues filters;
        SqlEngine engine = SqlEngine::Generic; //!< the session's engine (dates)
        QString dateFormat;                    //!< the session's short date format
    };
    //! The joined statement before OnSetupParametros (select, FROM with the added tables, company
    //! clause, join and filter conditions).
    static QString joinedStatement(const JoinInput& in);
    //! The final joined statement: statement (as it stands after OnSetupParametros) with Condicion,
    //! directly or, without NRO_CONT, as the employees subquery of the main table.
    static QString joinedWithCondition(const JoinInput& in, const QString& statement,
                                       const QString& Condicion);
};

} // namespace controls
