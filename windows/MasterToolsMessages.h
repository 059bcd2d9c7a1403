// The texts of the master form's tool menus, column tools, help, grid colours and hint line.
#pragma once

#include <QString>

namespace MasterToolsText {

//! The column sum on a column that is not a number.
inline QString funcionalidadNoAplica() {
    return QStringLiteral("Funcionalidad No Aplica Para Este Tipo de Dato!!!");
}
//! The help error page's heading line.
inline QString ayudaNoLocalizada() {
    return QStringLiteral("No fue posible localizar el archivo de ayuda seleccionado");
}
//! The hint line's text when there is no hint (the maker label; a setting of textos.ini).
inline QString etiquetaFabricante() {
    return QStringLiteral("VELMOR HCM");
}
//! A dynamic item whose caption does not start with a number (the platform's conversion error).
inline QString noEsEntero(const QString& text) {
    return QStringLiteral("'%1' no es un valor entero válido").arg(text);
}
//! The help file could not be opened.
inline QString ayudaNoAbre(const QString& path) {
    return QStringLiteral("No fue posible abrir el archivo de ayuda %1.").arg(path);
}

} // namespace MasterToolsText
