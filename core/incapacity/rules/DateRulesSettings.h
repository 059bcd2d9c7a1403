// The module setting the date rules read: the tax number of the one company (NitEmpresaEspecial)
// whose initial date follows the payroll rule and whose non-working calendar days count as real days.
//
// Rules of use: it has no default; empty means no company is special (an empty tax number never
// matches). It is read from the environment variable PTOLVEX_NIT_EMPRESA_ESPECIAL once, unless
// setNitEmpresaEspecial() set it first (tests and the host set it that way). UI thread only.
#pragma once

#include <QString>

namespace daterulessettings {

//! NitEmpresaEspecial: the configured tax number (empty: none).
QString NitEmpresaEspecial();
//! Sets NitEmpresaEspecial (empty: none).
void setNitEmpresaEspecial(const QString& nit);
//! True when nit is not empty and equals NitEmpresaEspecial exactly.
bool esNitEmpresaEspecial(const QString& nit);

} // namespace daterulessettings
