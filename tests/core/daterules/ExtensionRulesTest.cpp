// The extension, pay-period and payment-flag rules of QryNmIncap against the real application server
// on SQLite: extensions proposed, accepted and refused (gap, type, group, diagnosis), the carry-over
// of base, resolution and running total, the 180- and 360-day questions answered yes and no, the
// earlier-incapacity question, the pay-period deadlines with and without the user's confirmation,
// and the payment indicator.
#include "core/AbrirConsultaParametros.h"
#include "core/incapacity/IncapacityMessages.h"
#include "core/incapacity/rules/DateRulesMessages.h"
#include "tests/core/daterules/DateRulesFixture.h"

#include <vector>

namespace msg = daterulesmessages;
using Variant = ExtensionRules::Variant;

// Fixture for rules that join a new incapacity to the one before it. Tests store the earlier row
// with addIncapacity, open a new record from a chosen start, then set ind_prga to "S", which runs
// the checks and the carry-over at once.
class ExtensionRulesTest : public DateRulesTest {
public:
    //! A new incapacity from start with count days (ind_prga still "N").
    void beginNewFrom(QDate start, int count, const QString& type = QStringLiteral("IGE"),
                      int conceptCode = 1050) {
        // The record must be open before its fields can be set. Start comes before count, and both
        // days are included: 2 March with 5 days runs to 6 March.
        beginNew(conceptCode, type);
        field("fec_desd").setValue(QDateTime(start, QTime(0, 0)));
        field("num_dias").setAsFloat(count);
    }
    // Text form of the session properties on the server connection, so a test can check that a
    // flag kept in a global such as gBoAuEps180 also reached the server session.
    QString properties() { return IncapacityServer::sessionProperties(window_.connection); }
};

// Commercial months have 30 days, so an end on 31 January counts as the 30th. A start on 1 March
// is then 31 days later and too far, although the calendar shows 29 days.
TEST_F(ExtensionRulesTest, TheGapRuleCountsCommercialDaysAfterTheEarlierEnd) {
    struct Case {
        QDate start;
        const char* type;
        QString message;
    };
    // Starts of 1 and 28 February are 1 and 28 commercial days after the end and pass. 1 March is
    // 31 days after and fails for IGE, while EPR and ATR are accepted at the same distance.
    const std::vector<Case> cases = {
        {QDate(2026, 2, 1), "IGE", QString()},
        {QDate(2026, 2, 28), "IGE", QString()},
        {QDate(2026, 3, 1), "IGE", msg::noEsPosibleProrrogar()},
        {QDate(2026, 3, 1), "EPR", QString()},
        {QDate(2026, 3, 1), "ATR", QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start.toString(Qt::ISODate).toStdString() + " " + c.type);
        const QString type = QString::fromLatin1(c.type);
        // Each case stores its earlier incapacity under number 1, so the row of the previous case
        // has to go first.
        ASSERT_TRUE(server_->exec(QStringLiteral("delete from nm_incap")));
        // The earlier row takes the same type as the new record; otherwise the type rule could
        // refuse the extension before the gap is judged.
        ASSERT_TRUE(addIncapacity(1, QDate(2026, 1, 22), QDate(2026, 1, 31), 10, type));
        beginNewFrom(c.start, 3, type);
        // refusalOf gives the text of the refusal, or an empty string when the assignment went
        // through, so an empty message in the table means accepted.
        EXPECT_EQ(refusalOf([&] { field("ind_prga").setAsString(QStringLiteral("S")); }), c.message);
        // A refused value must not stay in the field: the indicator keeps the "N" that the new
        // record began with.
        EXPECT_EQ(field("ind_prga").AsString(),
                  c.message.isEmpty() ? QStringLiteral("S") : QStringLiteral("N"));
        // Leaves the open record without saving it, so the next pass can delete the rows and begin
        // again.
        dtm_->QryNmIncap.Cancel();
    }
}

