// The server's methods on both engines over the demo data: log-in right and wrong, the rights it
// answers, the settlement table (values worked out by hand), statements and numbering.

#include "tests/appserver/schema/TestDatabases.h"

#include "appserver/ServerError.h"
#include "appserver/Session.h"
#include "appserver/methods/GenericMethods.h"
#include "appserver/methods/LoginMethods.h"
#include "appserver/methods/ProgramPathMethods.h"
#include "appserver/methods/SettlementMethods.h"
#include "appserver/methods/SqlMethods.h"
#include "platform/data/FieldType.h"
#include "platform/rights/RightsString.h"

#include <QDateTime>

#include <cmath>

#include <set>
#include <thread>
#include <vector>

using namespace testdb;
using appserver::Session;

namespace {

// Builds the positional input of ProgramLogin: user at 1, password at 2, company at 4 and program
// at 5. The order must stay as it is, since the method receives no names.
QVariantList loginIn(const QString& user, const QString& password, int company = 1,
                     const QString& program = "VPtolvex") {
    return {QString(),
            user,
            password,
            QStringLiteral("C"),
            company,
            program,
            QStringLiteral("127.0.0.1"),
            QStringLiteral("HTTP")};
}

// Only login writes args_, and out() and errorText() read it, so they describe the latest log-in.
// Tests of the other methods keep their own argument lists.
class MethodsTest : public DemoDatabaseTest {
protected:
    // Logs user in on session; answers the method's result and leaves the arguments in args_.
    int login(Session& s, const QString& user, const QString& password, int company = 1,
              const QString& program = "VPtolvex") {
        // The whole list is replaced on each call, so answers of an earlier log-in cannot be
        // mistaken for those of this one.
        args_ = {loginIn(user, password, company, program), QVariantList{}, QString()};
        return appserver::LoginMethods::ProgramLogin(s, db(), args_).toInt();
    }
    // value() gives an invalid QVariant when the slot does not exist, so this answers an empty
    // list instead of failing.
    QVariantList out() const { return args_.value(1).toList(); }
    QString errorText() const { return args_.value(2).toString(); }

