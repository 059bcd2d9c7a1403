// The application server in-process over a fresh SQLite (or PostgreSQL) database with the schema and
// the demo data, and a connection logged in on it: the ground of the master form's and the change
// log's server tests.
//
// Rules of use: construct, ASSERT on ready() in SetUp (skip on !available()); connect() names, points
// and opens a QDCOMConnection; logIn() runs ProgramLogin for a demo user ("admin" D, "consulta" C,
// "auditor" A) with password(). The server stops with the object.
#pragma once

#include "appserver/Database.h"
#include "appserver/demo/DemoData.h"
#include "core/QDCOMConnection.h"
#include "tests/support/ServerFixture.h"
#include "tests/support/TestBackend.h"

#include <QString>
#include <QVariantList>

#include <memory>

class DemoServer {
public:
    static QString password() { return QStringLiteral("clave-maestro-1"); }
    static QString serverName() { return QStringLiteral("VPtolvex.VPtolvexDmr"); }
    static QString serverGuid() { return QStringLiteral("{6A1C3F52-0D4B-4E8A-9B21-7F3C2E5A9D10}"); }

    explicit DemoServer(testsupport::Backend backend = testsupport::clientSuiteBackend()) {
        static int counter = 0;
        ++counter;
        database_ =
            std::make_unique<testsupport::FreshDatabase>(backend, QStringLiteral("master_%1").arg(counter));
        if (!database_->available()) {
            error_ = database_->reason();
            return;
        }
        available_ = true;
        {
            auto db = appserver::Database::open(database_->config(),
                                                QStringLiteral("master-setup-%1").arg(counter), &error_);
            if (!db)
                return;
            const appserver::SqlOutcome schema = db->createSchema();
            if (!schema.ok) {
                error_ = schema.error;
                return;
            }
            if (!appserver::DemoData::fill(*db,
                                           {{QStringLiteral("password"), password()},
                                            {QStringLiteral("employees"), 3},
                                            {QStringLiteral("incapacities"), 4}},
                                           &error_))
                return;
        }
        server_ = std::make_unique<testsupport::ServerFixture>(database_->config());
        ready_ = server_->start(&error_);
    }

    bool available() const { return available_; }
    bool ready() const { return ready_; }
    const QString& error() const { return error_; }
    int port() const { return server_->port(); }
    //! "127.0.0.1:<port>", the connection's computer name.
    QString computerName() const { return QStringLiteral("127.0.0.1:%1").arg(port()); }

    //! Runs a statement on the database directly, past the server (rows a client may not write).
    appserver::SqlOutcome exec(const QString& sql) const {
        QString error;
        auto db = appserver::Database::open(database_->config(), QStringLiteral("master-direct"), &error);
        if (!db) {
            appserver::SqlOutcome out;
            out.error = error;
            return out;
        }
        return db->exec(sql);
    }

    //! Points the connection at the server and opens it.
    void connect(QDCOMConnection& connection) const {
        connection.setName(QStringLiteral("DCOMCnction"));
        connection.setComputerName(computerName());
        connection.setServerGUID(serverGuid());
        connection.setServerName(serverName());
        connection.Open();
    }

    //! ProgramLogin for user on company 1; the result (0 = success), Out in out.
    static int logIn(QDCOMConnection& connection, const QString& user, QVariantList& out, QString& error) {
        QVariantList in{QString(),
                        user,
                        password(),
                        QStringLiteral("D"),
                        1,
                        QStringLiteral("VPtolvex"),
                        QStringLiteral("127.0.0.1"),
                        QStringLiteral("DCOM")};
        return connection.AppServer().ProgramLogin(in, out, error);
    }

private:
    std::unique_ptr<testsupport::FreshDatabase> database_;
    std::unique_ptr<testsupport::ServerFixture> server_;
    bool available_ = false;
    bool ready_ = false;
    QString error_;
};
