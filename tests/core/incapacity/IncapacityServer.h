// The ground of the incapacity data module's server tests: the application server in-process over a
// fresh database (SQLite or PostgreSQL) with the schema and the demo data, a direct connection to
// that database for arranging rows, the server's log (the order of property puts and applies) and a
// method that reports the session's editing properties.
//
// Rules of use: construct, ASSERT on ready() in SetUp (skip when !available()); connect() opens a
// QDCOMConnection on it and logs "admin" in on company 1; exec() runs SQL on the database directly
// (between requests: the server is idle then). Demo company 1 has country 1, company 2 country 2.
#pragma once

#include "appserver/Database.h"
#include "appserver/Session.h"
#include "appserver/demo/DemoData.h"
#include "core/QDCOMConnection.h"
#include "tests/support/ServerFixture.h"
#include "tests/support/TestBackend.h"

#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <memory>

class IncapacityServer {
public:
    static QString password() { return QStringLiteral("clave-incapacidad-1"); }

    explicit IncapacityServer(testsupport::Backend backend, int incapacities = 4) {
        static int counter = 0;
        ++counter;
        database_ =
            std::make_unique<testsupport::FreshDatabase>(backend, QStringLiteral("incap_%1").arg(counter));
        if (!database_->available()) {
            error_ = database_->reason();
            return;
        }
        available_ = true;
        db_ = appserver::Database::open(database_->config(), QStringLiteral("incap-setup-%1").arg(counter),
                                        &error_);
        if (!db_)
            return;
        const appserver::SqlOutcome schema = db_->createSchema();
        if (!schema.ok) {
            error_ = schema.error;
            return;
        }
        if (!appserver::DemoData::fill(*db_,
                                       {{QStringLiteral("password"), password()},
                                        {QStringLiteral("employees"), 3},
                                        {QStringLiteral("incapacities"), incapacities}},
                                       &error_))
            return;
        server_ =
            std::make_unique<testsupport::ServerFixture>(database_->config(), [](appserver::AppServer& s) {
                s.methods().add(QStringLiteral("PropiedadesSesion"), [](appserver::Session& session,
                                                                        appserver::Database&, QVariantList&) {
                    QStringList set;
                    for (auto it = session.properties().cbegin(); it != session.properties().cend(); ++it)
                        set << it.key() + QLatin1Char('=') +
                                   (it.value() ? QLatin1Char('1') : QLatin1Char('0'));
                    return QVariant(set.join(QLatin1Char(';')));
                });
            });
        ready_ = server_->start(&error_);
    }

    bool available() const { return available_; }
    bool ready() const { return ready_; }
    const QString& error() const { return error_; }

    //! Points the connection at the server, opens it and logs user in on company 1.
    bool connect(QDCOMConnection& connection, const QString& user = QStringLiteral("admin"),
                 QString* error = nullptr) {
        connection.setName(QStringLiteral("DCOMCnction"));
        connection.setComputerName(QStringLiteral("127.0.0.1:%1").arg(server_->port()));
        connection.setServerGUID(QStringLiteral("{6A1C3F52-0D4B-4E8A-9B21-7F3C2E5A9D10}"));
        connection.setServerName(QStringLiteral("VPtolvex.VPtolvexDmr"));
        connection.Open();
        QVariantList in{QString(),
                        user,
                        password(),
                        QStringLiteral("D"),
                        1,
                        QStringLiteral("VPtolvex"),
                        QStringLiteral("127.0.0.1"),
                        QStringLiteral("DCOM")};
        QVariantList out;
        QString text;
        const int result = connection.AppServer().ProgramLogin(in, out, text);
        if (error)
            *error = text;
        return result == 0;
    }

    //! Runs a statement on the database directly; false with the error in error().
    bool exec(const QString& sql, const QVariantMap& params = {}) {
        const appserver::SqlOutcome out = db_->exec(sql, params);
        if (!out.ok)
            error_ = out.error;
        return out.ok;
    }

    //! The first value of a query run on the database directly (invalid on error).
    QVariant scalar(const QString& sql, const QVariantMap& params = {}) {
        const appserver::SqlOutcome out = db_->exec(sql, params);
        if (!out.ok)
            error_ = out.error;
        return out.ok ? out.scalar() : QVariant();
    }

    //! The session's editing properties as "Name=0|1" pairs, sorted by name, joined by ";".
    static QString sessionProperties(QDCOMConnection& connection) {
        return connection.AppServer().call(QStringLiteral("PropiedadesSesion")).toString();
    }

    //! The property puts and the applies of the server's log since mark (with put elision switched off
    //! on the connection, every put the client makes; with it on, only the values that differ from the
    //! session's, sent before the next request), as "put Name" / "apply Provider".
    QStringList putsAndApplies(int mark = 0) const {
        QStringList events;
        const QStringList lines = server_->logLines();
        for (int i = mark; i < lines.size(); ++i) {
            const QString& line = lines[i];
            const int prop = line.indexOf(QLatin1String("property="));
            if (line.contains(QLatin1String(" put ")) && prop >= 0)
                events << QStringLiteral("put ") + line.mid(prop + 9).section(QLatin1Char(' '), 0, 0);
            const int prov = line.indexOf(QLatin1String("provider="));
            if (line.contains(QLatin1String(" apply ")) && prov >= 0)
                events << QStringLiteral("apply ") + line.mid(prov + 9).section(QLatin1Char(' '), 0, 0);
        }
        return events;
    }
    //! The server's log lines so far.
    QStringList logLines() const { return server_->logLines(); }
    //! The number of log lines so far (a mark for putsAndApplies).
    int logMark() const { return int(server_->logLines().size()); }

private:
    std::unique_ptr<testsupport::FreshDatabase> database_;
    std::unique_ptr<appserver::Database> db_;
    std::unique_ptr<testsupport::ServerFixture> server_;
    bool available_ = false;
    bool ready_ = false;
    QString error_;
};