    QVariantList args_;
};

TEST_P(MethodsTest, LoginWithTheRightPasswordAnswersCompaniesRightsAndEngine) {
    Session s;
    ASSERT_EQ(login(s, "admin", demoPassword()), 0) << errorText().toStdString();
    const QVariantList o = out();
    // Must stop the test on a mismatch, because the checks below index the list up to 13.
    ASSERT_EQ(o.size(), 14);
    EXPECT_EQ(o[0].toString(),
              GetParam() == Backend::SQLite ? QStringLiteral("SQLITE") : QStringLiteral("PG"));
    EXPECT_FALSE(o[4].toBool()) << "access not blocked";
    EXPECT_TRUE(o[6].toBool()) << "the user has companies";
    // Companies travel as one text with a line break between codes. The next entry holds as many
    // lines, one for each company.
    EXPECT_EQ(o[7].toString(), QStringLiteral("1\n2\n3"));
    EXPECT_EQ(o[8].toString().split('\n').size(), 3);
    // The user type D follows the leading digit, then come nine flags;
    // RightsString::effectiveFlags is tested below with texts of this shape.
    EXPECT_EQ(o[11].toString(), QStringLiteral("1DSSSSSSSSS0"));
    EXPECT_FALSE(o[13].toString().isEmpty());
    // The log-in must also fill the Session, since later calls receive that object and not the
    // answer list.
    EXPECT_TRUE(s.authenticated);
    EXPECT_EQ(s.userCode, QStringLiteral("admin"));
    EXPECT_EQ(s.userType, QStringLiteral("D"));
    EXPECT_EQ(s.companies, (QList<int>{1, 2, 3}));
}

TEST_P(MethodsTest, LoginAnswersTheStoredRightsOfATypeCUser) {
    Session s;
    ASSERT_EQ(login(s, "consulta", demoPassword()), 0);
    // For type C the stored flags come back as they are, with their N positions, where admin's
    // text shows S in all nine.
    EXPECT_EQ(out()[11].toString(), QStringLiteral("1CSSNSSNNNN0"));
    EXPECT_EQ(out()[7].toString(), QStringLiteral("1"));
}

TEST_P(MethodsTest, LoginWithAWrongPasswordOrUnknownUserFailsWithTheSameText) {
    // Covers a wrong password, a user that does not exist and an empty password. Each round uses a
    // new Session, so authenticated cannot be left over from an earlier one.
    for (const auto& [user, password] : {std::pair{"admin", "otra-clave"},
                                         std::pair{"nadie", "clave-de-prueba-1"}, std::pair{"admin", ""}}) {
        Session s;
        EXPECT_EQ(login(s, user, password), 1) << user;
        EXPECT_FALSE(s.authenticated);
        EXPECT_TRUE(out().isEmpty());
    }
    // The two texts must be equal, so the answer does not tell whether the user or the password
    // was wrong.
    Session s;
    login(s, "admin", "otra-clave");
    EXPECT_EQ(errorText(), QStringLiteral("Usuario o contraseña no válidos."));
    login(s, "nadie", "x");
    EXPECT_EQ(errorText(), QStringLiteral("Usuario o contraseña no válidos."));
}

TEST_P(MethodsTest, BlockedAccessAnswersTheMessageAndLeavesTheSessionOut) {
    // Only the program rows of consulta are blocked, so admin's log-in further down is refused for
    // another reason.
    ASSERT_TRUE(db().exec("update gn_uprog set blo_acce = 'S', men_bloq = :m where cod_usua = 'consulta'",
                          QVariantMap{{"m", QStringLiteral("Programa en mantenimiento")}})
                    .ok);
    Session s;
    // A blocked access is not an error: the method still answers 0. The caller has to look at
    // entry 4 for the block and at entry 3 for its message.
    ASSERT_EQ(login(s, "consulta", demoPassword()), 0);
    EXPECT_TRUE(out()[4].toBool());
    EXPECT_EQ(out()[3].toString(), QStringLiteral("Programa en mantenimiento"));
    EXPECT_FALSE(s.authenticated);

    // A program the user has no rights to is reported through the same two entries, but with a
    // text built from the user and program names.
    Session other;
    ASSERT_EQ(login(other, "admin", demoPassword(), 1, "VOtroPrograma"), 0);
    EXPECT_TRUE(out()[4].toBool());
    EXPECT_EQ(out()[3].toString(),
              QStringLiteral("El usuario admin no tiene permisos para el programa VOtroPrograma."));
    EXPECT_FALSE(other.authenticated);
}

TEST_P(MethodsTest, CompanyChangeIsRefusedForACompanyNotGranted) {
    Session s;
    ASSERT_EQ(login(s, "consulta", demoPassword()), 0);
    // Log-in granted consulta company 1 only, so 2 must be refused. The refusal is a thrown
    // ServerError, not a result code as in ProgramLogin.
    QVariantList args{QVariantList{2}};
    EXPECT_THROW(appserver::LoginMethods::AsignaEmpresa(s, db(), args), appserver::ServerError);
    // The same session can still choose a granted company after the refusal, and the choice is
    // kept in currentCompany.
    args = {QVariantList{1}};
    appserver::LoginMethods::AsignaEmpresa(s, db(), args);
    EXPECT_EQ(s.currentCompany, 1);
}

// --- settlement -----------------------------------------------------------------------------------

// The concept's terms of a case: days paid by the employer, their percentage, the entity's percentage
// (empty: the legal rule).
struct Terms {
    // With no value here the entity pays from the first day, as in the case of 30 days where all
    // 30 are the entity's.
    QVariant employerDays = platform::nullValue();
    QVariant employerPercent = platform::nullValue();
    // A percentage given here replaces the legal fraction: 66.67 over 10 days of 100,000 gives
    // 666,700, while two thirds gives 666,667.
    QVariant entityPercent = platform::nullValue();
};

// The table fills these fields by position, so a field added or moved here shifts the values in
// its rows.
struct ValueCase {
    const char* name;
    // Monthly amount, divided by 30 for the daily value: 2,000,000 gives 66,666.67 a day, and 2.5
    // days at 100 % give 166,667.
    double base;
    const char* type;
    // Half days count as halves. With two employer days, 4.5 days give 2 x 100,000 + 2.5 x
    // 66,666.67 = 366,667.
    double days;
    // Decides whether a day 31 falls inside the case: 10 days from 27 March include the 31st,
    // while 10 days from 2 March do not.
    QDate start;
    // With S the day 31 is not paid, or only its covered part is dropped: 3.5 days from 28 March
    // reach half of the 31st, so 3 x 66,666.67 = 200,000 remain.
    const char* discard31;
    // With N the case counts from day 1 whatever the accumulated days say: 120 accumulated still
    // pays 10 days at two thirds.
    const char* extension;
    // Total up to the end of this case, itself included. In an extension of 10 days, 91 means days
    // 82 to 91: 9 x 66,666.67 + 1 x 50,000 = 650,000.
    double accumulated;
    // Overrides the other rules for an extension: with 2 employer days and 95 accumulated it still
    // pays 10 x 100,000.
    bool fullPay;
    // Employer days are counted over the whole chain. With 3 of them, 2 days ending at 4.5 start
    // after 2.5, so half a day is the employer's: 50,000 + 1.5 x 66,666.67 = 150,000.
    Terms terms;
    // The sum is rounded once, after adding. The daily minimum can raise it: half of 43,333.33 is
    // lifted back to 43,333.33, and 20 days give 866,667.
    qint64 expected;
    const char* observation; // a part of the observation text
};

// A type not in the table answers 0, the default int of QHash::value.
int conceptOf(const QString& type) {
    static const QHash<QString, int> c{
        {"IGE", 1050}, {"IGH", 1051}, {"LMA", 1052}, {"EPR", 1053}, {"ATR", 1054}};
    return c.value(type);
}

// Must stay above the table: objects of one source file are initialised in order, and the rows
// copy this value.
const QVariant kEmpty = platform::nullValue();

// Base 3,000,000 -> 100,000 a day (two thirds: 66,666.67; one half: 50,000); minimum wage 1,300,000
// -> 43,333.33 a day. Worked out by hand, rounded once at the end.
const ValueCase kValueCases[] = {
    {"2.5 days of work accident are 2.5 days (2.5 x 66,666.67), not 3",
     2000000,
     "ATR",
     2.5,
     QDate(2026, 3, 2),
     "N",
     "N",
     2.5,
     false,
     {},
     166667,
     "2,5 días a cargo de la entidad al 100 %"},
    {"4.5 days of general illness: 2 employer days at 100 %, 2.5 at two thirds",
     3000000,
     "IGE",
     4.5,
     QDate(2026, 3, 2),
     "N",
     "N",
     4.5,
     false,
     {2, 100.0, kEmpty},
     366667,
     "2 días a cargo del empleador al 100 %"},
    {"30 days of general illness at the legal two thirds",
     3000000,
     "IGE",
     30,
     QDate(2026, 3, 2),
     "N",
     "N",
     30,
     false,
     {},
     2000000,
     "30 días a cargo de la entidad al 66,67 %"},
    {"the concept's own 66.67 % for employer and entity",
     3000000,
     "IGE",
     10,
     QDate(2026, 3, 2),
     "N",
     "N",
     10,
     false,
     {2, 66.67, 66.67},
     666700,
     "2 días a cargo del empleador al 66,67 %; 8 días a cargo de la entidad al 66,67 %"},
    {"91 accumulated: days 82-90 at two thirds, day 91 at one half",
     3000000,
     "IGE",
     10,
     QDate(2026, 6, 1),
     "N",
     "S",
     91,
     false,
     {2, kEmpty, kEmpty},
     650000,
     "1 día a cargo de la entidad desde el día 91 al 50 %"},
    {"181 accumulated: days 172-181 at one half",
     3000000,
     "IGE",
     10,
     QDate(2026, 6, 1),
     "N",
     "S",
     181,
     false,
     {},
     500000,
     "1 día desde el día 181 al 50 %"},
    {"200 accumulated on the minimum base: one half raised to the daily minimum",
     1300000,
     "IGE",
     20,
     QDate(2026, 6, 1),
     "N",
     "S",
     200,
     false,
     {},
     866667,
     "elevados al salario mínimo diario"},
    {"an extension after a half day: day 3's second half is the employer's",
     3000000,
     "IGE",
     2,
     QDate(2026, 3, 5),
     "N",
     "S",
     4.5,
     false,
     {3, 100.0, kEmpty},
     150000,
     "0,5 días a cargo del empleador al 100 %; 1,5 días"},
    {"hospitalisation, 30 days at two thirds",
     3000000,
     "IGH",
     30,
     QDate(2026, 3, 2),
     "N",
     "N",
     30,
     false,
     {},
     2000000,
     "al 66,67 %"},
    {"maternity, 30 days at 100 %",
     3000000,
     "LMA",
     30,
     QDate(2026, 3, 2),
     "N",
     "N",
     30,
     false,
     {},
     3000000,
     "al 100 %"},
    {"occupational disease, 30 days at 100 %",
     3000000,
     "EPR",
     30,
     QDate(2026, 3, 2),
     "N",
     "N",
     30,
     false,
     {},
     3000000,
     "al 100 %"},
    {"work accident at the entity's 75 %",
     3000000,
     "ATR",
     10,
     QDate(2026, 3, 2),
     "N",
     "N",
     10,
     false,
     {kEmpty, kEmpty, 75.0},
     750000,
     "10 días a cargo de la entidad al 75 %"},
    {"an extension settled at 100 % ignores employer days and the half",
     3000000,
     "IGE",
     10,
     QDate(2026, 6, 1),
     "N",
     "S",
     95,
     true,
     {2, kEmpty, kEmpty},
     1000000,
     "10 días liquidados al 100 %"},
    {"day 31 discarded: 9 of 10 days paid",
     3000000,
     "IGE",
     10,
     QDate(2026, 3, 27),
     "S",
     "N",
     10,
     false,
     {},
     600000,
     "día 31 no pagado: 1 día"},
    {"day 31 kept when not discarded",
     3000000,
     "IGE",
     10,
     QDate(2026, 3, 27),
     "N",
     "N",
     10,
     false,
     {},
     666667,
     "10 días a cargo de la entidad"},
    {"half a day 31 discarded",
     3000000,
     "IGE",
     3.5,
     QDate(2026, 3, 28),
     "S",
     "N",
     3.5,
     false,
     {},
     200000,
     "día 31 no pagado: 0,5 días"},
    {"accumulated days without extension count from day 1",
     3000000,
     "IGE",
     10,
     QDate(2026, 3, 2),
     "N",
     "N",
     120,
     false,
     {},
     666667,
     "10 días a cargo de la entidad al 66,67 %"},
};

TEST_P(MethodsTest, SettlementValuesMatchTheHandComputedTable) {
    Session s;
    ASSERT_EQ(login(s, "admin", demoPassword()), 0);
    for (const ValueCase& c : kValueCases) {
        SCOPED_TRACE(c.name);
        // Writes all three terms before each case, empty ones as NULL, so nothing stays from the
        // previous row that used the same concept.
        ASSERT_TRUE(db().exec(QStringLiteral(
                                  "UPDATE nm_painc SET dia_empl = :dias, por_reco = :reco, por_enti = :enti "
                                  "WHERE cod_empr = 1 AND cod_conc = :conc"),
                              {{QStringLiteral("dias"), c.terms.employerDays},
                               {QStringLiteral("reco"), c.terms.employerPercent},
                               {QStringLiteral("enti"), c.terms.entityPercent},
                               {QStringLiteral("conc"), conceptOf(QString::fromLatin1(c.type))}})
                        .ok);
        const QDateTime start(c.start, QTime(0, 0));
        // The end date counts a started day as a whole one: 2.5 days from 2 March give ceil(2.5) -
        // 1 = 2 days more, so 4 March.
        QVariantList in{1,
                        1001002.0,
                        QStringLiteral("C00003"),
                        c.base,
                        QString::fromLatin1(c.type),
                        conceptOf(c.type),
                        c.days,
                        start,
                        QDateTime(c.start.addDays(qint64(std::ceil(c.days)) - 1), QTime(0, 0)),
                        QString::fromLatin1(c.discard31),
                        QString::fromLatin1(c.extension),
                        c.accumulated,
                        c.fullPay};
        QVariantList args{in, QVariant()};
        // Success is a boolean here. The answer list holds the value at 0, the observation at 1
        // and the error text at 2.
        const QVariant ok = appserver::SettlementMethods::CalculoValor(s, db(), args);
        const QVariantList res = args[1].toList();
        ASSERT_TRUE(ok.toBool()) << res.value(2).toString().toStdString();
        EXPECT_EQ(res.value(0).toLongLong(), c.expected);
        // Only a part is compared, so a row can pin the sentence that matters to its rule. The
        // texts carry accents, hence fromUtf8.
        EXPECT_TRUE(res.value(1).toString().contains(QString::fromUtf8(c.observation)))
            << res.value(1).toString().toStdString();
    }
}

// The scenario company of the demo holds a case for every rule.
TEST_P(MethodsTest, TheDemoScenarioCompanyHoldsACaseForEveryRule) {
    struct Case {
        const char* what;
        const char* sql;
        // A lower limit and not an exact count, so the demo company can gain records without
        // breaking this test.
        int atLeast;
    };
    // Each query is limited to company 3. The two chain cases use separate ranges, above 360 and
    // from 181 to 360, so one record cannot satisfy both.
    const Case cases[] = {
        {"country 6", "select count(*) from gn_empre where cod_empr = 3 and pai_empr = 6", 1},
        {"an ATEP form linked to its incapacity",
         "select count(*) from so_inarp i join so_epact a on a.cod_empr = i.cod_empr "
         "and a.rmt_acci = i.rmt_acci join nm_incap n on n.cod_empr = i.cod_empr and "
         "n.num_reso = i.num_reso where i.cod_empr = 3",
         1},
        {"a record pending in the workflow",
         "select count(*) from nm_incap where cod_empr = 3 and est_inca = 'P'", 1},
        {"a period open per user", "select count(*) from nm_perio where cod_empr = 3 and blo_nove = 'P'", 1},
        {"a paternity-leave concept", "select count(*) from nm_painc where cod_empr = 3 and lic_pate = 'S'",
         1},
        {"an employee with two contracts",
         "select count(*) from (select cod_empl from nm_contr where cod_empr = 3 "
         "group by cod_empl having count(*) > 1) t",
         1},
        {"a chain past 360 days",
         "select count(*) from nm_incap where cod_empr = 3 and ind_prga = 'S' and num_diat > 360", 1},
        {"a chain past 180 days",
         "select count(*) from nm_incap where cod_empr = 3 and ind_prga = 'S' and num_diat > 180 "
         "and num_diat <= 360",
         1},
        {"half days", "select count(*) from nm_incap where cod_empr = 3 and num_dias in (2.5, 4.5)", 2},
    };
    // Uses EXPECT so that one run names all the missing scenarios, not just the first.
    for (const Case& c : cases)
        EXPECT_GE(db().exec(QString::fromLatin1(c.sql)).scalar().toInt(), c.atLeast) << c.what;
    // the half days are settled as half days: 2.5 days of a 4,500,000 base at the concept's 66.67 %,
    // 2.5 x 100,005 = 250,012.5 (not 3 x 100,005)
    EXPECT_NEAR(db().exec("select val_inca from nm_incap where cod_empr = 3 and num_reso = 'ESC-1-M1'")
                    .scalar()
                    .toDouble(),
                250012.5, 0.5);
}

TEST_P(MethodsTest, BaseIsTheContractSalaryOrTheMinimumWageWhenHigher) {
    Session s;
    ASSERT_EQ(login(s, "admin", demoPassword()), 0);
    const QDateTime d(QDate(2026, 3, 2), QTime(0, 0));
    // The first contract must answer the minimum wage, 1,300,000, and the second its own salary,
    // 3,000,000, which is above it.
    for (const auto& [employee, contract, expected] :
         {std::tuple{1001000.0, "C00001", 1300000.0}, std::tuple{1001002.0, "C00003", 3000000.0}}) {
        QVariantList args{
            QVariantList{1, employee, QString::fromLatin1(contract), 1050, d, d, d, "IGE", "N", 0, false},
            QVariant()};
        ASSERT_TRUE(appserver::SettlementMethods::CalculoBase(s, db(), args).toBool())
            << args[1].toList().value(1).toString().toStdString();
        EXPECT_EQ(args[1].toList().value(0).toDouble(), expected) << contract;
    }
}

TEST_P(MethodsTest, SettlementAnswersASpanishTextWhenADatumIsMissing) {
    Session s;
    ASSERT_EQ(login(s, "admin", demoPassword()), 0);
    const QDateTime d(QDate(2026, 3, 2), QTime(0, 0));
    // The employee number goes in as a double, but the message has to show it without decimals.
    QVariantList base{
        QVariantList{1, 1001000.0, QStringLiteral("NOEXISTE"), 1050, d, d, d, "IGE", "N", 0, false},
        QVariant()};
    EXPECT_FALSE(appserver::SettlementMethods::CalculoBase(s, db(), base).toBool());
    EXPECT_EQ(base[1].toList().value(1).toString(),
              QStringLiteral("No existe el contrato NOEXISTE del empleado 1001000 en la empresa 1."));
    // The base must come back empty and not as 0, so a failure cannot be read as an amount.
    EXPECT_TRUE(platform::isNullValue(base[1].toList().value(0)));

    // The minimum wage of company 1 stays empty until the test ends. The CalculoValor cases below
    // use company 2 and are not touched by it.
    ASSERT_TRUE(db().exec("update nm_eparc set sal_mini = null where cod_empr = 1").ok);
    // This contract exists, as the test above shows, so the missing minimum wage is what stops the
    // calculation.
    QVariantList base2{
        QVariantList{1, 1001000.0, QStringLiteral("C00001"), 1050, d, d, d, "IGE", "N", 0, false},
        QVariant()};
    EXPECT_FALSE(appserver::SettlementMethods::CalculoBase(s, db(), base2).toBool());
    EXPECT_EQ(base2[1].toList().value(1).toString(),
              QStringLiteral("No se ha definido el salario mínimo de la empresa 1."));

    struct Missing {
        QVariantList in;
        QString text;
    };
    // Each row spoils one thing in an otherwise usable call: an unknown concept, a zero base, zero
    // days, and an invalid start date.
    const Missing cases[] = {
        {{2, 2001000.0, "C00001", 3000000.0, "IGE", 9999, 5.0, d, d, "N", "N", 5, false},
         QStringLiteral("El concepto 9999 no tiene parámetros de incapacidad en la empresa 2.")},
        {{2, 2001000.0, "C00001", 0.0, "IGE", 1050, 5.0, d, d, "N", "N", 5, false},
         QStringLiteral("La base de liquidación debe ser mayor que cero.")},
        {{2, 2001000.0, "C00001", 3000000.0, "IGE", 1050, 0.0, d, d, "N", "N", 0, false},
         QStringLiteral("El número de días de la incapacidad debe ser mayor que cero.")},
        {{2, 2001000.0, "C00001", 3000000.0, "IGE", 1050, 5.0, QDateTime(), d, "N", "N", 5, false},
         QStringLiteral("Falta la fecha desde de la incapacidad.")},
    };
    for (const Missing& m : cases) {
        QVariantList args{m.in, QVariant()};
        EXPECT_FALSE(appserver::SettlementMethods::CalculoValor(s, db(), args).toBool())
            << m.text.toStdString();
        // CalculoValor puts its error at 2, whereas CalculoBase puts it at 1, because its answer
        // has no observation.
        EXPECT_EQ(args[1].toList().value(2).toString(), m.text);
    }
}

// --- statements, numbering, generic functions ------------------------------------------------------

TEST_P(MethodsTest, EjecutarSqlRunsOneStatementTheRightsGrant) {
    Session admin;
    ASSERT_EQ(login(admin, "admin", demoPassword()), 0);
    // Values follow the statement in the order of its placeholders: the text for :PST_OBS, then 1
    // for :PSM_EMPR. The semicolon inside the text is data and must not count as a second
    // statement.
    QVariantList args{
        QVariantList{"UPDATE nm_incap SET obs_erva = :PST_OBS WHERE cod_empr = :PSM_EMPR AND rmt_inca <= 3",
                     QStringLiteral("revisado; sin novedad"), 1},
        QVariant(), QString()};
    ASSERT_EQ(appserver::SqlMethods::EjecutarSQL(admin, db(), args).toInt(), 0)
        << args[2].toString().toStdString();
    // For an update the first entry is the number of rows changed: records 1 to 3.
    EXPECT_EQ(args[1].toList().value(0).toInt(), 3);
    EXPECT_EQ(
        db().exec("select count(*) from nm_incap where obs_erva = 'revisado; sin novedad'").scalar().toInt(),
        3);

    struct Refused {
        QVariantList in;
        QString text;
    };
    // These run as admin, whose group rights are granted, so the refusals come from the
    // statement's own form. A protected table is refused for reading too, with the same text, and
    // a value left out is told apart from one sent empty.
    const Refused refused[] = {
        {{"DELETE FROM nm_incap WHERE rmt_inca = 1; DELETE FROM nm_incap"},
         QStringLiteral("Solo se permite una sentencia por llamada.")},
        {{"DROP TABLE nm_incap"},
         QStringLiteral("Sentencia no permitida: solo se aceptan SELECT, INSERT, UPDATE o DELETE.")},
        {{"UPDATE gn_usuar SET tip_usua = 'D'"},
         QStringLiteral("La sentencia no puede modificar la tabla GN_USUAR.")},
        {{"SELECT pas_usua FROM gn_clave"},
         QStringLiteral("La sentencia no puede modificar la tabla GN_CLAVE.")},
        {{"DELETE FROM nm_incap WHERE rmt_inca = :P1 AND cod_empr = :P2", 1},
         QStringLiteral("La sentencia espera 2 parámetros y recibió 1.")},
        {{"DELETE FROM nm_incap WHERE rmt_inca = :P1", QVariant()},
         QStringLiteral("Falta el valor del parámetro P1.")},
    };
    for (const Refused& r : refused) {
        QVariantList a{r.in, QVariant(), QString()};
        EXPECT_EQ(appserver::SqlMethods::EjecutarSQL(admin, db(), a).toInt(), 1) << r.text.toStdString();
        EXPECT_EQ(a[2].toString(), r.text);
    }
    // The 40 demo records of company 1 must all remain, since several refused texts contain a
    // DELETE on them.
    EXPECT_EQ(db().exec("select count(*) from nm_incap where cod_empr = 1").scalar().toInt(), 40)
        << "nothing was deleted";

    // the group delete sends " DELETE " and the table with the master query's condition, no FROM
    QVariantList del{QVariantList{" DELETE \r\nNM_INCAP WHERE COD_EMPR = 2 AND RMT_INCA = 3"}, QVariant(),
                     QString()};
    ASSERT_EQ(appserver::SqlMethods::EjecutarSQL(admin, db(), del).toInt(), 0)
        << del[2].toString().toStdString();
    // Exactly one record goes, and company 2 keeps its other two, which shows that the condition
    // was applied.
    EXPECT_EQ(del[1].toList().value(0).toInt(), 1);
    EXPECT_EQ(db().exec("select count(*) from nm_incap where cod_empr = 2").scalar().toInt(), 2);

    Session consulta; // type C without the group update and group delete rights
    ASSERT_EQ(login(consulta, "consulta", demoPassword()), 0);
    QVariantList upd{QVariantList{"UPDATE nm_incap SET obs_erva = 'x' WHERE cod_empr = 1"}, QVariant(),
                     QString()};
    EXPECT_EQ(appserver::SqlMethods::EjecutarSQL(consulta, db(), upd).toInt(), 1);
    EXPECT_EQ(upd[2].toString(), QStringLiteral("El usuario no tiene permiso para la operación UPDATE."));
    // The same user may still read: the missing group rights stop the update above but not a
    // SELECT.
    QVariantList sel{QVariantList{"SELECT cod_empl FROM nm_incap WHERE cod_empr = 1 AND rmt_inca = :R", 1},
                     QVariant(), QString()};
    EXPECT_EQ(appserver::SqlMethods::EjecutarSQL(consulta, db(), sel).toInt(), 0)
        << sel[2].toString().toStdString();
    EXPECT_EQ(sel[1].toList().value(0).toInt(), 1);
}

TEST_P(MethodsTest, GenerarRmtHandsOutConsecutiveNumbersAndRefusesBadNames) {
    Session s;
    ASSERT_EQ(login(s, "admin", demoPassword()), 0);
    // Answers the number handed out, or -1 when the names are refused. Refusal is a value here,
    // not an exception.
    auto next = [&](const QVariant& table, const QVariant& column) {
        QVariantList args{QVariantList{0, table, column}};
        return appserver::SqlMethods::GenerarRMT(s, db(), args).toLongLong();
    };
    EXPECT_EQ(next("WF_NTARE", "CAS_CONT"), 1);
    // No row is inserted between the two calls, so the second number cannot come from the highest
    // one in the table.
    EXPECT_EQ(next("WF_NTARE", "CAS_CONT"), 2);
    EXPECT_EQ(next("NM_INCAP", "RMT_INCA"), 41) << "continues after the highest number in the table";
    // Table and column arrive as plain text, so a name with more SQL in it is refused, as are an
    // unknown table and an unknown column of a known table.
    EXPECT_EQ(next("WF_NTARE; DROP TABLE nm_incap", "CAS_CONT"), -1);
    EXPECT_EQ(next("XX_NOHAY", "CAS_CONT"), -1);
    EXPECT_EQ(next("WF_NTARE", "NOH_ASTA"), -1);
}

TEST_P(MethodsTest, GenerarRmtNeverHandsOutOneNumberTwiceToConcurrentSessions) {
    constexpr int kThreads = 4;
    constexpr int kEach = 25;
    // Sized before the threads start, and each thread appends only to its own entry, so no lock is
    // needed.
    std::vector<std::vector<qlonglong>> got(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            QString error;
            // Each thread opens its own connection under its own name to the same database, so the
            // calls compete as separate sessions would.
            auto conn = Database::open(fresh_->config(), QStringLiteral("rmt-%1").arg(t), &error);
            // A thread that cannot connect leaves its list empty, and the size check after the
            // joins turns that into a failure.
            if (!conn)
                return;
            Session s;
            for (int i = 0; i < kEach; ++i) {
                QVariantList args{QVariantList{0, "WF_NTARE", "CAS_CONT"}};
                got[t].push_back(appserver::SqlMethods::GenerarRMT(s, *conn, args).toLongLong());
            }
        });
    }
    // The lists may only be read once all the threads have ended.
    for (std::thread& th : threads)
        th.join();
    std::set<qlonglong> all;
    for (const auto& numbers : got) {
        ASSERT_EQ(numbers.size(), size_t(kEach));
        for (qlonglong n : numbers) {
            // Catches the -1 of a refused call, which the set alone would keep as one more number.
            EXPECT_GT(n, 0);
            all.insert(n);
        }
    }
    // Repeated numbers collapse in the set, so 4 x 25 = 100 entries mean that no number was given
    // twice.
    EXPECT_EQ(all.size(), size_t(kThreads * kEach));
    // With 100 different positive numbers, a highest value of 100 means they are exactly 1 to 100,
    // with no gaps.
    EXPECT_EQ(*all.rbegin(), kThreads * kEach);
}

