// The master form's set-up against the real application server: log-in of each demo user type, the
// companies, the rights on navigator and menus, the launcher hand-shake accepted and refused, the
// set-up running once, and the resize and caption operations.
#include "tests/windows/MasterFormTestWindow.h"

#include "platform/launcher/LauncherHandshake.h"
#include "platform/launcher/LauncherListener.h"

#include "controls/codelists/TVsCmbCodigo.h"
#include "controls/navigator/TVNavegador.h"
#include "controls/qbe/TVSDBQbe.h"
#include "platform/data/Exceptions.h"
#include "platform/sys/RegistryValues.h"
#include "platform/ui/DBGrid.h"

#include <QAction>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QScrollArea>
#include <QToolButton>

namespace {

using platform::TNavigateBtn;

// One log-in and the state of the form it must lead to. The rows further down fill it by position,
// so a new or moved member means changing every row. The long run of booleans gives no type error
// when two are swapped.
struct UserCase {
    const char* user;
    const char* hostRights;
    const char* type;
    // navigator buttons expected visible: first..last, insert, delete, edit, post, cancel
    bool browse, insert, remove, edit, postCancel;
    bool readOnly, auditor, groupDelete, groupUpdate;
};

// Combines the server fixture with a parameter, so every user runs in a fresh fixture object.
class MasterFormUserTest : public MasterFormTest, public ::testing::WithParamInterface<UserCase> {};

TEST_P(MasterFormUserTest, LogsInShowsTheCompaniesAndFollowsTheRights) {
    const UserCase& c = GetParam();
    TestMasterWindow& w = setUpWindow(QString::fromLatin1(c.user), QString::fromLatin1(c.hostRights));
    EXPECT_EQ(gStTipUsua, QString::fromLatin1(c.type));
    ASSERT_GE(w.cmbEmpresa->count(), 1);
    EXPECT_EQ(w.cmbEmpresa->Codigos().size(), w.cmbEmpresa->count());
    // The company is held as a code in the combo box, as text in gStCodEmpr and as a number in the
    // application's tag; all three must agree after the log-in.
    EXPECT_EQ(w.cmbEmpresa->selectedCode(), gStCodEmpr);
    EXPECT_EQ(QString::number(ModuleApplication::instance().tag()), gStCodEmpr);
    EXPECT_TRUE(w.master.Active()) << "the master query is open (empty until the user queries)";
    EXPECT_EQ(w.Panel4->text(), QString::number(w.master.RecordCount()));
    EXPECT_FALSE(ModuleApplication::instance().terminateRequested());

    // Asks the navigator for the state it keeps per button, which is how the rights hide single
    // buttons of one widget.
    const auto visible = [&](TNavigateBtn b) { return w.VNvgdrFrm->isButtonVisible(b); };
    EXPECT_EQ(visible(platform::nbFirst), c.browse);
    EXPECT_EQ(visible(platform::nbLast), c.browse);
    EXPECT_EQ(visible(platform::nbInsert), c.insert);
    EXPECT_EQ(visible(platform::nbDelete), c.remove);
    EXPECT_EQ(visible(platform::nbEdit), c.edit);
    EXPECT_EQ(visible(platform::nbPost), c.postCancel);
    EXPECT_EQ(visible(platform::nbCancel), c.postCancel);
    EXPECT_EQ(w.master.ReadOnly(), c.readOnly);
    EXPECT_EQ(gBoAuditor, c.auditor);
    EXPECT_EQ(w.BorradoenGrupo1->isVisible(), c.groupDelete);
    EXPECT_EQ(w.ActualizacionenGrupo1->isVisible(), c.groupUpdate);
    // The suite can run against two database engines, so the expected engine name follows the
    // backend in use. Only the start of the caption is compared, because the database name differs
    // between runs.
    const QString engine = testsupport::clientSuiteBackend() == testsupport::Backend::PostgreSQL
                               ? QStringLiteral("PG")
                               : QStringLiteral("SQLITE");
    EXPECT_TRUE(
        w.InfoBde->text().startsWith(QStringLiteral("    Motor :") + engine + QStringLiteral("  Base :")))
        << w.InfoBde->text().toStdString();
    QStringList lastColumns;
    for (const platform::GridColumn& column : w.DBGFrm->Columns())
        lastColumns << column.FieldName;
    // Takes the last three column names and compares them with the audit columns. The result must
    // equal c.auditor, so for other users the same three columns at the end would be a failure.
    // qMax keeps the start index from going negative when the grid has fewer than three columns.
    EXPECT_EQ(lastColumns.mid(qMax<qsizetype>(0, lastColumns.size() - 3)) ==
                  (QStringList{"act_usua", "act_hora", "act_esta"}),
              c.auditor)
        << "an auditor sees the audit columns at the end of the grid";
}

// The host's rights string only starts the session; the flags applied are the server's.
INSTANTIATE_TEST_SUITE_P(
    DemoUsers, MasterFormUserTest,
    ::testing::Values(
        UserCase{"admin", "1DSSSSSSSSS0", "D", true, true, true, true, true, false, false, true, true},
        UserCase{"consulta", "1CSSSSSSSSS0", "C", true, true, false, true, true, false, false, false, false},
        UserCase{"auditor", "1ASSSSSSSSS0", "A", true, false, false, false, false, true, true, false, false}),
    [](const ::testing::TestParamInfo<UserCase>& info) { return std::string(info.param.user); });

TEST_F(MasterFormTest, ALoginCompanyOutsideTheUsersListSelectsTheFirstOneEverywhere) {
    // The rights string starts with the company and the user type: "7C" asks for company 7 as type
    // C. This user's list holds only company 1, so the form falls back to index 0 and every place
    // that holds the company must change from 7 to 1.
    TestMasterWindow& w = setUpWindow(QStringLiteral("consulta"), QStringLiteral("7CSSSSSSSSS0"));
    ASSERT_EQ(w.cmbEmpresa->Codigos(), QStringList{QStringLiteral("1")});
    EXPECT_EQ(w.cmbEmpresa->currentIndex(), 0);
    EXPECT_EQ(gStCodEmpr, QStringLiteral("1"));
    EXPECT_EQ(ModuleApplication::instance().tag(), 1);
    EXPECT_EQ(w.DBQbe1->FCodEmpr, QStringLiteral("1"));
}

TEST_F(MasterFormTest, AWrongPasswordEndsTheSetUpWithTheServersText) {
    try {
        // The set-up throws out of setUpWindow, so no window reference comes back; the window is
        // still reachable through window_ for the last check.
        setUpWindow(QStringLiteral("admin"), QStringLiteral("1DSSSSSSSSS0"), {}, {}, QStringLiteral("otra"));
        FAIL() << "the set-up went on";
    } catch (const platform::Exception& e) {
        // Only the form's own prefix is compared, since the rest of the message is the server's
        // text.
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Error al iniciar sesión: ")))
            << e.message().toStdString();
    }
    EXPECT_FALSE(window_->master.Active());
}

TEST_F(MasterFormTest, ARightsStringWithoutUserTypeIsRefused) {
    try {
        // The second character is the user type. The other tests use D, C and A; X is none of them
        // and is refused with a fixed message.
        setUpWindow(QStringLiteral("admin"), QStringLiteral("1XSSSSSSSSS0"));
        FAIL() << "the set-up went on";
    } catch (const platform::Exception& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Tipo de Usuario Invalido"));
    }
}

// Walks through three outcomes of the access check: blocked with a given text, no connected user,
// and access granted. The second argument says whether the program is blocked, the first is the
// text shown in that case.
TEST_F(MasterFormTest, TheAccessCheckRefusesAMissingUserAndABlockedProgram) {
    TestMasterWindow& w = setUpWindow(QStringLiteral("admin"), QStringLiteral("1DSSSSSSSSS0"));
    w.setWindowTitle(QStringLiteral("Incapacidades"));
    platform::RegistryValues key(LauncherHandshake::programKey(QStringLiteral("VPtolvex")));
    // The value does not matter for the refusal. The key is written only so that its removal can
    // be seen afterwards.
    ASSERT_TRUE(key.WriteInteger(QStringLiteral("HANDLE"), 41).ok());

    dialogs_.expectMessage(QStringLiteral("Velmor\rPrograma bloqueado"));
    EXPECT_FALSE(w.ValidarAcceso(QStringLiteral("Programa bloqueado"), true));
    ASSERT_FALSE(dialogs_.requests().isEmpty());
    EXPECT_EQ(dialogs_.requests().last().caption, QStringLiteral("Incapacidades"));
    EXPECT_FALSE(key.KeyExists()) << "the key is deleted after a refusal too";

    const QString user = gStCodUsua;
    // An empty user is refused even when the program is not blocked. The name is put back
    // afterwards, because the last call must fail or pass on the blocking alone.
    gStCodUsua.clear();
    dialogs_.expectMessage(QStringLiteral("Velmor\rNo Existe Usuario de Conexión a Velmor!!"));
    EXPECT_FALSE(w.ValidarAcceso(QString(), false));
    gStCodUsua = user;
    EXPECT_TRUE(w.ValidarAcceso(QString(), false)) << "not blocked, no launcher: access granted";
}

TEST_F(MasterFormTest, TheLaunchersHandshakeIsAcceptedAndTheKeyIsUsedOnce) {
    LauncherListener launcher;
    // The listener must be up before the window is set up, because the form sends its message
    // during the set-up.
    ASSERT_TRUE(launcher.listen());
    QVector<QPair<int, qint64>> got;
    QObject::connect(&launcher, &LauncherListener::messageReceived, [&](int message, qint64 wParam, qint64) {
        got.append({message, wParam});
    });
    platform::RegistryValues key(LauncherHandshake::programKey(QStringLiteral("VPtolvex")));
    // HANDLE must equal the number at the end of the rights string, here 42, and ADMON tells the
    // form which listener to answer.
    ASSERT_TRUE(key.WriteInteger(QStringLiteral("HANDLE"), 42).ok());
    ASSERT_TRUE(key.WriteInteger(QStringLiteral("ADMON"), int(LauncherListener::handle())).ok());

    TestMasterWindow& w =
        setUpWindow(QStringLiteral("admin"), QStringLiteral("1DSSSSSSSSS00000000000000000042"));
    QElapsedTimer clock;
    clock.start();
    // Sending and delivery are separate steps: the message becomes visible only when the event
    // loop runs, so the test pumps events until it arrives or five seconds have passed.
    while (got.isEmpty() && clock.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_EQ(got.size(), 1);
    EXPECT_EQ(got[0].first, 1029);
    // The window id travels as wParam and is cut to 32 bits first, so the expected value goes
    // through quint32 before it is widened to qint64.
    EXPECT_EQ(got[0].second, qint64(quint32(w.winId())));
    EXPECT_FALSE(key.KeyExists()) << "the hand-shake number is used once";
    EXPECT_FALSE(ModuleApplication::instance().terminateRequested());
    EXPECT_TRUE(w.master.Active());
}

TEST_F(MasterFormTest, AHandshakeThatDoesNotMatchSendsNothingButDeletesTheKey) {
    LauncherListener launcher;
    ASSERT_TRUE(launcher.listen());
    int messages = 0;
    QObject::connect(&launcher, &LauncherListener::messageReceived, [&](int, qint64, qint64) { ++messages; });
    platform::RegistryValues key(LauncherHandshake::programKey(QStringLiteral("VPtolvex")));
    // 41 is stored while the rights string ends in 42. ADMON still points to a live listener, so a
    // message sent by mistake would be received and counted.
    ASSERT_TRUE(key.WriteInteger(QStringLiteral("HANDLE"), 41).ok());
    ASSERT_TRUE(key.WriteInteger(QStringLiteral("ADMON"), int(LauncherListener::handle())).ok());

    TestMasterWindow& w =
        setUpWindow(QStringLiteral("admin"), QStringLiteral("1DSSSSSSSSS00000000000000000042"));
    // Gives a message that may be waiting the chance to be delivered; without this the count would
    // be 0 whether or not anything had been sent.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 200);
    EXPECT_EQ(messages, 0);
    // The key is deleted after a mismatch as well, so a number left over from one start cannot be
    // matched by a later one.
    EXPECT_FALSE(key.KeyExists());
    EXPECT_TRUE(w.master.Active()) << "not blocked: access granted";
}

// Tries both ways to a second set-up: showing the window again and calling runSetUp directly.
// Neither may install the form's open hook a second time.
TEST_F(MasterFormTest, TheSetUpRunsOnceAlsoWhenTheWindowIsShownAgain) {
    TestMasterWindow& w = setUpWindow(QStringLiteral("admin"), QStringLiteral("1DSSSSSSSSS0"));
    w.show();
    w.hide();
    w.show();
    w.runSetUp();
    EXPECT_FALSE(gSavedAfterOpen) << "a second set-up would have kept the form's own hook as the saved one";
    // Reopening fires the hook. Had it been saved as its own predecessor, it would call itself
    // without end here.
    w.master.Close();
    w.master.Open(); // the hook runs once and ends
    EXPECT_EQ(w.Panel4->text(), QString::number(w.master.RecordCount()));
}

// The maximum is smaller than the size passed in: the height loses 18, so 600 becomes 582, and the
// width loses 2, so 800 becomes 798. CambiarTamano takes the height first and the width second.
TEST_F(MasterFormTest, ResizeOperationsSetTheMaximumSize) {
    TestMasterWindow w;
    w.CambiarAltura(600);
    EXPECT_EQ(w.maximumHeight(), 582);
    w.CambiarTamano(600, 800);
    EXPECT_EQ(w.maximumHeight(), 582);
    EXPECT_EQ(w.maximumWidth(), 798);
}

// The caption depends on the engine. For PG, base and server appear as given; for ORA the base is
// left blank and its name, "XE", takes the server's place, so "srv" is not shown.
TEST(MasterFormCaption, NamesEngineBaseServerAndProtocol) {
    EXPECT_EQ(TfrmFormaMaestro::connectionCaption(QStringLiteral("PG"), QStringLiteral("nomina"),
                                                  QStringLiteral("srv"), QStringLiteral("DCOM")),
              QStringLiteral("    Motor :PG  Base :nomina  Servidor : srv     Protocolo: DCOM"));
    EXPECT_EQ(TfrmFormaMaestro::connectionCaption(QStringLiteral("ORA"), QStringLiteral("XE"),
                                                  QStringLiteral("srv"), QStringLiteral("HTTP")),
              QStringLiteral("    Motor :ORA  Base :  Servidor : XE     Protocolo: HTTP"));
}

// SQLITE leaves the panel's colour as it was, while PG and MSSQL each set their own. The unknown
// engine comes first, while the panel still has its initial colour to compare with.
TEST(MasterFormCaption, ColoursTheEnginePanelOnlyForKnownEngines) {
    TestMasterWindow w;
    const QColor before = w.pnlMotor->palette().color(QPalette::Window);
    w.MostrarInfoBde(QStringLiteral("SQLITE"), QStringLiteral("a.db"), QStringLiteral("local"));
    EXPECT_EQ(w.pnlMotor->palette().color(QPalette::Window), before);
    w.MostrarInfoBde(QStringLiteral("PG"), QStringLiteral("nomina"), QStringLiteral("srv"));
    EXPECT_EQ(w.pnlMotor->palette().color(QPalette::Window), QColor(0, 128, 0));
    w.MostrarInfoBde(QStringLiteral("MSSQL"), QStringLiteral("nomina"), QStringLiteral("srv"));
    EXPECT_EQ(w.pnlMotor->palette().color(QPalette::Window), QColor(Qt::blue));
}

} // namespace

namespace {

// One flag set to "N" (the others "S") for a user of type C, and what it takes away.
struct FlagCase {
    // Counts from 1, while the array of flags counts from 0. Flags 6 and 7 take away LogRegistro2
    // and LogGeneral2, and 8 and 9 take away LogRegistro1 and LogGeneral1, so the numbers do not
    // follow the order of the members below.
    int flag; // 1 .. 9
    bool browse, insert, remove, edit, postCancel, qbe, print, readOnly;
    bool groupDelete, logRegistro1, logGeneral1, groupUpdate, logRegistro2, logGeneral2;
};

// Needs no server: the rights are applied directly to a window that has not logged in.
class RightsFlagTest : public ::testing::TestWithParam<FlagCase> {};

TEST_P(RightsFlagTest, ANoTakesAwayWhatTheFlagGuards) {
    const FlagCase& c = GetParam();
    TestMasterWindow w;
    // The data source and the query component are linked to the dataset before the rights are
    // applied, so that their effect on read-only, automatic edit and the query can be observed.
    w.dtsFrm->setDataSet(&w.master);
    w.DBQbe1->setDataset(&w.master);
    std::array<QString, 9> flags;
    flags.fill(QStringLiteral("S"));
    // Flag 2, for example, sets flags[1] to "N": insert disappears and gStPermAgregar becomes "N",
    // while post and cancel stay because edit and delete are still allowed.
    flags[c.flag - 1] = QStringLiteral("N");
    w.AplicarPermisos(flags);
    const auto visible = [&](platform::TNavigateBtn b) { return w.VNvgdrFrm->isButtonVisible(b); };
    EXPECT_EQ(visible(platform::nbFirst) && visible(platform::nbPrior) && visible(platform::nbNext) &&
                  visible(platform::nbLast),
              c.browse);
    EXPECT_EQ(visible(platform::nbInsert), c.insert);
    EXPECT_EQ(visible(platform::nbDelete), c.remove);
    EXPECT_EQ(visible(platform::nbEdit), c.edit);
    // The edit right has two effects that must go together: hiding the button alone would still
    // let typing in a bound control start an edit.
    EXPECT_EQ(w.dtsFrm->AutoEdit(), c.edit);
    EXPECT_EQ(visible(platform::nbPost) && visible(platform::nbCancel), c.postCancel);
    EXPECT_EQ(w.DBQbe1->isEnabled(), c.qbe);
    EXPECT_EQ(w.SpExportaExcel->isEnabled() && w.spbReporte->isEnabled() && w.Imprimir1->isEnabled(),
              c.print);
    EXPECT_EQ(w.master.ReadOnly(), c.readOnly);
    EXPECT_EQ(w.BorradoenGrupo1->isVisible(), c.groupDelete);
    EXPECT_EQ(w.LogRegistro1->isVisible(), c.logRegistro1);
    EXPECT_EQ(w.LogGeneral1->isVisible(), c.logGeneral1);
    EXPECT_EQ(w.ActualizacionenGrupo1->isVisible(), c.groupUpdate);
    EXPECT_EQ(w.LogRegistro2->isVisible(), c.logRegistro2);
    EXPECT_EQ(w.LogGeneral2->isVisible(), c.logGeneral2);
    // The globals hold the resulting right, not the raw flag. With flag 4 at "N" the edit flag is
    // still "S", but edit is lost with browse, so gStPermActualiza must be "N".
    EXPECT_EQ(gStPermActualiza, c.edit ? QStringLiteral("S") : QStringLiteral("N"));
    EXPECT_EQ(gStPermAgregar, c.insert ? QStringLiteral("S") : QStringLiteral("N"));
    EXPECT_EQ(gStPermBorrado, c.remove ? QStringLiteral("S") : QStringLiteral("N"));
}

//                               flag browse insert remove edit  post  qbe    print  ro     gD    lR1   lG1 gU
//                               lR2   lG2
INSTANTIATE_TEST_SUITE_P(
    Flags, RightsFlagTest,
    ::testing::Values(
        FlagCase{1, true, true, true, false, true, true, true, false, true, true, true, true, true, true},
        FlagCase{2, true, false, true, true, true, true, true, false, true, true, true, true, true, true},
        FlagCase{3, true, true, false, true, true, true, true, false, true, true, true, true, true, true},
        // no browse takes edit and print away too
        FlagCase{4, false, true, true, false, true, false, false, false, true, true, true, true, true, true},
        FlagCase{5, true, true, true, true, true, true, false, false, true, true, true, true, true, true},
        FlagCase{6, true, true, true, true, true, true, true, false, true, true, true, true, false, true},
        FlagCase{7, true, true, true, true, true, true, true, false, true, true, true, true, true, false},
        FlagCase{8, true, true, true, true, true, true, true, false, true, false, true, true, true, true},
        FlagCase{9, true, true, true, true, true, true, true, false, true, true, false, true, true, true}),
    [](const ::testing::TestParamInfo<FlagCase>& info) { return "F" + std::to_string(info.param.flag); });

// Post and cancel go away only when edit, insert and delete are all refused; a single "N" among
// them leaves both visible and the dataset writable.
TEST(RightsFlags, NoEditInsertOrDeleteHidesPostAndCancelAndLocksTheDataset) {
    TestMasterWindow w;
    w.dtsFrm->setDataSet(&w.master);
    w.DBQbe1->setDataset(&w.master);
    // Besides the three editing flags, the four log flags 6 to 9 are "N". In the single-flag cases
    // both group menus stay visible; with everything in them refused, they are hidden too.
    w.AplicarPermisos({"N", "N", "N", "S", "S", "N", "N", "N", "N"});
    EXPECT_FALSE(w.VNvgdrFrm->isButtonVisible(platform::nbPost));
    EXPECT_FALSE(w.VNvgdrFrm->isButtonVisible(platform::nbCancel));
    EXPECT_TRUE(w.master.ReadOnly());
    EXPECT_FALSE(w.BorradoenGrupo1->isVisible());
    EXPECT_FALSE(w.ActualizacionenGrupo1->isVisible());
}

} // namespace

namespace {

// A subclass with nothing of its own. It has no Q_OBJECT, so Qt's meta-object does not tell it
// from TVNavegador; only its C++ type does.
class OwnNavigator : public controls::TVNavegador {
public:
    using TVNavegador::TVNavegador;
};

TEST(RightsFlags, RecordViewNavigatorsOfTheSuitesClassFollowTheRights) {
    TestMasterWindow w;
    // The first navigator sits one level down inside a panel, which shows that the search covers
    // nested children of the record view. All three widgets have a parent and are deleted with the
    // window.
    auto* panel = new QWidget(w.ScBFrm->widget());
    auto* nested = new controls::TVNavegador(panel);
    auto* own = new OwnNavigator(w.ScBFrm->widget());
    w.AplicarPermisos({"S", "N", "N", "S", "S", "S", "S", "S", "S"});
    EXPECT_FALSE(nested->isButtonVisible(platform::nbInsert));
    EXPECT_FALSE(nested->isButtonVisible(platform::nbDelete));
    // Edit was granted, so the navigator follows each right separately and is not simply switched
    // off.
    EXPECT_TRUE(nested->isButtonVisible(platform::nbEdit));
    EXPECT_TRUE(own->isButtonVisible(platform::nbInsert)) << "only exactly the suite's navigator class";
}

} // namespace
