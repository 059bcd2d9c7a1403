/*
 * Tests the scripted replacement for the application's dialogs. Functions such as askYesNo go
 * through DialogSeam::current(), and a ScriptedDialogs object takes that place when constructed
 * and gives it back when destroyed. In between it answers from its list of expectations in order
 * and records the requests. Mistakes go to a callback instead of failing the test directly, which
 * lets these tests count them.
 */
#include "platform/ui/Dialogs.h"
#include "platform/ui/ScriptedDialogs.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

class DialogSeamTest : public ::testing::Test {
protected:
    // The callback refers to this fixture, so a ScriptedDialogs using it must be destroyed before
    // the fixture; the tests ensure that by keeping the object local.
    ScriptedDialogs::FailureReporter recorder() {
        return [this](const QString& f) { failures << f; };
    }
    QStringList failures;
};

TEST_F(DialogSeamTest, AnswersScriptedQuestionsInOrder) {
    ScriptedDialogs dialogs(recorder());
    // The calls below must come in this order. An answer is given in the caller's own terms: mrYes
    // becomes true for askYesNo, and nullopt stands for a file dialog that was cancelled.
    dialogs.expectMessage("Realmente Desea Borrar Toda La Selección?", mrYes)
        .expectMessageContaining("Guardar", mrCancel)
        .expectMessage("Listo")
        .expectOpenFile(QString("/tmp/a.txt"))
        .expectSaveFile(std::nullopt);

    EXPECT_TRUE(askYesNo("Realmente Desea Borrar Toda La Selección?", "Incapacidades"));
    EXPECT_EQ(askYesNoCancel("¿Guardar los cambios?"), mrCancel);
    informationMessage("Listo");
    EXPECT_EQ(openFileDialog("Archivo a Adicionar"), QString("/tmp/a.txt"));
    EXPECT_EQ(saveFileDialog("Velmor - Exportar "), std::nullopt);

    EXPECT_TRUE(failures.isEmpty()) << failures.join('\n').toStdString();
    ASSERT_EQ(dialogs.requests().size(), 5);
    EXPECT_EQ(dialogs.requests()[0].caption, "Incapacidades");
    EXPECT_EQ(dialogs.requests()[0].type, mtConfirmation);
    EXPECT_EQ(dialogs.requests()[0].buttons, mbYesNo);
    EXPECT_EQ(dialogs.requests()[3].kind, DialogKind::OpenFile);
}

TEST_F(DialogSeamTest, ReportsEveryScriptingMistake) {
    struct Case {
        const char* mistake;
        std::function<void(ScriptedDialogs&)> run;
    };
    // The cases must produce exactly one report. With "A" expected and "B" shown, the expectation
    // therefore has to count as used up, or it would be reported a second time as never shown.
    const Case cases[] = {
        {"an unexpected question", [](ScriptedDialogs&) { (void)askOkCancel("¿Seguro?"); }},
        {"another text",
         [](ScriptedDialogs& d) {
             d.expectMessage("A");
             errorMessage("B");
         }},
        {"another kind",
         [](ScriptedDialogs& d) {
             d.expectOpenFile(QString("x"));
             errorMessage("B");
         }},
        {"an answer that is no button",
         [](ScriptedDialogs& d) {
             // The expectation itself is accepted; the mistake surfaces when the message is shown,
             // since an information message has no Yes button.
             d.expectMessage("A", mrYes);
             informationMessage("A");
         }},
        {"a scripted dialog never shown", [](ScriptedDialogs& d) { d.expectMessage("A"); }},
    };
    for (const Case& c : cases) {
        failures.clear();
        {
            // The inner block destroys the object before the failures are counted, because a
            // dialog that was never shown can be reported only at the end of its life.
            ScriptedDialogs dialogs(recorder());
            c.run(dialogs);
        }
        EXPECT_EQ(failures.size(), 1) << c.mistake;
    }
}

TEST_F(DialogSeamTest, AnUnexpectedQuestionIsAnsweredWithItsSafeChoice) {
    ScriptedDialogs dialogs(recorder());
    // Besides being reported, an unscripted question still needs a result. It gets the one that
    // does the least: false for yes or no, mrCancel where cancelling is possible.
    EXPECT_FALSE(askYesNo("¿Borrar?"));
    EXPECT_EQ(askYesNoCancel("¿Guardar?"), mrCancel);
    EXPECT_EQ(failures.size(), 2);
}

TEST_F(DialogSeamTest, MessageBoxMapsWindowsFlagsAndAnswers) {
    ScriptedDialogs dialogs(recorder());
    dialogs.expectMessage("Velmor\rNo Existe Usuario de Conexión a Velmor!!", mrOk)
        .expectMessage("¿Continuar?", mrNo);
    EXPECT_EQ(
        MessageBox("Velmor\rNo Existe Usuario de Conexión a Velmor!!", "Incapacidades", MB_OK | MB_ICONERROR),
        IDOK);
    // The flags are translated on the way in and the answer on the way out: MB_YESNO is recorded
    // as mbYesNo, and the scripted mrNo returns as IDNO.
    EXPECT_EQ(MessageBox("¿Continuar?", "Incapacidades", MB_YESNO | MB_ICONQUESTION), IDNO);
    ASSERT_EQ(dialogs.requests().size(), 2);
    EXPECT_EQ(dialogs.requests()[0].type, mtError);
    EXPECT_EQ(dialogs.requests()[1].buttons, mbYesNo);
    EXPECT_TRUE(failures.isEmpty());
}

TEST_F(DialogSeamTest, RestoresThePreviousSeamWhenDestroyed) {
    ScriptedDialogs outer(recorder());
    {
        // Constructing a second object hides the first one; leaving the block brings it back.
        // Nested objects have to be destroyed in reverse order, which block scope guarantees.
        ScriptedDialogs inner(recorder());
        EXPECT_EQ(&DialogSeam::current(), &inner);
    }
    EXPECT_EQ(&DialogSeam::current(), &outer);
}

} // namespace