TEST_P(MethodsTest, GenericRunsKnownFunctionsAndRefusesUnknownOnes) {
    Session s;
    // The session is not logged in, and DriverDB must answer all the same.
    QVariantList args{QVariantList{"DriverDB"}, QVariant()};
    EXPECT_EQ(appserver::GenericMethods::Generic(s, db(), args).toInt(), 0);
    EXPECT_EQ(args[1].toList(), (QVariantList{QString(), db().engineName()}));
    QVariantList bad{QVariantList{"NoExiste", 1}, QVariant()};
    EXPECT_EQ(appserver::GenericMethods::Generic(s, db(), bad).toInt(), 1);
    // On failure the answer list holds the error text as its only entry, where a success has an
    // empty text first and the value second.
    EXPECT_EQ(bad[1].toList(), (QVariantList{QStringLiteral("La función remota 'NoExiste' no existe.")}));
}

TEST_P(MethodsTest, ProgramPathsAnswerOneLinePerProgramOnlyForTheSessionsCredentials) {
    Session s;
    ASSERT_EQ(login(s, "admin", demoPassword()), 0);
    // The list has nine names, with VNmDiasn twice and uneven spaces after the commas.
    const QString programs =
        QStringLiteral("\"VNmEntid\", \"VNmPainc\", \"VNmDiasn\",\"VNmDiasn\", \"VNmNoved\", "
                       "\"VNmAutol\",\"VSoEpact\", \"VBiEmple\", \"VNmContr\"");
    // The second argument joins user, password and a third part with spaces. Slot 4 goes in
    // holding the company and comes back holding the answer.
    QVariantList args{QVariantList{programs}, "admin " + demoPassword() + " 1D", "D", "admin",
                      QVariantList{1}};
    appserver::ProgramPathMethods::BuscarPathProgramaArreglo(s, db(), args);
    const QStringList lines = args[4].toList().value(0).toString().split('\n');
    // Nine lines mean that the repeated name keeps its own line. Lines follow the order of the
    // request, so index 3 is the second VNmDiasn.
    ASSERT_EQ(lines.size(), 9);
    EXPECT_EQ(lines[0], QStringLiteral("VNmEntid"));
    EXPECT_EQ(lines[3], QStringLiteral("VNmDiasn"));

    // Only the password differs from the call above, so an authenticated session is not enough by
    // itself.
    QVariantList wrong{QVariantList{programs}, QStringLiteral("admin otra 1D"), "D", "admin",
                       QVariantList{1}};
    EXPECT_THROW(appserver::ProgramPathMethods::BuscarPathProgramaArreglo(s, db(), wrong),
                 appserver::ServerError);
}

