// The workflow panel and the master form's workflow hooks on a maintenance window logged in on the
// in-process application server (SQLite demo data) and talking to the stand-in workflow service over
// HTTP: the panel placed for a new case and for an existing one, a new case numbered and registered,
// a transition with its observation saved or cancelled, validations refused, the service down or
// answering a fault (nothing half-written), field modes that leave the window's own rules alone,
// attachments kept inside their folder, and the SQL pieces the hooks build.
#include "tests/windows/MasterFormTestWindow.h"
#include "tests/workflow-service/WorkflowServiceStandIn.h"
#include "windows/workflow/SoapTransport.h"
#include "windows/workflow/TFrameWorkFlow.h"
#include "windows/workflow/TFrmWfArchivos.h"
#include "windows/workflow/TFrmWfObserva.h"

#include "platform/sys/DesktopOpener.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QTreeWidget>

namespace {

using testsupport::WorkflowServiceStandIn;

//! Answers the next observations dialog with text, accepting or cancelling it.
void answerObservation(const QString& text, bool accept, bool* shown = nullptr) {
    // The timer fires on the next turn of the event loop, so this must be called before the click
    // that opens the dialog: that click blocks in the dialog's own loop, where the lambda finds it
    // as the active modal widget. The captures are copies, so the bool behind shown must outlive
    // the click.
    QTimer::singleShot(0, [=] {
        auto* dialog = qobject_cast<TFrmWfObserva*>(QApplication::activeModalWidget());
        // ADD_FAILURE does not leave the function, so the return is what keeps a null dialog from
        // being dereferenced.
        if (dialog == nullptr) {
            ADD_FAILURE() << "no observations dialog";
            return;
        }
        // Set once the dialog has been found, so a cancelling test can tell a dismissed dialog
        // from one that did not appear. Both would leave the service without a call.
        if (shown)
            *shown = true;
        dialog->MmObserva->setPlainText(text);
        (accept ? dialog->BtnAceptar : dialog->BtnCancelar)->click();
    });
}

// Joins two views of the same database: the window under test, with its own connection, and
// probe_, a separate session that prepares rows and reads back what was really stored. SetUp
// leaves one known record with no case, and the helpers build on its rmtInca_ and employee_.
class WorkflowPanelTest : public MasterFormTest {
protected:
    void SetUp() override {
        MasterFormTest::SetUp();
        ASSERT_TRUE(QDir().mkpath(home_.path() + QStringLiteral("/Version")));
        QFile ini(home_.path() + QStringLiteral("/Version/WorkFlow.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        // These limits are short so that the failing-service test ends quickly; its late reply is
        // delayed by 4000, past both of them.
        ini.write("[WorkFlow]\nTiempoConexion=1000\nTiempoTotal=1500\n");
        ini.close();
        ASSERT_TRUE(service_.start());

        // The probe logs in on its own, so its queries show the stored rows and not the window's
        // unsaved data.
        server_.connect(probe_);
        QVariantList out;
        QString error;
        ASSERT_EQ(DemoServer::logIn(probe_, QStringLiteral("admin"), out, error), 0) << error.toStdString();
        // The service has to be started before this point, because its addresses are written into
        // the rows the window later reads: type 'W' holds the workflow endpoint and type 'A' the
        // base of the document viewer.
        sql(QStringLiteral("UPDATE GN_WEBSE SET WES_URLU = :URL WHERE COD_EMPR = 1 AND TIP_SERV = 'W'"),
            {service_.endpoint()});
        sql(QStringLiteral("UPDATE GN_WEBSE SET WUE_URLU = :URL WHERE TIP_SERV = 'A'"),
            {service_.viewerBase()});
        // Ordering by RMT_INCA makes the chosen record repeatable: select() returns the first row,
        // the one with the lowest number.
        const QVariantList row = select(
            QStringLiteral("SELECT RMT_INCA, COD_EMPL FROM NM_INCAP WHERE COD_EMPR = 1 ORDER BY RMT_INCA"));
        ASSERT_FALSE(row.isEmpty());
        rmtInca_ = row.value(0).toInt();
        employee_ = row.value(1).toLongLong();
        // Zero stands for a record without a case. openNewCase() filters on it, and caseOfRecord()
        // reading 0 later proves that an apply wrote nothing to the record.
        sql(QStringLiteral("UPDATE NM_INCAP SET CAS_CONT = 0 WHERE COD_EMPR = 1 AND RMT_INCA = :R"),
            {rmtInca_});
        // Addresses are recorded in opened_ and reported as opened, so no real viewer starts. The
        // opener is set for the whole process and holds a pointer to this fixture, which is why
        // TearDown must reset it.
        platform::DesktopOpener::setOpener([this](const QUrl& url) {
            opened_.append(url.toString());
            return platform::SysResult::success();
        });
    }

    void TearDown() override {
        platform::DesktopOpener::reset();
        MasterFormTest::TearDown();
    }

    //! Runs a statement through the server's EjecutarSQL on the probe session.
    QVariantList sql(const QString& statement, const QVariantList& values = {}) {
        // EjecutarSQL takes one flat array, with the statement first and the values after it.
        // Names are not sent, so the values must follow the order of the parameters in the
        // statement: for "(5, 1, :P, :E, ...)" they are process, then employee.
        QVariantList in{statement};
        in.append(values);
        QVariantList out;
        QString error;
        // A failed statement is recorded with its text, but the test goes on and gets whatever out
        // holds.
        EXPECT_EQ(probe_.AppServer().EjecutarSQL(in, out, error), 0)
            << error.toStdString() << " " << statement.toStdString();
        return out;
    }
    //! The first row of a query (empty when none).
    QVariantList select(const QString& statement, const QVariantList& values = {}) {
        // Element 1 of the reply holds the rows, each one a list of columns. A missing element
        // turns into an empty list, so a failed query and a query without rows both give an empty
        // result, and value(0) on that is an invalid QVariant.
        const QVariantList out = sql(statement, values);
        const QVariantList rows = out.value(1).toList();
        return rows.isEmpty() ? QVariantList{} : rows.first().toList();
    }
    QVariant caseOfRecord() {
        return select(QStringLiteral("SELECT CAS_CONT FROM NM_INCAP WHERE COD_EMPR = 1 AND RMT_INCA = :R"),
                      {rmtInca_})
            .value(0);
    }
    // The last number handed out for WF_NTARE. Comparing it before and after an apply shows
    // whether a case number was used up, even when no task was registered.
    QVariant lastCaseNumber() {
        return select(QStringLiteral("SELECT ULT_NUME FROM GN_CORMT WHERE NOM_TABL = 'WF_NTARE'")).value(0);
    }

    //! The window as a workflow task opens it for a new case of flow 1.
    TestMasterWindow& openNewCase() {
        // The filter carries the case, flow and employee as bar-separated pieces. It matches the
        // record SetUp prepared because that record's CAS_CONT was put back to 0; the list after
        // it names the fields the window's dataset works with.
        TestMasterWindow& w =
            setUpWindow(QStringLiteral("admin"), QStringLiteral("1DSSSSSSSSS0"),
                        QStringLiteral("AND|CAS_CONT=0|AND|COD_FLUJ=1|AND|COD_EMPL=%1").arg(employee_),
                        {QStringLiteral("cod_empr"), QStringLiteral("rmt_inca"), QStringLiteral("cod_empl"),
                         QStringLiteral("cas_cont"), QStringLiteral("obs_erva"), QStringLiteral("act_usua")});
        EXPECT_EQ(w.master.RecordCount(), 1);
        EXPECT_EQ(w.master.State(), platform::dsBrowse)
            << "a task with a flow code and records starts no new one";
        w.SetCasCont(0); // as the data module does after the open
        return w;
    }

    //! Makes case 5 exist in process 2 of flow 1, for the window and for the service.
    void existingCase(int process = 2) {
        // The case has to exist on both sides with the same process: the window reads it from
        // WF_NTARE and the service keeps its own task list. The NM_INCAP record is left at case 0,
        // so openNewCase() still finds it, and the tests then move the window to the case with
        // SetCasCont(5).
        sql(QStringLiteral("INSERT INTO WF_NTARE (CAS_CONT, COD_FLUJ, COD_PROC, COD_EMPL, OBS_ERVA) VALUES "
                           "(5, 1, :P, :E, 'Radicada ayer')"),
            {process, employee_});
        service_.addTask(
            {5, 1, process, 1, QStringLiteral("Radicada ayer"), 1, double(employee_), QString()});
    }

    WorkflowServiceStandIn service_;
    QDCOMConnection probe_;
    int rmtInca_ = 0;
    qlonglong employee_ = 0;
    QStringList opened_;
};

TEST_F(WorkflowPanelTest, ANewCaseShowsTheFlowsInitialTransitionAndItsDestinations) {
    TestMasterWindow& w = openNewCase();
    ASSERT_NE(w.FrameWorkFlow, nullptr);
    TFrameWorkFlow& panel = *w.FrameWorkFlow;
    EXPECT_FALSE(panel.isHidden());
    EXPECT_EQ(panel.WEdtCodFluj->text(), QStringLiteral("1"));
    EXPECT_EQ(panel.WEdtNomFluj->text(), QStringLiteral("Incapacidad con aprobación"));
    EXPECT_EQ(panel.WEdtCodProc->text(), QStringLiteral("1"));
    EXPECT_EQ(panel.WEdtNomProc->text(), QStringLiteral("Radicación"));
    EXPECT_EQ(w.CodProc().toInt(), 1);
    ASSERT_EQ(panel.WCBProNext->count(), 1);
    EXPECT_EQ(panel.WCBProNext->itemText(0), QStringLiteral("Enviar a revisión"));
    // Each entry joins the destination process and its state with an underscore, in the order of
    // the combo box. Here "2_1" is process 2, state 1, which an apply sends as CodProd 2 and
    // CodEsta 1.
    EXPECT_EQ(panel.procEsta(), QStringList{QStringLiteral("2_1")});
    EXPECT_FALSE(panel.WBtnAdjuntos->isHidden()) << "process 1 lets the user see files";
    EXPECT_TRUE(panel.WBtnVerDocu->isHidden()) << "process 1 has no document type";
    EXPECT_EQ(panel.Empleado().toLongLong(), employee_);
    // Opening the window and setting case 0 must together ask for the destinations exactly once; a
    // second request would mean the panel was loaded twice.
    const QList<testsupport::WorkflowCall> calls =
        service_.calls(QStringLiteral("getSiguientesProcesosTarea"));
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls.first().values.value(QStringLiteral("CasCont")), QStringLiteral("0"));
    EXPECT_EQ(calls.first().values.value(QStringLiteral("CodEmpr")), QStringLiteral("1"));
    EXPECT_EQ(calls.first().values.value(QStringLiteral("CodEmplUsuario")), QString::number(employee_))
        << "admin has no employee: the task's employee is sent";

    // the host's resize keeps room for the panel
    w.CambiarAltura(600);
    // The half is an integer division: a panel 101 high would give 600 + 101 + 50 = 751.
    EXPECT_EQ(w.maximumHeight(), 600 + panel.height() + panel.height() / 2);
}

// Follows one number through the whole apply: the panel, the counter table, the saved record and
// the service's newTarea call must all hold the same case.
TEST_F(WorkflowPanelTest, ApplyingANewCaseNumbersItRegistersTheTaskAndSavesTheRecord) {
    TestMasterWindow& w = openNewCase();
    TFrameWorkFlow& panel = *w.FrameWorkFlow;
    panel.WCBProNext->setCurrentIndex(0);
    // Both answers are prepared before the click, because WBtnAplicaClick() returns only after the
    // observation dialog and the final message have been closed.
    answerObservation(QStringLiteral("Radicada por nómina"), true);
    dialogs_.expectMessage(QStringLiteral("Su tarea ha sido registrada"));
    panel.WBtnAplicaClick();

    const int number = panel.CasCont().toInt();
    ASSERT_GT(number, 0);
    EXPECT_EQ(lastCaseNumber().toInt(), number) << "GenerarRMT numbered the case";
    EXPECT_EQ(caseOfRecord().toInt(), number) << "the record was saved with its case number";
    EXPECT_EQ(w.master.State(), platform::dsBrowse);
    EXPECT_FALSE(panel.WBtnAplica->isEnabled());

    const QList<testsupport::WorkflowCall> tasks = service_.calls(QStringLiteral("newTarea"));
    ASSERT_EQ(tasks.size(), 1);
    const auto& v = tasks.first().values;
    EXPECT_EQ(v.value(QStringLiteral("CasCont")), QString::number(number));
    // The destination comes from entry 0 of procEsta(), "2_1", split into process 2 and state 1.
    EXPECT_EQ(v.value(QStringLiteral("CodFluj")), QStringLiteral("1"));
    EXPECT_EQ(v.value(QStringLiteral("CodProd")), QStringLiteral("2"));
    EXPECT_EQ(v.value(QStringLiteral("CodEsta")), QStringLiteral("1"));
    EXPECT_EQ(v.value(QStringLiteral("Observaciones")), QStringLiteral("Radicada por nómina"));
    EXPECT_EQ(v.value(QStringLiteral("CodEmpl")), QString::number(employee_));
    // the before-save validation got the record's values
    const QList<testsupport::WorkflowCall> checks = service_.calls(QStringLiteral("validarFuncionString"));
    ASSERT_FALSE(checks.isEmpty());
    // The argument that names a field of the dataset travels as a type letter, a bar and the
    // value, for example "I|77" for employee 77. FEC_DESD is not among the fields openNewCase()
    // lists, so it goes out as its own text.
    EXPECT_EQ(checks.first().arrays.value(QStringLiteral("ParametrosEntrada")),
              (QStringList{QStringLiteral("I|%1").arg(employee_), QStringLiteral("FEC_DESD")}));
}

// Cancelling does not undo the numbering or the saved record. It stops the newTarea call, and the
// button stays enabled so that the apply can be repeated.
TEST_F(WorkflowPanelTest, CancellingTheObservationOfANewCaseRegistersNoTask) {
    TestMasterWindow& w = openNewCase();
    TFrameWorkFlow& panel = *w.FrameWorkFlow;
    panel.WCBProNext->setCurrentIndex(0);
    bool shown = false;
    answerObservation(QStringLiteral("me arrepentí"), false, &shown);
    panel.WBtnAplicaClick();
    EXPECT_TRUE(shown);
    EXPECT_TRUE(service_.calls(QStringLiteral("newTarea")).isEmpty());
    EXPECT_TRUE(panel.WBtnAplica->isEnabled()) << "the user may apply again";
    EXPECT_EQ(caseOfRecord().toInt(), panel.newCasCont().toInt()) << "the posted record keeps its number";
}

TEST_F(WorkflowPanelTest, ARefusedValidationStopsTheApplyWithItsMessageBeforeAnythingIsWritten) {
    struct Case {
        int code;
        const char* message;
    };
    // Code 10 has a message of its own; code 11 has none and falls back to the general text with
    // the code in brackets.
    for (const Case& c :
         {Case{10, "La incapacidad necesita el empleado y la fecha inicial para salir de radicación"},
          Case{11, "Validaciones de WorkFlow: No hay mensaje para la validación [11]"}}) {
        SCOPED_TRACE(c.code);
        TestMasterWindow& w = openNewCase();
        // A validation is written as its code, a semicolon and the argument to check, so the first
        // round uses "10;COD_EMPL". It is set for flow 1 and process 1, where a new case stands.
        service_.setValidations(1, 1, QStringLiteral("B"), QStringLiteral("%1;COD_EMPL").arg(c.code));
        service_.setFailingValidation(c.code);
        const QVariant before = lastCaseNumber();
        w.FrameWorkFlow->WCBProNext->setCurrentIndex(0);
        try {
            w.FrameWorkFlow->WBtnAplicaClick();
            // A non-fatal failure is used here so that the checks below, the reset of the window
            // and the second case still run.
            ADD_FAILURE() << "no exception";
        } catch (const platform::Exception& e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.message));
        }
        EXPECT_EQ(lastCaseNumber(), before) << "no case number was taken";
        EXPECT_EQ(caseOfRecord().toInt(), 0);
        EXPECT_EQ(w.master.State(), platform::dsBrowse);
        EXPECT_TRUE(service_.calls(QStringLiteral("newTarea")).isEmpty());
        // The window must go before the next round opens another one. From here on w refers to a
        // destroyed window.
        window_.reset();
    }
}