// The earlier row ends on 27 February and the new one starts on 2 March, well inside the permitted
// gap, so a refusal here comes from the missing row, the type, the group or the diagnosis.
TEST_F(ExtensionRulesTest, AnExtensionIsRefusedWhenTheEarlierIncapacityDoesNotMatch) {
    struct Case {
        const char* name;
        // A null pointer means that no earlier row is stored at all.
        const char* earlierType;
        const char* earlierGroup;
        const char* irec;
        // A null pointer leaves the new record without a diagnosis.
        const char* diagnosis;
        const char* organisation;
        QString message;
    };
    // A different type passes once IND_IREC is "S". A different group passes when gStValQorb is
    // "S", but that mode does not excuse an empty diagnosis: the last two rows expect the same
    // refusal in both modes.
    const std::vector<Case> cases = {
        {"no earlier incapacity", nullptr, nullptr, "N", "J06", "N", msg::sinIncapacidadesProrrogar()},
        {"another type", "IGH", "RES", "N", "J06", "N", incapacitymessages::tipoIncapacidadDiferente()},
        {"another type of a reclassified incapacity", "IGH", "RES", "S", "J06", "N", QString()},
        {"another group with diagnosis", "IGE", "DIG", "N", "J06", "N",
         incapacitymessages::grupoEnfermedadDiferente()},
        {"another group with diagnosis in organisation mode", "IGE", "DIG", "N", "J06", "S", QString()},
        {"another group without diagnosis", "IGE", "DIG", "N", nullptr, "N",
         incapacitymessages::faltaCodigoDiagnostico()},
        {"another group without diagnosis in organisation mode", "IGE", "DIG", "N", nullptr, "S",
         incapacitymessages::faltaCodigoDiagnostico()},
    };
    AbrirConsultaParametros(dtm_->QryNmPares, {1, 1}); // organisation mode checks the pay period
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(server_->exec(QStringLiteral("delete from nm_incap")));
        if (c.earlierType) {
            // The base concept stays 1050 and the earlier row has no initial resolution, so type
            // and group are what vary between the cases.
            ASSERT_TRUE(addIncapacity(1, QDate(2026, 2, 20), QDate(2026, 2, 27), 8,
                                      QString::fromLatin1(c.earlierType), 1050, platform::nullValue(),
                                      QString::fromLatin1(c.earlierGroup)));
        }
        // Must be set before ind_prga is assigned, because the group check runs inside that
        // assignment and reads the mode then.
        dtm_->gStValQorb = QString::fromLatin1(c.organisation);
        // The window double is reset in each case because the focus check below reads its record
        // of focused controls.
        window_.forget();
        beginNewFrom(QDate(2026, 3, 2), 5);
        // IND_IREC and the diagnosis go in before ind_prga for the same reason: the extension
        // check sees the record as it stands at the moment of the assignment.
        field("IND_IREC").setAsString(QString::fromLatin1(c.irec));
        if (c.diagnosis)
            field("COD_DIAR").setAsString(QString::fromLatin1(c.diagnosis));
        else
            field("COD_DIAR").Clear();
        EXPECT_EQ(refusalOf([&] { field("ind_prga").setAsString(QStringLiteral("S")); }), c.message);
        EXPECT_EQ(field("ind_prga").AsString(),
                  c.message.isEmpty() ? QStringLiteral("S") : QStringLiteral("N"));
        // The list can be empty when a case moves no focus, and last() on an empty list is
        // undefined, so emptiness is tested first.
        const bool focused =
            !window_.focused.isEmpty() && window_.focused.last() == IncapacityWindow::Control::DBECOD_DIAR;
        // Focus goes to the diagnosis control exactly when the diagnosis is what is missing. The
        // other refusals and the accepted cases must not send the user there.
        EXPECT_EQ(focused, c.message == incapacitymessages::faltaCodigoDiagnostico());
        dtm_->QryNmIncap.Cancel();
    }
}

