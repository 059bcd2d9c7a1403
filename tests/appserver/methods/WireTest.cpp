// The log-in, a settlement and the server's own statements through the real protocol: an in-process
// server over the demo data and a RemoteServer client, on both engines.

#include "tests/appserver/schema/TestDatabases.h"
#include "tests/support/ServerFixture.h"

#include "platform/data/Exceptions.h"
#include "platform/data/FieldType.h"
#include "platform/remote/RemoteServer.h"

#include <QDateTime>

using namespace testdb;

namespace {

// Each test starts an in-process server on the database the base fixture has filled, then talks to
// it only through RemoteServer clients. A client first connects with an identity and then logs in
// through ProgramLogin, and the tests need the second step before any record or method call is
// answered. What a session may see or change depends on the logged-in user, so the same statement
// can give different rows or be refused. Results are checked as they arrive at the client, with
// their types, key fields and error codes.
class WireTest : public DemoDatabaseTest {
protected:
    void SetUp() override {
        DemoDatabaseTest::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so it has to
        // be tested here before fresh_ is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        appserver::AppServerOptions options;
        // The log callback drops its messages, which keeps server output out of the test report.
        options.log = [](const QString&) {};
        server_ = std::make_unique<testsupport::ServerFixture>(fresh_->config(),
                                                               testsupport::ServerFixture::Setup{}, options);
        QString error;
        ASSERT_TRUE(server_->start(&error)) << error.toStdString();
    }

    std::unique_ptr<platform::RemoteServer> connect() {
        auto client = std::make_unique<platform::RemoteServer>();
        // The options given to the server leave identities at their defaults, so the first default
        // one is used to connect. It belongs to the connection and is separate from the user who
        // logs in later.
        const auto identity = appserver::AppServerOptions::defaultIdentities().first();
        client->connectTo(server_->host(), server_->port(), identity.first, identity.second);
        return client;
    }

    // ProgramLogin over the wire; answers the result and leaves the arguments in args.
    int login(platform::RemoteServer& client, const QString& user, const QString& password,
              QVariantList& args) {
        // Slot 0 carries the inputs, slot 1 receives the list of results and slot 2 the message
        // text. The whole list is assigned anew, so callers can reuse args for another log-in.
        args = {QVariantList{QString(), user, password, "C", 1, "VPtolvex", "127.0.0.1", "HTTP"},
                QVariantList{}, QString()};
        return client.callMethod(QStringLiteral("ProgramLogin"), args).toInt();
    }

