// The user texts of the incapacity window's settlement buttons.
//
// Rules of use: a refused calculation shows the server's own text; these stand in only when the server
// refuses without one. UTF-8; build a QString with QString::fromUtf8().
#pragma once

namespace SettlementText {

//! A refused base without a text of the server.
inline constexpr const char* BaseNoCalculada = "No fue posible calcular la Base de Liquidación";
//! A refused value without a text of the server.
inline constexpr const char* ValorNoCalculado = "No fue posible calcular el Valor de la Incapacidad";

} // namespace SettlementText