TEST_F(WorkflowPanelTest, ApplyWithoutADestinationFailsBeforeTheRecordIsPosted) {
    // No destination is chosen after opening, unlike in the other tests, so the combo box is still
    // without a selection when the apply starts.
    TestMasterWindow& w = openNewCase();
    w.master.Edit();
    w.master.FieldByName(QStringLiteral("obs_erva")).setAsString(QStringLiteral("sin destino"));
    try {
        w.FrameWorkFlow->WBtnAplicaClick();
        FAIL() << "no exception";
    } catch (const platform::Exception& e) {
        EXPECT_EQ(e.message(), QStringLiteral("No Ha Seleccionado Un Destino Para La Tarea"));
    }
    // The edit is still pending, which proves that the destination is checked before the record is
    // posted; a posted record would be back in browse state.
    EXPECT_EQ(w.master.State(), platform::dsEdit) << "not posted";
    w.master.Cancel();
}

TEST_F(WorkflowPanelTest, AServiceThatIsDownOrAnswersAFaultLeavesNothingHalfWritten) {
    struct Case {
        const char* name;
        std::function<void(WorkflowServiceStandIn&)> breakIt;
        const char* messageStart;
    };
    // The failures hit the request for the validations, which comes before a case number is taken.
    // The order matters: "down" is last because the loop takes back the delay and the fault but
    // does not start a stopped service again.
    const QList<Case> cases{
        {"late",
         [](WorkflowServiceStandIn& s) { s.setDelay(QStringLiteral("getValidacionesSarnith"), 4000); },
         "El servicio de flujo de trabajo no responde ("},
        {"fault",
         [](WorkflowServiceStandIn& s) {
             s.setFault(QStringLiteral("getValidacionesSarnith"), QStringLiteral("Base de flujos caída"));
         },
         "El servicio de flujo de trabajo respondió con un error: Base de flujos caída"},
        {"down", [](WorkflowServiceStandIn& s) { s.stop(); },
         "El servicio de flujo de trabajo no responde ("},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestMasterWindow& w = openNewCase();
        const QVariant before = lastCaseNumber();
        // The service is broken after the window has opened, since opening already needs it to
        // list the destinations.
        c.breakIt(service_);
        w.FrameWorkFlow->WCBProNext->setCurrentIndex(0);
        try {
            w.FrameWorkFlow->WBtnAplicaClick();
            ADD_FAILURE() << "no exception";
        } catch (const SoapError& e) {
            // Only the start is compared, because the text inside the parentheses depends on how
            // the connection failed.
            EXPECT_TRUE(e.message().startsWith(QString::fromUtf8(c.messageStart)))
                << e.message().toStdString();
        }
        EXPECT_EQ(lastCaseNumber(), before);
        EXPECT_EQ(caseOfRecord().toInt(), 0);
        EXPECT_EQ(w.master.State(), platform::dsBrowse);
        window_.reset();
        service_.setDelay(QStringLiteral("getValidacionesSarnith"), 0);
        service_.setFault(QStringLiteral("getValidacionesSarnith"), QString());
    }
}

