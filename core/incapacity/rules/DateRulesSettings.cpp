// The NitEmpresaEspecial setting.
#include "core/incapacity/rules/DateRulesSettings.h"

#include <optional>

namespace {

// Keeps one process-wide tax number in an optional whose unset state means "not read yet", so a
// blank number stored by the setter still counts as set and keeps the environment variable from
// being consulted.
std::optional<QString>& storedNit() {
    static std::optional<QString> nit;
    return nit;
}

} // namespace

namespace daterulessettings {

QString NitEmpresaEspecial() {
    std::optional<QString>& nit = storedNit();
    if (!nit)
        nit = qEnvironmentVariable("PTOLVEX_NIT_EMPRESA_ESPECIAL").trimmed();
    return *nit;
}

void setNitEmpresaEspecial(const QString& nit) {
    storedNit() = nit.trimmed();
}

bool esNitEmpresaEspecial(const QString& nit) {
    const QString special = NitEmpresaEspecial();
    return !special.isEmpty() && nit == special;
}

} // namespace daterulessettings