    // As a member of the derived class it is destroyed before the base's members, so the server
    // goes away ahead of the database it was given.
    std::unique_ptr<testsupport::ServerFixture> server_;
};

TEST_P(WireTest, LogInRightOpensTheIncapacitiesOfTheUsersCompanies) {
    auto admin = connect();
    QVariantList args;
    ASSERT_EQ(login(*admin, "admin", demoPassword(), args), 0) << args.value(2).toString().toStdString();
    // QList::value gives an empty QVariant past the end, so an answer that is too short fails the
    // comparison instead of crashing.
    EXPECT_EQ(args.value(1).toList().value(11).toString(), QStringLiteral("1DSSSSSSSSS0"));
    // 40 of company 1, 3 of company 2, 23 of the scenario company 3
    EXPECT_EQ(admin->getRecords("DtsPNmIncap", "select * from nm_incap    ", {}).rows.size(), 66);

    auto consulta = connect();
    ASSERT_EQ(login(*consulta, "consulta", demoPassword(), args), 0);
    // The text is the same one admin sent and has no where clause; the drop from 66 rows to 40
    // comes from the session's user alone.
    const platform::DataPacket p = consulta->getRecords("DtsPNmIncap", "select * from nm_incap    ", {});
    EXPECT_EQ(p.rows.size(), 40) << "only company 1 is granted to this user";
    EXPECT_EQ(p.keyFields, (QStringList{"cod_empr", "rmt_inca"}));
}

TEST_P(WireTest, LogInWrongAnswersTheTextAndTheSessionStaysOut) {
    auto client = connect();
    QVariantList args;
    EXPECT_EQ(login(*client, "admin", "no-es-la-clave", args), 1);
    EXPECT_EQ(args.value(2).toString(), QStringLiteral("Usuario o contraseña no válidos."));
    EXPECT_THROW(client->getRecords("DtsPNmIncap", "select * from nm_incap    ", {}), platform::Exception);
    QVariantList none;
    // A refused log-in closes server methods as well as datasets.
    EXPECT_THROW(client->callMethod(QStringLiteral("BuscarFechaServidor"), none), platform::Exception);
}

TEST_P(WireTest, SettlementAndServerStatementsTravelWithTheirTypes) {
    auto client = connect();
    QVariantList args;
    ASSERT_EQ(login(*client, "admin", demoPassword(), args), 0);

    const QDateTime from(QDate(2026, 3, 2), QTime(0, 0));
    // Slot 0 holds the inputs by position and slot 1 is filled by the call. The last day counts: 2
    // March plus 9 days is 11 March, which makes the 10 days passed.
    QVariantList value{QVariantList{1, 1001002.0, "C00003", 3000000.0, "IGE", 1050, 10.0, from,
                                    from.addDays(9), "N", "N", 10, false},
                       QVariant()};
    EXPECT_TRUE(client->callMethod(QStringLiteral("CalculoValor"), value).toBool());
    // the demo concept pays 66.67 %: 10 x 66,670
    EXPECT_EQ(value.value(1).toList().value(0).toLongLong(), 666700);
    // The split adds up to the value above: 2 x 66,670 = 133,340 and 8 x 66,670 = 533,360,
    // together 666,700.
    EXPECT_EQ(value.value(1).toList().value(1).toString(),
              QStringLiteral("Liquidación: 2 días a cargo del empleador al 66,67 %; 8 días a cargo de la "
                             "entidad al 66,67 %."));

    // The start date is later than the end date. The count runs from the earlier one and leaves
    // out the later, so Monday 9 March adds no row.
    platform::ParamList params{
        {"PSM_COD_EMPR", platform::FieldType::SmallInt, 1},
        {"PFL_COD_EMPL", platform::FieldType::Float, 1001000.0},
        {"PST_NRO_CONT", platform::FieldType::String, QStringLiteral("C00001")},
        {"PDT_FEC_INIC", platform::FieldType::DateTime, QDateTime(QDate(2026, 3, 9), QTime(0, 0))},
        {"PDT_FEC_FINA", platform::FieldType::DateTime, QDateTime(QDate(2026, 3, 5), QTime(0, 0))},
    };
    const platform::DataPacket atep = client->getRecords("DtsPDiasAtep", QString(), params);
    ASSERT_EQ(atep.fields.size(), 1);
    EXPECT_EQ(atep.fields.first().name.toUpper(), QStringLiteral("FEC_CALE"));
    EXPECT_EQ(atep.rows.size(), 2) << "Thursday 5 and Friday 6 March";
}

TEST_P(WireTest, PasswordHashesAndRightsTablesStayOutOfClientStatements) {
    auto client = connect();
    QVariantList args;
    ASSERT_EQ(login(*client, "admin", demoPassword(), args), 0);
    // The second statement hides the table in a subquery, in capitals and under an alias, so
    // looking only at the outer from clause would not be enough to refuse it.
    for (const char* sql :
         {"select * from gn_clave", "select u.cod_usua from gn_usuar u where exists "
                                    "(select 1 from GN_CLAVE c where c.cod_usua = u.cod_usua)"}) {
        EXPECT_THROW(client->getRecords("DtsPTemporal", QString::fromLatin1(sql), {}),
                     platform::EDatabaseError)
            << sql;
        EXPECT_EQ(client->lastError().code, QStringLiteral("sentencia")) << sql;
    }

    // The condition 1 = 0 returns no rows but still delivers the field list, which the delta below
    // needs. Reading this table is allowed; writing to it is what must fail.
    const QString rights = QStringLiteral("select * from gn_uempr where 1 = 0");
    const platform::DataPacket empty = client->getRecords("DtsPTemporal", rights, {});
    platform::Delta delta;
    delta.fields = empty.fields;
    platform::DeltaRecord grant;
    grant.kind = platform::UpdateKind::Insert;
    // One empty value for each field gives the record the table's shape. The error code then shows
    // that the statement was refused, not that a value was missing.
    grant.newValues.resize(empty.fields.size());
    delta.records.push_back(grant);
    EXPECT_THROW(client->applyUpdates("DtsPTemporal", rights, delta, -1), platform::EDatabaseError);
    EXPECT_EQ(client->lastError().code, QStringLiteral("sentencia"));
}

INSTANTIATE_TEST_SUITE_P(Engines, WireTest, kBothEngines, engineLabel);

} // namespace