TEST_F(WorkflowPanelTest,
       AnExistingCaseMovesToTheChosenDestinationWithItsObservationAndACancelRegistersNothing) {
    existingCase();
    TestMasterWindow& w = openNewCase();
    w.SetCasCont(5);
    TFrameWorkFlow& panel = *w.FrameWorkFlow;
    EXPECT_EQ(panel.WEdtCodProc->text(), QStringLiteral("2"));
    EXPECT_EQ(panel.WEdtNomProc->text(), QStringLiteral("Revisión"));
    EXPECT_EQ(panel.Observaciones(), QStringLiteral("Radicada ayer"));
    ASSERT_EQ(panel.WCBProNext->count(), 2);
    // Entry 0 leads to process 3 with state 1 and entry 1 back to process 1 with state 2, so index
    // 0 must be sent as CodProd 3 and CodEsta 1.
    EXPECT_EQ(panel.procEsta(), (QStringList{QStringLiteral("3_1"), QStringLiteral("1_2")}));

    panel.WCBProNext->setCurrentIndex(0);
    bool shown = false;
    answerObservation(QStringLiteral("no todavía"), false, &shown);
    panel.WBtnAplicaClick();
    EXPECT_TRUE(shown);
    EXPECT_TRUE(service_.calls(QStringLiteral("setTransicion")).isEmpty())
        << "a cancelled observation registers nothing";

    // The cancelled attempt left the selection in place, so the second apply goes to the same
    // destination without choosing it again.
    answerObservation(QStringLiteral("Revisada, pasa a aprobación"), true);
    panel.WBtnAplicaClick();
    const QList<testsupport::WorkflowCall> moves = service_.calls(QStringLiteral("setTransicion"));
    ASSERT_EQ(moves.size(), 1);
    EXPECT_EQ(moves.first().values.value(QStringLiteral("CasCont")), QStringLiteral("5"));
    EXPECT_EQ(moves.first().values.value(QStringLiteral("CodProd")), QStringLiteral("3"));
    EXPECT_EQ(moves.first().values.value(QStringLiteral("CodEsta")), QStringLiteral("1"));
    EXPECT_EQ(moves.first().values.value(QStringLiteral("Observaciones")),
              QStringLiteral("Revisada, pasa a aprobación"));
    EXPECT_EQ(service_.tasks().value(5).process, 3);
    ASSERT_EQ(panel.WCBProNext->count(), 1) << "the destinations were reloaded for the case's new process";
    // "A" marks the end of the flow instead of a process number.
    EXPECT_EQ(panel.procEsta(), QStringList{QStringLiteral("A_0")});

    // towards the end ("A") the service gets process and state 0
    answerObservation(QStringLiteral("Cerrado"), true);
    // The list was reloaded after the transition, so the destination has to be chosen again.
    panel.WCBProNext->setCurrentIndex(0);
    panel.WBtnAplicaClick();
    EXPECT_EQ(service_.calls(QStringLiteral("setTransicion")).last().values.value(QStringLiteral("CodProd")),
              QStringLiteral("0"));
    EXPECT_EQ(service_.calls(QStringLiteral("setTransicion")).last().values.value(QStringLiteral("CodEsta")),
              QStringLiteral("0"));

    // the observations of the task, read-only and without Cancel
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<TFrmWfObserva*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        // This is the observation existingCase() stored with the task, not the ones sent with the
        // two transitions.
        EXPECT_EQ(dialog->MmObserva->toPlainText(), QStringLiteral("Radicada ayer"));
        EXPECT_TRUE(dialog->MmObserva->isReadOnly());
        EXPECT_TRUE(dialog->BtnCancelar->isHidden());
        dialog->BtnAceptar->click();
    });
    panel.WBtnVerObsClick();
}

