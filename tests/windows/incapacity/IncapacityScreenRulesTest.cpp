// The incapacity window's screen rules and control events against the real application server: what is
// enabled and how it is coloured in browse, edit and insert, for a company of country 2 and in
// organisation mode; the extension box, the days that recalculate the value, the ATEP picker, the
// employee checks, the grid-column lookup and the month period of ExtMes.
#include "tests/windows/incapacity/IncapacityWindowFixture.h"

#include "core/DateRoutines.h"
#include "platform/data/Exceptions.h"
#include "platform/ui/DBCheckBox.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"

#include <QDateTime>
#include <QLabel>
#include <QSignalSpy>
#include <QToolButton>

namespace {

using platform::TColor;

// The grey expected on locked edits in the tests for a company of country 2; the other locked
// states use the platform's own colours.
constexpr TColor kLightGrey = platform::RGB(0xE9, 0xE9, 0xE9);

// What the screen rules decide, read off the window.
struct Look {
    // The tests fill this struct by position, so the order of the members is part of every
    // expectation. Swapping two flags would still compile and silently change what is compared.
    bool baseEnabled;
    bool valueEnabled;
    TColor baseColor;
    bool baseButton;
    bool valueButton;
    bool employeeEnabled;
    TColor employeeColor;
    bool reclassification;
    // This and the colour below come from the grid's cod_empl column, not from an edit, so the
    // panel and the grid are checked together.
    bool employeeColumnReadOnly;
    TColor employeeColumnColor;

    // Comparing all members at once means one EXPECT_EQ covers the whole state; a member added
    // here joins every comparison.
    bool operator==(const Look&) const = default;
};

// Lets the test framework print both states by name when a comparison fails, instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const Look& l) {
    return out << "{base " << l.baseEnabled << " value " << l.valueEnabled << " colour "
               << platform::ColorToString(l.baseColor).toStdString() << " buttons " << l.baseButton
               << l.valueButton << " employee " << l.employeeEnabled << ' '
               << platform::ColorToString(l.employeeColor).toStdString() << " reclassification "
               << l.reclassification << " column read-only " << l.employeeColumnReadOnly << ' '
               << platform::ColorToString(l.employeeColumnColor).toStdString() << '}';
}

class ScreenRulesTest : public IncapacityWindowTest {
protected:
    // Takes a snapshot, so it must be called again after each change of state. The lookup of the
    // column goes through NumCol, which also overwrites the window's posi.
    Look look() {
        TfrmNmIncap& w = *window_;
        const int column = w.NumCol(QStringLiteral("cod_empl"));
        // value() answers a default column for an index out of range, so a missing cod_empl column
        // shows as a failed comparison and not as a crash.
        const platform::GridColumn shown = w.DBGFrm->tableModel().shownColumns().value(column);
        return Look{w.DBEbas_liqu->isEnabled(),
                    w.DBEval_inca->isEnabled(),
                    w.DBEbas_liqu->Color(),
                    w.SpBCalculaBasebas_liqu->isEnabled(),
                    w.SpB6val_inca->isEnabled(),
                    w.DBECod_Empl->isEnabled(),
                    w.DBECod_Empl->Color(),
                    w.DBChkInd_Irec->isEnabled(),
                    shown.ReadOnly,
                    shown.Color};
    }

    QClientDataSet& q() { return dtm_->QryNmIncap; }

    // Call it before openWindow(), so the window opens with the setting in place. A failed
    // assertion here ends this helper and not the calling test.
    void organisationMode() {
        ASSERT_TRUE(
            server_.sql(QStringLiteral("update gn_digif set val_vari = 'S' where cod_vari = 'V0000017'")));
    }
};

TEST_F(ScreenRulesTest, BrowsingLocksEverythingButNavigation) {
    openWindow();
    loadCompanyRows();
    ASSERT_EQ(q().State(), platform::dsBrowse);
    // The data module keeps its own copy of the state, which must agree with the dataset's.
    EXPECT_EQ(dtm_->FState, platform::dsBrowse);
    // Browsing greys the base but leaves the employee edit in the normal window colour, although
    // both are disabled.
    EXPECT_EQ(look(), (Look{false, false, platform::clBtnFace, false, false, false, platform::clWindow, false,
                            true, platform::clInfoBk}));
}

