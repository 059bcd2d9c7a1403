// The application server's object as the module calls it: late-bound methods by name with their
// arguments by reference, property puts, and one thin typed call for each member the module uses.
//
// Rules of use: get one from the connection (`DCOMCnction.AppServer()`); it is a small handle onto the
// connection's transport and is valid while the connection object lives. Arguments travel by
// reference: after a call every argument holds what the server sent back. A failed call (not
// connected, connection lost, unknown method, a method that fails on the server) throws
// platform::EOleError with the Spanish text; "1 = failure" answers are values, not exceptions.
#pragma once

#include <QString>
#include <QVariant>
#include <QVariantList>

namespace platform {
class RemoteServer;
}

class AppServerObject {
public:
    //! A handle onto the transport of a connection.
    explicit AppServerObject(platform::RemoteServer& remote) : remote_(&remote) {}

    //! Calls a method by name; every argument is by reference. Returns the method's result
    //! (unassigned when it has none).
    QVariant call(const QString& method, QVariantList& args);
    //! Calls a method without arguments.
    QVariant call(const QString& method);
    //! Puts one of the server's per-session properties.
    void put(const QString& property, const QVariant& value);

    //! ProgramLogin(var In, var Out, var Error): the log-in; 1 = failure.
    int ProgramLogin(QVariantList& in, QVariantList& out, QString& error);
    //! Set_Appserver(var protocol, var host): announces the protocol and host of a non-DCOM session.
    void Set_Appserver(QString& protocol, QString& host);
    //! AsignaEmpresa(var [company]): the session's current company.
    void AsignaEmpresa(QVariantList& company);
    //! ActualizarSalidas(var program code): records the program's exit.
    void ActualizarSalidas(QString& programCode);
    //! BuscarFechaServidor(): the server's date and time.
    QVariant BuscarFechaServidor();
    //! EjecutarSQL(var [statement, values...], var Out, var Error): 1 = failure.
    int EjecutarSQL(QVariantList& in, QVariantList& out, QString& error);
    //! The same with the group audit row [operation letter, table], written by the server in the
    //! statement's transaction (both stay or neither).
    int EjecutarSQL(QVariantList& in, QVariantList& out, QString& error, const QVariantList& audit);
    //! GenerarRMT(var [0, table, column]): the next number, -1 = failure.
    QVariant GenerarRMT(QVariantList& args);
    //! Generic(var [function, inputs...], var Out): the server's answer as an integer.
    int Generic(QVariantList& in, QVariant& out);
    //! CalculoBase(var In, var Out): true = success.
    bool CalculoBase(QVariantList& in, QVariantList& out);
    //! CalculoValor(var In, var Out): true = success.
    bool CalculoValor(QVariantList& in, QVariantList& out);
    //! BuscarPathProgramaArreglo(var programs, text, var path, var name, var Out).
    void BuscarPathProgramaArreglo(QVariant& programs, const QString& text, QString& path, QString& name,
                                   QVariant& out);
    //! DriverDB(): the database engine's name.
    QVariant DriverDB();

    // The eight per-session editing properties: property puts of one Boolean.
    //! CambioDatos: the incapacity's data changed in this editing session.
    void setCambioDatos(bool value) { put(QStringLiteral("CambioDatos"), value); }
    //! Modificar: an existing incapacity is being modified.
    void setModificar(bool value) { put(QStringLiteral("Modificar"), value); }
    //! AuEps180: the user agreed to keep paying beyond 180 or 360 days.
    void setAuEps180(bool value) { put(QStringLiteral("AuEps180"), value); }
    //! LiqProrro100: settle the extension at 100 %.
    void setLiqProrro100(bool value) { put(QStringLiteral("LiqProrro100"), value); }
    //! ModNroInca: the incapacity number may be changed.
    void setModNroInca(bool value) { put(QStringLiteral("ModNroInca"), value); }
    //! ExitFlujo: the record is saved from inside a workflow flow.
    void setExitFlujo(bool value) { put(QStringLiteral("ExitFlujo"), value); }
    //! Dia31Pagos: day 31 is paid.
    void setDia31Pagos(bool value) { put(QStringLiteral("Dia31Pagos"), value); }
    //! BoFecPerio: the user accepted moving the initial date past a closed deadline.
    void setBoFecPerio(bool value) { put(QStringLiteral("BoFecPerio"), value); }

private:
    int integerResult(const QString& method, const QVariant& result) const;
    platform::RemoteServer* remote_;
};