TEST_F(WorkflowPanelTest, FieldModesLockTheProcesssFieldsAndLeaveTheWindowsOwnRulesAlone) {
    existingCase();
    TestMasterWindow& w = openNewCase();
    // The editors are added to the record's own container before SetCasCont(5), because that call
    // looks for the fields to lock among the widgets present at that moment.
    QWidget* record = w.ScBFrm->widget();
    auto* employee = new QLineEdit(record);
    // The widget name is matched to COD_EMPL without regard to its prefix or to upper and lower
    // case.
    employee->setObjectName(QStringLiteral("DBECod_Empl"));
    auto* employeeNoBars = new QLineEdit(record);
    employeeNoBars->setObjectName(QStringLiteral("VPFieldCODEMPL"));
    auto* contract = new QLineEdit(record);
    contract->setObjectName(QStringLiteral("DBEdtNro_Cont"));
    contract->setEnabled(false); // the window's own rule
    // A control field that process 2 does not mention; it must stay enabled.
    auto* other = new QLineEdit(record);
    other->setObjectName(QStringLiteral("DBEObs_Erva"));

    w.SetCasCont(5); // process 2 locks COD_EMPL
    EXPECT_FALSE(employee->isEnabled());
    EXPECT_FALSE(employeeNoBars->isEnabled()) << "the name without its bars matches too";
    EXPECT_TRUE(other->isEnabled());
    EXPECT_FALSE(contract->isEnabled());

    // Unlocking must be limited to what the workflow itself locked. Enabling every field here
    // would also open the contract, which was disabled before the workflow touched the window.
    w.SetCasCont(0); // a new case: process 1 locks nothing
    EXPECT_TRUE(employee->isEnabled());
    EXPECT_TRUE(employeeNoBars->isEnabled());
    EXPECT_FALSE(contract->isEnabled()) << "the window's own rule still holds";

    // presets of the process on a new record
    sql(QStringLiteral("INSERT INTO WF_NPCAM (COD_FLUJ, COD_PROC, COD_CAMP, MOD_DATO, CAL_VRMT, CAM_VRMT) "
                       "VALUES (1, 1, 'OBS_ERVA', 'E', 'F', 'Radicada desde el flujo')"));
    // The presets apply to a record being inserted. The row above supplies OBS_ERVA, while
    // COD_EMPL has no preset row and is expected to hold the task's employee.
    w.master.Insert();
    w.WFValoresCampos();
    EXPECT_EQ(w.master.FieldByName(QStringLiteral("obs_erva")).AsString(),
              QStringLiteral("Radicada desde el flujo"));
    EXPECT_EQ(w.master.FieldByName(QStringLiteral("cod_empl")).AsLargeInt(), employee_);
    w.master.Cancel();
}

