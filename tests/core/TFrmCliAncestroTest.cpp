// The client-form ancestor: text cutting, variant arrays, centring, enabling, tabs, the option dialog,
// the export-with-detail list, and the generic remote-function protocol against a scripted server.
#include "windows/TFrmCliAncestro.h"
#include "core/QClientDataSet.h"
#include "core/QDCOMConnection.h"
#include "tests/core/FakeAppServer.h"
#include "windows/TVDatasetToExportList.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Given both to the fake server and to the connection, so that the connection asks for the program
// the server was created with.
const QString kProgram = QStringLiteral("VPtolvexBD.VPtolvex");

} // namespace

// The markers "[BOF]" and "[EOF]" stand for the start and the end of the text and are not searched
// for, so they add nothing even when the delimiters are included. The closing delimiter is looked
// for after the opening one: "a;b;c" cut between ";" and ";" gives "b". If either delimiter is
// missing the result is empty, also with include set, as "a[bc" shows.
TEST(CliAncestroText, CopyFromToCutsBetweenDelimiters) {
    struct Case {
        const char* s;
        const char* a;
        const char* b;
        bool include;
        const char* expected;
    };
    const Case cases[] = {
        {"x=[1,2];y", "[", "]", false, "1,2"},
        {"x=[1,2];y", "[", "]", true, "[1,2]"},
        {"abc;def", "[BOF]", ";", false, "abc"},
        {"abc;def", ";", "[EOF]", false, "def"},
        {"abc;def", "[BOF]", ";", true, "abc;"},
        {"abc", "[BOF]", "[EOF]", true, "abc"},
        {"abc", "[BOF]", "[EOF]", false, "abc"},
        {"a;b;c", ";", ";", false, "b"},
        {"abc", "[", "]", false, ""},
        {"a[bc", "[", "]", true, ""},
    };
    TFrmCliAncestro form;
    for (const Case& c : cases)
        EXPECT_EQ(form.CopyFromTo(QString::fromUtf8(c.s), QString::fromUtf8(c.a), QString::fromUtf8(c.b),
                                  c.include),
                  QString::fromUtf8(c.expected))
            << c.s << " " << c.a << " " << c.b;
}

// The index counts from zero. A Null element, an index below zero or past the end, and a value
// that is no array at all lead to the default; index 2 of [1, Null, 3] gives 3.
TEST(CliAncestroText, ValOfVarArrayFallsBackToTheDefault) {
    // A variant holding nullptr is valid but null, which sets it apart from QVariant(), the
    // unassigned value.
    const QVariant null = QVariant::fromValue(nullptr);
    const QVariant array = QVariantList{1, null, 3};
    EXPECT_EQ(TFrmCliAncestro::ValOfVarArray(array, 1, 9), QVariant(9));
    EXPECT_EQ(TFrmCliAncestro::ValOfVarArray(array, 2, 9), QVariant(3));
    EXPECT_EQ(TFrmCliAncestro::ValOfVarArray(array, -1, 9), QVariant(9));
    EXPECT_EQ(TFrmCliAncestro::ValOfVarArray(array, 3, 9), QVariant(9));
    // With the default left out, a miss gives an invalid variant, so a caller can tell it from a
    // stored value.
    EXPECT_FALSE(TFrmCliAncestro::ValOfVarArray(QVariantList{1, 2}, 7).isValid());
    EXPECT_FALSE(TFrmCliAncestro::ValOfVarArray(array, 1, null).isValid()) << "a Null default is no default";
    EXPECT_EQ(TFrmCliAncestro::ValOfVarArray(QVariant(5), 0, 9), QVariant(9)) << "not an array";
}

// The last argument picks the axis and the other coordinate is kept. Horizontally (101 - 20) / 2 =
// 40.5 is cut to 40 while y stays 4; vertically (51 - 11) / 2 = 20 while x keeps the 40 of the
// first call.
TEST(CliAncestroControls, CenterControlTruncatesHalves) {
    TFrmCliAncestro form;
    QWidget parent(&form);
    parent.resize(101, 51);
    QWidget child(&parent);
    child.setGeometry(3, 4, 20, 11);
    form.CenterControl(&child, &parent, false);
    EXPECT_EQ(child.pos(), QPoint(40, 4));
    form.CenterControl(&child, &parent, true);
    EXPECT_EQ(child.pos(), QPoint(40, 20));
}

