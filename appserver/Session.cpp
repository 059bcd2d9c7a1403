/*
 * Keeps the Boolean editing flags of a session under a fixed list of names, matched without regard
 * to case.
 */
#include "appserver/Session.h"

namespace appserver {

const QStringList& Session::propertyNames() {
    static const QStringList names{QStringLiteral("CambioDatos"), QStringLiteral("Modificar"),
                                   QStringLiteral("AuEps180"),    QStringLiteral("LiqProrro100"),
                                   QStringLiteral("ModNroInca"),  QStringLiteral("ExitFlujo"),
                                   QStringLiteral("Dia31Pagos"),  QStringLiteral("BoFecPerio")};
    return names;
}

bool Session::setProperty(const QString& name, bool value) {
    for (const QString& known : propertyNames()) {
        if (known.compare(name, Qt::CaseInsensitive) == 0) {
            // Stores under the listed spelling, not the caller's, so "modificar" and "MODIFICAR"
            // share one entry.
            properties_[known] = value;
            return true;
        }
    }
    return false;
}

bool Session::property(const QString& name) const {
    for (auto it = properties_.constBegin(); it != properties_.constEnd(); ++it) {
        if (it.key().compare(name, Qt::CaseInsensitive) == 0)
            return it.value();
    }
    // An unknown name and a flag that was never put give the same answer.
    return false;
}

} // namespace appserver
