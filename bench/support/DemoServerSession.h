// Set-up shared by the benchmarks that run against a real application server: a fresh SQLite demo
// database of a given size, and a connection logged in on the server as the demo user admin.
//
// Rules of use: call makeDemoDatabase before the server starts on that database; each returns false
// with the reason in error. Not a benchmark folder of its own (it has no CMakeLists.txt).
#pragma once

#include "appserver/Database.h"
#include "appserver/demo/DemoData.h"
#include "core/QDCOMConnection.h"

#include <QString>
#include <QVariantList>

namespace benchsupport {

//! Creates the schema in the empty database of config and fills it with demo data.
inline bool makeDemoDatabase(const appserver::DatabaseConfig& config, const QString& password, int employees,
                             int incapacities, QString* error) {
    auto db = appserver::Database::open(config, QStringLiteral("bench-setup"), error);
    if (!db)
        return false;
    const appserver::SqlOutcome schema = db->createSchema();
    if (!schema.ok) {
        *error = schema.error;
        return false;
    }
    return appserver::DemoData::fill(*db,
                                     {{QStringLiteral("password"), password},
                                      {QStringLiteral("employees"), employees},
                                      {QStringLiteral("incapacities"), incapacities}},
                                     error);
}

//! Connects to the server on 127.0.0.1:port and logs in as admin of company 1.
inline bool loginAsAdmin(QDCOMConnection& connection, quint16 port, const QString& password, QString* error) {
    connection.setName(QStringLiteral("DCOMCnction"));
    connection.setComputerName(QStringLiteral("127.0.0.1:%1").arg(port));
    connection.setServerGUID(QStringLiteral("{6A1C3F52-0D4B-4E8A-9B21-7F3C2E5A9D10}"));
    connection.setServerName(QStringLiteral("VPtolvex.VPtolvexDmr"));
    connection.Open();
    QVariantList in{QString(),
                    QStringLiteral("admin"),
                    password,
                    QStringLiteral("D"),
                    1,
                    QStringLiteral("VPtolvex"),
                    QStringLiteral("127.0.0.1"),
                    QStringLiteral("DCOM")};
    QVariantList out;
    QString text;
    if (connection.AppServer().ProgramLogin(in, out, text) != 0) {
        *error = text;
        return false;
    }
    return true;
}

} // namespace benchsupport