TEST_F(ScreenRulesTest, InsertingOpensTheEmployeeBlockTheReclassificationAndTheCalculation) {
    openWindow();
    loadCompanyRows();
    q().Insert();
    EXPECT_EQ(dtm_->FState, platform::dsInsert);
    // Everything browsing locked is now open, and the employee column can be written in the grid
    // too. Its colour stays the same as in browse.
    EXPECT_EQ(look(), (Look{true, true, platform::clWindow, true, true, true, platform::clWindow, true, false,
                            platform::clInfoBk}));
    EXPECT_TRUE(window_->LblIndIrec->isEnabled());
    EXPECT_FALSE(window_->DBEdtNum_Irec->isEnabled())
        << "the number follows the unchecked reclassification box";
    // Cancelling must run the rules again, or the reclassification box would stay open in browse.
    q().Cancel();
    EXPECT_EQ(look().reclassification, false);
}

TEST_F(ScreenRulesTest, InsertingForACompanyOfCountryTwoKeepsBaseAndValueLockedAndGrey) {
    openWindow(QStringLiteral("admin"), QStringLiteral("2DSSSSSSSSS0"));
    loadCompanyRows();
    q().Insert();
    // Compared with a plain insert, the employee block and the reclassification are the same,
    // while base, value and both their buttons stay locked.
    EXPECT_EQ(look(), (Look{false, false, kLightGrey, false, false, true, platform::clWindow, true, false,
                            platform::clInfoBk}));
    // Look carries the colour of the base alone, so the value's colour is checked apart.
    EXPECT_EQ(window_->DBEval_inca->Color(), kLightGrey);
    q().Cancel();
}

TEST_F(ScreenRulesTest, InsertingInOrganisationModeLocksBaseAndValueButNotTheButtons) {
    organisationMode();
    openWindow();
    // Makes sure the setting reached the data module; otherwise the expectations below would test
    // a plain insert.
    ASSERT_EQ(dtm_->gStValQorb, QStringLiteral("S"));
    loadCompanyRows();
    q().Insert();
    // The edits are disabled yet keep the window colour, and the two buttons stay enabled, so a
    // value can still come from them.
    EXPECT_EQ(look(), (Look{false, false, platform::clWindow, true, true, true, platform::clWindow, true,
                            false, platform::clInfoBk}));
    q().Cancel();
}

TEST_F(ScreenRulesTest, EditingLocksTheEmployeeBlockAndAStoredBase) {
    openWindow();
    loadCompanyRows();
    // The rule under test depends on a base above zero; with a base of 0 the first field change
    // opens the calculation, as the next test shows.
    ASSERT_GT(q().FieldByName(QStringLiteral("bas_liqu")).AsFloat(), 0);
    q().Edit();
    EXPECT_EQ(dtm_->FState, platform::dsEdit);
    // The employee edit and its grid column turn silver, which sets this state apart from browse,
    // where the same controls are locked in other colours.
    EXPECT_EQ(look(), (Look{false, false, platform::clBtnFace, false, false, false, platform::clSilver, false,
                            true, platform::clSilver}));
    // Any field change makes the window decide again, so an unrelated field is enough to show that
    // the lock holds.
    q().FieldByName(QStringLiteral("obs_erva")).setAsString(QStringLiteral("REVISADA"));
    EXPECT_FALSE(look().baseButton) << "a stored base stays locked after a field change";
    q().Cancel();
}

TEST_F(ScreenRulesTest, EditingARecordWithoutBaseOpensTheCalculationAtTheFirstFieldChange) {
    // The zeros are stored before the window opens, so the records are loaded without a base.
    ASSERT_TRUE(
        server_.sql(QStringLiteral("update nm_incap set bas_liqu = 0, val_inca = 0 where cod_empr = 1")));
    openWindow();
    loadCompanyRows();
    q().Edit();
    // The change of an unrelated field is the trigger here; the assertions look at the state after
    // it, not after Edit().
    q().FieldByName(QStringLiteral("obs_erva")).setAsString(QStringLiteral("SIN BASE"));
    const Look l = look();
    EXPECT_TRUE(l.baseEnabled);
    EXPECT_TRUE(l.valueEnabled);
    EXPECT_EQ(l.baseColor, platform::clWindow);
    EXPECT_TRUE(l.baseButton);
    EXPECT_TRUE(l.valueButton);
    q().Cancel();
}

// --- field changes and control events -----------------------------------------------------------------

