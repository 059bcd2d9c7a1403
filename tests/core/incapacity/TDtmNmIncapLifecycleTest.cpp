// The record lifecycle of QryNmIncap against the real application server, once per engine, with the
// field rules live: the defaults of a new incapacity, every refusal of the before-post checks, the
// extension question of the before-post step, a save that the server numbers followed by an edit and
// a delete, and the order of the server flags around the apply (the rules' own puts among them).
#include "core/incapacity/IncapacityMessages.h"
#include "core/incapacity/rules/DateRulesMessages.h"
#include "core/incapacity/rules/EmployeeRulesMessages.h"
#include "platform/ui/ScriptedDialogs.h"
#include "tests/core/incapacity/IncapacityServer.h"
#include "tests/core/incapacity/IncapacityTestData.h"

#include <QDate>

#include <gtest/gtest.h>

#include <functional>

using Control = IncapacityWindow::Control;
using namespace incapacitytest;

namespace {

// Each case builds its own server over a fresh database, so rows written by one case never reach
// another. Within a case that loops, the rows do carry over from one round to the next.
class IncapacityLifecycleTest : public ::testing::TestWithParam<testsupport::Backend> {
protected:
    // The order matters: connect() reads the server's port, so the server must be ready first, and
    // open() takes the company and user from the window, so the window must be bound before it.
    void SetUp() override {
        server_ = std::make_unique<IncapacityServer>(GetParam());
        // An unavailable engine skips the case from here: the body does not run, but TearDown
        // still does, on a data module that never received its window.
        if (!server_->available())
            GTEST_SKIP() << server_->error().toStdString();
        ASSERT_TRUE(server_->ready()) << server_->error().toStdString();
        QString error;
        ASSERT_TRUE(server_->connect(window_.connection, QStringLiteral("admin"), &error))
            << error.toStdString();
        // these cases follow every put the data module makes, repeated values included
        window_.connection.remote().setPutElision(false);
        dtm_.setWindow(&window_);
        open(dtm_);
        // Four is the default number of demo incapacities in IncapacityServer. The counts in the
        // cases build on it: 5 after one post, 6 with an extra row inserted by SQL.
        ASSERT_EQ(dtm_.QryNmIncap.RecordCount(), 4);
    }
    void TearDown() override {
        dtm_.setWindow(nullptr);
        dialogs_.verify();
    }

    platform::Field& field(const char* name) {
        return dtm_.QryNmIncap.FieldByName(QString::fromLatin1(name));
    }
    // The session's values of the flags the record lifecycle puts (the field rules put others too).
    std::string properties() {
        // A flag the session never received is absent from the result, not shown as 0. After an
        // Append the session also holds Dia31Pagos=1, which is dropped here, while ExitFlujo and
        // ModNroInca do not appear at all. The pairs keep the server's order, sorted by name, so
        // callers can compare one fixed string.
        static const QStringList own{QStringLiteral("AuEps180"), QStringLiteral("CambioDatos"),
                                     QStringLiteral("ExitFlujo"), QStringLiteral("ModNroInca"),
                                     QStringLiteral("Modificar")};
        QStringList kept;
        for (const QString& pair :
             IncapacityServer::sessionProperties(window_.connection).split(QLatin1Char(';')))
            if (own.contains(pair.section(QLatin1Char('='), 0, 0)))
                kept << pair;
        return kept.join(QLatin1Char(';')).toStdString();
    }
    static std::string flag(bool value) { return value ? "1" : "0"; }

    // Counts through a second dataset that queries the server anew on each call, so a record still
    // being inserted in dtm_ is not counted. The company is fixed at 1.
    int storedCount() {
        QClientDataSet count;
        count.setName(QStringLiteral("QryTemporal"));
        count.setProvider(&window_.connection);
        count.setProviderName(QStringLiteral("DtsPTemporal"));
        count.setSQLText(QStringLiteral("select rmt_inca from nm_incap where cod_empr = 1"));
        count.Open();
        return count.RecordCount();
    }

