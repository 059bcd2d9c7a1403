// The settlement methods CalculoBase and CalculoValor: read the contract, the company's minimum wage
// and the concept's incapacity parameters, and answer through Settlement.
//
// Rules of use: registered by SettlementMethods.cpp. Both take (var Parametros, var Resultado) and
// return true on success. CalculoBase answers Resultado = [base, error text]; CalculoValor answers
// Resultado = [value, observation text or Null, error text]. A missing datum answers false with a
// Spanish text and a Null amount; nothing is written to the database.
#pragma once

#include <QVariant>
#include <QVariantList>

namespace appserver {

class Session;
class Database;

class SettlementMethods {
public:
    //! CalculoBase([cod_empr, cod_empl, nro_cont, cod_conc, fec_desd, fec_inic, fec_hast, tip_inca,
    //! ind_prga, num_diat, central user], Resultado).
    static QVariant CalculoBase(Session& session, Database& db, QVariantList& args);
    //! CalculoValor([cod_empr, cod_empl, nro_cont, bas_liqu, tip_inca, cod_conc, num_dias, fec_desd,
    //! fec_hast, des_di31, ind_prga, num_diat, liq_100p = "S"], Resultado).
    static QVariant CalculoValor(Session& session, Database& db, QVariantList& args);
};

} // namespace appserver
