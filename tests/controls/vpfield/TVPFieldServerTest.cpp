// Typed values checked by a hooked picker against its statement on the real application server: a
// known code is accepted, an unknown one and any condition-breaking text are refused with the picker's
// message, an OR of the statement lets nothing through, dates travel as dates, and the statement never
// grows with the checks.
#include "tests/controls/vpfield/LoggedInServer.h"

#include "controls/vpfield/TVPField.h"
#include "controls/vpfield/VPFieldMessages.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/Exceptions.h"
#include "platform/ui/ScriptedDialogs.h"

#include <QDateTime>
#include <QWidget>

#include <memory>

namespace {

using controls::TVPField;
using platform::FieldType;
namespace msg = controls::vpfieldmsg;

// The statement is kept as separate lines, as the picker takes it, and already has a WHERE that
// the check must extend. Its company is the one the connection is logged in on.
const QStringList kDiagnosisSql{QStringLiteral("select COD_DIAG, NOM_DIAG, GRU_ENFE"),
                                QStringLiteral("from   SO_CODIA"), QStringLiteral(" where COD_EMPR = 1")};

// The base already derives from ::testing::Test, so the engine parameter comes from
// WithParamInterface; TestWithParam would bring in a second Test base.
class PickerServerTest : public LoggedInServerTest,
                         public ::testing::WithParamInterface<testsupport::Backend> {
protected:
    void SetUp() override {
        useBackend(GetParam());
        LoggedInServerTest::SetUp();
        // A skip or a fatal failure in the base returns only from the base's SetUp. Without this
        // check the set-up would go on with no connection.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The fields have to exist before CreateDataSet(), and Insert() opens a record that the
        // tests can assign to. The display labels matter because the refusal messages quote them.
        record.setName(QStringLiteral("QryNmIncap"));
        record.addField(QStringLiteral("COD_DIAR"), FieldType::String, 12)
            .setDisplayLabel(QStringLiteral("Diagnóstico"));
        record.addField(QStringLiteral("COD_EMPL"), FieldType::Float)
            .setDisplayLabel(QStringLiteral("Empleado"));
        record.addField(QStringLiteral("FEC_DESD"), FieldType::Date)
            .setDisplayLabel(QStringLiteral("Fecha Desde"));
        record.CreateDataSet();
        record.Insert();
    }
    // Makes a test fail when a message it announced was never shown.
    void TearDown() override { dialogs.verify(); }

    //! A validated picker hooked on field, comparing column of sql.
    TVPField& hook(const QString& field, const QString& column, const QStringList& sql,
                   const QString& alias = {}) {
        // The form is the parent and deletes the picker, so the tests hold only a reference.
        auto* p = new TVPField(&form);
        p->setName(QStringLiteral("VPField") + field);
        p->setDataBaseName(QStringLiteral("DBVelmor"));
        p->setDataSet(&record);
        p->setServidor(&connection());
        p->setSQL(sql);
        // The column of the statement and the record field that receives the value are given as
        // two parallel lists, here with one entry each.
        p->setVariables({column});
        p->setDestino({field});
        p->setAliasField(alias);
        p->setValidate(true);
        // Comes last, when the picker is already a child of the form and fully configured. From
        // here on, assigning the field starts the check.
        TVPField::Conectar_Eventos({&form});
        return *p;
    }

    platform::Field& field(const char* name) { return record.FieldByName(QString::fromLatin1(name)); }

    // The form is declared last and therefore destroyed first, taking its pickers with it while
    // the record they are hooked on still exists.
    platform::ScriptedDialogs dialogs{[](const QString& failure) { ADD_FAILURE() << failure.toStdString(); }};
    platform::ClientDataSet record;
    QWidget form;
};

TEST_P(PickerServerTest, AcceptsAKnownCodeKeepsItsLookUpValueAndLeavesTheStatementAsItWas) {
    TVPField& p = hook(QStringLiteral("COD_DIAR"), QStringLiteral("COD_DIAG"), kDiagnosisSql);
    // The blanks around the name are deliberate: the column must be found in spite of them.
    p.setLookUpField(QStringLiteral(" NOM_DIAG "));

    field("COD_DIAR").setAsString(QStringLiteral("J06"));
    EXPECT_EQ(field("COD_DIAR").AsString(), QStringLiteral("J06"));
    EXPECT_EQ(p.LookUpValue(), QStringLiteral("Infección aguda de las vías respiratorias superiores"));

    // A second accepted code must replace the look-up value of the first, not leave it standing.
    field("COD_DIAR").setAsString(QStringLiteral("K35"));
    EXPECT_EQ(p.LookUpValue(), QStringLiteral("Apendicitis aguda"));
    EXPECT_EQ(p.SQL(), kDiagnosisSql) << "the checks never change the picker's statement";
}

TEST_P(PickerServerTest, RefusesAnUnknownCodeWithThePickersMessage) {
    TVPField& p = hook(QStringLiteral("COD_DIAR"), QStringLiteral("COD_DIAG"), kDiagnosisSql);
    // Both settings show the message and throw EAbort; they differ in what the field holds
    // afterwards. A09 is assigned on each turn so that there is a former value to keep or lose.
    for (const bool abortOnError : {true, false}) {
        p.setAbortOnError(abortOnError);
        field("COD_DIAR").setAsString(QStringLiteral("A09"));
        dialogs.expectMessage(msg::valorNoValido(QStringLiteral("Diagnóstico")));
        EXPECT_THROW(field("COD_DIAR").setAsString(QStringLiteral("ZZZ")), platform::EAbort);
        EXPECT_EQ(field("COD_DIAR").AsString(), abortOnError ? QStringLiteral("A09") : QString())
            << "AbortOnError keeps the former value; otherwise the field ends empty";
    }
}

// Each text is compared as one whole value, quotes and keywords included, and no diagnosis has
// such a code. The field was empty before, so it is null after the refusal.
TEST_P(PickerServerTest, RefusesConditionBreakingTextAsAnUnknownCode) {
    hook(QStringLiteral("COD_DIAR"), QStringLiteral("COD_DIAG"), kDiagnosisSql);
    for (const char* typed :
         {"A09' OR '1'='1", "x' OR 1=1 --", "A09 OR 1=1", "' or ''='", "A09'; DELETE FROM so_codia; --"}) {
        SCOPED_TRACE(typed);
        dialogs.expectMessage(msg::valorNoValido(QStringLiteral("Diagnóstico")));
        EXPECT_THROW(field("COD_DIAR").setAsString(QString::fromUtf8(typed)), platform::EAbort);
        EXPECT_TRUE(field("COD_DIAR").IsNull());
    }
    field("COD_DIAR").setAsString(QStringLiteral("A09"));
    EXPECT_EQ(field("COD_DIAR").AsString(), QStringLiteral("A09")) << "the catalogue is intact";
}

// Placed in front without parentheses, the condition would read COD_DIAG = 'ZZZ' AND COD_EMPR = 1
// or COD_EMPR > 0, which is true for any row with a positive company. ZZZ is refused only because
// the statement's own terms are grouped.
TEST_P(PickerServerTest, AnOrInsideTheStatementLetsNoUnknownCodeThrough) {
    hook(QStringLiteral("COD_DIAR"), QStringLiteral("COD_DIAG"),
         {QStringLiteral("select COD_DIAG from SO_CODIA"),
          QStringLiteral("where COD_EMPR = 1 or COD_EMPR > 0")});
    dialogs.expectMessage(msg::valorNoValido(QStringLiteral("Diagnóstico")));
    EXPECT_THROW(field("COD_DIAR").setAsString(QStringLiteral("ZZZ")), platform::EAbort);
    field("COD_DIAR").setAsString(QStringLiteral("M54"));
    EXPECT_EQ(field("COD_DIAR").AsString(), QStringLiteral("M54"));
}

// Both tables of the join have a cod_empl, so an unqualified condition would be ambiguous; the
// alias makes it a.cod_empl.
TEST_P(PickerServerTest, AnEmployeeCodeIsComparedAsANumberOnTheAliasedColumn) {
    hook(QStringLiteral("COD_EMPL"), QStringLiteral("cod_empl"),
         {QStringLiteral("select nro_cont,a.cod_empl,a.ape_empl,a.nom_empl,cod_inte "),
          QStringLiteral("from Bi_emple a,NM_contr b "), QStringLiteral(" where a.cod_empr = 1"),
          QStringLiteral(" and a.cod_empr = b.cod_empr "),
          QStringLiteral(" and a.cod_empl = b.cod_empl and NOT (b.ind_acti IN ('I', 'R')) ")},
         QStringLiteral("a"));
    field("COD_EMPL").setAsFloat(1001001);
    EXPECT_EQ(field("COD_EMPL").AsFloat(), 1001001.0);
    dialogs.expectMessage(msg::valorNoValido(QStringLiteral("Empleado")));
    EXPECT_THROW(field("COD_EMPL").setAsFloat(999), platform::EAbort);
}

TEST_P(PickerServerTest, ADateIsComparedAsADate) {
    hook(QStringLiteral("FEC_DESD"), QStringLiteral("FEC_DESD"),
         {QStringLiteral("SELECT NUM_RESO, FEC_DESD FROM NM_INCAP"), QStringLiteral(" WHERE COD_EMPR = 1")});
    // the first demo incapacity starts on 6 January 2025
    field("FEC_DESD").setValue(QDateTime(QDate(2025, 1, 6), QTime(0, 0)));
    EXPECT_EQ(field("FEC_DESD").AsDateTime().toDate(), QDate(2025, 1, 6));
    dialogs.expectMessage(msg::valorNoValido(QStringLiteral("Fecha Desde")));
    // One day earlier is refused, which shows that the day itself takes part in the comparison.
    EXPECT_THROW(field("FEC_DESD").setValue(QDateTime(QDate(2025, 1, 5), QTime(0, 0))), platform::EAbort);
}

// The code itself exists, so a wrong look-up column costs only a message: the assignment does not
// throw, and the former look-up value stays.
TEST_P(PickerServerTest, AMissingLookUpFieldIsReportedAndTheValueStillAccepted) {
    TVPField& p = hook(QStringLiteral("COD_DIAR"), QStringLiteral("COD_DIAG"), kDiagnosisSql);
    p.setLookUpValue(QStringLiteral("antes"));
    p.setLookUpField(QStringLiteral("NOM_XXXX"));
    dialogs.expectMessage(msg::lookUpFieldNoEncontrado(p.Name(), QStringLiteral("NOM_XXXX")));
    field("COD_DIAR").setAsString(QStringLiteral("O80"));
    EXPECT_EQ(field("COD_DIAR").AsString(), QStringLiteral("O80"));
    EXPECT_EQ(p.LookUpValue(), QStringLiteral("antes"));
}

// Runs every test once per engine, with the engine in the test name; an engine that cannot run
// here is skipped by the base's SetUp.
INSTANTIATE_TEST_SUITE_P(Engines, PickerServerTest, ::testing::ValuesIn(testsupport::allBackends()),
                         testsupport::backendName);

} // namespace