INSTANTIATE_TEST_SUITE_P(Engines, MethodsTest, kBothEngines, engineLabel);

TEST(RightsString, FlagsAreAppliedByUserType) {
    struct Case {
        const char* rights;
        const char* granted;
    };
    // The letter after the leading digits is the user type and the nine characters after it are
    // the flags. For D the first five are granted whatever is stored, so NNNNNSNSN becomes
    // SSSSSSNSN; for A the fourth and fifth are granted; for C they count as stored, apart from
    // the browse rule.
    const Case cases[] = {
        {"12CSNSSNNNNN0000012345", "SNSSNNNNN"},
        {"7DSSSSSNNNN0", "SSSSSNNNN"},
        {"7DNNNNNSNSN0", "SSSSSSNSN"},
        {"5ANNNNNNNNN0", "NNNSSNNNN"},
        {"5CSSSNSSSSS0", "NSSNNSSSS"}, // without browse there is no edit and no print
        {"5CSSSSSSSS", "NNNNNNNNN"},   // a "C" string with eight flags grants nothing
    };
    for (const Case& c : cases) {
        const RightsString::Flags f = RightsString::effectiveFlags(QString::fromLatin1(c.rights));
        QString got;
        // Rebuilds the flags as text in the order of the Flag values 0 to 8, so a mismatch shows
        // which position differs.
        for (int i = 0; i < 9; ++i)
            got += f.has(RightsString::Flag(i)) ? 'S' : 'N';
        EXPECT_EQ(got, QString::fromLatin1(c.granted)) << c.rights;
    }
}

} // namespace
