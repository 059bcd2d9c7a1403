/*
 * Builds the settings by laying the ini file's values over the defaults declared in the struct;
 * nothing is cached, so each load reads the file anew.
 */
#include "windows/workflow/WorkflowSettings.h"

#include "platform/sys/IniFile.h"
#include "platform/sys/SuiteFolder.h"

QString WorkflowSettings::fileName() {
    return platform::SuiteFolder::versionFolder() + QStringLiteral("/WorkFlow.ini");
}

WorkflowSettings WorkflowSettings::load() {
    WorkflowSettings s;
    const platform::IniFile ini(fileName());
    const QString section = QStringLiteral("WorkFlow");
    s.defaultHost = ini.ReadString(section, QStringLiteral("HostDefecto"), s.defaultHost);
    s.serviceNamespace = ini.ReadString(section, QStringLiteral("Namespace"), s.serviceNamespace);
    s.dataContractNamespace =
        ini.ReadString(section, QStringLiteral("NamespaceDocumentos"), s.dataContractNamespace);
    // The timeouts go into locals first so that the defaults in s survive until the values are
    // checked.
    const int connect = ini.ReadInteger(section, QStringLiteral("TiempoConexion"), s.connectTimeoutMs);
    const int total = ini.ReadInteger(section, QStringLiteral("TiempoTotal"), s.totalTimeoutMs);
    if (connect > 0)
        s.connectTimeoutMs = connect;
    // Each timeout is judged alone: TiempoConexion=0 with TiempoTotal=10000 gives 5000 and 10000.
    // The two are not compared with each other.
    if (total > 0)
        s.totalTimeoutMs = total;
    return s;
}
