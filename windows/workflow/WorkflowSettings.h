// The settings of the module's SOAP clients: the workflow service's default host and namespace, the
// document service's data-contract namespace, and the connect and total timeouts of every call.
//
// Rules of use: load() reads the suite's ini file Version/WorkFlow.ini (section [WorkFlow]) each time it
// is called, so a changed file applies to the next call; a missing file or key gives the defaults below.
// Timeouts are milliseconds; a value below 1 falls back to the default.
#pragma once

#include <QString>

struct WorkflowSettings {
    QString defaultHost = QStringLiteral("http://localhost");         //!< host of the default endpoint
    QString serviceNamespace = QStringLiteral("http://tempuri.org/"); //!< namespace of ServiceSoap
    //! Data-contract namespace of the document service's types.
    QString dataContractNamespace =
        QStringLiteral("http://schemas.datacontract.org/2004/07/MTOMServiceManager");
    int connectTimeoutMs = 5000; //!< time allowed to open the connection
    int totalTimeoutMs = 30000;  //!< time allowed for the whole call

    //! The ini file the settings come from.
    static QString fileName();
    //! The settings now in the file (defaults for what is missing).
    static WorkflowSettings load();
};
