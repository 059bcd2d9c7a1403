// The master form's exports against the real application server with the demo incapacities: the
// "Exportar" menu and the toolbar buttons, text and XML written from the master dataset, Excel through
// the field dialog (also from a descendant's export query), the export right, and the refusals.
#include "tests/windows/MasterFormTestWindow.h"

#include "controls/codelists/TVsListCodigo.h"
#include "controls/export/TFrmExcelex.h"
#include "platform/data/Exceptions.h"
#include "platform/data/Field.h"
#include "platform/sys/DesktopOpener.h"
#include "tests/controls/export/ExportFixture.h"
#include "windows/MasterFormMessages.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QXmlStreamReader>

namespace {

QString text(const char* utf8) {
    return QString::fromUtf8(utf8);
}

class MasterFormExportsTest : public MasterFormTest {
protected:
    void SetUp() override {
        MasterFormTest::SetUp();
        ASSERT_TRUE(folder.isValid());
        // Reporting success lets the export go on as if the file had been opened. The function
        // captures this fixture, so TearDown() has to remove it before the fixture is destroyed.
        platform::DesktopOpener::setOpener([this](const QUrl& url) {
            opened << url.toLocalFile();
            return platform::SysResult::success();
        });
    }
    void TearDown() override {
        platform::DesktopOpener::reset();
        MasterFormTest::TearDown();
    }

    //! The admin's window with every demo incapacity of company 1 in the master dataset.
    TestMasterWindow& windowWithRecords() {
        TestMasterWindow& w = setUpWindow(QStringLiteral("admin"), QStringLiteral("1DSSSSSSSSS0"));
        // The dataset is closed before its statement changes and opened again afterwards, so that
        // the rows belong to the new statement.
        w.master.Close();
        w.master.setSQLText(QStringLiteral("select * from nm_incap where cod_empr = 1"));
        w.master.Open();
        return w;
    }

    // Answers the field dialog when it shows: every offered field selected, then OK.
    void acceptEveryFieldWhenTheDialogShows() {
        // The dialog is modal and blocks the click that opens it, so it has to be answered from
        // inside its own event loop. The timer is started before the export and fires in that
        // loop. Its parent is a member of the fixture, so it is deleted with it even if no dialog
        // ever shows.
        auto* poll = new QTimer(&folderOwner);
        poll->setInterval(10);
        QObject::connect(poll, &QTimer::timeout, poll, [poll] {
            auto* dialog = qobject_cast<controls::TFrmExcelex*>(QApplication::activeModalWidget());
            // No dialog yet, or a modal window of another class: the timer simply tries again 10
            // ms later.
            if (dialog == nullptr)
                return;
            // Stopped before the clicks, so that events handled during them cannot run this answer
            // a second time.
            poll->stop();
            dialog->SpdBttnAsociaTodo->click();
            dialog->BitBtn1->click();
        });
        poll->start();
    }

    QObject folderOwner;