// The data module's own day-count rule drops a base whose days change; the window's rule is seen on its
// own here, as the data source reports the change of days.
TEST_F(ScreenRulesTest, ChangingTheDaysOfARecordWithABasePressesTheValueButton) {
    openWindow();
    loadCompanyRows();
    // The window recalculates by pressing its own button, so the button's clicks are counted
    // instead of comparing a computed value.
    QSignalSpy pressed(window_->SpB6val_inca, &QToolButton::clicked);
    q().Edit();
    platform::Field& days = q().FieldByName(QStringLiteral("num_dias"));
    q().FieldByName(QStringLiteral("bas_liqu")).setAsFloat(10);
    // Setting the base may already have pressed the button, so the count starts at zero just
    // before the handler is called.
    pressed.clear();
    // The handler is called directly with the days field. Changing the field itself would bring in
    // the data module's rule and remove the base first.
    window_->dtsFrmDataChange(*window_->dtsFrm, &days);
    EXPECT_EQ(pressed.count(), 1);

    // Clear() makes the base null, the other side of the condition, and the same call must then
    // press nothing.
    q().FieldByName(QStringLiteral("bas_liqu")).Clear();
    pressed.clear();
    window_->dtsFrmDataChange(*window_->dtsFrm, &days);
    EXPECT_EQ(pressed.count(), 0) << "without a base the value is not recalculated";
    q().Cancel();
}

// The window's own date checks speak first: the box's click handler runs before the field's rules.
TEST_F(ScreenRulesTest, CheckingTheExtensionWithoutADateUnchecksItAndNamesTheMissingDate) {
    struct Case {
        const char* cleared;
        const char* message;
    };
    // Each round empties one date and keeps the others, so the message must name exactly the
    // missing one.
    for (const Case c :
         {Case{"fec_inic", "Fecha Inicio/Pago No Válida"}, Case{"fec_desd", "Fecha Desde No Válida"},
          Case{"fec_hast", "Fecha Hasta No Válida"}}) {
        // The window is released before the data module it works on, and a fresh pair is opened
        // for each date.
        window_.reset();
        dtm_.reset();
        openWindow();
        loadCompanyRows();
        q().Edit();
        q().FieldByName(QString::fromLatin1(c.cleared)).Clear();
        dialogs_.expectMessageContaining(QString::fromUtf8(c.message));
        // A real click toggles the box first and then runs the handler, which has to take the tick
        // back.
        window_->DBChckBxind_prga->click();
        EXPECT_FALSE(window_->DBChckBxind_prga->Checked()) << c.cleared;
        EXPECT_EQ(q().FieldByName(QStringLiteral("ind_prga")).AsString(), QStringLiteral("N")) << c.cleared;
        // UpdateRecord() makes the controls write what they still hold. If the box had kept a
        // pending "S", it would reach the field here.
        q().UpdateRecord(); // the refused click left nothing pending
        EXPECT_EQ(q().FieldByName(QStringLiteral("ind_prga")).AsString(), QStringLiteral("N")) << c.cleared;
        q().Cancel();
    }
}

