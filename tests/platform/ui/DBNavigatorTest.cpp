/*
 * Tests a navigator whose buttons follow a data set's state and position and whose clicks act on
 * that data set. The fixture condenses the enabled buttons into a string of letters, so one
 * comparison covers a whole situation. The other tests drive the buttons through BtnClick or a
 * real click and check the delete question, the order of events, hidden buttons and what happens
 * when an action fails.
 */
#include "tests/platform/ui/EmployeeDataSet.h"

#include "platform/ui/DBNavigator.h"
#include "platform/ui/Messages.h"

#include <QToolButton>

using namespace platform;

namespace {

class DBNavigatorTest : public EmployeeDataSetTest {
protected:
    void SetUp() override {
        EmployeeDataSetTest::SetUp();
        navigator.setDataSource(&source);
    }
    //! The enabled buttons as a string of letters in button order: F P N L I D E S C R.
    QString enabled() const {
        // The letter at position b stands for TNavigateBtn(b), so this string must keep the enum's
        // order and have a letter for each of the kNavigateButtonCount buttons.
        static const char letters[] = "FPNLIDESCRAU";
        QString out;
        for (int b = 0; b < kNavigateButtonCount; ++b) {
            if (navigator.isButtonEnabled(TNavigateBtn(b)))
                out += QLatin1Char(letters[b]);
        }
        return out;
    }
    DBNavigator navigator;
};

TEST_F(DBNavigatorTest, ButtonsFollowTheDataSetsState) {
    struct Case {
        const char* situation;
        std::function<void()> arrange;
        const char* expected;
    };
    // At the first record F and P are off, which gives "NLIDER"; editing there swaps E for S and
    // C, which gives "NLIDSCR". A and U appear only in the row that has posted a change. An empty
    // data set still offers insert, edit and refresh, while a closed one offers nothing.
    const Case cases[] = {
        {"at the first record", [] {}, "NLIDER"},
        {"in the middle", [this] { employees.Next(); }, "FPNLIDER"},
        {"at the last record", [this] { employees.Last(); }, "FPIDER"},
        {"editing", [this] { employees.Edit(); }, "NLIDSCR"},
        {"inserting", [this] { employees.Append(); }, "FPNLIDSCR"},
        {"with changes in the log",
         [this] {
             employees.Edit();
             field("nom_empl").setAsString("X");
             employees.Post();
         },
         "FPNLIDERAU"},
        {"read-only",
         [this] {
             employees.setReadOnly(true);
             employees.Next();
         },
         "FPNL"},
        {"closed", [this] { employees.Close(); }, ""},
        {"empty", [this] { open(0); }, "IER"},
    };
    for (const Case& c : cases) {
        // A row may leave the data set edited, closed, empty or read-only, so the three records
        // are loaded again and read-only is switched off before the next one is arranged.
        open(3);
        employees.setReadOnly(false);
        c.arrange();
        EXPECT_EQ(enabled(), c.expected) << c.situation;
    }
}

TEST_F(DBNavigatorTest, DeleteAsksFirstAndCancelKeepsTheRecord) {
    // The scripted answer stands for the user's button: after mrCancel 3 records remain, and after
    // mrOk in the next step 2.
    dialogs->expectMessage(uimsg::confirmDelete(), mrCancel);
    navigator.BtnClick(nbDelete);
    EXPECT_EQ(employees.RecordCount(), 3);

    dialogs->expectMessage(uimsg::confirmDelete(), mrOk);
    navigator.BtnClick(nbDelete);
    EXPECT_EQ(employees.RecordCount(), 2);

    // No answer is scripted from here on, because the question must no longer appear.
    navigator.setConfirmDelete(false);
    navigator.BtnClick(nbDelete);
    EXPECT_EQ(employees.RecordCount(), 1);
}

TEST_F(DBNavigatorTest, ClicksRunBeforeActionThenTheActionThenOnClick) {
    QStringList order;
    navigator.BeforeAction = [&](DBNavigator&, TNavigateBtn) {
        // The record number serves as a probe: 1 shows that the cursor has not moved yet, and the
        // 2 seen in OnClick shows that the move is done.
        order << "before " + QString::number(employees.RecNo());
    };
    navigator.OnClick = [&](DBNavigator&, TNavigateBtn) {
        order << "after " + QString::number(employees.RecNo());
    };
    navigator.button(nbNext)->click();
    EXPECT_EQ(order, QStringList({"before 1", "after 2"}));
}

TEST_F(DBNavigatorTest, HiddenButtonsAndHintsReplacedByPosition) {
    navigator.setVisibleButtons(navButton(nbFirst) | navButton(nbPrior) | navButton(nbNext) |
                                navButton(nbLast));
    EXPECT_FALSE(navigator.isButtonVisible(nbInsert));
    // BtnClick does not pass through the button widget, so hiding that widget would not be enough
    // to stop the action.
    navigator.BtnClick(nbInsert);
    EXPECT_EQ(employees.State(), dsBrowse) << "a hidden button does nothing";

    // Hints are replaced by position. Two are given, so the button at index 2 keeps its standard
    // text.
    navigator.setHints({"Primer Registro", "Anterior"});
    EXPECT_EQ(navigator.button(nbPrior)->toolTip(), "Anterior");
    EXPECT_EQ(navigator.Hints().at(2), uimsg::hintNext());
}

TEST_F(DBNavigatorTest, ADataChangeHandlerRunsAfterTheButtonsFollowedTheDataSet) {
    // The master form disables Edit from its data-change handler; the recompute must not undo it.
    source.OnDataChange = [this](DataSource&, Field*) { navigator.setButtonEnabled(nbEdit, false); };
    // Moving to the second record makes the navigator recompute its buttons, which would enable
    // Edit, and then runs the handler, which disables it again.
    navigator.BtnClick(nbNext);
    EXPECT_FALSE(navigator.isButtonEnabled(nbEdit));
    // Prior was off at the first record, so finding it on proves that the recompute did run during
    // this click.
    EXPECT_TRUE(navigator.isButtonEnabled(nbPrior));
}

TEST_F(DBNavigatorTest, AFailedActionReachesTheApplicationHandler) {
    std::vector<std::string> handled;
    ExceptionGuard::setHandler([&](const std::exception* e) { handled.push_back(e ? e->what() : "?"); });
    // Insert leaves the required field empty, so Post has to fail. The single recorded error shows
    // that Insert itself raised none, and the record stays open in insert state.
    field("nom_empl").setRequired(true);
    navigator.BtnClick(nbInsert);
    navigator.BtnClick(nbPost);
    ASSERT_EQ(handled.size(), 1u);
    EXPECT_EQ(employees.State(), dsInsert);
}

} // namespace
