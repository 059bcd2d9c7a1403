// The application server in-process over a fresh SQLite database with the demo data, whose settlement
// methods record each call (name and arguments) and can be made to answer a fixed reply instead of
// calculating: the ground of the base and value buttons' tests.
//
// Rules of use: construct, ASSERT on ready() in SetUp; connect() opens a QDCOMConnection and logs
// "admin" in on company 1; exec() changes the database directly between requests. answer() replaces the
// reply of one method until clear(); calls() lists the method names called since the last clear().
// The methods run on the server's threads: the recorder is locked.
#pragma once

#include "appserver/AppServer.h"
#include "appserver/Database.h"
#include "appserver/Session.h"
#include "appserver/demo/DemoData.h"
#include "appserver/methods/SettlementMethods.h"
#include "core/QDCOMConnection.h"
#include "tests/support/ServerFixture.h"
#include "tests/support/TestBackend.h"

#include <QMutex>
#include <QStringList>
#include <QVariantList>

#include <map>
#include <memory>
#include <optional>

class SettlementServer {
public:
    static QString password() { return QStringLiteral("clave-liquidacion-1"); }

    //! A fixed reply: the method's result and its Resultado array.
    struct Reply {
        bool ok = true;
        QVariantList result;
    };

    SettlementServer() {
        static int counter = 0;
        ++counter;
        database_ = std::make_unique<testsupport::FreshDatabase>(testsupport::clientSuiteBackend(),
                                                                 QStringLiteral("settle_%1").arg(counter));
        if (!database_->available()) {
            error_ = database_->reason();
            return;
        }
        db_ = appserver::Database::open(database_->config(), QStringLiteral("settle-setup-%1").arg(counter),
                                        &error_);
        if (!db_)
            return;
        if (const appserver::SqlOutcome schema = db_->createSchema(); !schema.ok) {
            error_ = schema.error;
            return;
        }
        if (!appserver::DemoData::fill(*db_,
                                       {{QStringLiteral("password"), password()},
                                        {QStringLiteral("employees"), 3},
                                        {QStringLiteral("incapacities"), 4}},
                                       &error_))
            return;
        server_ = std::make_unique<testsupport::ServerFixture>(
            database_->config(), [this](appserver::AppServer& s) {
                hook(s, QStringLiteral("CalculoBase"), &appserver::SettlementMethods::CalculoBase);
                hook(s, QStringLiteral("CalculoValor"), &appserver::SettlementMethods::CalculoValor);
                s.methods().add(
                    QStringLiteral("PropiedadModificar"),
                    [](appserver::Session& session, appserver::Database&, QVariantList&) {
                        const auto it = session.properties().constFind(QStringLiteral("Modificar"));
                        return it == session.properties().cend() ? QVariant() : QVariant(bool(it.value()));
                    });
            });
        ready_ = server_->start(&error_);
    }

    bool ready() const { return ready_; }
    const QString& error() const { return error_; }

    //! Points the connection at the server, opens it and logs "admin" in on company 1.
    bool connect(QDCOMConnection& connection) {
        connection.setName(QStringLiteral("DCOMCnction"));
        connection.setComputerName(QStringLiteral("127.0.0.1:%1").arg(server_->port()));
        connection.setServerGUID(QStringLiteral("{6A1C3F52-0D4B-4E8A-9B21-7F3C2E5A9D10}"));
        connection.setServerName(QStringLiteral("VPtolvex.VPtolvexDmr"));
        connection.Open();
        QVariantList in{QString(),
                        QStringLiteral("admin"),
                        password(),
                        QStringLiteral("D"),
                        1,
                        QStringLiteral("VPtolvex"),
                        QStringLiteral("127.0.0.1"),
                        QStringLiteral("DCOM")};
        QVariantList out;
        QString text;
        return connection.AppServer().ProgramLogin(in, out, text) == 0;
    }

    //! Runs a statement on the database directly.
    bool exec(const QString& sql) {
        const appserver::SqlOutcome out = db_->exec(sql, QVariantMap());
        if (!out.ok)
            error_ = out.error;
        return out.ok;
    }

    //! Makes method answer reply (instead of calculating) until clear().
    void answer(const QString& method, Reply reply) {
        QMutexLocker lock(&mutex_);
        replies_[method] = std::move(reply);
    }
    //! Forgets the fixed replies and the recorded calls.
    void clear() {
        QMutexLocker lock(&mutex_);
        replies_.clear();
        calls_.clear();
        arguments_.clear();
    }
    //! The settlement methods called since the last clear(), in order.
    QStringList calls() const {
        QMutexLocker lock(&mutex_);
        return calls_;
    }
    //! The Parametros array of each recorded call.
    QList<QVariantList> arguments() const {
        QMutexLocker lock(&mutex_);
        return arguments_;
    }
    //! The session's "Modificar" property (unassigned when never put).
    static QVariant modificar(QDCOMConnection& connection) {
        return connection.AppServer().call(QStringLiteral("PropiedadModificar"));
    }

private:
    using Method = QVariant (*)(appserver::Session&, appserver::Database&, QVariantList&);

    void hook(appserver::AppServer& s, const QString& name, Method method) {
        s.methods().add(name, [this, name, method](appserver::Session& session, appserver::Database& db,
                                                   QVariantList& args) {
            std::optional<Reply> fixed;
            {
                QMutexLocker lock(&mutex_);
                calls_ << name;
                arguments_ << (args.isEmpty() ? QVariantList() : args.first().toList());
                if (const auto it = replies_.find(name); it != replies_.end())
                    fixed = it->second;
            }
            if (!fixed)
                return method(session, db, args);
            while (args.size() < 2)
                args.append(QVariant());
            args[1] = fixed->result;
            return QVariant(fixed->ok);
        });
    }

    std::unique_ptr<testsupport::FreshDatabase> database_;
    std::unique_ptr<appserver::Database> db_;
    std::unique_ptr<testsupport::ServerFixture> server_;
    bool ready_ = false;
    QString error_;
    mutable QMutex mutex_;
    std::map<QString, Reply> replies_;
    QStringList calls_;
    QList<QVariantList> arguments_;
};