    QTemporaryDir folder;
    // Local paths handed to the desktop, in the order of the calls.
    QStringList opened;
};

TEST_F(MasterFormExportsTest, TheExportarMenuHoldsTheFourExportsAndTheRightDisablesThem) {
    TestMasterWindow& w = setUpWindow(QStringLiteral("admin"), QStringLiteral("1DSSSSSSSSS0"));
    ASSERT_NE(w.MnuExportar, nullptr);
    EXPECT_EQ(w.MnuExportar->title(), text(MasterFormText::MenuExportar));
    QStringList captions;
    for (QAction* a : w.MnuExportar->actions())
        captions << a->text();
    EXPECT_EQ(captions, (QStringList{"Texto", "XML", "&Exportar a Excel", "Exportar a MS Acces&s"}));
    for (QAction* a : w.MnuExportar->actions())
        EXPECT_TRUE(a->isEnabled()) << a->text().toStdString();

    // Only the fifth of the nine flags is N, so what goes grey below is due to that one right. It
    // covers the menu entries and the toolbar buttons alike.
    w.AplicarPermisos({"S", "S", "S", "S", "N", "S", "S", "S", "S"});
    for (QAction* a : w.MnuExportar->actions())
        EXPECT_FALSE(a->isEnabled()) << "without the export right: " << a->text().toStdString();
    EXPECT_FALSE(w.SpExportaExcel->isEnabled());
    EXPECT_FALSE(w.spAccessExport->isEnabled());
}

TEST_F(MasterFormExportsTest, AnEmptyMasterQueryHasNothingToExport) {
    TestMasterWindow& w = setUpWindow(QStringLiteral("admin"), QStringLiteral("1DSSSSSSSSS0"));
    // Guards the premise: with rows in the dataset the calls below would not be refused and could
    // wait in a dialog.
    ASSERT_TRUE(w.master.IsEmpty()) << "the master query is empty until the user queries";
    // Both exports have to refuse with the same message, so they run through one loop. The calls
    // are wrapped because each goes to a different method.
    for (const auto& run : {std::function<void()>([&] { w.SpBExcelClick(); }),
                            std::function<void()>([&] { w.spAccessExportClick(); })}) {
        try {
            run();
            ADD_FAILURE() << "an empty master query is refused";
        } catch (const platform::Exception& e) {
            EXPECT_EQ(e.message(), text(MasterFormText::SinRegistrosExportar));
        }
    }
}

TEST_F(MasterFormExportsTest, TheTextMenuWritesOneLinePerRecordWithoutTheAuditColumns) {
    TestMasterWindow& w = windowWithRecords();
    ASSERT_GT(w.master.RecordCount(), 0);
    // Moves off the first record. An export that left the cursor on the first one would otherwise
    // pass the position check when it should not.
    w.master.Last();
    const int standing = w.master.RecNo();
    const QString path = folder.filePath(QStringLiteral("incapacidades.txt"));
    dialogs_.expectSaveFile(path);
    w.Texto1->trigger();
    EXPECT_EQ(dialogs_.requests().last().caption, text(MasterFormText::TituloExportar));
    EXPECT_EQ(w.master.RecNo(), standing) << "back on the record it stood on";

    const QByteArray bytes = export_test::readAll(path);
    ASSERT_TRUE(bytes.endsWith("\r\n"));
    // The final "\r\n" is removed first, or the split would return an extra empty element and the
    // count would be one too high. The inner lines keep their "\r", which affects neither the line
    // count nor the tab count.
    const QList<QByteArray> lines = bytes.left(bytes.size() - 2).split('\n');
    EXPECT_EQ(lines.size(), w.master.RecordCount());
    int dataFields = 0;
    for (const platform::Field* f : w.master.Fields()) {
        const QString name = f->FieldName().toLower();
        // Counts the columns the file should have: stored fields only, less the three audit
        // columns. A line with n columns has n - 1 tabs.
        if (f->FieldKind() == platform::FieldKind::Data && name != QLatin1String("act_usua") &&
            name != QLatin1String("act_hora") && name != QLatin1String("act_esta"))
            ++dataFields;
    }
    EXPECT_EQ(lines.first().count('\t'), dataFields - 1) << "a user of type D gets no audit column";
}

TEST_F(MasterFormExportsTest, TheXmlMenuWritesEveryStoredFieldAndRecord) {
    TestMasterWindow& w = windowWithRecords();
    const QString path = folder.filePath(QStringLiteral("incapacidades.xml"));
    dialogs_.expectSaveFile(path);
    w.MnuIExportXML->trigger();
    QXmlStreamReader xml(export_test::readAll(path));
    QStringList fields;
    int rows = 0;
    while (!xml.atEnd()) {
        // FIELD elements describe the columns and ROW elements the records, so a single pass
        // collects the names and counts the rows.
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("FIELD"))
            fields << xml.attributes().value(QLatin1String("attrname")).toString();
        if (xml.isStartElement() && xml.name() == QLatin1String("ROW"))
            ++rows;
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_EQ(rows, w.master.RecordCount());
    EXPECT_TRUE(fields.contains(QStringLiteral("act_usua")))
        << "audit columns included, whatever the user type";
}

TEST_F(MasterFormExportsTest, TheExcelButtonExportsTheChosenFieldsOfTheMasterDataset) {
    TestMasterWindow& w = windowWithRecords();
    const QString path = folder.filePath(QStringLiteral("incapacidades.xlsx"));
    dialogs_.expectSaveFile(path);
    // Has to come before the click, which returns only after the dialog has been closed.
    acceptEveryFieldWhenTheDialogShows();
    w.SpExportaExcel->click();
    ASSERT_EQ(opened, QStringList{path});
    // A separate library reads the workbook back, so the file is checked as another program would
    // see it. The script prints the sheet title, the number of rows and the heading cells.
    const QByteArray counts = export_test::runPython(
        QStringLiteral("import sys, openpyxl\nws = openpyxl.load_workbook(sys.argv[1]).active\n"
                       "print(ws.title, ws.max_row, ','.join(str(c.value) for c in ws[1]))"),
        {path});
    const QString line = QString::fromUtf8(counts).trimmed();
    // One row more than there are records, because the first row holds the headings.
    EXPECT_TRUE(line.startsWith(QStringLiteral("Velmor - QryNmIncap %1 ").arg(w.master.RecordCount() + 1)))
        << line.toStdString();
    EXPECT_FALSE(line.contains(QStringLiteral("act_usua")))
        << "the dialog hides the audit columns from type D";
}

TEST_F(MasterFormExportsTest, ADescendantsExportQueryRunsWithTheMasterConditions) {
    TestMasterWindow& w = windowWithRecords();
    // Once set, this statement is exported in place of the master's own. It has no WHERE; the
    // export adds the master's, which is why the command text below ends in "where cod_empr = 1".
    w.gStSqlExcel = QStringLiteral("select cod_empr, cod_empl, num_dias from nm_incap");
    const QString path = folder.filePath(QStringLiteral("consulta.xlsx"));
    dialogs_.expectSaveFile(path);
    acceptEveryFieldWhenTheDialogShows();
    w.SpBExcelClick();
    EXPECT_EQ(w.CdsExpExcel, nullptr) << "the temporary dataset is freed after the export";
    EXPECT_TRUE(w.CdsTmpExpExcel->CommandText().endsWith(QStringLiteral("where cod_empr = 1")));
    const QByteArray out = export_test::runPython(
        QStringLiteral("import sys, openpyxl\nws = openpyxl.load_workbook(sys.argv[1]).active\n"
                       "print(ws.title, ws.max_row, ws.max_column)"),
        {path});
    // The sheet is now named after the program code, not after the master dataset, and has the
    // query's three columns.
    EXPECT_EQ(QString::fromUtf8(out).trimmed(),
              QStringLiteral("Velmor - VPtolvex %1 3").arg(w.master.RecordCount() + 1));

    try {
        w.ExpExcelOnCalcFields(w.master);
        ADD_FAILURE() << "this module creates no organisation-tree data module";
    } catch (const platform::Exception& e) {
        EXPECT_EQ(e.message(), text(MasterFormText::SinArbolNomina));
    }
}

} // namespace