TEST(CliAncestroControls, PropagateEnableReachesEveryChildAndColoursOnlyWithAColour) {
    TFrmCliAncestro form;
    QWidget panel(&form);
    auto* edit = new QLineEdit(&panel);
    auto* label = new QLabel(&panel);
    auto* inner = new QWidget(&panel);
    auto* innerEdit = new QLineEdit(inner);
    // With enable false the last colour, gray, is the one used. The call must go down through
    // nested widgets: innerEdit is a grandchild of the panel.
    form.PropagateEnable(&panel, false, Qt::white, Qt::gray);
    // isEnabledTo stops at the form, so the state of the form itself does not influence the
    // answer.
    for (QWidget* w : {static_cast<QWidget*>(&panel), static_cast<QWidget*>(edit),
                       static_cast<QWidget*>(label), inner, static_cast<QWidget*>(innerEdit)})
        EXPECT_FALSE(w->isEnabledTo(&form)) << w->metaObject()->className();
    EXPECT_EQ(edit->palette().color(edit->backgroundRole()), QColor(Qt::gray));
    EXPECT_EQ(innerEdit->palette().color(innerEdit->backgroundRole()), QColor(Qt::gray));

    // The overload for a list of widgets goes down into children as well. Invalid colours mean
    // that the palette is left alone, so the gray of the first call must survive the enabling.
    form.PropagateEnable(QList<QWidget*>{&panel}, true, QColor(), QColor());
    EXPECT_TRUE(innerEdit->isEnabled());
    EXPECT_EQ(edit->palette().color(edit->backgroundRole()), QColor(Qt::gray)) << "no colour: it stays";
}

// The calls build on each other, because tab visibility and the active page are kept from one call
// to the next.
TEST(CliAncestroControls, SetPageControlTabKeepsTheActivePageWithItsTabHidden) {
    TFrmCliAncestro form;
    QTabWidget tabs(&form);
    for (const char* name : {"a", "b", "c"})
        tabs.addTab(new QWidget, QString::fromUtf8(name));
    // With the last argument true the other tabs are hidden too. Page 1 must stay current although
    // its own tab is hidden.
    form.SetPageControlTab(&tabs, 1, false, true);
    EXPECT_EQ(tabs.currentIndex(), 1);
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(tabs.isTabVisible(i)) << i;

    // With the last argument false the other tabs keep their state: tab 1 remains hidden from the
    // first call, and only the newly active tab 2 is shown.
    form.SetPageControlTab(&tabs, 2, true, false);
    EXPECT_EQ(tabs.currentIndex(), 2);
    EXPECT_TRUE(tabs.isTabVisible(2));
    EXPECT_FALSE(tabs.isTabVisible(1));

    // The visibility argument still applies to the page that is current: index 7 does not exist,
    // so page 2 stays active and its tab is hidden.
    form.SetPageControlTab(&tabs, 7, false, false);
    EXPECT_EQ(tabs.currentIndex(), 2) << "an index out of range activates nothing";
    EXPECT_FALSE(tabs.isTabVisible(2));
}

TEST(CliAncestroOptionDialog, OutOfRangeItemIndexSelectsNothing) {
    TFrmCliAncestro form;
    const QStringList options{QStringLiteral(" uno "), QStringLiteral("dos"), QStringLiteral("tres")};
    // Index 5 is beyond the three options, so no radio button is checked. The title and the
    // options carry blanks to show that they are trimmed, and the empty heading brings up the
    // default group title.
    auto dialog = TFrmCliAncestro::buildOptionDialog(&form, QStringLiteral(" Tipo "), options, 5, QString());
    EXPECT_EQ(TFrmCliAncestro::selectedOption(*dialog), -1);
    EXPECT_EQ(dialog->objectName(), QStringLiteral("dlgInputSelect"));
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Tipo"));

    auto* group = dialog->findChild<QGroupBox*>(QStringLiteral("rdgTipSele"));
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->title(), QStringLiteral("Seleccione una opción"));
    EXPECT_EQ(group->geometry().topLeft(), QPoint(8, 8));
    // Each option takes 28 pixels, so three options give a group 84 high.
    EXPECT_EQ(group->height(), 3 * 28);
    // Only a lower bound is checked for the width; the button positions below are then computed
    // from the width the group really has.
    EXPECT_GE(group->width(), 185);
    const QList<QRadioButton*> radios = group->findChildren<QRadioButton*>();
    ASSERT_EQ(radios.size(), 3);
    EXPECT_EQ(radios.front()->text(), QStringLiteral("uno"));

    auto* ok = dialog->findChild<QPushButton*>(QStringLiteral("btnOk"));
    auto* cancel = dialog->findChild<QPushButton*>(QStringLiteral("btnCancel"));
    ASSERT_TRUE(ok && cancel);
    EXPECT_EQ(ok->text(), QStringLiteral("Aceptar"));
    EXPECT_EQ(cancel->text(), QStringLiteral("Cancelar"));
    // The buttons stand in a column to the right of the group with gaps of 8. For a group 185
    // wide, OK starts at x = 8 + 185 + 8 = 201, and Cancel starts at y = 8 + 25 + 8 = 41.
    EXPECT_EQ(ok->geometry(), QRect(8 + group->width() + 8, 8, 75, 25));
    EXPECT_EQ(cancel->geometry(), QRect(ok->x(), 8 + 25 + 8, 75, 25));
    EXPECT_TRUE(ok->isDefault());
    // The height has a floor of 102: three options need 8 + 84 + 8 = 100, so the floor wins here.
    // Four options would need 128.
    EXPECT_EQ(dialog->height(), std::max(102, 8 + 3 * 28 + 8));
    // The 24 is made up of three spaces of 8: left of the group, between group and buttons, and
    // right of the buttons.
    EXPECT_GE(dialog->width(), group->width() + 75 + 24);

    auto chosen = TFrmCliAncestro::buildOptionDialog(&form, QStringLiteral("T"), options, 1,
                                                     QStringLiteral(" Encabezado "));
    EXPECT_EQ(TFrmCliAncestro::selectedOption(*chosen), 1);
    EXPECT_EQ(chosen->findChild<QGroupBox*>(QStringLiteral("rdgTipSele"))->title(),
              QStringLiteral("Encabezado"));
}