TEST_F(ScreenRulesTest, CheckingTheExtensionWithTheThreeDatesStoresItAndPressesTheValueButton) {
    // the incapacity the first record extends: same employee, contract, type and group, ending just before
    ASSERT_TRUE(server_.sql(QStringLiteral("insert into nm_incap (cod_empr, rmt_inca, cod_empl, nro_cont, "
                                           "cod_conc, ind_prga, ind_pago, num_reso, num_dias, "
                                           "num_diat, tip_inca, fec_desd, fec_hast, bas_liqu, val_inca, "
                                           "cod_enti, fec_inic, cod_diar, gru_enfe, est_inca, "
                                           "act_usua, act_hora, act_esta) select cod_empr, 900, cod_empl, "
                                           "nro_cont, cod_conc, 'N', 'S', 'PREVIA-900', 5, 5, "
                                           "tip_inca, :desd, :hast, bas_liqu, val_inca, cod_enti, :desd, "
                                           "cod_diar, gru_enfe, est_inca, act_usua, act_hora, "
                                           "act_esta from nm_incap where cod_empr = 1 and rmt_inca = 1"),
                            {{QStringLiteral("desd"), QDateTime(QDate(2024, 12, 28), QTime(0, 0))},
                             {QStringLiteral("hast"), QDateTime(QDate(2025, 1, 1), QTime(0, 0))}}));
    // Record 900 runs from 28 December to 1 January, which is 5 days with both ends counted and
    // agrees with its num_dias of 5. It is stored before the window loads the company's rows.
    openWindow();
    loadCompanyRows();
    q().Edit();
    // The number is filled in beforehand so the test can tell that ticking the box keeps it, while
    // unticking clears it.
    q().FieldByName(QStringLiteral("num_inpr")).setAsString(QStringLiteral("INC-1-000009"));
    QSignalSpy pressed(window_->SpB6val_inca, &QToolButton::clicked);
    // A disabled button ignores a click and sends no signal. The record has a stored base, which
    // keeps this button locked, so it is enabled by hand to make the press countable.
    window_->SpB6val_inca->setEnabled(true);
    window_->DBChckBxind_prga->click();
    EXPECT_TRUE(window_->DBChckBxind_prga->Checked());
    EXPECT_EQ(q().FieldByName(QStringLiteral("ind_prga")).AsString(), QStringLiteral("S"));
    EXPECT_FALSE(q().FieldByName(QStringLiteral("num_inpr")).IsNull())
        << "the window cleared the extended number";
    // With the extension on, the number and the 100% box open, while the base can no longer be
    // calculated by its button.
    EXPECT_TRUE(dtm_->gBoLiqProrro100);
    EXPECT_TRUE(window_->DBEnum_inpr->isEnabled());
    EXPECT_FALSE(window_->SpBCalculaBasebas_liqu->isEnabled());
    EXPECT_TRUE(window_->DBChckBxliq_100p->isEnabled());
    EXPECT_EQ(pressed.count(), 1);

    // unchecking stores "N" and clears the extension's number, days and positive base
    window_->DBChckBxind_prga->click();
    // The second click must undo the first: the flag in the data module goes back and both
    // controls close again.
    EXPECT_EQ(q().FieldByName(QStringLiteral("ind_prga")).AsString(), QStringLiteral("N"));
    EXPECT_TRUE(q().FieldByName(QStringLiteral("num_inpr")).IsNull());
    EXPECT_TRUE(q().FieldByName(QStringLiteral("num_diat")).IsNull());
    EXPECT_TRUE(q().FieldByName(QStringLiteral("bas_liqu")).IsNull());
    EXPECT_FALSE(dtm_->gBoLiqProrro100);
    EXPECT_FALSE(window_->DBEnum_inpr->isEnabled());
    EXPECT_FALSE(window_->DBChckBxliq_100p->isEnabled());
    q().Cancel();
}

TEST_F(ScreenRulesTest, TheExtensionOffStateKeepsTheBaseLockedInCountryTwo) {
    openWindow(QStringLiteral("admin"), QStringLiteral("2DSSSSSSSSS0"));
    loadCompanyRows();
    q().Edit();
    // Calling the handler without a click leaves the box unticked, so the branch for the extension
    // being off runs on its own.
    window_->DBChckBxind_prgaClick();
    EXPECT_FALSE(window_->DBEbas_liqu->isEnabled());
    EXPECT_EQ(window_->DBEbas_liqu->Color(), kLightGrey);
    EXPECT_FALSE(window_->SpBCalculaBasebas_liqu->isEnabled());
    EXPECT_EQ(window_->DBEnum_inpr->Color(), kLightGrey);
    q().Cancel();
}

struct ConceptCase {
    // Becomes the last part of the test's name, so it must be unique and hold letters, digits or
    // underscores.
    const char* name;
    const char* statement;  // run on the demo database before the window opens
    bool withoutParameters; // the concept's parameter row goes once the record holds the concept
    // The picker's state set by hand just before the event, with the expected one below it. Equal
    // values mean the event must leave the picker alone.
    bool before;
    bool after;
};

// ScreenRulesTest already is a test class, so the parameter comes in through the interface alone;
// a second test base would make the class ambiguous.
class AtepPickerTest : public ScreenRulesTest, public ::testing::WithParamInterface<ConceptCase> {};

TEST_P(AtepPickerTest, FollowsTheConceptsParameters) {
    // An empty statement marks a case that needs no change in the database.
    if (*GetParam().statement != '\0') {
        ASSERT_TRUE(server_.sql(QString::fromUtf8(GetParam().statement)));
    }
    openWindow();
    loadCompanyRows();
    q().Insert();
    q().FieldByName(QStringLiteral("cod_conc")).setAsInteger(1050);
    // The row goes after the concept is in the record, so the concept's own rule still finds its
    // parameters and the event handler no longer does.
    if (GetParam().withoutParameters) {
        ASSERT_TRUE(server_.sql(QStringLiteral("delete from nm_painc where cod_conc = 1050")));
    }
    // the data module's concept rule has had its say; the edit's change event decides now
    window_->VPFldAtep->setEnabled(GetParam().before);
    // The handler is called directly, so nothing else can touch the picker between setting its
    // state and checking it.
    window_->DBEcod_concChange();
    EXPECT_EQ(window_->VPFldAtep->isEnabled(), GetParam().after);
    q().Cancel();
}