TEST_F(WorkflowPanelTest, TheRecordConditionAndTheDependentCaseComeFromTheWorkflowTables) {
    // The three rows cover the shapes a value can take here: one value gives an equality, "P,A"
    // gives IN ('P','A'), and a stored O'Neil must have its quote doubled again when it goes into
    // the condition.
    sql(QStringLiteral(
        "INSERT INTO WF_NTREG (COD_FLUJ, COD_PROO, COD_PROD, COD_CAMP, TIP_VALO, VAL_VALO) VALUES "
        "(1, 1, 2, 'TIP_INCA', 'E', 'EG')"));
    sql(QStringLiteral(
        "INSERT INTO WF_NTREG (COD_FLUJ, COD_PROO, COD_PROD, COD_CAMP, TIP_VALO, VAL_VALO) VALUES "
        "(1, 1, 2, 'EST_INCA', 'E', 'P,A')"));
    sql(QStringLiteral(
        "INSERT INTO WF_NTREG (COD_FLUJ, COD_PROO, COD_PROD, COD_CAMP, TIP_VALO, VAL_VALO) VALUES "
        "(1, 1, 2, 'NUM_RESO', 'E', 'O''Neil')"));
    sql(QStringLiteral("INSERT INTO WF_NTARX (CAS_CONT, CAS_DEPE) VALUES (5, 9)"));
    TestMasterWindow& w = openNewCase();
    bool hay = false;
    QString condicion;
    w.WFCondicionTransicion(QStringLiteral("AND|CAS_CONT=0|AND|COD_FLUJ=1|AND|COD_EMPL=77"), hay, condicion);
    EXPECT_TRUE(hay);
    EXPECT_TRUE(condicion.startsWith(QStringLiteral(" AND COD_EMPL = 77 AND "))) << condicion.toStdString();
    for (const char* clause :
         {" AND TIP_INCA = 'EG'", " AND EST_INCA IN ('P','A')", " AND NUM_RESO = 'O''Neil'"})
        EXPECT_TRUE(condicion.contains(QString::fromLatin1(clause)))
            << clause << " in " << condicion.toStdString();
    // One " AND " comes before the employee and one before each of the three rows, 1 + 3 = 4, so
    // no further clause and no doubled connector has slipped in.
    EXPECT_EQ(condicion.count(QStringLiteral(" AND ")), 4);
    // The employee piece has to convert to a number, so "77 OR 1=1" raises an error instead of
    // becoming part of the SQL.
    EXPECT_THROW(w.WFCondicionTransicion(QStringLiteral("A=1|B=2|C=77 OR 1=1"), hay, condicion),
                 platform::EConvertError);

    w.SetCodFluj(2); // a flow without an initial transition
    w.WFCondicionTransicion(QStringLiteral("A=1|B=2|C=77"), hay, condicion);
    EXPECT_FALSE(hay);
    // A condition that is false for every row: without a transition the query must select nothing,
    // whereas an empty condition would select everything.
    EXPECT_EQ(condicion, QStringLiteral(" AND 1=0"));

    // The lookup goes from CAS_DEPE to CAS_CONT: the row (5, 9) answers 5 for case 9, and a case
    // without a row answers 0.
    EXPECT_EQ(w.WFCasoDependiente(9), 5);
    EXPECT_EQ(w.WFCasoDependiente(10), 0);
}

