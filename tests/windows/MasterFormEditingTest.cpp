// The master form's editing hooks against the real application server: company change, delete
// confirmation with its audit row, copy and paste with the insert right and pending edits, grid keys
// without the insert right, the master query for a host condition, and the exception handler.
#include "tests/windows/MasterFormTestWindow.h"

#include "controls/codelists/TVsCmbCodigo.h"
#include "controls/navigator/TVNavegador.h"
#include "controls/qbe/TVSDBQbe.h"
#include "core/QDCOMConnection.h"
#include "platform/data/Exceptions.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"

#include <QDateTime>
#include <QLabel>
#include <QScrollArea>
#include <QTest>

namespace {

// Adds a look at the audit table to the shared fixture, which supplies the server, the scripted
// dialogs and the window.
class MasterFormEditingTest : public MasterFormTest {
protected:
    // Counts the gn_logbo rows of one operation code through the window's own CdsTemporal, so the
    // query runs on the session of the form under test. Whatever CdsTemporal held before is lost:
    // it is closed first, gets a new command text and is left open on the count.
    int auditRows(TestMasterWindow& w, const QString& operation) {
        QClientDataSet& t = *w.CdsTemporal;
        t.Close();
        t.setCommandText(QStringLiteral("select count(*) from gn_logbo where ope_logb = :OPE"));
        t.Params().ParamByName(QStringLiteral("OPE")).setAsString(operation);
        t.Open();
        return t.Fields().value(0)->AsInteger();
    }
};

TEST_F(MasterFormEditingTest, ACompanyChangeUpdatesEveryHolderAndOpensTheQueryEmpty) {
    TestMasterWindow& w = setUpWindow(QStringLiteral("admin"), QStringLiteral("1DSSSSSSSSS0"));
    const int second = int(w.cmbEmpresa->Codigos().indexOf(QStringLiteral("2")));
    ASSERT_GE(second, 0);
    w.cmbEmpresa->setCurrentIndex(second);
    // The handler is called directly once the new index is in place. The code is kept in several
    // forms that must agree afterwards: text "2" in gStCodEmpr and in the query component, the
    // integer 2 in the application's tag.
    w.cmbEmpresaChange();
    EXPECT_EQ(gStCodEmpr, QStringLiteral("2"));
    EXPECT_EQ(ModuleApplication::instance().tag(), 2);
    EXPECT_EQ(w.DBQbe1->FCodEmpr, QStringLiteral("2"));
    EXPECT_FALSE(w.pnlEmpresa->text().isEmpty());
    EXPECT_TRUE(w.master.Active());
    // The master is active but without rows: after a company change nothing is listed until the
    // user queries again.
    EXPECT_EQ(w.master.RecordCount(), 0);
    EXPECT_EQ(gStSqlBase, w.master.CommandText());
    EXPECT_NE(w.Panel4->palette().color(QPalette::Window), w.palette().color(QPalette::Button))
        << "another company than the log-in's colours the status panels";
}

TEST_F(MasterFormEditingTest, ACompanyChangeAsksBeforeDroppingAnUnsavedEdit) {
    TestMasterWindow& w = adminWindowWithRows();
    w.master.Edit();
    w.master.FieldByName(QStringLiteral("obs_erva")).setAsString(QStringLiteral("a medio escribir"));
    // The handler runs when the combo box has already moved, so a refusal has to put the old index
    // back. Otherwise the box would show company 2 while gStCodEmpr still holds "1".
    const int first = w.cmbEmpresa->currentIndex();
    w.cmbEmpresa->setCurrentIndex(int(w.cmbEmpresa->Codigos().indexOf(QStringLiteral("2"))));
    // The expected dialog and its answer are queued before the call that opens it, because the
    // call does not return until the question is answered.
    dialogs_.expectMessageContaining(QStringLiteral("cambios sin guardar"), platform::mrCancel);
    w.cmbEmpresaChange();
    EXPECT_EQ(w.cmbEmpresa->currentIndex(), first);
    EXPECT_EQ(gStCodEmpr, QStringLiteral("1"));
    EXPECT_EQ(w.master.State(), platform::dsEdit);
    EXPECT_EQ(w.master.FieldByName(QStringLiteral("obs_erva")).AsString(),
              QStringLiteral("a medio escribir"));
}

// Runs the same delete twice. Cancel must raise EAbort, which stops the dataset before it removes
// the row, and leave no audit row. Ok must remove exactly one row and write exactly one audit row
// with operation "D".
TEST_F(MasterFormEditingTest, ADeleteIsConfirmedAndAudited) {
    TestMasterWindow& w = adminWindowWithRows();
    const int count = w.master.RecordCount();
    dialogs_.expectMessage(QStringLiteral("Eliminar Registro ?"), platform::mrCancel);
    EXPECT_THROW(w.master.Delete(), platform::EAbort);
    EXPECT_EQ(w.master.RecordCount(), count);
    // Also fixes the starting point: with no "D" row here, the count of 1 further down can come
    // only from the confirmed delete.
    EXPECT_EQ(auditRows(w, QStringLiteral("D")), 0);

    dialogs_.expectMessage(QStringLiteral("Eliminar Registro ?"), platform::mrOk);
    w.master.Delete();
    EXPECT_EQ(w.master.RecordCount(), count - 1);
    EXPECT_EQ(auditRows(w, QStringLiteral("D")), 1);
}

TEST_F(MasterFormEditingTest, APasteRepeatsTheCopiedRecordWithFreshAuditColumns) {
    TestMasterWindow& w = adminWindowWithRows();
    // The expected values are read before the copy, because after the paste the current record is
    // the new one.
    w.master.Last();
    const QVariant employee = w.master.FieldByName(QStringLiteral("cod_empl")).Value();
    const QVariant type = w.master.FieldByName(QStringLiteral("tip_inca")).Value();
    w.SpeedButton2Click();
    // Five seconds of slack let act_hora pass when its clock runs slightly behind or when
    // fractions of a second are dropped in storage.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-5);
    w.SpeedButton4Click();
    ASSERT_EQ(w.master.State(), platform::dsInsert);
    EXPECT_EQ(w.master.FieldByName(QStringLiteral("cod_empl")).Value(), employee);
    EXPECT_EQ(w.master.FieldByName(QStringLiteral("tip_inca")).Value(), type);
    // The act_ columns are not taken from the copied record: they name the current user, the state
    // "A" and the time of the paste.
    EXPECT_EQ(w.master.FieldByName(QStringLiteral("act_usua")).AsString(), QStringLiteral("admin"));
    EXPECT_EQ(w.master.FieldByName(QStringLiteral("act_esta")).AsString(), QStringLiteral("A"));
    EXPECT_GE(w.master.FieldByName(QStringLiteral("act_hora")).Value().toDateTime(), before);
    // The pasted record is dropped unposted, so the table keeps its original rows.
    w.master.Cancel();
}

TEST_F(MasterFormEditingTest, APasteWithoutTheInsertRightInsertsNothing) {
    TestMasterWindow& w = adminWindowWithRows();
    w.SpeedButton2Click();
    // The right is withdrawn only after the copy, so the buffer is full and the missing right
    // alone can stop the paste.
    gStPermAgregar = QStringLiteral("N");
    dialogs_.expectMessage(QStringLiteral("No tiene permiso para agregar registros"));
    w.SpeedButton4Click();
    EXPECT_EQ(w.master.State(), platform::dsBrowse);
}

// Plays two answers to the same question. Cancel abandons the paste and keeps the edit with its
// text; No gives up the edit and lets the paste go on into a new record.
TEST_F(MasterFormEditingTest, APasteOverAnUnsavedEditAsksFirst) {
    TestMasterWindow& w = adminWindowWithRows();
    w.SpeedButton2Click();
    w.master.Edit();
    w.master.FieldByName(QStringLiteral("obs_erva")).setAsString(QStringLiteral("pendiente"));
    dialogs_.expectMessageContaining(QStringLiteral("cambios sin guardar"), platform::mrCancel);
    w.SpeedButton4Click();
    EXPECT_EQ(w.master.State(), platform::dsEdit);
    EXPECT_EQ(w.master.FieldByName(QStringLiteral("obs_erva")).AsString(), QStringLiteral("pendiente"));

    // The first answer left the dataset in edit state, so the second paste meets the same pending
    // change without further preparation.
    dialogs_.expectMessageContaining(QStringLiteral("cambios sin guardar"), platform::mrNo);
    w.SpeedButton4Click();
    EXPECT_EQ(w.master.State(), platform::dsInsert);
    w.master.Cancel();
}

TEST_F(MasterFormEditingTest, DownOnTheLastRecordWithoutTheInsertRightDoesNotAppend) {
    TestMasterWindow& w = adminWindowWithRows();
    w.master.Last();
    const int last = w.master.RecNo();
    gStPermAgregar = QStringLiteral("N");
    // The key is passed by reference. The handler sets it to 0 to swallow it, which keeps the grid
    // from moving past the last row and appending a record.
    int key = Qt::Key_Down;
    w.DBGFrmKeyDown(key, Qt::NoModifier);
    EXPECT_EQ(key, 0);
    EXPECT_EQ(w.master.RecNo(), last);
    w.master.First();
    key = Qt::Key_Down;
    w.DBGFrmKeyDown(key, Qt::NoModifier);
    EXPECT_EQ(key, int(Qt::Key_Down)) << "elsewhere the grid moves as usual";
    // The handler only decides whether the key goes through. It does not move the record itself,
    // so RecNo stays at 1 here although the key was left in place.
    EXPECT_EQ(w.master.RecNo(), 1);
}

// A field rule refusing its copied value does not leave the fields after it empty.
TEST_F(MasterFormEditingTest, APasteCopiesEveryFieldAndShowsTheRefusalOfARule) {
    TestMasterWindow& w = adminWindowWithRows();
    w.master.Last();
    w.SpeedButton2Click();
    const QString refusal = QStringLiteral("Número de Incapacidad Ya Existe en la Base de Datos");
    // The rule refuses every value written to num_reso. It holds a reference to a local string, so
    // it must be taken off the field again before the test ends.
    w.master.FieldByName(QStringLiteral("num_reso")).OnValidate = [&](platform::Field&) {
        throw platform::Exception(refusal);
    };
    QString shown;
    try {
        w.SpeedButton4Click();
    } catch (const platform::Exception& e) {
        // The refusal reaches the caller as an exception, but only after the copy has gone
        // through: the dataset is in insert state and the fields behind num_reso are filled.
        shown = e.message();
    }
    EXPECT_EQ(shown, refusal);
    ASSERT_EQ(w.master.State(), platform::dsInsert);
    // Only the fields behind the refusing one tell whether the copy went on, so the comparison
    // starts at the next index. The buffer is indexed by field position, which is why
    // gVrPortapapeles.at(i) pairs with field i.
    const int reso = w.master.FieldByName(QStringLiteral("num_reso")).Index();
    int compared = 0;
    for (int i = reso + 1; i < w.master.FieldCount(); ++i) {
        const platform::Field* f = w.master.Fields().at(i);
        const QString name = f->FieldName().toUpper();
        // Fields that are not plain data are left out, and so are the ACT_ columns, because a
        // paste stamps those afresh and they may differ from the buffer.
        if (f->FieldKind() != platform::FieldKind::Data || name.startsWith(QLatin1String("ACT_")))
            continue;
        EXPECT_EQ(f->Value(), gVrPortapapeles.at(i)) << f->FieldName().toStdString();
        ++compared;
    }
    // Guards against an empty proof: if the loop skipped nearly everything, the comparisons above
    // would pass without showing anything.
    EXPECT_GT(compared, 10);
    w.master.Cancel();
    // The following paste must fail because of the buffer alone, not because of this rule.
    w.master.FieldByName(QStringLiteral("num_reso")).OnValidate = nullptr;

    // a paste that cannot complete leaves no half-copied record
    gVrPortapapeles = QVariantList(2);
    // The buffer now has two entries while the record has more than ten fields, so the copy cannot
    // finish. Unlike the refused value above, this failure takes the new record back, and the
    // dataset ends in browse state.
    EXPECT_THROW(w.SpeedButton4Click(), platform::Exception);
    EXPECT_EQ(w.master.State(), platform::dsBrowse);
}

// Sends real key events to the grid, so the key handling is tested together with the grid's own
// reaction. Each case gets its window anew and sets the insert right afterwards, since opening the
// window applies the user's rights from the server.
TEST_F(MasterFormEditingTest, DownOrTabAtTheEndAppendsOnlyWithTheInsertRight) {
    struct Case {
        const char* name;
        const char* right;
        Qt::Key key;
        bool appends;
    };
    for (const Case c : {Case{"Down with the right", "S", Qt::Key_Down, true},
                         Case{"Tab on the last column with the right", "S", Qt::Key_Tab, true},
                         Case{"Down without the right", "N", Qt::Key_Down, false},
                         Case{"Tab without the right", "N", Qt::Key_Tab, false}}) {
        SCOPED_TRACE(c.name);
        TestMasterWindow& w = adminWindowWithRows();
        gStPermAgregar = QString::fromLatin1(c.right);
        const int count = w.master.RecordCount();
        w.master.Last();
        // Tab appends only from the last column of the last record, so both positions are set
        // before the key is sent. For Down the column makes no difference to the expected result.
        w.DBGFrm->setSelectedIndex(w.DBGFrm->model()->columnCount() - 1);
        QTest::keyClick(w.DBGFrm, c.key);
        EXPECT_EQ(w.master.State() == platform::dsInsert, c.appends);
        if (c.appends) {
            // Up on the untouched new row takes it away again
            QTest::keyClick(w.DBGFrm, Qt::Key_Up);
            EXPECT_EQ(w.master.State(), platform::dsBrowse);
        }
        // Holds for all four cases: either nothing was appended or the untouched new row was
        // removed again by Up.
        EXPECT_EQ(w.master.RecordCount(), count);
    }
}

// A window opened without a condition starts with an empty query. With no record to change, the
// form turns off the data source's automatic edit and the navigator's edit button, and the counter
// panel shows 0.
TEST_F(MasterFormEditingTest, AnEmptyResultDisablesEditing) {
    TestMasterWindow& w = setUpWindow(QStringLiteral("admin"), QStringLiteral("1DSSSSSSSSS0"));
    ASSERT_EQ(w.master.RecordCount(), 0);
    EXPECT_EQ(w.Panel4->text(), QStringLiteral("0"));
    EXPECT_FALSE(w.dtsFrm->AutoEdit());
    EXPECT_FALSE(w.VNvgdrFrm->isButtonEnabled(platform::nbEdit));
}

TEST_F(MasterFormEditingTest, AHostConditionOpensItsRecordsAndPresetsANewOne) {
    // One employee of the demo company, read on a session of its own.
    QDCOMConnection probe;
    server_.connect(probe);
    QVariantList out;
    QString error;
    ASSERT_EQ(DemoServer::logIn(probe, QStringLiteral("admin"), out, error), 0);
    QClientDataSet employees;
    employees.setProvider(&probe);
    employees.setProviderName(QStringLiteral("DtsPTemporal"));
    employees.setCommandText(
        QStringLiteral("select cod_empl, count(*) from nm_incap where cod_empr = 1 group by cod_empl"));
    employees.Open();
    ASSERT_FALSE(employees.IsEmpty());
    // The grouping gives one row per employee with the number of records. Taking the first row
    // means the test does not depend on a particular employee number, and rows is at least 1.
    const int employee = employees.Fields().value(0)->AsInteger();
    const int rows = employees.Fields().value(1)->AsInteger();

    // The condition arrives wrapped in double quotes. The command text checked below ends without
    // them, and the form has put its own company condition in front.
    TestMasterWindow& w =
        setUpWindow(QStringLiteral("admin"), QStringLiteral("1DSSSSSSSSS0"),
                    QStringLiteral("\"AND cod_empl = %1\"").arg(employee), // as the host quotes it
                    {QStringLiteral("cod_empr"), QStringLiteral("rmt_inca"), QStringLiteral("cod_empl"),
                     QStringLiteral("obs_erva"), QStringLiteral("act_usua")});
    EXPECT_TRUE(w.master.CommandText().endsWith(
        QStringLiteral(" WHERE COD_EMPR = 1 AND cod_empl = %1").arg(employee)))
        << w.master.CommandText().toStdString();
    // The count still equals the stored rows although an insert has begun: the pending record is
    // not counted until it is posted.
    EXPECT_EQ(w.master.RecordCount(), rows);
    ASSERT_EQ(w.master.State(), platform::dsInsert)
        << "a plain link starts a record preset from the condition";
    // The value comes from the condition itself: "cod_empl = n" both filters the query and fills
    // the field of the new record.
    EXPECT_EQ(w.master.FieldByName(QStringLiteral("cod_empl")).AsInteger(), employee);
    EXPECT_EQ(w.master.FieldByName(QStringLiteral("act_usua")).AsString(), QStringLiteral("admin"));
    EXPECT_FALSE(gBoCondCampo);
    w.master.Cancel();
}

// A workflow link packs three assignments into one condition with "|" between the parts. The form
// takes flow 3 and employee 55 out of it and keeps only what stands before the flow part,
// "AND|CAS_CONT=12". In the SQL the bars become blanks, giving "AND CAS_CONT=12"; the flow and the
// employee must not reach the WHERE clause.
TEST_F(MasterFormEditingTest, AWorkflowTaskSetsTheFlowAndCutsTheConditionBeforeIt) {
    TestMasterWindow& w =
        setUpWindow(QStringLiteral("admin"), QStringLiteral("1DSSSSSSSSS0"),
                    QStringLiteral("AND|CAS_CONT=12|AND|COD_FLUJ=3|AND|COD_EMPL=55"),
                    {QStringLiteral("cod_empr"), QStringLiteral("rmt_inca"), QStringLiteral("cod_empl"),
                     QStringLiteral("cas_cont"), QStringLiteral("act_usua")});
    EXPECT_TRUE(w.ExisPCasCont());
    EXPECT_EQ(w.CodFluj().toInt(), 3);
    EXPECT_EQ(w.WFCodEmpl().toInt(), 55);
    EXPECT_EQ(TDatosSesion::instance().gStCondicion, QStringLiteral("AND|CAS_CONT=12"));
    EXPECT_TRUE(w.master.CommandText().endsWith(QStringLiteral(" WHERE COD_EMPR = 1 AND CAS_CONT=12")))
        << w.master.CommandText().toStdString();
    // No record of the case yet: a new one starts, preset with the case number.
    ASSERT_EQ(w.master.State(), platform::dsInsert);
    EXPECT_EQ(w.master.FieldByName(QStringLiteral("cas_cont")).AsInteger(), 12);
    w.master.Cancel();
}

// Checks the last barrier in front of a delete: even after the user confirms, a row in wf_ntare
// for the form's case stops it with EAbort and the record stays.
TEST_F(MasterFormEditingTest, ARecordWhoseCaseHasAWorkflowTaskIsNotDeleted) {
    TestMasterWindow& w = setUpWindow(
        QStringLiteral("admin"), QStringLiteral("1DSSSSSSSSS0"), QStringLiteral("AND|CAS_CONT=77"),
        {QStringLiteral("cod_empr"), QStringLiteral("rmt_inca"), QStringLiteral("cas_cont")});
    w.master.Cancel(); // the condition started a new record of the case
    // the workflow service writes tasks; a client cannot
    const appserver::SqlOutcome task =
        server_.exec(QStringLiteral("INSERT INTO wf_ntare (cas_cont) VALUES (77)"));
    ASSERT_TRUE(task.ok) << task.error.toStdString();

    // The query for case 77 gave no record to delete, so the dataset is reopened on all records of
    // company 1.
    w.master.Close();
    w.master.setCommandText(QStringLiteral("select * from nm_incap where cod_empr = 1"));
    w.master.Open();
    ASSERT_GT(w.master.RecordCount(), 0);
    // Ties the form to the case that has the task; this number, not the record's own cas_cont, is
    // what the test sets up for the check.
    w.SetCasCont(77);
    const int count = w.master.RecordCount();
    // Two dialogs are expected in this order: first the confirmation, answered with Ok, then the
    // refusal that names the task table.
    dialogs_.expectMessage(QStringLiteral("Eliminar Registro ?"), platform::mrOk);
    dialogs_.expectMessage(QStringLiteral(
        "El Registro a Borrorar posee una Tarea de Flujos en WF_NTARE.  \r No se Puede Borrar "));
    EXPECT_THROW(w.master.Delete(), platform::EAbort);
    EXPECT_EQ(w.master.RecordCount(), count);
}

// Each exception type maps to a one-letter kind: D for database errors, C for conversion errors, X
// for other exceptions and G when there is no exception object. EAbort is the silent one and shows
// nothing, so five calls leave four entries.
TEST_F(MasterFormEditingTest, TheExceptionHandlerHandsTheKindToTheErrorLibraryOrItsFallback) {
    TestMasterWindow w;
    QStringList shown;
    // The fallback stands in for the error library and records kind and message as "kind:message",
    // which the checks below read by prefix.
    w.hostLibraries().setErrorFallback([&](const QString&, const QString& kind, const QString& message) {
        shown << kind + QLatin1Char(':') + message;
    });
    const platform::EDatabaseError database(QStringLiteral("falla de datos"));
    const platform::EConvertError conversion(QStringLiteral("no es número"));
    const platform::EAbort silent;
    const std::runtime_error other("otra");
    w.AppException(&database);
    w.AppException(&conversion);
    w.AppException(&silent);
    w.AppException(&other);
    w.AppException(nullptr);
    ASSERT_EQ(shown.size(), 4) << "nothing for the silent abort";
    EXPECT_TRUE(shown[0].startsWith(QStringLiteral("D:falla de datos")));
    EXPECT_TRUE(shown[1].startsWith(QStringLiteral("C:no es número")));
    EXPECT_TRUE(shown[2].startsWith(QStringLiteral("X:otra")));
    EXPECT_TRUE(shown[3].startsWith(QStringLiteral("G:")));
}

} // namespace