// The two work-accident cases start from the opposite state, so the handler has to act to pass.
// The two without parameters try both states, because leaving the picker on and leaving it off
// must each hold.
INSTANTIATE_TEST_SUITE_P(
    Concepts, AtepPickerTest,
    ::testing::Values(
        ConceptCase{"AWorkAccidentWithAtepRecordEnablesIt",
                    "update nm_painc set tip_inca = 'ATR', res_atep = 'S' where cod_conc = 1050", false,
                    false, true},
        ConceptCase{"AWorkAccidentWithoutAtepRecordDisablesIt",
                    "update nm_painc set tip_inca = 'ATR', res_atep = 'N' where cod_conc = 1050", false, true,
                    false},
        ConceptCase{"AConceptWithoutParametersLeavesItOn", "", true, true, true},
        ConceptCase{"AConceptWithoutParametersLeavesItOff", "", true, false, false}),
    [](const ::testing::TestParamInfo<ConceptCase>& info) { return std::string(info.param.name); });

TEST_F(ScreenRulesTest, TheEmployeesPayGroupDecidesWhetherDayThirtyOneIsDiscarded) {
    openWindow();
    loadCompanyRows();
    q().Insert();
    // The contract goes in before the employee, so both are known when the employee's change is
    // handled.
    q().FieldByName(QStringLiteral("nro_cont")).setAsString(QStringLiteral("C00001"));
    q().FieldByName(QStringLiteral("cod_empl")).setAsFloat(1001000);
    EXPECT_EQ(q().FieldByName(QStringLiteral("des_di31")).AsString(), QStringLiteral("S"))
        << "the demo pay group discards day 31";
    q().Cancel();

    ASSERT_TRUE(server_.sql(QStringLiteral("update nm_passo set des_di31 = 'N'")));
    // Both queries may still hold the rows read for the first insert. Closing them makes the
    // second one read the changed pay group.
    dtm_->QryNmContr.Close();
    dtm_->QryNmPasso.Close();
    q().Insert();
    q().FieldByName(QStringLiteral("nro_cont")).setAsString(QStringLiteral("C00001"));
    q().FieldByName(QStringLiteral("cod_empl")).setAsFloat(1001000);
    EXPECT_EQ(q().FieldByName(QStringLiteral("des_di31")).AsString(), QStringLiteral("N"));
    q().Cancel();
}

// The record panel's edits write their fields: a new incapacity typed into them is posted, numbered by
// the server, and the window is back in browse with the calculation locked.
TEST_F(ScreenRulesTest, AnIncapacityTypedIntoTheRecordPanelIsSavedAndTheWindowBrowsesAgain) {
    openWindow();
    loadCompanyRows();
    const int count = q().RecordCount();
    q().Insert();
    // The texts fit together: 02/03/2026 to 06/03/2026, day first, is 5 days with both ends
    // counted, as typed into the days edit.
    const std::pair<platform::DBEdit*, const char*> typed[] = {
        {window_->DBECod_Empl, "1001000"},    {window_->DBEcod_conc, "1050"},
        {window_->DBEnum_reso, "W-0001"},     {window_->DBEfec_desd, "02/03/2026"},
        {window_->DBEfec_hast, "06/03/2026"}, {window_->DBEnum_dias, "5"},
        {window_->DBEbas_liqu, "1300000"},    {window_->DBEval_inca, "144000"},
        {window_->DBEcod_enti, "10"},         {window_->DBECOD_DIAR, "J06"},
        {window_->DBEGRU_ENFE, "RES"},
    };
    for (const auto& [edit, text] : typed) {
        edit->setText(QString::fromLatin1(text));
        // setText() alone does not count as typing. Modified() marks the edit as changed, and
        // writePending() then moves the text into the field; a refusal stops the test and names
        // the edit.
        edit->dataLink().Modified();
        ASSERT_TRUE(edit->writePending()) << edit->objectName().toStdString();
    }
    // The rules that run while typing may already have filled these three fields, so each is set
    // only when it is still null.
    if (q().FieldByName(QStringLiteral("nro_cont")).IsNull())
        q().FieldByName(QStringLiteral("nro_cont")).setAsString(QStringLiteral("C00001"));
    if (q().FieldByName(QStringLiteral("tip_inca")).IsNull())
        q().FieldByName(QStringLiteral("tip_inca")).setAsString(QStringLiteral("IGE"));
    if (q().FieldByName(QStringLiteral("num_diat")).IsNull())
        q().FieldByName(QStringLiteral("num_diat")).setAsFloat(5);
    q().Post();
    EXPECT_EQ(q().State(), platform::dsBrowse);
    EXPECT_EQ(q().RecordCount(), count + 1);
    EXPECT_GT(q().FieldByName(QStringLiteral("rmt_inca")).AsInteger(), 0) << "numbered by the server";
    // Two flags stand for the whole lock here; the full browse state has its own test.
    EXPECT_FALSE(look().baseButton);
    EXPECT_FALSE(look().employeeEnabled);
}

