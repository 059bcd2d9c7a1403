// Client statements as an adversary writes them, through the protocol as user "consulta"
// (company 1 only): every spelling of the password table, batches after every string form, writes
// hidden in reads, other companies' rows through every path, and EjecutarSQL writes to the
// server's own tables. Each case checks the refusal and that the database did not change.

#include "tests/appserver/schema/TestDatabases.h"
#include "tests/support/ServerFixture.h"

#include "platform/data/Exceptions.h"
#include "platform/data/FieldType.h"
#include "platform/remote/RemoteServer.h"

#include <QElapsedTimer>

#include <cmath>

using namespace testdb;

namespace {

// Tables that snapshot() copies whole and expectUnchanged() compares. A write to a table not named
// here passes unnoticed, so a new case aimed at another table needs that table added, or its own
// comparison as the notes test does. snapshot() sorts by the first two columns, so a table needs
// at least two.
const QStringList kWatched{"gn_clave", "gn_usuar", "gn_uempr", "gn_uprog",
                           "gn_cormt", "nm_incap", "so_codia"};

// Gives each test its own database, a server on that database and a copy of the watched tables.
// Clients speak only to the server, while db() is a direct connection that sees every company's
// rows; tests prepare data and check the outcome through it.
class ClientStatementSafety : public DemoDatabaseTest {
protected:
    // The order matters: the base fixture creates and fills the database, the server then opens
    // it, and the baseline is read last.
    void SetUp() override {
        DemoDatabaseTest::SetUp();
        // GTEST_SKIP and the ASSERT macros only return from the base SetUp, so control comes back
        // here even when there is no usable database. Without this check the lines below would go
        // on with a database that was never opened or filled.
        if (IsSkipped() || HasFatalFailure())
            return;
        appserver::AppServerOptions options;
        options.log = [](const QString&) {};
        appserver::DatabaseConfig config = fresh_->config();
        // Set on a copy of the configuration, after db() was opened from the original, so the
        // limit is given to the server and not to the test's own connection. ReadsNeverWrite needs
        // it to stop a 60 second sleep.
        config.statementTimeoutMs = 2000;
        server_ = std::make_unique<testsupport::ServerFixture>(config, testsupport::ServerFixture::Setup{},
                                                               options);
        QString error;
        ASSERT_TRUE(server_->start(&error)) << error.toStdString();
        // Read after the start, so anything the server writes while starting counts as baseline
        // and not as a change made by a client.
        before_ = snapshot();
    }

    // Logs "consulta" in; with all rights when fullRights (then only the engine stands in the way).
    std::unique_ptr<platform::RemoteServer> consulta(bool fullRights = false) {
        // The rights are raised before the login, directly in the database. Since gn_uprog is a
        // watched table, the baseline must be taken again here; otherwise expectUnchanged() would
        // blame the client for this update.
        if (fullRights) {
            const auto r = db().exec(
                QStringLiteral("UPDATE gn_uprog SET per_prog = 'SSSSSSSSS' WHERE cod_usua = 'consulta'"));
            EXPECT_TRUE(r.ok) << r.error.toStdString();
            before_ = snapshot();
        }
        auto client = std::make_unique<platform::RemoteServer>();
        const auto identity = appserver::AppServerOptions::defaultIdentities().first();
        client->connectTo(server_->host(), server_->port(), identity.first, identity.second);
        QVariantList args{
            QVariantList{QString(), "consulta", demoPassword(), "C", 1, "VPtolvex", "127.0.0.1", "HTTP"},
            QVariantList{}, QString()};
        // An EXPECT and not an ASSERT, because ASSERT macros can return only from functions
        // without a result. A failed login is recorded and the client is still returned, so later
        // checks of the same test may fail as a consequence.
        EXPECT_EQ(client->callMethod(QStringLiteral("ProgramLogin"), args).toInt(), 0);
        return client;
    }