namespace {

TEST(MasterFormViews, TheToolButtonSwitchesBetweenGridAndRecordView) {
    TestMasterWindow w; // not shown: a first show would run the set-up
    // isHidden is used instead of isVisible, because a child of a window that is not shown is
    // never visible, whatever its own setting.
    ASSERT_TRUE(w.ScBFrm->isHidden());
    w.SpeedButton1Click();
    EXPECT_FALSE(w.ScBFrm->isHidden());
    EXPECT_TRUE(w.DBGFrm->isHidden());
    w.SpeedButton1Click();
    EXPECT_TRUE(w.ScBFrm->isHidden());
    EXPECT_FALSE(w.DBGFrm->isHidden());
    // This menu handler switches the view as well: the grid was showing, and now the record view
    // is.
    w.Tabla1Click();
    EXPECT_FALSE(w.ScBFrm->isHidden());
}

TEST(MasterFormClipboard, ACutKeepsTheRecordInTheBufferAndEmptiesItWithoutPosting) {
    // This test has no fixture to clear the global clipboard and rights, so it resets them before
    // and after itself.
    resetMasterFormGlobals();
    TestMasterWindow w;
    // The form reaches its records through the data source, which has to be linked by hand because
    // no set-up runs here.
    w.dtsFrm->setDataSet(&w.master);
    platform::DataPacket packet;
    platform::FieldDef code;
    code.name = QStringLiteral("cod_empl");
    code.type = platform::FieldType::Integer;
    platform::FieldDef note;
    note.name = QStringLiteral("obs_erva");
    note.type = platform::FieldType::String;
    note.size = 20;
    packet.fields = {code, note};
    packet.rows = {{55, QStringLiteral("nota")}};
    w.master.setData(packet);
    // A cut copies the record and then sets its fields to null in edit state. Nothing is posted,
    // so Cancel can still bring the values back.
    w.SpbCortarClick();
    EXPECT_EQ(w.master.State(), platform::dsEdit);
    EXPECT_TRUE(w.master.FieldByName(QStringLiteral("cod_empl")).IsNull());
    EXPECT_TRUE(w.master.FieldByName(QStringLiteral("obs_erva")).IsNull());
    // The buffer has one entry more than the record has fields: two values and an invalid QVariant
    // at the end. Code that compares the buffer's size with the field count must allow for it.
    EXPECT_EQ(gVrPortapapeles, (QVariantList{55, QStringLiteral("nota"), QVariant()}));
    w.master.Cancel();
    resetMasterFormGlobals();
}

} // namespace