    // every question the rules ask must be scripted by the case
    platform::ScriptedDialogs dialogs_{[](const QString& m) { ADD_FAILURE() << m.toStdString(); }};
    // Declared before the window and the data module, so it is destroyed after them: the client
    // side is torn down while the server still exists.
    std::unique_ptr<IncapacityServer> server_;
    RecordingWindow window_;
    TDtmNmIncap dtm_;
};

// Looks at three places after one Append: the field values, the window's controls and the
// session's flags. Nothing is posted, so rmt_inca is still 0; the number comes with the save.
TEST_P(IncapacityLifecycleTest, ANewIncapacityGetsTheDefaultsOfItsCompany) {
    const QDate today = QDate::currentDate();
    dtm_.QryNmIncap.Append();
    EXPECT_EQ(field("EST_INCA").AsString(), QStringLiteral("A"));
    EXPECT_EQ(field("cod_empr").AsInteger(), 1);
    EXPECT_EQ(field("act_usua").AsString(), QStringLiteral("admin"));
    EXPECT_EQ(field("act_esta").AsString(), QStringLiteral("A"));
    EXPECT_EQ(field("rmt_inca").AsInteger(), 0);
    EXPECT_EQ(field("ind_pago").AsString(), QStringLiteral("S"));
    EXPECT_EQ(field("ind_prga").AsString(), QStringLiteral("N"));
    EXPECT_EQ(field("des_di31").AsString(), QStringLiteral("N"));
    EXPECT_EQ(field("obs_erva").AsString(), QStringLiteral("REG. INCAP "));
    EXPECT_EQ(field("fec_inic").AsDateTime().toDate(), today);
    EXPECT_EQ(field("IND_IREC").AsString(), QStringLiteral("N"));
    EXPECT_EQ(field("SUS_PATR").AsString(), QStringLiteral("N"));
    EXPECT_TRUE(dtm_.QryNmIncap.AutoCalcFields());
    EXPECT_TRUE(window_.enabled(Control::DBEbas_liqu));
    EXPECT_TRUE(window_.enabled(Control::SpB6val_inca));
    // A control the module never touched reads as enabled but has no colour, so this line, unlike
    // the enabled checks above, proves that the module really set the edit up.
    EXPECT_EQ(window_.color(Control::DBEbas_liqu), platform::clWindow);
    EXPECT_FALSE(window_.enabled(Control::DBEdtNum_Irec));
    EXPECT_FALSE(window_.enabled(Control::VPFNum_Irec));
    EXPECT_TRUE(window_.enabled(Control::DBChckBxind_prga));
    // CambioDatos is 1 on the server although the client's gBoCambiosDatos is false after the same
    // Append, as the next case asserts. The two sides need not agree at this point.
    EXPECT_EQ(properties(), "AuEps180=0;CambioDatos=1;Modificar=0");
}

TEST_P(IncapacityLifecycleTest, ANewIncapacityRunsTheStateAndDayThirtyOneRulesBeforeItsOwnFlags) {
    // Taken after SetUp, so the traffic of the login and of opening the lists stays out of the
    // comparison. The repeated CambioDatos puts show up because put elision is switched off in
    // SetUp.
    const int mark = server_->logMark();
    dtm_.QryNmIncap.Append();
    // the rules of the defaults' assignments first, in the order of the assignments: EST_INCA := "A"
    // (state), ind_pago := "S" (payment), des_di31 := "N" (day 31), fec_inic := today (initial date);
    // then the record's own flags
    EXPECT_EQ(server_->putsAndApplies(mark),
              (QStringList{QStringLiteral("put CambioDatos"), QStringLiteral("put Modificar"),
                           QStringLiteral("put CambioDatos"), QStringLiteral("put Dia31Pagos"),
                           QStringLiteral("put CambioDatos"), QStringLiteral("put CambioDatos"),
                           QStringLiteral("put Modificar"), QStringLiteral("put AuEps180")}));
    // Uses the unfiltered session string, so a further flag put by some rule would make the
    // comparison fail, which properties() would hide.
    EXPECT_EQ(IncapacityServer::sessionProperties(window_.connection).toStdString(),
              "AuEps180=0;CambioDatos=1;Dia31Pagos=1;Modificar=0");
    EXPECT_TRUE(dtm_.gBoDia31Pagos);
    EXPECT_FALSE(dtm_.gBoCambiosDatos);
    EXPECT_FALSE(dtm_.gBoModificar);
}

TEST_P(IncapacityLifecycleTest, ANewIncapacityOfCountryTwoIsNotPaidAndLocksTheSettlement) {
    // Overwrites the country that open() looked up, while the company stays 1. It has to be set
    // before Append, because the defaults are chosen there.
    dtm_.gSmPaiEmpr = 2;
    dtm_.QryNmIncap.Append();
    EXPECT_EQ(field("ind_pago").AsString(), QStringLiteral("N"));
    EXPECT_EQ(field("bas_liqu").AsFloat(), 0.0);
    EXPECT_EQ(field("val_inca").AsFloat(), 0.0);
    for (Control c :
         {Control::DBEbas_liqu, Control::DBEval_inca, Control::SpBCalculaBasebas_liqu, Control::SpB6val_inca})
        EXPECT_FALSE(window_.enabled(c)) << int(c);
    // Red, green and blue are equal in this grey, so the value reads the same in either byte
    // order.
    EXPECT_EQ(window_.color(Control::DBEbas_liqu), platform::TColor(0xE9E9E9));
    EXPECT_EQ(window_.color(Control::DBEval_inca), platform::TColor(0xE9E9E9));
}

// Differs from the country-two case, where the two buttons are locked along with the two edits.
// The mode has to be set before Append, which is when the controls are arranged.
TEST_P(IncapacityLifecycleTest, InOrganisationModeTheSettlementEditsAreLockedButTheButtonsAreNot) {
    dtm_.gStValQorb = QStringLiteral("S");
    dtm_.QryNmIncap.Append();
    EXPECT_FALSE(window_.enabled(Control::DBEbas_liqu));
    EXPECT_FALSE(window_.enabled(Control::DBEval_inca));
    EXPECT_TRUE(window_.enabled(Control::SpBCalculaBasebas_liqu));
    EXPECT_TRUE(window_.enabled(Control::SpB6val_inca));
}

TEST_P(IncapacityLifecycleTest, ANewIncapacityInsideAWorkflowFlowStartsPending) {
    // The window's flow code is null by default, and a new record then starts as "A". With a code
    // present at Append it starts as "P".
    window_.flowCode = 7;
    dtm_.QryNmIncap.Append();
    EXPECT_EQ(field("EST_INCA").AsString(), QStringLiteral("P"));
}

// The events of expected, in this order, within recorded (the field rules add puts of their own).
::testing::AssertionResult inOrderWithin(const QStringList& expected, const QStringList& recorded) {
    // Counts the expected events matched so far, in a single greedy pass. For CambioDatos,
    // Modificar, AuEps180 against the eight puts of an Append, it reaches 1 and 2 on the first two
    // events and 3 on the eighth, skipping the rest. The size test must come before the indexing,
    // since at may already equal the size. An empty expectation succeeds.
    int at = 0;
    for (const QString& event : recorded)
        if (at < expected.size() && event == expected[at])
            ++at;
    if (at == expected.size())
        return ::testing::AssertionSuccess();
    // Prints just the part from the first unmatched event on, which tells where the order broke.
    return ::testing::AssertionFailure()
           << "missing from \"" << expected.mid(at).join(QLatin1String(", ")).toStdString() << "\" in \""
           << recorded.join(QLatin1String(", ")).toStdString() << "\"";
}

// The last events of recorded are tail.
::testing::AssertionResult endsWith(const QStringList& recorded, const QStringList& tail) {
    // Unlike inOrderWithin, this leaves no room for other events between those of the tail or
    // after them. With eight recorded events and a tail of three, events six to eight must equal
    // it exactly.
    if (recorded.size() >= tail.size() && recorded.mid(recorded.size() - tail.size()) == tail)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "\"" << recorded.join(QLatin1String(", ")).toStdString() << "\" does not end with \""
           << tail.join(QLatin1String(", ")).toStdString() << "\"";
}

// One way to break a valid incapacity. arrange runs after Append and fillValid and must itself get
// past the field rules, so that the refusal comes from Post; message is the exact text expected.
struct Refusal {
    const char* name;
    std::function<void(TDtmNmIncap&, IncapacityServer&)> arrange;
    QString message;
};

// The earlier incapacity of the first employee: demo incapacity 1, IGE with group RES, 6 January 2025.
void positionEarlier(TDtmNmIncap& dtm) {
    // Asks with the company, employee, contract and start date that fillValid writes, then leaves
    // QryVerificar open on its last row, which the extension cases need. A failed ASSERT ends this
    // helper alone and marks the case as failed; the caller carries on.
    AbrirConsultaParametros(dtm.QryVerificar, {1, firstEmployee(), firstContract(), at(2026, 3, 2)});
    ASSERT_FALSE(dtm.QryVerificar.IsEmpty());
    dtm.QryVerificar.Last();
    ASSERT_EQ(dtm.QryVerificar.FieldByName(QStringLiteral("tip_inca")).AsString(), QStringLiteral("IGE"));
}

const Refusal kRefusals[] = {
    // known to the server (the diagnosis rule accepts it) but not to the company list read before
    {"DiagnosisMissingFromTheCompanyList",
     [](TDtmNmIncap& d, IncapacityServer& server) {
         // The row goes in after open() has read the company's list, so the server finds the code
         // and the list does not. Lower case makes it a different code from the listed J06. The
         // row stays for the following entries.
         ASSERT_TRUE(server.exec(
             QStringLiteral("insert into so_codia (cod_empr, cod_diag, nom_diag, gru_enfe) select 1, "
                            "'j06', 'Prueba', 'RES' where not exists (select 1 from so_codia where "
                            "cod_empr = 1 and cod_diag = 'j06')")))
             << server.error().toStdString();
         d.QryNmIncap.FieldByName(QStringLiteral("COD_DIAR")).setAsString(QStringLiteral("j06"));
     },
     incapacitymessages::diagnosticoNoExiste()},
    {"NoDiagnosis",
     [](TDtmNmIncap& d, IncapacityServer&) { d.QryNmIncap.FieldByName(QStringLiteral("COD_DIAR")).Clear(); },
     incapacitymessages::diagnosticoNoExiste()},
    {"ExtensionOfAnotherType",
     [](TDtmNmIncap& d, IncapacityServer&) {
         positionEarlier(d);
         // The disease group and diagnosis stay as in the earlier incapacity, so the type, IGH
         // against IGE, is the one difference that can cause the refusal.
         d.QryNmIncap.FieldByName(QStringLiteral("tip_inca")).setAsString(QStringLiteral("IGH"));
     },
     incapacitymessages::tipoIncapacidadDiferente()},
    {"ExtensionOfAnotherGroupWithoutDiagnosis",
     [](TDtmNmIncap& d, IncapacityServer&) {
         positionEarlier(d);
         d.QryNmIncap.FieldByName(QStringLiteral("GRU_ENFE")).setAsString(QStringLiteral("TRA"));
         // The same empty code gives a different message in the NoDiagnosis entry, where no
         // earlier incapacity is open. Here the extension check is the one that answers.
         d.QryNmIncap.FieldByName(QStringLiteral("COD_DIAR")).Clear();
     },
     incapacitymessages::faltaCodigoDiagnostico()},
    {"ExtensionOfAnotherGroup",
     [](TDtmNmIncap& d, IncapacityServer&) {
         positionEarlier(d);
         d.QryNmIncap.FieldByName(QStringLiteral("GRU_ENFE")).setAsString(QStringLiteral("TRA"));
         // The code has to be one the diagnosis rule accepts, or the assignment itself would throw
         // and Post would never be reached.
         d.QryNmIncap.FieldByName(QStringLiteral("COD_DIAR")).setAsString(QStringLiteral("S62"));
     },
     incapacitymessages::grupoEnfermedadDiferente()},
    {"AtepDateThreeWorkingDaysAfterTheStart",
     [](TDtmNmIncap& d, IncapacityServer&) {
         // The start, 2 March 2026, is a Monday, so Thursday the 5th lies three working days on
         // (3, 4 and 5 March). The 4th is still accepted, as a later case shows, so the two cases
         // fix the limit from both sides.
         d.QryNmIncap.FieldByName(QStringLiteral("DtfFecAtep")).setValue(at(2026, 3, 5));
     },
     incapacitymessages::diasHabilesAtep()},
};

TEST_P(IncapacityLifecycleTest, EachBeforePostRefusalKeepsTheRecordUnposted) {
    // The entries share one server and one data module, so each round must end with the record
    // cancelled and the dataset browsing again before the next Append.
    for (const Refusal& r : kRefusals) {
        SCOPED_TRACE(r.name);
        dtm_.QryNmIncap.Append();
        fillValid(dtm_);
        r.arrange(dtm_, *server_);
        try {
            dtm_.QryNmIncap.Post();
            ADD_FAILURE() << "posted";
        } catch (const platform::Exception& e) {
            EXPECT_EQ(e.message(), r.message);
        }
        // A refusal must leave the user's record open for correction, not discard it; the Cancel
        // below is what drops it.
        EXPECT_EQ(dtm_.QryNmIncap.State(), platform::dsInsert);
        dtm_.QryNmIncap.Cancel();
        EXPECT_EQ(storedCount(), 4);
        // Were the earlier incapacity still open here, the next entry would be checked as an
        // extension of it and could fail with the wrong message.
        EXPECT_FALSE(dtm_.QryVerificar.Active());
    }
}

// An unknown code never reaches BeforePost through an assignment: the diagnosis rule refuses it first
// and keeps the old code; BeforePost still refuses it when it arrives without that rule.
TEST_P(IncapacityLifecycleTest, AnUnknownDiagnosisIsRefusedAtTheAssignmentAndAgainBeforeThePost) {
    dtm_.QryNmIncap.Append();
    fillValid(dtm_);
    try {
        field("COD_DIAR").setAsString(QStringLiteral("Z99"));
        ADD_FAILURE() << "accepted";
    } catch (const platform::Exception& e) {
        // The field rule and the before-post check take their texts from two namespaces with a
        // function of the same name. This one is the field rule's, and the one after Post is the
        // other.
        EXPECT_EQ(e.message(), fieldrulemessages::diagnosticoNoExiste());
    }
    EXPECT_EQ(field("COD_DIAR").AsString(), QStringLiteral("J06"));
    EXPECT_EQ(field("GRU_ENFE").AsString(), QStringLiteral("RES"));

    // Lifts the rule for a single assignment, to stand for a code that arrives without validation.
    // It is put back before Post, so that Post runs with the field's rule in place as usual.
    const platform::Field::NotifyEvent rule = field("COD_DIAR").OnValidate;
    field("COD_DIAR").OnValidate = nullptr;
    field("COD_DIAR").setAsString(QStringLiteral("Z99"));
    field("COD_DIAR").OnValidate = rule;
    try {
        dtm_.QryNmIncap.Post();
        ADD_FAILURE() << "posted";
    } catch (const platform::Exception& e) {
        EXPECT_EQ(e.message(), incapacitymessages::diagnosticoNoExiste());
    }
    EXPECT_EQ(dtm_.QryNmIncap.State(), platform::dsInsert);
    dtm_.QryNmIncap.Cancel();
    EXPECT_EQ(storedCount(), 4);
}

// What one answer to the extension question must leave in the record. A null initialNumber means
// that num_inpr must stay null.
struct ExtensionAnswer {
    const char* name;
    platform::TModalResult answer;
    const char* indicator;
    QVariant initialNumber;
    QVariant dayTotal;
};

// The inserted row ends on 27 February and the new record starts on 2 March, three days later,
// within the 30 days. It is written by SQL so that it exists on the server without passing through
// the data module's own rules.
TEST_P(IncapacityLifecycleTest, BeforePostOffersACloseEarlierIncapacityAsAnExtension) {
    // an earlier IGE/RES incapacity of the same contract, 16 to 27 February, ending within 30 days
    ASSERT_TRUE(server_->exec(
        QStringLiteral(
            "insert into nm_incap (cod_empr, rmt_inca, cod_empl, nro_cont, cod_conc, ind_prga, "
            "ind_pago, num_reso, num_dias, tip_inca, fec_desd, fec_hast, bas_liqu, val_inca, "
            "cod_enti, fec_inic, cod_diar, gru_enfe, est_inca, act_usua, act_hora, act_esta) values "
            "(1, 90, :empl, :cont, 1050, 'N', 'S', 'R-90', 12, 'IGE', :desd, :hast, 1300000, 1000, "
            "10, :desd, 'J06', 'RES', 'A', 'admin', :desd, 'A')"),
        {{QStringLiteral("empl"), firstEmployee()},
         {QStringLiteral("cont"), firstContract()},
         {QStringLiteral("desd"), at(2026, 2, 16)},
         {QStringLiteral("hast"), at(2026, 2, 27)}}))
        << server_->error().toStdString();
    // On No the record keeps its own 5 days and no initial number. On Yes it takes the earlier
    // number R-90 and adds that row's days to its own: 12 + 5 = 17.
    const ExtensionAnswer answers[] = {
        {"No", platform::mrNo, "N", platform::nullValue(), 5},
        {"Yes", platform::mrYes, "S", QStringLiteral("R-90"), 17},
    };
    for (const ExtensionAnswer& a : answers) {
        SCOPED_TRACE(a.name);
        dtm_.QryNmIncap.Append();
        fillValid(dtm_);
        // Must be scripted before Post, which asks the question while it runs; an unscripted
        // question counts as a failure. The pending() check afterwards proves that it was really
        // asked.
        dialogs_.expectMessage(daterulesmessages::preguntaProrroga(), a.answer);
        dtm_.QryNmIncap.Post();
        EXPECT_EQ(dialogs_.pending(), 0);
        ASSERT_EQ(dtm_.QryNmIncap.State(), platform::dsBrowse);
        // Four demo rows, the inserted number 90 and the record just posted. Deleting that record
        // at the end of the round brings the count back to 5, so both answers start from the same
        // data.
        EXPECT_EQ(storedCount(), 6);
        EXPECT_EQ(field("ind_prga").AsString(), QString::fromLatin1(a.indicator));
        EXPECT_EQ(field("num_inpr").Value().isNull(), a.initialNumber.isNull());
        if (!a.initialNumber.isNull()) {
            EXPECT_EQ(field("num_inpr").AsString(), a.initialNumber.toString());
        }
        EXPECT_EQ(field("num_diat").AsInteger(), a.dayTotal.toInt());
        EXPECT_FALSE(dtm_.QryVerificar.Active());
        dtm_.QryNmIncap.Delete();
        EXPECT_EQ(storedCount(), 5);
    }
}

TEST_P(IncapacityLifecycleTest, AMissingDiagnosisOfAnExtensionFocusesTheDiagnosisEdit) {
    dtm_.QryNmIncap.Append();
    fillValid(dtm_);
    positionEarlier(dtm_);
    field("GRU_ENFE").setAsString(QStringLiteral("TRA"));
    field("COD_DIAR").Clear();
    EXPECT_THROW(dtm_.QryNmIncap.Post(), platform::Exception);
    // Compares the whole list, so a second focus change during the refused post would fail as
    // well.
    EXPECT_EQ(window_.focused, QList<Control>{Control::DBECOD_DIAR});
}

TEST_P(IncapacityLifecycleTest, InOrganisationModeAnExtensionMayChangeItsGroup) {
    // Apart from this mode, the arrangement equals the ExtensionOfAnotherGroup refusal, so the
    // acceptance below is due to the mode alone.
    dtm_.gStValQorb = QStringLiteral("S");
    dtm_.QryNmIncap.Append();
    fillValid(dtm_);
    positionEarlier(dtm_);
    field("GRU_ENFE").setAsString(QStringLiteral("TRA"));
    field("COD_DIAR").setAsString(QStringLiteral("S62"));
    dtm_.QryNmIncap.Post();
    EXPECT_EQ(storedCount(), 5);
    EXPECT_FALSE(dtm_.QryVerificar.Active());
}

TEST_P(IncapacityLifecycleTest, AnAtepDateTwoWorkingDaysAfterTheStartIsAccepted) {
    dtm_.QryNmIncap.Append();
    fillValid(dtm_);
    field("DtfFecAtep").setValue(at(2026, 3, 4));
    dtm_.QryNmIncap.Post();
    EXPECT_EQ(storedCount(), 5);
    // Two working days separate Monday 2 March from Wednesday the 4th, and the query returns two
    // rows; one more day is refused.
    EXPECT_EQ(dtm_.QryDiasAtep.RecordCount(), 2);
}

TEST_P(IncapacityLifecycleTest, AValidIncapacityIsNumberedByTheServerThenEditedAndDeleted) {
    dtm_.QryNmIncap.Append();
    fillValid(dtm_);
    dtm_.QryNmIncap.Post();
    EXPECT_EQ(dtm_.QryNmIncap.State(), platform::dsBrowse);
    // No change is left pending after Post, so the save has already been applied to the server
    // without a separate call. The same holds for the edit and the delete below.
    EXPECT_EQ(dtm_.QryNmIncap.ChangeCount(), 0);
    const int number = field("rmt_inca").AsInteger();
    // The record had 0 before the save; 5 follows the four demo incapacities and is read back into
    // the client's own record.
    EXPECT_EQ(number, 5);
    EXPECT_EQ(dtm_.gExCodEmpl, firstEmployee());
    EXPECT_EQ(dtm_.gStNroCont, firstContract());
    EXPECT_EQ(dtm_.gSmCodConc, 1050);
    EXPECT_EQ(storedCount(), 5);

    dtm_.QryNmIncap.Edit();
    field("obs_erva").setAsString(QStringLiteral("revisada"));
    dtm_.QryNmIncap.Post();
    EXPECT_EQ(dtm_.QryNmIncap.ChangeCount(), 0);
    // Closing and reopening reads the rows from the server again, so the checks below see what was
    // stored and not what the client kept in memory. The cursor does not stay on the record, hence
    // the Locate.
    dtm_.QryNmIncap.Close();
    open(dtm_);
    ASSERT_TRUE(dtm_.QryNmIncap.Locate(QStringLiteral("rmt_inca"), number));
    EXPECT_EQ(field("obs_erva").AsString(), QStringLiteral("revisada"));
    EXPECT_EQ(field("num_reso").AsString(), QStringLiteral("T-0001"));

    dtm_.QryNmIncap.Delete();
    EXPECT_EQ(dtm_.QryNmIncap.ChangeCount(), 0);
    EXPECT_EQ(storedCount(), 4);
}

TEST_P(IncapacityLifecycleTest, TheFlagsReachTheServerBeforeTheApply) {
    int mark = server_->logMark();
    dtm_.QryNmIncap.Append();
    EXPECT_TRUE(inOrderWithin(
        {QStringLiteral("put CambioDatos"), QStringLiteral("put Modificar"), QStringLiteral("put AuEps180")},
        server_->putsAndApplies(mark)));
    fillValid(dtm_);
    dtm_.gBoModificar = true; // as the base button would
    // Moves the mark past the puts that the rules made while fillValid was assigning fields,
    // leaving those of the Post.
    mark = server_->logMark();
    dtm_.QryNmIncap.Post();
    EXPECT_TRUE(endsWith(server_->putsAndApplies(mark),
                         {QStringLiteral("put CambioDatos"), QStringLiteral("put Modificar"),
                          QStringLiteral("apply DtsPNmIncap")}));
    // Modificar was raised on the client alone, so its 1 in the session shows that the put during
    // Post carried the client's value across.
    EXPECT_EQ(properties(), "AuEps180=0;CambioDatos=" + flag(dtm_.gBoCambiosDatos) + ";Modificar=1");
    EXPECT_EQ(dtm_.gBoCambiosDatosBefore, dtm_.gBoCambiosDatos);
}

TEST_P(IncapacityLifecycleTest, InOrganisationModeAnEmptyNumberIsSavedAsZeroAndMayChange) {
    dtm_.gStValQorb = QStringLiteral("S");
    dtm_.gBoFlujo = true;
    dtm_.QryNmIncap.Append();
    // An empty number replaces the helper's default T-0001; the post is expected to turn it into
    // "0".
    fillValid(dtm_, QString());
    const int mark = server_->logMark();
    dtm_.QryNmIncap.Post();
    const QStringList events = server_->putsAndApplies(mark);
    EXPECT_TRUE(inOrderWithin({QStringLiteral("put ModNroInca"), QStringLiteral("put ExitFlujo"),
                               QStringLiteral("put CambioDatos"), QStringLiteral("put Modificar"),
                               QStringLiteral("apply DtsPNmIncap")},
                              events));
    // The check above fixes the order of the five events but allows others in between; this one
    // demands that the last two flags come directly before the apply.
    EXPECT_TRUE(endsWith(events, {QStringLiteral("put CambioDatos"), QStringLiteral("put Modificar"),
                                  QStringLiteral("apply DtsPNmIncap")}));
    EXPECT_EQ(field("num_reso").AsString(), QStringLiteral("0"));
    EXPECT_EQ(properties(), "AuEps180=0;CambioDatos=" + flag(dtm_.gBoCambiosDatos) +
                                ";ExitFlujo=1;ModNroInca=1;Modificar=0");
}

TEST_P(IncapacityLifecycleTest, AnEditStartAndACancelClearTheSessionFlagsOnBothSides) {
    // Both flags are raised on the client first, so that finding them false after Edit proves they
    // were cleared and not merely never set.
    dtm_.gBoModificar = true;
    dtm_.gBoCambiosDatos = true;
    int mark = server_->logMark();
    dtm_.QryNmIncap.Edit();
    EXPECT_EQ(server_->putsAndApplies(mark),
              (QStringList{QStringLiteral("put CambioDatos"), QStringLiteral("put Modificar"),
                           QStringLiteral("put AuEps180")}));
    EXPECT_FALSE(dtm_.gBoModificar);
    EXPECT_FALSE(dtm_.gBoCambiosDatos);
    // the 180-day question answered yes during the edit
    gBoAuEps180 = true;
    // The server holds its own copy of this flag, separate from the global variable set above, so
    // both have to be raised for the cancel to have something to clear on each side.
    dtm_.putAuEps180(true);
    dtm_.gBoCambiosDatos = true;
    // Leaves the earlier incapacity open so that the check after Cancel can show it being closed.
    positionEarlier(dtm_);
    mark = server_->logMark();
    dtm_.QryNmIncap.Cancel();
    EXPECT_EQ(server_->putsAndApplies(mark),
              (QStringList{QStringLiteral("put CambioDatos"), QStringLiteral("put Modificar"),
                           QStringLiteral("put AuEps180")}));
    // This flag is a global and not a member of the data module, so it outlives the fixture; left
    // raised, it would carry over into later cases of the same process.
    EXPECT_FALSE(gBoAuEps180);
    EXPECT_FALSE(dtm_.gBoCambiosDatos);
    EXPECT_FALSE(dtm_.QryVerificar.Active());
    EXPECT_EQ(properties(), "AuEps180=0;CambioDatos=0;Modificar=0");
}

TEST_P(IncapacityLifecycleTest, AfterAPostTheExtensionControlsFollowTheIndicator) {
    ASSERT_TRUE(server_->exec(
        QStringLiteral("update nm_incap set ind_prga = 'S' where cod_empr = 1 and rmt_inca = 2")));
    // The rows were fetched in SetUp, so the indicator changed by SQL becomes visible to the
    // client after a reopen.
    dtm_.QryNmIncap.Close();
    open(dtm_);
    ASSERT_TRUE(dtm_.QryNmIncap.Locate(QStringLiteral("rmt_inca"), 2));
    // Drops the control states recorded while opening and locating, so the disabled states checked
    // below must come from the Edit and the Post.
    window_.forget();
    dtm_.QryNmIncap.Edit();
    field("obs_erva").setAsString(QStringLiteral("prorroga revisada"));
    dtm_.QryNmIncap.Post();
    EXPECT_FALSE(window_.enabled(Control::DBChckBxind_prga));
    EXPECT_FALSE(window_.enabled(Control::DBEnum_inpr));
    EXPECT_EQ(window_.color(Control::DBEnum_inpr), platform::clBtnFace);
    // The set is ordered by number, so this moves to incapacity 1. The controls open again because
    // they follow the current record, not the last one posted.
    dtm_.QryNmIncap.First();
    EXPECT_TRUE(window_.enabled(Control::DBChckBxind_prga));
    EXPECT_TRUE(window_.enabled(Control::DBEnum_inpr));
    EXPECT_EQ(window_.color(Control::DBEnum_inpr), platform::clWindow);
}

TEST_P(IncapacityLifecycleTest, EveryCatalogueStatementRunsOnTheEngine) {
    // the statements are checked against the real schema: every dataset with a statement opens
    for (QClientDataSet* ds : dtm_.dataSets()) {
        if (ds->CommandText().isEmpty() || ds == &dtm_.QryConce)
            continue;
        SCOPED_TRACE(ds->Name().toStdString());
        QVariantList values;
        for (int i = 0; i < ds->Params().Count(); ++i) {
            // Values are picked by the parameter's declared type, not by its name: dates,
            // contract, employee, otherwise 1. The query may return no rows; what counts is that
            // the engine accepts the statement with parameters of those types.
            switch (ds->Params().Items(i).DataType()) {
            case platform::FieldType::DateTime:
                values << at(2026, 3, 2);
                break;
            case platform::FieldType::String:
                values << firstContract();
                break;
            case platform::FieldType::Float:
                values << firstEmployee();
                break;
            default:
                values << 1;
                break;
            }
        }
        EXPECT_NO_THROW(AbrirConsultaParametros(*ds, values));
    }
}

TEST_P(IncapacityLifecycleTest, EveryDeclaredColumnComesFromTheServer) {
    QStringList served;
    // Declared names mix cases, such as EST_INCA and cod_empr, so both sides are lowered before
    // comparing. The check runs one way: a served column that is not declared passes unnoticed.
    for (const platform::FieldDef& def : dtm_.QryNmIncap.FieldDefs())
        served << def.name.toLower();
    for (const platform::Field* f : dtm_.QryNmIncap.Fields())
        if (!f->Calculated()) {
            EXPECT_TRUE(served.contains(f->FieldName().toLower())) << f->FieldName().toStdString();
        }
    EXPECT_EQ(field("COD_DIAR").AsString(), QStringLiteral("J06")); // demo incapacity 1
}

TEST_P(IncapacityLifecycleTest, ARequiredSettlementLeftEmptyFailsAsAGeneralErrorNamingIt) {
    dtm_.QryNmIncap.Append();
    fillValid(dtm_);
    field("bas_liqu").Clear();
    try {
        dtm_.QryNmIncap.Post();
        ADD_FAILURE() << "posted";
    } catch (const platform::Exception& e) {
        // The text names the field by its label, not by its column bas_liqu.
        EXPECT_EQ(e.message(), QStringLiteral("El campo 'Base Liquidación' es obligatorio"));
        // The catch takes a base reference, so a derived exception would land here too; the class
        // name shows that it is the general one.
        EXPECT_STREQ(e.className(), "Exception");
    }
    EXPECT_EQ(dtm_.QryNmIncap.State(), platform::dsInsert);
    dtm_.QryNmIncap.Cancel();
    EXPECT_EQ(storedCount(), 4);
}

// Runs each case once for each engine in the list and puts the engine's name in the test's name,
// so a failure or a skip shows which engine it belongs to.
INSTANTIATE_TEST_SUITE_P(Engines, IncapacityLifecycleTest, ::testing::ValuesIn(testsupport::allBackends()),
                         testsupport::backendName);

} // namespace