TEST_F(ScreenRulesTest, LeavingAnEmployeeCodeWithoutNameIsRefused) {
    openWindow();
    loadCompanyRows();
    // A code with an empty name edit stands for an employee that was not found. The handler is
    // called directly, so no focus change is needed.
    window_->DBECod_Empl->setText(QStringLiteral("99999"));
    window_->DBENCOD_EMPL->setText(QString());
    try {
        window_->DBECod_EmplExit();
        FAIL() << "accepted";
    } catch (const platform::Exception& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Empleado no existe en Base de Datos!!!!"));
    }
    window_->DBECod_Empl->setText(QString());
    EXPECT_NO_THROW(window_->DBECod_EmplExit()) << "an empty code edit raises nothing";
}

TEST_F(ScreenRulesTest, TheReclassificationNumberNeedsAnEmployee) {
    openWindow();
    loadCompanyRows();
    q().Insert();
    // The employee is cleared explicitly, so the test does not depend on what a new record starts
    // with.
    q().FieldByName(QStringLiteral("cod_empl")).Clear();
    try {
        window_->DBEdtNum_IrecEnter();
        FAIL() << "accepted";
    } catch (const platform::Exception& e) {
        EXPECT_EQ(e.message(),
                  QStringLiteral("Identificación del Empleado es Nula. Debe Especificarla !!!!"));
    }
    q().Cancel();
}

TEST_F(ScreenRulesTest, TheGridColumnLookupFindsExactNamesAndAnswersNoneOtherwise) {
    openWindow();
    loadCompanyRows();
    // Positions count from 0, so the first column must not be confused with the -1 that means "not
    // found".
    EXPECT_EQ(window_->NumCol(QStringLiteral("nro_cont")), 0);
    EXPECT_EQ(window_->NumCol(QStringLiteral("DtfCodInte")), 4)
        << "the column takes its field's own letter case";
    // posi repeats the last answer of NumCol, and a failed lookup overwrites it with -1 as well.
    EXPECT_EQ(window_->posi, 4);
    EXPECT_EQ(window_->NumCol(QStringLiteral("NRO_CONT")), -1) << "the letter case counts";
    EXPECT_EQ(window_->NumCol(QStringLiteral("act_usua")), -1);
    EXPECT_EQ(window_->posi, -1);
}

TEST_F(ScreenRulesTest, ExtMesGivesTheWholeMonthsBeforeTheDatesMonth) {
    openWindow();
    platform::TDateTime start;
    platform::TDateTime end;
    // Six whole months before March 2020 are September to February, so the start is 1 September
    // 2019 and the end is 29 February, 2020 being a leap year. The results come back through the
    // last two arguments.
    window_->ExtMes(6, platform::TDateTime::encodeDate(2020, 3, 15), start, end);
    EXPECT_EQ(end.toDate(), QDate(2020, 2, 29));
    EXPECT_EQ(start.toDate(), QDate(2019, 9, 1));
    // One month back from January crosses the year. The 31st plays no part: the answer is the
    // whole of December 2020.
    window_->ExtMes(1, platform::TDateTime::encodeDate(2021, 1, 31), start, end);
    EXPECT_EQ(end.toDate(), QDate(2020, 12, 31));
    EXPECT_EQ(start.toDate(), QDate(2020, 12, 1));
}

} // namespace