TEST_F(WorkflowPanelTest, AFieldValueHoldingASubstitutionIsNotSubstitutedAgain) {
    TestMasterWindow& w = openNewCase();
    w.master.Edit();
    // The value holds its own placeholder twice, so replacing again in text already substituted
    // would change the result or not come to an end.
    w.master.FieldByName(QStringLiteral("obs_erva")).setAsString(QStringLiteral(":OBS_ERVA :OBS_ERVA"));
    // Inside an expression a text value is put between quotes, and the rest of the argument stays
    // as it was.
    EXPECT_EQ(TFrameWorkFlow::valueTextOfArgument(&w.master, QStringLiteral(":OBS_ERVA - 1")),
              QStringLiteral("':OBS_ERVA :OBS_ERVA' - 1"));
    // A number goes in without quotes, and a name that is not a field becomes empty text, which
    // leaves the " + " before it.
    EXPECT_EQ(TFrameWorkFlow::valueTextOfArgument(&w.master, QStringLiteral(":COD_EMPL + :NO_HAY")),
              QString::number(employee_) + QStringLiteral(" + "));
    // A bare field name takes the other form, type letter and value, here "S|" for text.
    EXPECT_EQ(TFrameWorkFlow::valueTextOfArgument(&w.master, QStringLiteral("OBS_ERVA")),
              QStringLiteral("S|:OBS_ERVA :OBS_ERVA"));
    EXPECT_EQ(TFrameWorkFlow::valueTextOfArgument(&w.master, QStringLiteral("texto fijo")),
              QStringLiteral("texto fijo"));
    // A colon with no name after it is dropped.
    EXPECT_EQ(TFrameWorkFlow::valueTextOfArgument(&w.master, QStringLiteral("a:")), QStringLiteral("a"));
    w.master.Cancel();
}

