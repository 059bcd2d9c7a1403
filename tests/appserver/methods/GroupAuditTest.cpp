// The group statements' audit row on both engines: EjecutarSQL with [operation, table] writes the
// GN_LOGBO row in the statement's own transaction, so a failed statement leaves no row and a failed
// audit leaves the data as it was; the letter must name the operation the engine found.

#include "tests/appserver/schema/TestDatabases.h"

#include "appserver/Session.h"
#include "appserver/methods/LoginMethods.h"
#include "appserver/methods/SqlMethods.h"

using namespace testdb;
using appserver::Session;

namespace {

// Each test gets db() from the demo fixture and drives it through these helpers: logIn fills a
// Session, run hands that Session to EjecutarSQL, and count and logRows then read the outcome back
// from the tables, so the checks do not rest on the method's own answer.
class GroupAuditTest : public DemoDatabaseTest {
protected:
    // Returns void because ASSERT_EQ can only be used in a function without a result.
    void logIn(Session& s, const QString& user) {
        QVariantList args{QVariantList{QString(), user, demoPassword(), QStringLiteral("C"), 1,
                                       QStringLiteral("VPtolvex"), QStringLiteral("127.0.0.1"),
                                       QStringLiteral("HTTP")},
                          QVariantList{}, QString()};
        ASSERT_EQ(appserver::LoginMethods::ProgramLogin(s, db(), args).toInt(), 0)
            << args[2].toString().toStdString();
    }
    // Runs the statement with its values and the audit request; answers the result, error in *error.
    int run(Session& s, QVariantList in, const QVariantList& audit, QString* error = nullptr) {
        // The slots are positional: 0 holds the statement followed by its values, 2 receives the
        // error text and 3 carries the audit pair. The method writes into this local list, so the
        // error can only be read after the call.
        QVariantList args{in, QVariant(), QString(), audit};
        const int result = appserver::SqlMethods::EjecutarSQL(s, db(), args).toInt();
        if (error)
            *error = args[2].toString();
        return result;
    }
    int count(const QString& sql) { return db().exec(sql).scalar().toInt(); }
    int logRows() { return count("select count(*) from gn_logbo"); }
};

TEST_P(GroupAuditTest, TheAuditRowCommitsWithTheStatement) {
    Session admin;
    logIn(admin, "admin");
    // The log is compared with this starting count, so rows already in GN_LOGBO do not matter.
    const int before = logRows();
    const QString update =
        "UPDATE NM_INCAP set OBS_ERVA = :PVA_OBS_ERVA WHERE COD_EMPR = 1 AND RMT_INCA <= 4";
    QString error;
    ASSERT_EQ(run(admin, {update, QStringLiteral("Revisado, sin Novedad")}, {"E", "NM_INCAP"}, &error), 0)
        << error.toStdString();
    // The condition RMT_INCA <= 4 reaches records 1 to 4 of company 1, hence 4. The comma inside
    // the value must arrive as plain text.
    EXPECT_EQ(count("select count(*) from nm_incap where obs_erva = 'Revisado, sin Novedad'"), 4);
    ASSERT_EQ(logRows(), before + 1);
    // The newest date comes first, so rows[0] is taken as the row the update has just written.
    const appserver::SqlOutcome row = db().exec(
        "select ope_logb, usu_logb, tab_logb, det_logb, fec_logb from gn_logbo order by fec_logb desc");
    ASSERT_TRUE(row.ok) << row.error.toStdString();
    EXPECT_EQ(row.rows[0][0].toString(), "E");
    EXPECT_EQ(row.rows[0][1].toString().toLower(), "admin");
    EXPECT_EQ(row.rows[0][2].toString(), "NM_INCAP");
    // The detail keeps the statement as it was sent, with :PVA_OBS_ERVA still in it and not the
    // value bound to it.
    EXPECT_EQ(row.rows[0][3].toString(), update);
    // The minute of tolerance works in both directions because qAbs drops the sign of the
    // difference.
    EXPECT_LE(qAbs(appserver::Database::dateTimeOf(row.rows[0][4]).secsTo(QDateTime::currentDateTime())), 60);

    // The form without FROM and with a line break after DELETE must still be recognised as a
    // delete, otherwise the letter D would not match.
    ASSERT_EQ(
        run(admin, {" DELETE \r\nNM_INCAP WHERE COD_EMPR = 1 AND RMT_INCA <= 2"}, {"D", "NM_INCAP"}, &error),
        0)
        << error.toStdString();
    EXPECT_EQ(count("select count(*) from nm_incap where cod_empr = 1 and rmt_inca <= 2"), 0);
    EXPECT_EQ(logRows(), before + 2);
}

TEST_P(GroupAuditTest, NothingStaysWhenEitherHalfFails) {
    Session admin;
    logIn(admin, "admin");
    const int before = logRows();
    const int rows = count("select count(*) from nm_incap");
    struct Case {
        const char* what;
        QVariantList in;
        QVariantList audit;
    };
    // The first two cases fail on the statement itself. The last two carry a valid delete, so only
    // the audit letter can stop them: E names another operation and X names none.
    const Case cases[] = {
        {"failing statement",
         {"UPDATE nm_incap SET no_such_column = 1 WHERE cod_empr = 1"},
         {"E", "NM_INCAP"}},
        {"constraint", {"UPDATE nm_incap SET ind_pago = NULL WHERE cod_empr = 1"}, {"E", "NM_INCAP"}},
        {"letter of another operation", {"DELETE FROM nm_incap WHERE cod_empr = 1"}, {"E", "NM_INCAP"}},
        {"unknown letter", {"DELETE FROM nm_incap WHERE cod_empr = 1"}, {"X", "NM_INCAP"}},
    };
    // The starting counts are not refreshed between cases, so a row left behind by one case also
    // shows in the ones after it.
    for (const Case& c : cases) {
        EXPECT_EQ(run(admin, c.in, c.audit), 1) << c.what;
        EXPECT_EQ(logRows(), before) << c.what;
        EXPECT_EQ(count("select count(*) from nm_incap"), rows) << c.what;
    }

    // the audit table cannot take the row: the statement is undone with it
    const appserver::SqlOutcome refuse =
        db().dialect() == appserver::Dialect::SQLite
            ? db().exec("CREATE TRIGGER gn_logbo_no BEFORE INSERT ON gn_logbo BEGIN SELECT RAISE(ABORT, 'sin "
                        "pistas'); END")
            : db().exec("ALTER TABLE gn_logbo ADD CONSTRAINT gn_logbo_no CHECK (ope_logb = 'Z')");
    // From here an insert into GN_LOGBO fails: the trigger aborts it, or the CHECK accepts only
    // the letter Z, which neither call below sends. PostgreSQL also tests existing rows when the
    // constraint is added.
    ASSERT_TRUE(refuse.ok) << refuse.error.toStdString();
    QString error;
    // Statement and letter are both right here, so the failure can only come from writing the
    // audit row.
    EXPECT_EQ(run(admin, {"DELETE FROM nm_incap WHERE cod_empr = 1"}, {"D", "NM_INCAP"}, &error), 1);
    EXPECT_EQ(error, QStringLiteral("No se pudo escribir la pista de auditoría: la sentencia no se aplicó."));
    EXPECT_EQ(count("select count(*) from nm_incap"), rows);
    // An update leaves the number of rows unchanged, so its undoing is checked through the text it
    // would have written.
    EXPECT_EQ(run(admin, {"UPDATE nm_incap SET obs_erva = 'x' WHERE cod_empr = 1"}, {"E", "NM_INCAP"}), 1);
    EXPECT_EQ(count("select count(*) from nm_incap where obs_erva = 'x'"), 0);
}

TEST_P(GroupAuditTest, AUserWithoutTheGroupRightIsRefusedAndNothingIsLogged) {
    Session consulta;
    logIn(consulta, "consulta");
    const int before = logRows();
    QString error;
    EXPECT_EQ(
        run(consulta, {"UPDATE nm_incap SET obs_erva = 'x' WHERE cod_empr = 1"}, {"E", "NM_INCAP"}, &error),
        1);
    EXPECT_EQ(error, QStringLiteral("El usuario no tiene permiso para la operación UPDATE."));
    // The delete right is checked apart from the update right, so both operations are tried with
    // their correct letters.
    EXPECT_EQ(run(consulta, {" DELETE NM_INCAP WHERE cod_empr = 1"}, {"D", "NM_INCAP"}), 1);
    EXPECT_EQ(logRows(), before);
    EXPECT_EQ(count("select count(*) from nm_incap where obs_erva = 'x'"), 0);
}

// Runs each TEST_P above once per entry of kBothEngines, with engineLabel naming the runs.
INSTANTIATE_TEST_SUITE_P(Engines, GroupAuditTest, kBothEngines, engineLabel);

} // namespace