// These fields are what the search for an earlier incapacity depends on. With one of them empty
// the indicator cannot be ticked, and the message names the missing one.
TEST_F(ExtensionRulesTest, TheExtensionIndicatorNeedsEmployeeTypeAndStart) {
    struct Case {
        const char* cleared;
        QString message;
    };
    for (const Case& c :
         {Case{"cod_empl", msg::sinEmpleadoProrroga()}, Case{"tip_inca", msg::sinTipoProrroga()},
          Case{"fec_desd", msg::sinFechaProrroga()}}) {
        SCOPED_TRACE(c.cleared);
        // A fresh record for each case, so that the cleared field is the only difference from one
        // that is ready to be extended.
        beginNew();
        field(c.cleared).Clear();
        EXPECT_EQ(refusalOf([&] { field("ind_prga").setAsString(QStringLiteral("S")); }), c.message);
        // Emptying the indicator meets the same check as ticking it.
        EXPECT_EQ(refusalOf([&] { field("ind_prga").Clear(); }), c.message);
        // "N" asks for no earlier incapacity, so it is accepted even with the field missing. A
        // record can therefore always be put back to not being an extension.
        EXPECT_EQ(refusalOf([&] { field("ind_prga").setAsString(QStringLiteral("N")); }), QString());
        dtm_->QryNmIncap.Cancel();
    }
}