TEST(CliAncestroOptionDialog, AnswersTheChosenIndexOnlyWhenAccepted) {
    TFrmCliAncestro form;
    const QStringList options{QStringLiteral("uno"), QStringLiteral("dos")};
    for (const char* button : {"btnOk", "btnCancel"}) {
        // The timer has to be set before the dialog opens, because InputOptionSelect blocks until
        // it is closed. The timer fires inside the dialog's own event loop, where the dialog is
        // the active modal widget and its button can be clicked.
        QTimer::singleShot(0, [button] {
            QWidget* dialog = QApplication::activeModalWidget();
            ASSERT_NE(dialog, nullptr);
            dialog->findChild<QPushButton*>(QString::fromUtf8(button))->click();
        });
        const int answer = form.InputOptionSelect(QStringLiteral("T"), options, 1, QString());
        // Option 1 is preselected in both rounds, so the -1 after Cancel comes from the refusal
        // and not from an empty selection.
        EXPECT_EQ(answer, QByteArray(button) == "btnOk" ? 1 : -1) << button;
    }
}

TEST(CliAncestroExportList, ListsEachDatasetOnceWithItsTitleAndStatement) {
    QClientDataSet master;
    master.setCommandText(QStringLiteral("  SELECT * FROM NM_INCAP  "));
    QClientDataSet detail;
    // The list is static and shared by all forms, so it is dropped first to start without entries
    // from elsewhere. The first ExportarConDetalle_Agregar below creates it again.
    TFrmCliAncestro::freeExportList();
    EXPECT_EQ(TFrmCliAncestro::exportList(), nullptr);
    TFrmCliAncestro::ExportarConDetalle_Agregar(&master, QStringLiteral(" Incapacidades "), nullptr);
    TFrmCliAncestro::ExportarConDetalle_Agregar(&detail, QStringLiteral("Detalle"), nullptr);
    // Adding the same dataset again neither makes a second entry nor replaces the title: the list
    // still answers "Incapacidades" below.
    TFrmCliAncestro::ExportarConDetalle_Agregar(&master, QStringLiteral("Otra vez"), nullptr);
    TVDatasetToExportList* list = TFrmCliAncestro::exportList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->Count(), 2);
    EXPECT_EQ(list->IndexOf(&detail), 1);
    // The statement is taken from the command text of the dataset with the outer blanks removed.
    EXPECT_EQ(list->Items(0).SQLInicial(), QStringLiteral("SELECT * FROM NM_INCAP"));
    // The titles passed in come first, trimmed and with blank ones dropped, followed by the titles
    // of the datasets in the order they were added.
    EXPECT_EQ(
        list->Titulos({QStringLiteral("  "), QStringLiteral(" Todo ")}),
        (QStringList{QStringLiteral("Todo"), QStringLiteral("Incapacidades"), QStringLiteral("Detalle")}));
    TFrmCliAncestro::ExportarConDetalle_Eliminar(&master);
    EXPECT_EQ(list->Count(), 1);
    EXPECT_EQ(list->IndexOf(&master), -1);
    // The two datasets are local to this test, so the static list must not go on naming them after
    // it ends. The pointer in list may not be used from here on.
    TFrmCliAncestro::freeExportList();
}

// Opens a real connection to a scripted server in this process. The server is the first member, so
// it exists before the connection opens and is destroyed after it.
class RemoteFunctionTest : public ::testing::Test {
protected:
    RemoteFunctionTest() : server(kProgram, QString()) {
        // The port is asked from the running server, so no fixed port has to be free on the
        // machine.
        connection.setComputerName(QStringLiteral("127.0.0.1:%1").arg(server.port()));
        connection.setServerName(kProgram);
        connection.Open();
    }