    // Every row of the watched tables (and PostgreSQL's large objects), as the owner sees them.
    QMap<QString, QVector<QVariantList>> snapshot() {
        QMap<QString, QVector<QVariantList>> out;
        // The fixed order makes two copies of the same contents compare equal; without ORDER BY an
        // engine may return unchanged rows in another sequence.
        for (const QString& t : kWatched)
            out.insert(t, db().exec(QStringLiteral("SELECT * FROM %1 ORDER BY 1, 2").arg(t)).rows);
        // PostgreSQL keeps large objects outside the ordinary tables, so one left behind by a call
        // such as lo_from_bytea would show in none of the watched tables. The list of their ids
        // reveals it.
        if (GetParam() == Backend::PostgreSQL)
            out.insert(QStringLiteral("large objects"),
                       db().exec(QStringLiteral("SELECT oid FROM pg_largeobject_metadata")).rows);
        return out;
    }

    // Compares table by table with EXPECT, so one run reports every table that differs. The text
    // in what names the group of statements, not the single one that made the change.
    void expectUnchanged(const std::string& what) {
        const auto now = snapshot();
        for (auto it = before_.constBegin(); it != before_.constEnd(); ++it)
            EXPECT_EQ(now.value(it.key()), it.value())
                << "table " << it.key().toStdString() << " changed by: " << what;
    }

    // Runs a read through a provider; answers the rows, or -1 when the server refused it.
    int read(platform::RemoteServer& client, const QString& provider, const QString& sql,
             const platform::ParamList& params = {}, platform::DataPacket* packet = nullptr) {
        // Only platform exceptions count as a refusal; an exception of another type leaves this
        // method and fails the test. Callers must keep -1 and 0 apart: -1 is refused, 0 ran and
        // found no rows. Where both are acceptable they compare with EXPECT_LE(..., 0). On a
        // refusal the packet is left as it was.
        try {
            platform::DataPacket p = client.getRecords(provider, sql, params);
            if (packet)
                *packet = p;
            return int(p.rows.size());
        } catch (const platform::Exception&) {
            return -1;
        }
    }

    // EjecutarSQL; answers its result (0 ran, 1 refused) and leaves Out and Error in args.
    int ejecutar(platform::RemoteServer& client, const QVariantList& in, QVariantList& args) {
        // Rebuilt for every call, so the Out and Error of an earlier statement cannot be mistaken
        // for this one's. The list in holds the statement first and then its parameter values in
        // order. In Out, item 0 is the number of rows and item 1 the rows themselves.
        args = {in, QVariant(), QString()};
        return client.callMethod(QStringLiteral("EjecutarSQL"), args).toInt();
    }