TEST_F(WorkflowPanelTest, AttachmentsAreFilesThePickerChoseAndTheirNamesStayInTheirFolder) {
    // An empty path is the refusal. It covers parent and current folder names, both kinds of
    // slash, an absolute path and the empty name, so callers must check for it before they use the
    // result.
    for (const char* bad : {"../secreto", "..", ".", "a/b", "a\\b", "/etc/passwd", ""})
        EXPECT_TRUE(TFrameWorkFlow::storedAttachmentPath(QString::fromLatin1(bad)).isEmpty()) << bad;
    EXPECT_EQ(TFrameWorkFlow::storedAttachmentPath(QStringLiteral("WF_5_1.pdf")),
              TFrameWorkFlow::attachmentsFolder() + QStringLiteral("/WF_5_1.pdf"));

    existingCase(1);
    TestMasterWindow& w = openNewCase();
    w.SetCasCont(5);
    TFrameWorkFlow& panel = *w.FrameWorkFlow;
    ASSERT_TRUE(w.WFCarFile());
    const QString source = home_.path() + QStringLiteral("/incapacidad escaneada.pdf");
    {
        // The inner block closes the file, so its content is on disk before the upload reads it.
        QFile f(source);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("%PDF-1.4 demo");
    }
    // a row whose stored name points outside the folder, as a hostile database could hold it
    sql(QStringLiteral("INSERT INTO GN_ARCHI (COD_EMPR, RMT_ARCH, NOM_PRAR, NOM_ARCH, RMT_REGI, COD_MODU) "
                       "VALUES (1, 900, 'clave', '../../demo-password', 5, 'WF')"));
    dialogs_.expectOpenFile(source);
    QString listed;
    QString refused;
    // Capturing by reference works because WBtnAdjuntosClick() does not return until this lambda
    // has closed the dialog, so the locals are still alive.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<TFrmWfArchivos*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_FALSE(dialog->BtnCargar->isHidden());
        EXPECT_TRUE(dialog->BtnEliminar->isHidden()) << "process 1 does not let files be deleted";
        dialog->BtnCargar->click();
        // The names are collected after the upload, so the new file must already be in the list
        // without reopening the dialog.
        for (int i = 0; i < dialog->LVFile->topLevelItemCount(); ++i)
            listed += dialog->LVFile->topLevelItem(i)->text(0) + QLatin1Char(';');
        // "Ver" on the hostile row: refused, nothing opened
        for (int i = 0; i < dialog->LVFile->topLevelItemCount(); ++i) {
            // The row is found by its visible name, NOM_PRAR; the stored name that must be refused
            // is in NOM_ARCH.
            if (dialog->LVFile->topLevelItem(i)->text(0) == QLatin1String("clave"))
                dialog->LVFile->setCurrentItem(dialog->LVFile->topLevelItem(i));
        }
        dialog->BtnVer->click();
        dialog->accept();
    });
    // the guarded "Ver" reports its refusal through the application's handler: the error library
    // is missing in the tests, so the handler shows it as a message
    dialogs_.expectMessageContaining(QStringLiteral("El nombre del archivo adjunto no es válido"));
    panel.WBtnAdjuntosClick();
    (void)refused;
    EXPECT_TRUE(listed.contains(QStringLiteral("incapacidad escaneada.pdf;"))) << listed.toStdString();
    EXPECT_TRUE(opened_.isEmpty());
    const QVariantList row = select(QStringLiteral(
        "SELECT NOM_ARCH, RMT_REGI FROM GN_ARCHI WHERE NOM_PRAR = 'incapacidad escaneada.pdf'"));
    ASSERT_FALSE(row.isEmpty());
    // The attachment is tied to the case number, 5, and not to the number of the incapacity
    // record.
    EXPECT_EQ(row.value(1).toInt(), 5);
    // The stored name goes through the same check as the refused ones, so this also proves that
    // the upload produces names "Ver" can open.
    const QString stored = TFrameWorkFlow::storedAttachmentPath(row.value(0).toString());
    ASSERT_FALSE(stored.isEmpty());
    QFile copy(stored);
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), QByteArray("%PDF-1.4 demo"));
}

TEST_F(WorkflowPanelTest, TheCaseDocumentIsMadeOnceAndOpenedInTheViewer) {
    existingCase(3);
    TestMasterWindow& w = openNewCase();
    w.SetCasCont(5);
    TFrameWorkFlow& panel = *w.FrameWorkFlow;
    EXPECT_FALSE(panel.WBtnVerDocu->isHidden()) << "process 3 has a document type";
    // One click must lead to one generated document and one opened address. The requester is the
    // task's employee, since admin has none of its own.
    panel.WBtnVerDocuClick();
    ASSERT_EQ(service_.calls(QStringLiteral("generarDocumento")).size(), 1);
    EXPECT_EQ(service_.calls(QStringLiteral("generarDocumento"))
                  .first()
                  .values.value(QStringLiteral("CodEmplSolicitante")),
              QString::number(employee_));
    ASSERT_EQ(opened_.size(), 1);
    // The address is the viewer base stored in SetUp followed by the document's file name;
    // employee 77 would give "Acto_N_77.pdf".
    EXPECT_EQ(opened_.first(), service_.viewerBase() + QStringLiteral("Acto_N_%1.pdf").arg(employee_));
}

} // namespace
