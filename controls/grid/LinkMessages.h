// The Spanish user texts of the suite grid's and the help-information component's links, in one place.
#pragma once

#include <QString>

namespace controls::linkmsg {

//! A group of a scrambled link parameter that is not a number (the platform's conversion error).
inline QString notAnInteger(const QString& text) {
    return QStringLiteral("'%1' no es un valor entero válido").arg(text);
}

} // namespace controls::linkmsg