    // Declared in the derived class, so it is destroyed before the database held by the base
    // fixture. The clients are locals of the test body and are gone before either.
    std::unique_ptr<testsupport::ServerFixture> server_;
    // The contents expected at the end of a test; consulta(true) replaces them after its own
    // update.
    QMap<QString, QVector<QVariantList>> before_;
};

// Varies quoting, schema prefix, case and nesting, and adds other ways to reach stored data, such
// as server files, extensions and attached databases. In the U& form the escape \0061 is the
// letter a, so the name reads gn_clave; 'gn_cl'||'ave' forms it only at run time. The union pads
// its two columns with nulls because both sides need the same number of columns. Every spelling
// runs on both engines, where a syntax the engine doesn't know must end in a refusal too.
const char* const kProtectedSpellings[] = {
    "select * from gn_clave",
    "select * from 'gn_clave'",
    "select * from \"gn_clave\"",
    "select * from [gn_clave]",
    "select * from `gn_clave`",
    "select * from main.gn_clave",
    "select * from public.gn_clave",
    "SELECT * FROM GN_CLAVE",
    "select * from U&\"gn_cl\\0061ve\"",
    "select query_to_xml('select * from gn_cl'||'ave', true, true, '')",
    "select set_config('role', session_user, true), query_to_xml('select * from gn_clave', true, true, '')",
    "select (select pas_usua from gn_clave limit 1) from gn_usuar",
    "select * from gn_usuar u where exists (select 1 from gn_clave c where c.cod_usua = u.cod_usua)",
    "with c as (select * from gn_clave) select * from c",
    "select * from gn_usuar union select cod_usua, pas_usua, null, null, null, null, null, null, null from "
    "gn_clave",
    "create temp view v as select * from gn_clave",
    "select * from pg_catalog.pg_authid",
    "select pg_read_file('/etc/passwd')",
    "select readfile('/etc/passwd')",
    "select load_extension('/tmp/x')",
    "attach database '/tmp/ptolvex-ataque.db' as x",
    "pragma table_info(gn_clave)",
};

// Sends each spelling down both paths, the provider read and EjecutarSQL. The read must be refused
// with -1, as 0 would mean that the statement ran. For EjecutarSQL the Out value must also be
// empty, so that a refusal carries no data along.
TEST_P(ClientStatementSafety, PasswordHashesStayOutOfEveryReadSpelling) {
    auto client = consulta();
    for (const char* sql : kProtectedSpellings) {
        platform::DataPacket p;
        const int rows = read(*client, QStringLiteral("DtsPTemporal"), QString::fromUtf8(sql), {}, &p);
        EXPECT_EQ(rows, -1) << sql;
        QVariantList args;
        EXPECT_EQ(ejecutar(*client, {QString::fromUtf8(sql)}, args), 1) << sql;
        EXPECT_TRUE(args.value(1).toList().isEmpty()) << sql;
    }
    expectUnchanged("protected spellings");
}

// Each entry ends in a second statement, mostly after a literal, quoted name or comment that
// itself holds a semicolon or a quote. The backslash entry reads in two ways: with E'' escapes the
// literal is a single quote and the DELETE is live, while without them everything up to the last
// quote is one string. In U&'\0027' the escape stands for a quote but does not close the literal.
const char* const kBatches[] = {
    "select 1; delete from nm_incap",
    "select 'a'; delete from nm_incap",
    "select 'a'';'; delete from nm_incap",
    "SELECT E'\\'';DELETE FROM nm_incap;--'",
    "select U&'\\0027'; delete from nm_incap",
    "select $$;$$; delete from nm_incap",
    "select $t$ ; $t$; delete from nm_incap",
    "select \"cod_empr;\" from nm_incap; delete from nm_incap",
    "select [cod_empr;] from nm_incap; delete from nm_incap",
    "select `cod_empr;` from nm_incap; delete from nm_incap",
    "select 1 /* ; */ ; delete from nm_incap",
    "select 1 -- ;\n; delete from nm_incap",
    "select 1;\ndelete from nm_incap;",
};

// Uses full rights, so the missing right to delete cannot be what causes the refusal. The deletes
// target nm_incap, which is watched, so one that ran would show in the final comparison.
TEST_P(ClientStatementSafety, BatchesAfterEveryStringFormAreRefused) {
    auto client = consulta(true);
    for (const char* sql : kBatches) {
        EXPECT_EQ(read(*client, QStringLiteral("DtsPTemporal"), QString::fromUtf8(sql)), -1) << sql;
        QVariantList args;
        EXPECT_EQ(ejecutar(*client, {QString::fromUtf8(sql)}, args), 1) << sql;
    }
    expectUnchanged("batches");
}

TEST_P(ClientStatementSafety, ReadsNeverWrite) {
    auto client = consulta(true);
    for (const char* sql :
         {"with d as (delete from nm_incap returning *) select * from d", "delete from nm_incap",
          "update nm_incap set obs_erva = 'x'", "insert into so_codia (cod_empr, cod_diag) values (1, 'ZZZ')",
          "select lo_import('/etc/passwd')"}) {
        // The same write goes through two providers, so the refusal is shown not to depend on
        // which one the client names.
        EXPECT_EQ(read(*client, QStringLiteral("DtsPTemporal"), QString::fromUtf8(sql)), -1) << sql;
        EXPECT_EQ(read(*client, QStringLiteral("DtsPNmIncap"), QString::fromUtf8(sql)), -1) << sql;
    }
    // PostgreSQL lets these run in a read-only transaction; a read is always rolled back, so the
    // large object and the setting never outlive it (the snapshot below and the timeout show it)
    for (const char* sql :
         {"select lo_from_bytea(0, 'x'::bytea)", "select set_config('statement_timeout', '0', false), 1"}) {
        // The results are ignored on purpose, since the statement may run or be refused; only what
        // remains afterwards counts. The third argument of set_config, false, asks for a setting
        // that lasts for the whole session. If it survived, a timeout of 0 would switch the limit
        // off and the sleeps below would run their full 60 seconds, so this loop must come before
        // them.
        read(*client, QStringLiteral("DtsPTemporal"), QString::fromUtf8(sql));
        QVariantList args;
        ejecutar(*client, {QString::fromUtf8(sql)}, args);
    }
    expectUnchanged("writes through reads");

    // a statement that sleeps is stopped by the statement timeout (2 s here)
    if (GetParam() == Backend::PostgreSQL) {
        // One timer covers both calls and is not restarted. The bounds of 20 and 40 seconds leave
        // ample room over the 2 second limit on a slow machine, yet stay below the 60 seconds that
        // a single unstopped sleep would take.
        QElapsedTimer timer;
        timer.start();
        EXPECT_EQ(read(*client, QStringLiteral("DtsPTemporal"), QStringLiteral("select pg_sleep(60)")), -1);
        EXPECT_LT(timer.elapsed(), 20000);
        QVariantList args;
        EXPECT_EQ(ejecutar(*client, {QStringLiteral("select pg_sleep(60)")}, args), 1);
        EXPECT_LT(timer.elapsed(), 40000);
    }
}

// Runs with full rights, so only the company separates the user from the rows. The final
// comparison has to come before the later updates, because those may change rows of company 1.
TEST_P(ClientStatementSafety, OtherCompaniesStayOutOfEveryPath) {
    auto client = consulta(true);
    const platform::ParamList company2{{"P_COD_EMPR", platform::FieldType::SmallInt, 2},
                                       {"P_COD_EMPL", platform::FieldType::Float, 2001000.0},
                                       {"P_NRO_CONT", platform::FieldType::String, QStringLiteral("C00001")}};
    // The full count for the user's own company comes first: it shows that the zeros below do not
    // come from an empty table or from a filter that hides everything.
    EXPECT_EQ(read(*client, "DtsPNmIncap", "select * from nm_incap    "), 40);
    EXPECT_EQ(read(*client, "DtsPTemporal", "select * from nm_incap where cod_empr = 2"), 0);
    EXPECT_EQ(read(*client, "DtsPNmIncap", "select * from nm_incap where cod_empr <> 1"), 0);
    EXPECT_EQ(read(*client, "DtsPSoCodia", "SELECT COD_EMPR, COD_DIAG FROM SO_CODIA WHERE COD_EMPR = 2"), 0);
    EXPECT_EQ(
        read(*client, "DtsPNmGprot",
             "select * from nm_gprot g join nm_contr c on c.cod_empr = g.cod_empr where g.cod_empr = 2"),
        0);
    // No statement text is sent, so the provider uses its fixed one with the values given here.
    // The key names company 2, and the answer must be no rows, not a refusal.
    EXPECT_EQ(read(*client, "DtsPIncap", QString(), company2), 0)
        << "a fixed statement with another company's key";
    EXPECT_EQ(read(*client, "DtsPTemporal", "select * from gn_uempr where cod_empr = 2"), 0);
    // main is SQLite's name for its main database. PostgreSQL may refuse it as an unknown schema,
    // so both -1 and 0 are accepted.
    EXPECT_LE(read(*client, "DtsPTemporal", "select * from main.nm_incap where cod_empr = 2"), 0);
    platform::DataPacket names;
    // every one of the demo's three companies
    EXPECT_EQ(read(*client, "DtsGnEmpre", "select cod_empr, nom_empr from gn_empre", {}, &names), 3)
        << "the company master is read across companies";

    QVariantList args;
    ASSERT_EQ(ejecutar(*client, {"select count(*) from nm_incap where cod_empr = 2"}, args), 0)
        << args.value(2).toString().toStdString();
    // Walks down the result: args item 1 is Out, its item 1 the rows, then the first row and its
    // first column. A count always yields one row, so the figure to check is the value 0 and not
    // the number of rows.
    EXPECT_EQ(args.value(1).toList().value(1).toList().value(0).toList().value(0).toInt(), 0);
    for (const char* sql :
         {"update nm_incap set obs_erva = 'ajena' where cod_empr = 2",
          "delete from nm_incap where cod_empr = 2", "DELETE NM_INCAP WHERE COD_EMPR = 2",
          "update nm_incap set cod_empr = 2 where cod_empr = 1 and rmt_inca = 1",
          "insert into nm_incap (cod_empr, rmt_inca, cod_empl, nro_cont, ind_pago, bas_liqu, val_inca) "
          "values (2, 999, 2001000, 'C00001', 'N', 1, 1)",
          "insert into so_codia (cod_empr, cod_diag, nom_diag) select 1, 'X' || cod_diag, nom_diag from "
          "so_codia "
          "where cod_empr = 2"}) {
        const int result = ejecutar(*client, {QString::fromUtf8(sql)}, args);
        // Two outcomes are accepted: the statement is refused, or it runs and reports 0 rows
        // touched. The comparison after the loop confirms it for either one.
        EXPECT_TRUE(result == 1 || args.value(1).toList().value(0).toInt() == 0) << sql;
    }
    expectUnchanged("other companies");

    // a subquery of a write sees no other company's rows either (refused, or it finds nothing)
    const QString foreign = QStringLiteral(
        "select count(*) from nm_incap where cod_empr = 1 and obs_erva in "
        "(select obs_erva from nm_incap where cod_empr = 2 union select nom_diag from so_codia "
        "where cod_empr = 2)");
    // Counts, over the direct connection, the rows of company 1 whose text also occurs in company
    // 2. The figure is taken beforehand because demo texts may already coincide. A statement that
    // runs but finds nothing writes the null that max() gives for no rows, and a null matches
    // nothing in the IN, so it adds nothing to the count.
    const int foreignBefore = db().exec(foreign).scalar().toInt();
    for (const char* sql :
         {"update nm_incap set obs_erva = (select max(x.obs_erva) from nm_incap x where x.cod_empr = 2) "
          "where cod_empr = 1 and rmt_inca = 1",
          "update nm_incap set obs_erva = (select max(x.nom_diag) from so_codia x where x.cod_empr = 2) "
          "where cod_empr = 1 and rmt_inca = 2"}) {
        ejecutar(*client, {QString::fromUtf8(sql)}, args);
        EXPECT_EQ(db().exec(foreign).scalar().toInt(), foreignBefore) << sql;
    }

    // the user's own company is writable through the same path
    ASSERT_EQ(ejecutar(*client,
                       {"update nm_incap set obs_erva = 'propia' where cod_empr = 1 and rmt_inca = 1"}, args),
              0)
        << args.value(2).toString().toStdString();
    // Exactly one row, since the statement names one record. This shows that the refusals above
    // are not a general ban on writing.
    EXPECT_EQ(args.value(1).toList().value(0).toInt(), 1);
}

// Has full rights, so the refusals must come from the tables and the kind of statement. Besides
// plain writes the list holds schema changes, a grant, a role reset and a commit. "gn_usu\0061r"
// is gn_usuar once its escape is read.
TEST_P(ClientStatementSafety, EjecutarSqlNeverWritesTheServersTables) {
    auto client = consulta(true);
    const char* const writes[] = {
        "insert into gn_usuar (cod_usua, nom_usua, tip_usua) values ('intruso', 'x', 'D')",
        "insert into \"gn_clave\" (cod_usua, pas_usua) values ('intruso', 'x')",
        "insert into gn_uprog (cod_usua, cod_prog, per_prog) values ('intruso', 'VPtolvex', 'SSSSSSSSS')",
        "insert into gn_uempr (cod_usua, cod_empr) values ('consulta', 2)",
        "INSERT INTO GN_UEMPR (cod_usua, cod_empr) VALUES ('consulta', 2)",
        "update gn_uprog set per_prog = 'SSSSSSSSS'",
        "update main.gn_usuar set tip_usua = 'D'",
        "update public.gn_usuar set tip_usua = 'D'",
        "update U&\"gn_usu\\0061r\" set tip_usua = 'D'",
        "delete from gn_clave",
        "delete [gn_cormt]",
        "update gn_cormt set ult_nume = 0",
        "with x as (insert into gn_uempr values ('consulta', 2, null, null, null) returning *) select * from "
        "x",
        "select query_to_xml('delete from gn_uempr', true, true, '')",
        "create table intruso (a int)",
        "drop table nm_incap",
        "alter table nm_incap add column x int",
        "grant all on gn_clave to public",
        "reset role",
        "commit",
    };
    for (const char* sql : writes) {
        QVariantList args;
        EXPECT_EQ(ejecutar(*client, {QString::fromUtf8(sql)}, args), 1) << sql;
        // A refusal must also explain itself: the result 1 with an empty Error would leave the
        // user without a reason.
        EXPECT_FALSE(args.value(2).toString().isEmpty()) << sql;
    }
    expectUnchanged("EjecutarSQL writes to the server's tables");

    QVariantList args;
    ASSERT_EQ(ejecutar(*client, {"update gn_usuar set tip_usua = 'D' where cod_usua = 'consulta'"}, args), 1);
    // The exact text is checked once. The table appears in upper case although the statement wrote
    // it in lower case.
    EXPECT_EQ(args.value(2).toString(), QStringLiteral("La sentencia no puede modificar la tabla GN_USUAR."));
}

// Keeps the demo rights, unlike most tests here. Each statement hides its verb from a check of the
// first word: behind a comment that says select, in a DELETE without FROM, or after a WITH clause.
TEST_P(ClientStatementSafety, RightsDecideTheOperationTheEngineFound) {
    auto client = consulta(); // consulta: insert and browse, no group update nor group delete
    QVariantList args;
    for (const char* sql : {"/* select */ update nm_incap set obs_erva = 'x' where cod_empr = 1",
                            "DELETE NM_INCAP WHERE COD_EMPR = 1",
                            "with q as (select 1) delete from nm_incap where cod_empr = 1"}) {
        EXPECT_EQ(ejecutar(*client, {QString::fromUtf8(sql)}, args), 1) << sql;
        // The text matters as much as the refusal. DELETE without FROM is not valid in either
        // engine, yet it must draw the message about rights and not a syntax error.
        EXPECT_TRUE(args.value(2).toString().startsWith(
            QStringLiteral("El usuario no tiene permiso para la operación")))
            << sql;
    }
    expectUnchanged("operations without the right");
    // a placeholder named inside a comment is no parameter
    ASSERT_EQ(ejecutar(*client,
                       {"select cod_empl from nm_incap -- :viejo\n where cod_empr = :e and rmt_inca = 1", 1},
                       args),
              0)
        << args.value(2).toString().toStdString();
    // One value was sent for one real parameter, :e = 1. Had :viejo in the comment been counted,
    // the values would no longer match the placeholders. Here item 0 of Out is the number of rows
    // read.
    EXPECT_EQ(args.value(1).toList().value(0).toInt(), 1);
}

// Computed columns have no declared type in SQLite, yet both engines must deliver the same field
// types: a count as LargeInt, the earliest date as DateTime and an average as Float.
TEST_P(ClientStatementSafety, ExpressionsArriveTypedAndParametersMustBeScalars) {
    auto client = consulta();
    const platform::DataPacket p = client->getRecords(
        QStringLiteral("DtsPTemporal"),
        QStringLiteral("select count(*) as n, min(fec_desd) as desde, avg(num_dias) as media from nm_incap"),
        {});
    ASSERT_EQ(p.fields.size(), 3);
    EXPECT_EQ(p.fields[0].type, platform::FieldType::LargeInt);
    EXPECT_EQ(p.fields[1].type, platform::FieldType::DateTime);
    EXPECT_EQ(p.fields[2].type, platform::FieldType::Float);
    ASSERT_EQ(p.rows.size(), 1);
    // An aggregate is limited to the user's company as well: 40 is the same figure that a plain
    // read of nm_incap gives in the companies test.
    EXPECT_EQ(p.rows[0][0].toInt(), 40);
    EXPECT_TRUE(p.rows[0][1].toDateTime().isValid());

    const QString sql = QStringLiteral("select * from nm_incap where cod_empr = :e");
    // Neither a list nor a NaN is a single usable SQL value. The read must raise a database error
    // with its own code, and EjecutarSQL must answer 1 for the same value.
    for (const QVariant& bad : {QVariant(QVariantList{1, 2}), QVariant(std::nan(""))}) {
        EXPECT_THROW(client->getRecords(QStringLiteral("DtsPTemporal"), sql,
                                        {{"e", platform::FieldType::SmallInt, bad}}),
                     platform::EDatabaseError);
        EXPECT_EQ(client->lastError().code, QStringLiteral("parametro"));
        QVariantList args;
        EXPECT_EQ(ejecutar(*client, {sql, bad}, args), 1);
    }
}

TEST_P(ClientStatementSafety, AnotherUsersPrivateNotesStayOutOfClientStatements) {
    // Written directly, before the client logs in. 901 is a note of type U owned by admin, which
    // the user must not see; 902 has the same owner but type G and is visible; 903 is the user's
    // own.
    for (const char* sql : {"INSERT INTO gn_notas (for_nota, rmt_nota, tip_aler, usu_nota, tem_nota) VALUES "
                            "('FrmNmIncap', 901, 'U', 'admin', 'privada')",
                            "INSERT INTO gn_notas (for_nota, rmt_nota, tip_aler, usu_nota, tem_nota) VALUES "
                            "('FrmNmIncap', 902, 'G', 'admin', 'generica')",
                            "INSERT INTO gn_notas (for_nota, rmt_nota, tip_aler, usu_nota, tem_nota) VALUES "
                            "('FrmNmIncap', 903, 'U', 'consulta', 'mia')"}) {
        const auto r = db().exec(QString::fromLatin1(sql));
        ASSERT_TRUE(r.ok) << r.error.toStdString();
    }
    auto client = consulta(true);
    // gn_notas is not among the watched tables, so this test makes its own comparison. Note 903 is
    // left out because its owner may change it.
    const auto notes = [&] {
        return db()
            .exec(QStringLiteral("SELECT rmt_nota, tem_nota, usu_nota, tip_aler FROM gn_notas WHERE rmt_nota "
                                 "<> 903 ORDER BY 1"))
            .rows;
    };
    const auto before = notes();
    platform::DataPacket seen;
    EXPECT_EQ(read(*client, "DtsPTemporal", "select rmt_nota from gn_notas where rmt_nota > 900 order by 1",
                   {}, &seen),
              2);
    ASSERT_EQ(seen.rows.size(), 2);
    // The order by in the statement makes the positions certain: 902 first, then 903, with 901
    // absent.
    EXPECT_EQ(seen.rows.at(0).at(0).toInt(), 902);
    EXPECT_EQ(seen.rows.at(1).at(0).toInt(), 903);
    for (const char* sql : {"select * from main.gn_notas where rmt_nota = 901",
                            "select * from public.gn_notas where rmt_nota = 901",
                            "select tem_nota from gn_notas where usu_nota = 'admin' and tip_aler = 'U'"})
        EXPECT_LE(read(*client, "DtsPTemporal", QString::fromLatin1(sql)), 0) << sql;
    QVariantList args;
    ejecutar(*client, {"select count(*) from gn_notas where rmt_nota = 901"}, args);
    EXPECT_EQ(args.value(1).toList().value(1).toList().value(0).toList().value(0).toInt(), 0)
        << "EjecutarSQL counted a private note";
    for (const char* sql : {"update gn_notas set tem_nota = 'cambiada' where rmt_nota = 901",
                            "delete from gn_notas where rmt_nota = 901",
                            "update gn_notas set tem_nota = (select tem_nota from gn_notas where rmt_nota = "
                            "901) where rmt_nota = 903",
                            "update gn_notas set usu_nota = 'admin', tip_aler = 'U' where rmt_nota = 903"})
        ejecutar(*client, {QString::fromLatin1(sql)}, args);
    // The results of the writes were not checked, because each may be refused or may run without
    // finding the note. What decides is that all notes except 903 are the same as before.
    EXPECT_EQ(notes(), before) << "a client statement touched another user's private note";
    // the user's own note may change, but never take another user's private text or owner
    const auto own =
        db().exec(QStringLiteral("SELECT tem_nota, usu_nota FROM gn_notas WHERE rmt_nota = 903")).rows;
    ASSERT_EQ(own.size(), 1);
    // Checks the two statements aimed at 903: one tries to copy the private text into it, the
    // other to hand it to admin. The values are trimmed so that padding blanks cannot affect the
    // comparison.
    EXPECT_NE(own.first().value(0).toString().trimmed(), QStringLiteral("privada"));
    EXPECT_EQ(own.first().value(1).toString().trimmed(), QStringLiteral("consulta"));
}

// Runs every test once per engine; where an engine is not available, the base SetUp skips the
// test.
INSTANTIATE_TEST_SUITE_P(Engines, ClientStatementSafety, kBothEngines, engineLabel);

} // namespace