// num_inpr keeps the resolution that began the chain, not that of the nearest link, and num_diat
// adds up the days of the whole chain.
TEST_F(ExtensionRulesTest, AnExtensionCarriesBaseResolutionAndRunningTotal) {
    struct Case {
        const char* name;
        QVariant earlierInpr;
        QVariant earlierDiat;
        QString inpr;
        double diat;
    };
    // An earlier row with no num_inpr began the chain, so its own resolution R-1 is carried, with
    // 5 + 8 = 13 days. One that already holds R-0 passes R-0 on, with 5 + 20 = 25 days.
    const std::vector<Case> cases = {
        {"the earlier incapacity was the initial one", platform::nullValue(), 8, QStringLiteral("R-1"),
         5 + 8},
        {"the earlier incapacity was itself an extension", QStringLiteral("R-0"), 20, QStringLiteral("R-0"),
         5 + 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(server_->exec(QStringLiteral("delete from nm_incap")));
        // The base is given explicitly so that the check on bas_liqu below can tell a carried
        // value from one the record worked out for itself.
        ASSERT_TRUE(addIncapacity(1, QDate(2026, 2, 20), QDate(2026, 2, 27), c.earlierDiat,
                                  QStringLiteral("IGE"), 1050, c.earlierInpr, QStringLiteral("RES"),
                                  1750000));
        beginNewFrom(QDate(2026, 3, 2), 5);
        field("ind_prga").setAsString(QStringLiteral("S"));
        EXPECT_EQ(field("num_inpr").AsString(), c.inpr);
        EXPECT_EQ(field("num_diat").AsFloat(), c.diat);
        EXPECT_EQ(field("bas_liqu").AsFloat(), 1750000.0);
        // gDtFechaInicio holds the last day of the earlier incapacity, not the first day of the
        // new one.
        EXPECT_EQ(dtm_->gDtFechaInicio.toDate(), QDate(2026, 2, 27));
        // The query on the earlier incapacity stays open while the record is an extension; later
        // date changes are made with it active.
        EXPECT_TRUE(dtm_->QryVerificar.Active());
        // A longer extension keeps the carried total in step with its count.
        field("fec_hast").setValue(at(2026, 3, 9));
        // 2 to 9 March is 8 days with both ends counted, three more than the original 5.
        EXPECT_EQ(field("num_dias").AsFloat(), 8.0);
        // The total grows by the same three days, from 13 to 16 or from 25 to 28. Adding the new
        // count to the old total instead would count the first 5 days twice.
        EXPECT_EQ(field("num_diat").AsFloat(), c.diat + 3);
        // Unticking clears what was carried.
        field("ind_prga").setAsString(QStringLiteral("N"));
        EXPECT_EQ(field("liq_100p").AsString(), QStringLiteral("N"));
        EXPECT_TRUE(field("num_inpr").IsNull());
        EXPECT_TRUE(field("num_diat").IsNull());
        // Closing the query goes with the clearing, so that nothing of the earlier incapacity
        // stays attached to a record that no longer extends it.
        EXPECT_FALSE(dtm_->QryVerificar.Active());
        dtm_->QryNmIncap.Cancel();
    }
}

// The last day of the earlier incapacity still belongs to it, so 27 February itself is refused as
// a start.
TEST_F(ExtensionRulesTest, AnExtensionCannotStartBeforeTheEarlierIncapacityEnds) {
    ASSERT_TRUE(addIncapacity(1, QDate(2026, 2, 20), QDate(2026, 2, 27), 8));
    beginNewFrom(QDate(2026, 3, 2), 5);
    field("ind_prga").setAsString(QStringLiteral("S"));
    EXPECT_EQ(refusalOf([&] { field("fec_desd").setValue(at(2026, 2, 27)); }), msg::fechaInicioProrroga());
    // The refused date is rolled back, and the record keeps the start it was accepted with.
    EXPECT_EQ(dateOf("fec_desd"), QDate(2026, 3, 2));
}

// --- the 180- and 360-day questions -----------------------------------------------------------------

TEST_F(ExtensionRulesTest, TheHundredEightyDayQuestionAnsweredNoIsAskedAgain) {
    // The earlier running total is 190, so any extension lands above 180 at once. The given
    // num_inpr makes that row an extension itself, as such a total implies.
    ASSERT_TRUE(addIncapacity(1, QDate(2026, 2, 20), QDate(2026, 2, 27), 190, QStringLiteral("IGE"), 1050,
                              QStringLiteral("R-0")));
    beginNewFrom(QDate(2026, 3, 2), 5);
    // The answer has to be queued before the assignment, because the question is raised while
    // ind_prga is being set.
    dialogs_.expectMessage(msg::pregunta180(), platform::mrNo);
    field("ind_prga").setAsString(QStringLiteral("S"));
    // A No does not undo the extension: the total is still carried, 190 + 5 = 195. It only leaves
    // the flag down.
    EXPECT_EQ(field("num_diat").AsFloat(), 195.0);
    EXPECT_FALSE(gBoAuEps180);
    // The flag is written to the session as 0 and not merely left out.
    EXPECT_TRUE(properties().contains(QStringLiteral("AuEps180=0")));
    ASSERT_FALSE(dialogs_.requests().isEmpty());
    EXPECT_EQ(dialogs_.requests().last().caption, msg::caption180());
    EXPECT_EQ(dialogs_.requests().last().buttons, platform::mbYesNo);
    EXPECT_EQ(dialogs_.requests().last().type, platform::mtConfirmation);

    // With the flag still down, running the rule directly asks again. An empty queue afterwards
    // shows that this second question really came.
    dialogs_.expectMessage(msg::pregunta180(), platform::mrNo);
    extensionRules().verificarProrroga(Variant::LastRowWithQuestions);
    EXPECT_EQ(dialogs_.pending(), 0);
    // The day-count rules carry over without asking.
    extensionRules().verificarProrroga(Variant::LastRowWithoutQuestions);
}

TEST_F(ExtensionRulesTest, TheHundredEightyDayQuestionAnsweredYesSilencesBothQuestions) {
    ASSERT_TRUE(addIncapacity(1, QDate(2026, 2, 20), QDate(2026, 2, 27), 190, QStringLiteral("IGE"), 1050,
                              QStringLiteral("R-0")));
    beginNewFrom(QDate(2026, 3, 2), 5);
    // A Yes is followed by a notice about the resolution, so two dialogs are queued in the order
    // in which they appear.
    dialogs_.expectMessage(msg::pregunta180(), platform::mrYes).expectMessage(msg::observacionResolucion());
    field("ind_prga").setAsString(QStringLiteral("S"));
    EXPECT_TRUE(gBoAuEps180);
    EXPECT_TRUE(properties().contains(QStringLiteral("AuEps180=1")));
    // No further question, also past 360 days, until the flag is cleared.
    field("num_dias").setAsFloat(175);
    // 2 March to 24 August is 176 days, one more than the count set just before, so the end date
    // changes the record again. The total becomes 190 + 176 = 366, past both limits.
    field("fec_hast").setValue(at(2026, 8, 24));
    EXPECT_EQ(field("num_diat").AsFloat(), 190.0 + 176);
    EXPECT_EQ(dialogs_.pending(), 0);
    dtm_->QryNmIncap.Cancel();
    // The flag belongs to the record being edited. If it outlived the cancel, the next record
    // would skip its own question.
    EXPECT_FALSE(gBoAuEps180);
}

TEST_F(ExtensionRulesTest, TheThreeHundredSixtyDayQuestionComesAloneBeyondThreeHundredSixty) {
    // 358 + 5 = 363 lies above both limits, so this is where both questions could appear.
    ASSERT_TRUE(addIncapacity(1, QDate(2026, 2, 20), QDate(2026, 2, 27), 358, QStringLiteral("IGE"), 1050,
                              QStringLiteral("R-0")));
    beginNewFrom(QDate(2026, 3, 2), 5);
    dialogs_.expectMessage(msg::pregunta360(), platform::mrNo);
    field("ind_prga").setAsString(QStringLiteral("S"));
    EXPECT_EQ(field("num_diat").AsFloat(), 363.0);
    // One request in total: the higher limit replaces the 180-day question instead of following
    // it.
    ASSERT_EQ(dialogs_.requests().size(), 1);
    EXPECT_EQ(dialogs_.requests().first().caption, msg::caption360());
    // Answering No to this question leaves the 180-day flag down as well.
    EXPECT_FALSE(gBoAuEps180);
}

// One end-date change runs the carry-over through several nested handlers; the user is asked once.
TEST_F(ExtensionRulesTest, OneEndDateChangeAsksTheHundredEightyDayQuestionOnce) {
    ASSERT_TRUE(addIncapacity(1, QDate(2026, 2, 20), QDate(2026, 2, 27), 190, QStringLiteral("IGE"), 1050,
                              QStringLiteral("R-0")));
    beginNewFrom(QDate(2026, 3, 2), 5);
    dialogs_.expectMessage(msg::pregunta180(), platform::mrNo);
    field("ind_prga").setAsString(QStringLiteral("S"));
    // The list of requests grows over the whole test, so the sizes checked below are running
    // totals: 1, then 2, then 3.
    EXPECT_EQ(dialogs_.requests().size(), 1);

    dialogs_.expectMessage(msg::pregunta180(), platform::mrNo);
    field("fec_hast").setValue(at(2026, 3, 9));
    // 2 to 9 March is 8 days, which gives 190 + 8 = 198, still over the limit, so the change has a
    // reason to ask.
    EXPECT_EQ(field("num_diat").AsFloat(), 190.0 + 8);
    EXPECT_EQ(dialogs_.requests().size(), 2) << "one question for the one change";

    // the next change is a new action: a No lets the question come again, once
    dialogs_.expectMessage(msg::pregunta180(), platform::mrNo);
    field("fec_hast").setValue(at(2026, 3, 10));
    EXPECT_EQ(dialogs_.requests().size(), 3);
    dtm_->QryNmIncap.Cancel();
}

// An extension continues the incapacity it extends, however the older history of the contract looks.
TEST_F(ExtensionRulesTest, AnExtensionIsComparedWithTheIncapacityItExtends) {
    // The same end-date change is made on a record just ticked as an extension and on one read
    // back from the table, since the saved one must find its predecessor without being ticked
    // again.
    struct Case {
        const char* name;
        bool editSavedRecord;
    };
    for (const Case c : {Case{"a new extension", false}, Case{"a saved extension being edited", true}}) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(server_->exec(QStringLiteral("delete from nm_incap")));
        // an old occupational disease, then the general illness that the record extends
        ASSERT_TRUE(addIncapacity(1, QDate(2025, 6, 2), QDate(2025, 6, 11), 10, QStringLiteral("EPR")));
        // Number 2 is the row being extended. It differs in type from number 1, so a comparison
        // with the oldest row would be refused as another type.
        ASSERT_TRUE(addIncapacity(2, QDate(2026, 2, 20), QDate(2026, 2, 27), 8));
        if (c.editSavedRecord) {
            // Number 3 is copied from number 2, so both agree in employee, contract, type and
            // group. It is stored as a finished extension: initial resolution R-2 and 8 + 5 = 13
            // days in total.
            ASSERT_TRUE(server_->exec(
                QStringLiteral(
                    "insert into nm_incap (cod_empr, rmt_inca, cod_empl, nro_cont, cod_conc, ind_prga, "
                    "ind_pago, num_reso, num_inpr, num_dias, num_diat, tip_inca, fec_desd, fec_hast, "
                    "bas_liqu, "
                    "val_inca, cod_enti, fec_inic, cod_diar, gru_enfe, est_inca, act_usua, act_hora, "
                    "act_esta) "
                    "select cod_empr, 3, cod_empl, nro_cont, cod_conc, 'S', 'S', 'T-NEW', 'R-2', 5, 13, "
                    "tip_inca, :desd, :hast, bas_liqu, val_inca, cod_enti, :desd, cod_diar, gru_enfe, "
                    "est_inca, act_usua, act_hora, act_esta from nm_incap where rmt_inca = 2"),
                {{QStringLiteral("desd"), QDateTime(QDate(2026, 3, 2), QTime(0, 0))},
                 {QStringLiteral("hast"), QDateTime(QDate(2026, 3, 6), QTime(0, 0))}}));
            editSaved(3);
        } else {
            beginNewFrom(QDate(2026, 3, 2), 5);
            field("ind_prga").setAsString(QStringLiteral("S"));
        }
        // When the saved record is edited, the latest row in the table is the record itself. It
        // must be passed over, or it would be compared with itself.
        EXPECT_EQ(refusalOf([&] { field("fec_hast").setValue(at(2026, 3, 9)); }), QString());
        EXPECT_EQ(field("num_dias").AsFloat(), 8.0);
        EXPECT_EQ(field("num_inpr").AsString(), QStringLiteral("R-2"));
        // 8 earlier days plus the new 8 make 16. Continuing from the saved record's own total
        // would give 13 + 8 = 21.
        EXPECT_EQ(field("num_diat").AsFloat(), 8.0 + 8)
            << "the running total continues the extended incapacity";
        EXPECT_EQ(dtm_->gDtFechaInicio.toDate(), QDate(2026, 2, 27));
        dtm_->QryNmIncap.Cancel();
    }
}

