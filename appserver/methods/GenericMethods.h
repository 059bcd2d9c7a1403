// The generic remote-function member and the small server queries: Generic, BuscarFechaServidor, DriverDB.
//
// Rules of use: registered by GenericMethods.cpp. Generic(var In [name, inputs...], var Out) runs the
// named server function and answers 0 with Out = [error text "", outputs...], or 1 with
// Out = [error text] for an unknown function. The functions it knows: "BuscarFechaServidor" (the
// server's date and time) and "DriverDB" (the engine's name).
#pragma once

#include <QVariant>
#include <QVariantList>

namespace appserver {

class Session;
class Database;

class GenericMethods {
public:
    //! Generic(var In, var Out): 0 success, 1 failure.
    static QVariant Generic(Session& session, Database& db, QVariantList& args);
    //! BuscarFechaServidor(): the server's date and time (whole seconds).
    static QVariant BuscarFechaServidor(Session& session, Database& db, QVariantList& args);
    //! DriverDB(): "SQLITE" or "PG".
    static QVariant DriverDB(Session& session, Database& db, QVariantList& args);
};

} // namespace appserver
