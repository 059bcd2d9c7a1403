// The fixture of the framework's server tests: a small schema of its own (FX_INCAP, keyed by
// company and a server-numbered sequence, with audit columns; FX_LOG without a key), a test log-in
// method and a company-keyed provider, served in-process on each backend.
#pragma once

#include "appserver/AppServer.h"
#include "appserver/Database.h"
#include "appserver/ServerError.h"
#include "appserver/Session.h"
#include "platform/remote/RemoteServer.h"
#include "tests/support/ServerFixture.h"
#include "tests/support/TestBackend.h"

#include <gtest/gtest.h>

#include <memory>

namespace fixture {

//! The identity the tests connect with (one of the server's defaults).
inline const QString kProgram = QStringLiteral("VPtolvex.VPtolvexDmr");
inline const QString kGuid = QStringLiteral("{6A1C3F52-0D4B-4E8A-9B21-7F3C2E5A9D10}");
//! The company-keyed provider over FX_INCAP.
inline const QString kProvider = QStringLiteral("DtsPFxIncap");

inline QString schemaDdl() {
    return QStringLiteral("CREATE TABLE fx_incap (\n"
                          "  cod_empr SMALLINT NOT NULL,\n"
                          "  rmt_inca INTEGER NOT NULL,\n"
                          "  cod_empl DOUBLE PRECISION NOT NULL,\n"
                          "  num_dias DOUBLE PRECISION,\n"
                          "  obs_erva VARCHAR(255),\n"
                          "  fec_desd TIMESTAMP,\n"
                          "  act_usua VARCHAR(8),\n"
                          "  act_hora TIMESTAMP,\n"
                          "  PRIMARY KEY (cod_empr, rmt_inca));\n"
                          "CREATE TABLE fx_log (\n"
                          "  ope_logb CHAR(1),\n"
                          "  usu_logb VARCHAR(8),\n"
                          "  fec_logb TIMESTAMP,\n"
                          "  det_logb TEXT);\n");
}

//! Registers the test's log-in ("FxLogin"(user, company...): logs in with those companies) and provider.
inline void registerFixture(appserver::AppServer& server) {
    server.methods().add(
        QStringLiteral("FxLogin"),
        [](appserver::Session& session, appserver::Database&, QVariantList& args) -> QVariant {
            session.authenticated = true;
            session.userCode = args.value(0).toString();
            session.rights = QStringLiteral("1DSSSSSSSSS0"); // full record rights
            session.userType = QStringLiteral("D");
            session.companies.clear();
            for (int i = 1; i < args.size(); ++i)
                session.companies.push_back(args[i].toInt());
            args[0] = QStringLiteral("ok"); // by reference: travels back
            return 0;
        },
        appserver::MethodAccess::AnySession);
    server.methods().add(QStringLiteral("FxEcho"),
                         [](appserver::Session&, appserver::Database&, QVariantList& args) -> QVariant {
                             return args.isEmpty() ? QVariant() : args.first();
                         });
    server.methods().add(QStringLiteral("FxFail"),
                         [](appserver::Session&, appserver::Database&, QVariantList&) -> QVariant {
                             throw appserver::ServerError::method(QStringLiteral("El cálculo falló"),
                                                                  QStringLiteral("detalle"));
                         });
    server.methods().add(
        QStringLiteral("FxFlag"),
        [](appserver::Session& session, appserver::Database&, QVariantList& args) -> QVariant {
            return session.property(args.value(0).toString());
        });
    appserver::ProviderDef def;
    def.name = kProvider;
    def.mainTable = QStringLiteral("FX_INCAP");
    def.keyFields = {QStringLiteral("cod_empr"), QStringLiteral("rmt_inca")};
    def.companyKeyed = true;
    def.numbering = {appserver::ServerNumbering{QStringLiteral("rmt_inca"), {QStringLiteral("cod_empr")}}};
    server.providers().add(def);
    appserver::ProviderDef fixed;
    fixed.name = QStringLiteral("DtsPFxFixed");
    fixed.fixedStatement = QStringLiteral(
        "SELECT cod_empr, rmt_inca FROM fx_incap WHERE cod_empr = :cod_empr ORDER BY rmt_inca");
    server.providers().add(fixed);
    // the fixture's log table is written through DtsPTemporal as GN_LOGBO is in the module
    appserver::ProviderDef temporal = *server.providers().find(QStringLiteral("DtsPTemporal"));
    temporal.appendTables.push_back(QStringLiteral("FX_LOG"));
    server.providers().add(temporal);
}

class ServerTest : public testing::TestWithParam<testsupport::Backend> {
protected:
    void SetUp() override {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        QString name = QString::fromLatin1(info->test_suite_name()) + QLatin1Char('_') +
                       QString::fromLatin1(info->name());
        database_ = std::make_unique<testsupport::FreshDatabase>(GetParam(), name.left(50));
        if (!database_->available())
            GTEST_SKIP() << database_->reason().toStdString();
        QString error;
        auto db = appserver::Database::open(database_->config(), QStringLiteral("fixture-setup"), &error);
        ASSERT_TRUE(db) << error.toStdString();
        const appserver::SqlOutcome created = db->runScript(schemaDdl());
        ASSERT_TRUE(created.ok) << created.error.toStdString();
        // the access rules of client statements, as --create-schema gives them to the real schema
        const QString access = db->engine().accessScript(database_->config());
        if (!access.isEmpty()) {
            const appserver::SqlOutcome granted = db->runScript(access);
            ASSERT_TRUE(granted.ok) << granted.error.toStdString();
        }
        db.reset();
        server_ = std::make_unique<testsupport::ServerFixture>(database_->config(), &registerFixture);
        ASSERT_TRUE(server_->start(&error)) << error.toStdString();
    }