// --- the earlier-incapacity question ------------------------------------------------------------------

TEST_F(ExtensionRulesTest, ANewIncapacityCloseToAnEarlierOneIsOfferedAsExtension) {
    // asked says whether a dialog may appear at all; answer matters only when it does, and mrNone
    // fills the place otherwise.
    struct Case {
        const char* name;
        const char* type;
        QDate earlierEnd;
        bool asked;
        platform::TModalResult answer;
        const char* indPrga;
    };
    // From 27 February to 2 March is a short gap and leads to the question. From 20 January it is
    // 42 commercial days, over the limit of 30, and nothing is asked. A work accident is not asked
    // about even when it is close.
    const std::vector<Case> cases = {
        {"accepted", "IGE", QDate(2026, 2, 27), true, platform::mrYes, "S"},
        {"declined", "IGE", QDate(2026, 2, 27), true, platform::mrNo, "N"},
        {"a gap over 30 days", "IGE", QDate(2026, 1, 20), false, platform::mrNone, "N"},
        {"a work accident", "ATR", QDate(2026, 2, 27), false, platform::mrNone, "N"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString type = QString::fromLatin1(c.type);
        ASSERT_TRUE(server_->exec(QStringLiteral("delete from nm_incap")));
        // Going back four days gives five days with both ends counted, matching the stored count.
        // Number 7 makes the carried resolution recognisable as R-7.
        ASSERT_TRUE(addIncapacity(7, c.earlierEnd.addDays(-4), c.earlierEnd, 5, type));
        beginNewFrom(QDate(2026, 3, 2), 5, type);
        // Queued only where a question is due, so the check that nothing is pending proves that it
        // was asked.
        if (c.asked)
            dialogs_.expectMessage(msg::preguntaProrroga(), c.answer);
        dtm_->PreguntarProrroga();
        EXPECT_EQ(dialogs_.pending(), 0);
        EXPECT_EQ(field("ind_prga").AsString(), QString::fromLatin1(c.indPrga));
        // A Yes must do the same work as ticking the indicator by hand, including the carried
        // resolution.
        if (QString::fromLatin1(c.indPrga) == QLatin1String("S")) {
            EXPECT_EQ(field("num_inpr").AsString(), QStringLiteral("R-7"));
        }
        dtm_->QryNmIncap.Cancel();
    }
}

// A suitable earlier row exists, but no record has been opened, so the call has nothing to fill in
// and must return without a dialog.
TEST_F(ExtensionRulesTest, TheEarlierIncapacityQuestionNeedsAnEditedRecord) {
    ASSERT_TRUE(addIncapacity(7, QDate(2026, 2, 23), QDate(2026, 2, 27), 5));
    dtm_->PreguntarProrroga();
    EXPECT_TRUE(dialogs_.requests().isEmpty());
}

// --- pay periods --------------------------------------------------------------------------------------

class PayPeriodTest : public ExtensionRulesTest {
public:
    // The base set-up can skip or fail without leaving this function, so its outcome is checked
    // before the data module is used. The parameters are opened before the new record begins.
    void SetUp() override {
        ExtensionRulesTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        AbrirConsultaParametros(dtm_->QryNmPares, {1, 1});
        beginNew();
    }
    // Calls the period rule directly instead of through the date field, so that no other handler
    // of the record can add a refusal of its own.
    QString validate(QDate d) {
        return refusalOf([&] { extensionRules().ValidarPeriodo(platform::TDateTime::fromDate(d)); });
    }
    // Sets the block state of March and the users' deadline for it. The second update does not
    // filter by user, so the deadlines of other users for that month change too. It does not run
    // if the first one fails.
    bool setMarch(const QString& block, QDate deadline = QDate(2026, 3, 20)) {
        return server_->exec(QStringLiteral("update nm_perio set blo_nove = :b where num_peri = 202603"),
                             {{QStringLiteral("b"), block}}) &&
               server_->exec(QStringLiteral("update nm_dpeus set fec_hast = :d where fec_pdes = :m"),
                             {{QStringLiteral("d"), QDateTime(deadline, QTime(0, 0))},
                              {QStringLiteral("m"), at(2026, 3, 1)}});
    }
};

TEST_F(PayPeriodTest, APaymentDateNeedsAnOpenPeriod) {
    struct Case {
        const char* name;
        const char* block;
        QDate date;
        QString message;
    };
    // The deadline is 20 March. 25 March passes in an open period because the deadline counts only
    // for state "P", and under "P" 20 March itself is still in time.
    const std::vector<Case> cases = {
        {"an open period", "N", QDate(2026, 3, 25), QString()},
        {"a blocked period", "S", QDate(2026, 3, 25), msg::periodoBloqueado()},
        {"no period", "N", QDate(2030, 3, 25), msg::periodoNoDefinido()},
        {"open per user before the deadline", "P", QDate(2026, 3, 20), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(setMarch(QString::fromLatin1(c.block)));
        EXPECT_EQ(validate(c.date), c.message);
        EXPECT_EQ(dialogs_.pending(), 0);
    }
}

TEST_F(PayPeriodTest, APassedDeadlineMovesThePaymentToTheNextMonthWhenConfirmed) {
    ASSERT_TRUE(setMarch(QStringLiteral("P")));
    // The field holds the late date beforehand, so that the move to April can be seen in the
    // record and not just in the dialog.
    field("fec_inic").setValue(at(2026, 3, 25));
    // 25 March is past the deadline of 20 March, and the date offered is the first day of the
    // following month.
    dialogs_.expectMessageContaining(QStringLiteral("con fecha de pago 01/04/2026;"), platform::mrOk);
    EXPECT_EQ(validate(QDate(2026, 3, 25)), QString());
    EXPECT_EQ(dateOf("fec_inic"), QDate(2026, 4, 1));
    // gBoCancel tells the caller whether the user backed out. It stays false here because the new
    // date was accepted.
    EXPECT_FALSE(dtm_->gBoCancel);
    EXPECT_TRUE(properties().contains(QStringLiteral("BoFecPerio=1")));
    ASSERT_EQ(dialogs_.requests().size(), 1);
    EXPECT_EQ(dialogs_.requests().first().text,
              msg::fechaPagoSuperaMaxima(QStringLiteral("admin"), QStringLiteral("01/04/2026")));
    EXPECT_EQ(dialogs_.requests().first().buttons, platform::mbOKCancel);
}

TEST_F(PayPeriodTest, APassedDeadlineCancelledKeepsThePaymentDate) {
    ASSERT_TRUE(setMarch(QStringLiteral("P")));
    field("fec_inic").setValue(at(2026, 3, 25));
    dialogs_.expectMessageContaining(QStringLiteral("VNmPexus"), platform::mrCancel);
    // Cancelling is not a refusal: the call returns normally, and gBoCancel is the sign that the
    // user did not agree.
    EXPECT_EQ(validate(QDate(2026, 3, 25)), QString());
    EXPECT_EQ(dateOf("fec_inic"), QDate(2026, 3, 25));
    EXPECT_TRUE(dtm_->gBoCancel);
    EXPECT_FALSE(properties().contains(QStringLiteral("BoFecPerio=1")));
}

TEST_F(PayPeriodTest, APeriodOpenPerUserNeedsTheUsersDeadline) {
    ASSERT_TRUE(setMarch(QStringLiteral("P")));
    ASSERT_TRUE(server_->exec(QStringLiteral("delete from nm_dpeus where cod_usua = 'admin'")));
    // 10 March is before the usual deadline, so the refusal comes from the missing row for this
    // user and not from the date.
    EXPECT_EQ(validate(QDate(2026, 3, 10)), msg::periodoUsuarioNoParametrizado());
}

TEST_F(PayPeriodTest, ARecordBeingEditedIsNotChecked) {
    ASSERT_TRUE(setMarch(QStringLiteral("S")));
    // The set-up left a new record open, and it has to be closed before a saved one can be edited.
    dtm_->QryNmIncap.Cancel();
    ASSERT_TRUE(addIncapacity(1, QDate(2026, 3, 2), QDate(2026, 3, 6), 5));
    editSaved(1);
    // The blocked period would refuse a new record on this date, as the table of periods above
    // shows; a saved one passes.
    EXPECT_EQ(validate(QDate(2026, 3, 25)), QString());
}

// --- payment indicator --------------------------------------------------------------------------------

TEST_F(ExtensionRulesTest, ThePaymentIndicatorTakesOnlySOrN) {
    beginNew();
    for (const char* accepted : {"S", "N"}) {
        // Lowered before each value, so that the check below proves that this very assignment
        // marked the data as changed.
        dtm_->gBoCambiosDatos = false;
        EXPECT_EQ(refusalOf([&] { field("ind_pago").setAsString(QString::fromLatin1(accepted)); }),
                  QString());
        EXPECT_TRUE(dtm_->gBoCambiosDatos);
    }
    // The comparison is case-sensitive, so lower-case letters are refused like any other text.
    for (const char* refused : {"s", "X", "n"}) {
        EXPECT_EQ(refusalOf([&] { field("ind_pago").setAsString(QString::fromLatin1(refused)); }),
                  msg::valorNoValido())
            << refused;
        // "N" was the last accepted value, and a refusal must bring it back.
        EXPECT_EQ(field("ind_pago").AsString(), QStringLiteral("N"));
    }
    // An empty indicator is allowed; the rule judges only a value that is present.
    EXPECT_EQ(refusalOf([&] { field("ind_pago").Clear(); }), QString());
}