    // Answers Generic with Out and result; remembers the In it received.
    void answerGeneric(QVariant out, int result) {
        // Out and result are captured by value because the handler runs long after answerGeneric
        // has returned. Writing to args[1] is what hands the output back to the caller, since args
        // is passed by reference.
        server.setCallHandler([this, out, result](const QString&, QVariantList& args) -> QVariant {
            received = args.value(0);
            args[1] = out;
            return result;
        });
    }

    FakeAppServer server;
    QDCOMConnection connection;
    TFrmCliAncestro form;
    QVariant received;
};

// On the wire every function goes through the one remote call "Generic", whose first array element
// is the name of the wanted function.
TEST_F(RemoteFunctionTest, UnassignedInputSendsOnlyTheFunctionName) {
    answerGeneric(QVariantList{QString()}, 0);
    QVariant out;
    QString error;
    EXPECT_EQ(form.ExecRemoteFunction(connection, QStringLiteral("Calc"), QVariant(), out, error), 0);
    EXPECT_EQ(received, QVariant(QVariantList{QStringLiteral("Calc")}));
    EXPECT_EQ(server.calls(), QStringList{QStringLiteral("Generic")});
}

// The elements of an input array are appended one by one behind the name and not nested as one
// element. The static variant is used here and must send the same form.
TEST_F(RemoteFunctionTest, ArrayInputFollowsTheFunctionName) {
    answerGeneric(QVariantList{QString()}, 3);
    QVariant out;
    QString error;
    EXPECT_EQ(TFrmCliAncestro::ExecRemoteFunctionTS(connection, QStringLiteral("Calc"),
                                                    QVariantList{1, QStringLiteral("a")}, out, error),
              3)
        << "the server's answer is the result";
    EXPECT_EQ(received, QVariant(QVariantList{QStringLiteral("Calc"), 1, QStringLiteral("a")}));
}

// Element 0 of the answer is the error text and the rest are the outputs: ["", 5, "x"] gives no
// error and [5, "x"].
TEST_F(RemoteFunctionTest, AnswerGivesTheErrorTextAndTheOutputs) {
    answerGeneric(QVariantList{QString(), 5, QStringLiteral("x")}, 0);
    QVariant out;
    // Text left from an earlier call must be cleared by a successful one.
    QString error = QStringLiteral("previo");
    form.ExecRemoteFunction(connection, QStringLiteral("Calc"), QVariant(), out, error);
    EXPECT_EQ(error, QString());
    EXPECT_EQ(out, QVariant(QVariantList{5, QStringLiteral("x")}));

    // An answer with only the error text gives an empty list as output, which is still a valid
    // variant.
    answerGeneric(QVariantList{QStringLiteral("falla")}, 1);
    EXPECT_EQ(form.ExecRemoteFunction(connection, QStringLiteral("Calc"), QVariant(), out, error), 1);
    EXPECT_EQ(error, QStringLiteral("falla"));
    EXPECT_EQ(out, QVariant(QVariantList{}));

    answerGeneric(QVariant(), 0);
    form.ExecRemoteFunction(connection, QStringLiteral("Calc"), QVariant(), out, error);
    EXPECT_EQ(error, QString());
    EXPECT_EQ(out, QVariant(QVariantList{})) << "an answer that is not an array gives no outputs";
}

// The connection was opened in the constructor and the server goes away afterwards, so the failure
// occurs in the call itself. It comes back as result 1 with a text, not as an exception, and the
// old output 7 is reset to unassigned.
TEST_F(RemoteFunctionTest, LostConnectionGivesResultOneAndTheErrorText) {
    server.stop();
    QVariant out = 7;
    QString error;
    EXPECT_EQ(form.ExecRemoteFunction(connection, QStringLiteral("Calc"), QVariant(), out, error), 1);
    const QString head = QStringLiteral("Error al llamar la función remota 'Calc'\r\nError: ");
    EXPECT_TRUE(error.startsWith(head)) << error.toStdString();
    EXPECT_GT(error.size(), head.size()) << "the platform's message follows";
    EXPECT_FALSE(out.isValid());
}

// An exception thrown in the server handler reaches the caller as error text. The quote in the
// name is doubled, so O'Hara appears as 'O''Hara'.
TEST_F(RemoteFunctionTest, ServerFailureQuotesTheFunctionName) {
    server.setCallHandler(
        [](const QString&, QVariantList&) -> QVariant { throw std::runtime_error("no existe"); });
    QVariant out;
    QString error;
    EXPECT_EQ(form.ExecRemoteFunction(connection, QStringLiteral("O'Hara"), QVariant(), out, error), 1);
    EXPECT_EQ(error, QStringLiteral("Error al llamar la función remota 'O''Hara'\r\nError: no existe"));
}
