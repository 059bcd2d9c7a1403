/*
 * Tests the edit and memo controls bound to a text field of the employee data set. Typing puts the
 * data set into edit state while the text stays in the control; losing the focus or posting then
 * writes it to the field, where OnValidate may refuse it. A refusal on leaving is shown as a
 * message and the control returns to the old value, whereas a refusal during Post is thrown to the
 * caller. Both tests of refusal expect the field to keep "ANA".
 */
#include "tests/platform/ui/EmployeeDataSet.h"

#include "platform/data/Exceptions.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBMemo.h"

#include <QApplication>
#include <QFocusEvent>
#include <QTest>

using namespace platform;

namespace {

class DBEditTest : public EmployeeDataSetTest {
protected:
    void SetUp() override {
        EmployeeDataSetTest::SetUp();
        edit.setDataSource(&source);
        edit.setDataField("nom_empl");
    }
    // Sends the focus-out event directly instead of moving the real focus, so no active window is
    // needed. sendEvent is synchronous: the field has been written and OnExit has run by the time
    // this returns.
    void leave(QWidget& w) {
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(&w, &out);
    }
    DBEdit edit;
};

TEST_F(DBEditTest, ShowsTheFieldAndFollowsTheCursor) {
    EXPECT_EQ(edit.Text(), "ANA");
    employees.Next();
    EXPECT_EQ(edit.Text(), "LUIS");
}

TEST_F(DBEditTest, OnChangeRunsAlsoWhenTheFieldChangesTheText) {
    QStringList seen;
    edit.OnChange = [&](QWidget&) { seen << edit.Text(); };
    employees.Next();
    employees.Edit();
    field("nom_empl").setAsString("LUCIA");
    EXPECT_EQ(seen, QStringList({"LUIS", "LUCIA"}));
    // The handler refers to the local list, while the edit control lives on in the fixture.
    // Clearing it keeps later text changes, such as those during teardown, from writing to a list
    // that is gone.
    edit.OnChange = nullptr;
}

TEST_F(DBEditTest, TypingPutsTheDataSetIntoEditAndLeavingWritesTheField) {
    // With the whole text selected, the first key replaces "ANA" instead of adding to it.
    edit.selectAll();
    QTest::keyClicks(&edit, "EVA");
    EXPECT_EQ(employees.State(), dsEdit);
    EXPECT_TRUE(edit.IsModified());
    EXPECT_EQ(field("nom_empl").AsString(), "ANA") << "nothing written while typing";

    leave(edit);
    EXPECT_EQ(field("nom_empl").AsString(), "EVA");
    EXPECT_FALSE(edit.IsModified());
}

TEST_F(DBEditTest, PostWritesTheTextStillBeingTyped) {
    edit.selectAll();
    QTest::keyClicks(&edit, "EVA");
    // The control is not left first: Post itself collects the pending text before the record is
    // stored.
    employees.Post();
    EXPECT_EQ(field("nom_empl").AsString(), "EVA");
    EXPECT_EQ(employees.State(), dsBrowse);
}

TEST_F(DBEditTest, ARefusedValueShowsTheMessageAndKeepsTheFieldsOldValue) {
    // During validation AsString gives the new value, not the stored one, so the handler can judge
    // "X" before it is accepted. Throwing is how it refuses.
    field("nom_empl").OnValidate = [](Field& f) {
        if (f.AsString() == "X")
            throw EDatabaseError(QString::fromUtf8("Nombre no válido"));
    };
    dialogs->expectMessage(QString::fromUtf8("Nombre no válido"));
    edit.selectAll();
    QTest::keyClicks(&edit, "X");
    leave(edit);

    EXPECT_EQ(field("nom_empl").AsString(), "ANA");
    EXPECT_EQ(edit.Text(), "ANA") << "the control shows the field's value again";
    EXPECT_FALSE(edit.IsModified());
    // Zero pending expectations means that the scripted message was really shown.
    EXPECT_EQ(dialogs->pending(), 0);
}

TEST_F(DBEditTest, ARefusedValueDuringPostAbortsThePost) {
    field("nom_empl").OnValidate = [](Field& f) {
        if (f.AsString() == "X")
            throw EDatabaseError(QString::fromUtf8("Nombre no válido"));
    };
    edit.selectAll();
    QTest::keyClicks(&edit, "X");
    EXPECT_THROW(employees.Post(), EDatabaseError);
    // The data set stays in edit state after the failed Post, so the entry can be corrected or
    // cancelled.
    EXPECT_EQ(employees.State(), dsEdit);
    EXPECT_EQ(field("nom_empl").AsString(), "ANA");
}

TEST_F(DBEditTest, UpperCaseAndTheFieldSizeShapeWhatIsTyped) {
    edit.setCharCase(ecUpperCase);
    edit.selectAll();
    // The typed text has 16 characters. The first ten, counting the space, are "MARIA JOSE", and
    // the remaining keys are ignored.
    QTest::keyClicks(&edit, "maria jose perez");
    EXPECT_EQ(edit.Text(), "MARIA JOSE") << "upper case, cut at the field's size of 10";
    EXPECT_EQ(edit.maxLength(), 10);
}

TEST_F(DBEditTest, AReadOnlyControlDropsKeysAndLeavesTheDataSetBrowsing) {
    edit.setReadOnly(true);
    QTest::keyClicks(&edit, "Z");
    EXPECT_EQ(employees.State(), dsBrowse);
    EXPECT_EQ(edit.Text(), "ANA");
}

TEST_F(DBEditTest, WithoutAutoEditTypingIntoABrowsingDataSetIsDropped) {
    // Without automatic editing the data set has to be put into edit state explicitly, so a key
    // typed before that must not appear in the control.
    source.setAutoEdit(false);
    QTest::keyClicks(&edit, "Z");
    EXPECT_EQ(employees.State(), dsBrowse);
    EXPECT_EQ(edit.Text(), "ANA");
}

TEST_F(DBEditTest, AnExitHandlerThatRaisesReachesTheApplicationHandler) {
    std::vector<std::string> handled;
    // The handler may receive a null pointer, which is recorded as "?" instead of being
    // dereferenced.
    ExceptionGuard::setHandler([&](const std::exception* e) { handled.push_back(e ? e->what() : "?"); });
    edit.OnExit = [](QWidget&) {
        throw Exception(QString::fromUtf8("Empleado no existe en Base de Datos!!!!"));
    };
    leave(edit);
    ASSERT_EQ(handled.size(), 1u);
    EXPECT_EQ(handled[0], "Empleado no existe en Base de Datos!!!!");
}

TEST_F(DBEditTest, KeyPressHandlerMaySwallowAKey) {
    edit.OnKeyPress = [](QWidget&, QChar& key) {
        // The key is passed by reference and a null QChar cancels it: from "A1B2" the two digits
        // are dropped and "AB" remains.
        if (key.isDigit())
            key = QChar();
    };
    edit.selectAll();
    QTest::keyClicks(&edit, "A1B2");
    EXPECT_EQ(edit.Text(), "AB");
}

TEST_F(DBEditTest, AMemoWritesItsTextWhenLeft) {
    // The memo shares its field with the fixture's edit control, but only the memo is typed in and
    // left.
    DBMemo memo;
    memo.setDataSource(&source);
    memo.setDataField("nom_empl");
    EXPECT_EQ(memo.Text(), "ANA");
    memo.selectAll();
    QTest::keyClicks(&memo, "SARA");
    EXPECT_EQ(employees.State(), dsEdit);
    leave(memo);
    EXPECT_EQ(field("nom_empl").AsString(), "SARA");
}

} // namespace