    //! A connected client whose session logged in as user with the companies.
    std::unique_ptr<platform::RemoteServer> login(const QString& user = QStringLiteral("ana"),
                                                  QList<int> companies = {1}) {
        auto client = std::make_unique<platform::RemoteServer>();
        client->connectTo(server_->host(), server_->port(), kProgram, kGuid);
        QVariantList args{user};
        for (int c : companies)
            args.push_back(c);
        client->callMethod(QStringLiteral("FxLogin"), args);
        return client;
    }

    //! Runs a statement on the test database directly.
    appserver::SqlOutcome direct(const QString& sql, const QVariantMap& params = {}) {
        QString error;
        auto db = appserver::Database::open(database_->config(), QStringLiteral("fixture-direct"), &error);
        if (!db) {
            appserver::SqlOutcome out;
            out.error = error;
            return out;
        }
        return db->exec(sql, params);
    }

    std::unique_ptr<testsupport::FreshDatabase> database_;
    std::unique_ptr<testsupport::ServerFixture> server_;
};

//! The parameter list of a company.
inline platform::ParamList companyParam(int company) {
    return {platform::ParamValue{QStringLiteral("cod_empr"), platform::FieldType::SmallInt, company}};
}

//! An insert of one FX_INCAP row for the fields of a packet (rmt_inca 0: numbered by the server).
inline platform::Delta insertDelta(const platform::DataPacket& packet, int company, double employee,
                                   const QString& note) {
    platform::Delta delta;
    delta.tableName = QStringLiteral("FX_INCAP");
    delta.fields = packet.fields;
    delta.keyFields = packet.keyFields;
    platform::DeltaRecord rec;
    rec.kind = platform::UpdateKind::Insert;
    for (const platform::FieldDef& f : packet.fields) {
        if (f.name == QLatin1String("cod_empr"))
            rec.newValues.push_back(company);
        else if (f.name == QLatin1String("rmt_inca"))
            rec.newValues.push_back(0);
        else if (f.name == QLatin1String("cod_empl"))
            rec.newValues.push_back(employee);
        else if (f.name == QLatin1String("obs_erva"))
            rec.newValues.push_back(note);
        else
            rec.newValues.push_back(QVariant());
    }
    delta.records.push_back(rec);
    return delta;
}

//! A modify of one row of a packet: field := value, everything else unchanged.
inline platform::Delta modifyDelta(const platform::DataPacket& packet, int row, const QString& field,
                                   const QVariant& value) {
    platform::Delta delta;
    delta.tableName = QStringLiteral("FX_INCAP");
    delta.fields = packet.fields;
    delta.keyFields = packet.keyFields;
    platform::DeltaRecord rec;
    rec.kind = platform::UpdateKind::Modify;
    rec.oldValues = packet.rows[row];
    for (const platform::FieldDef& f : packet.fields)
        rec.newValues.push_back(f.name == field ? value : QVariant());
    delta.records.push_back(rec);
    return delta;
}

//! Index of a field in a packet.
inline int fieldIndex(const platform::DataPacket& packet, const QString& name) {
    for (int i = 0; i < packet.fields.size(); ++i) {
        if (packet.fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

} // namespace fixture
