// The incapacity window's listing handlers on the real application server with the demo data: the
// tool buttons and File menu items preview or print the incapacities-by-employee listing of the rows
// the window holds, the preview's save writes a PDF, and the page set-up item runs the page dialog.
#include "tests/windows/incapacity/IncapacityWindowFixture.h"

#include "platform/ui/DBGrid.h"

#include <algorithm>

#include "platform/report/ScriptedPrintSeam.h"
#include "tests/platform/report/PdfText.h"
#include "windows/report/ReportMessages.h"

#include <QAction>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QToolButton>

#include <functional>

namespace {

// Opens the window on company 1 with its rows loaded, so that each test can press a control at
// once. The scripted print seam records the calls in place of real dialogs and printers and writes
// PDFs into the test's own folder, where their text can be read back.
class IncapacityWindowListingTest : public IncapacityWindowTest {
protected:
    void SetUp() override {
        IncapacityWindowTest::SetUp();
        // A fatal assertion leaves just the function it stands in, so the base SetUp() can fail
        // and still return here. Going on would call openWindow() without a running server.
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(folder.isValid());
        seam.previewPdfPath = folder.filePath(QStringLiteral("preview.pdf"));
        seam.printPdfPath = folder.filePath(QStringLiteral("printed.pdf"));
        openWindow();
        loadCompanyRows();
        // With no rows the listing checks would compare nothing, so an empty query stops the test
        // here.
        ASSERT_GT(dtm_->QryNmIncap.RecordCount(), 0);
    }

    // Per employee of the open rows: "<code> <names> <surnames>" and the day total, as the groups print.
    QMap<QString, double> expectedGroups() const {
        QClientDataSet& q = dtm_->QryNmIncap;
        QMap<QString, double> groups;
        // Reads by row index instead of moving the cursor, so computing the expectation does not
        // disturb the current record.
        for (int row = 0; row < q.rowCount(); ++row) {
            const QString header =
                QStringLiteral("%1 %2 %3")
                    .arg(q.displayTextAtRow(row, q.FieldByName(QStringLiteral("cod_empl"))),
                         q.displayTextAtRow(row, q.FieldByName(QStringLiteral("DtfNomEmpl"))),
                         q.displayTextAtRow(row, q.FieldByName(QStringLiteral("DtfApeEmpl"))));
            // The first access to a new header creates a total of 0, to which the days of each
            // further row of that employee are added.
            groups[header] += q.valueAtRow(row, q.FieldByName(QStringLiteral("num_dias"))).toDouble();
        }
        // QMap sorts its keys as text and each key starts with the employee code. That equals
        // numeric order as long as the codes have the same length; as text, "10" comes before "9".
        return groups;
    }

    // Every group header is followed by its total, in employee order.
    void expectGroups(const QString& text) const {
        // Starts at -1 so that the first search begins at position 0 and a header found there
        // still counts as later.
        qsizetype at = -1;
        const QMap<QString, double> groups = expectedGroups();
        for (auto it = groups.cbegin(); it != groups.cend(); ++it) {
            // Each search starts after the previous total. A missing text gives -1, which fails
            // the comparison just as a group in the wrong order does.
            const qsizetype headerAt = text.indexOf(it.key(), at + 1);
            ASSERT_GT(headerAt, at) << it.key().toStdString() << "\n" << text.toStdString();
            // arg() writes a whole number without decimals, so a sum of 15.0 is looked for as
            // "Total Empleado: 15".
            const QString total = QStringLiteral("Total Empleado: %1").arg(it.value());
            const qsizetype totalAt = text.indexOf(total, headerAt);
            ASSERT_GT(totalAt, headerAt) << total.toStdString() << "\n" << text.toStdString();
            at = totalAt;
        }
    }

    // Collapses line breaks and repeated blanks, so a phrase that the PDF wraps can still be
    // found.
    static QString pdf(const QString& path) { return reporttest::pdfText(path).simplified(); }

    QTemporaryDir folder;
    platform::ScriptedPrintSeam seam;
};

TEST_F(IncapacityWindowListingTest, PreviewButtonListsTheCompanysOpenRowsByEmployee) {
    window_->spbPreview->click();
    // The exact list also shows that a preview asks for no printer.
    EXPECT_EQ(seam.calls(), QStringList{QStringLiteral("preview")});
    const QString text = pdf(seam.previewPdfPath);
    ASSERT_FALSE(text.isEmpty());
    EXPECT_TRUE(text.contains(reportmsg::tituloNomina())) << text.toStdString();
    EXPECT_TRUE(text.contains(reportmsg::descripcionIncapacidades()));
    EXPECT_TRUE(text.contains(QStringLiteral("Empresa de Demostración S.A.")));
    EXPECT_TRUE(text.contains(
        QStringLiteral("Número de Registros de Detalle: %1").arg(dtm_->QryNmIncap.RecordCount())));
    expectGroups(text);
}

TEST_F(IncapacityWindowListingTest, ListingKeepsTheWindowsCurrentRecord) {
    QClientDataSet& q = dtm_->QryNmIncap;
    // Starts on the last record, since a listing that ended on the first row would go unnoticed
    // from there. The record is compared by rmt_inca and not by position, because the listing
    // reorders the rows.
    q.Last();
    const QVariant current = q.FieldByName(QStringLiteral("rmt_inca")).Value();
    window_->spbPreview->click();
    EXPECT_EQ(q.FieldByName(QStringLiteral("rmt_inca")).Value(), current);
}

TEST_F(IncapacityWindowListingTest, SavingFromThePreviewWritesThePdfOfTheListing) {
    const QString saved = folder.filePath(QStringLiteral("guardado.pdf"));
    // Both the save request and the file name must be scripted before the click, as the preview
    // and its save dialog run inside it.
    seam.saveFromPreview = true;
    dialogs_.expectSaveFile(saved);
    window_->spbPreview->click();
    dialogs_.verify();
    const QString text = pdf(saved);
    ASSERT_FALSE(text.isEmpty()) << saved.toStdString();
    EXPECT_TRUE(text.contains(reportmsg::tituloNomina())) << text.toStdString();
    ASSERT_FALSE(expectedGroups().isEmpty());
    EXPECT_TRUE(text.contains(expectedGroups().firstKey())) << text.toStdString();
}

struct SenderCase {
    const char* name;
    std::function<void(TfrmNmIncap&)> press;
    // The complete sequence of seam calls the control must cause, in order.
    QStringList calls;
    // Selects which of the two PDFs must exist and is read back.
    bool printed;
};

class IncapacityWindowListingSenderTest : public IncapacityWindowListingTest,
                                          public ::testing::WithParamInterface<SenderCase> {};

TEST_P(IncapacityWindowListingSenderTest, PreviewSendersPreviewAndPrintSendersPrint) {
    GetParam().press(*window_);
    EXPECT_EQ(seam.calls(), GetParam().calls);
    // Checked in both directions: a preview must not leave a printed file either.
    EXPECT_EQ(QFileInfo::exists(seam.printPdfPath), GetParam().printed);
    const QString text = pdf(GetParam().printed ? seam.printPdfPath : seam.previewPdfPath);
    EXPECT_TRUE(text.contains(reportmsg::descripcionIncapacidades())) << text.toStdString();
}

// A print first makes sure there is a printer and then lets the user choose one; no preview is
// shown in between.
const QStringList kPrinted{QStringLiteral("hasPrinter"), QStringLiteral("choosePrinter")};

INSTANTIATE_TEST_SUITE_P(
    Senders, IncapacityWindowListingSenderTest,
    ::testing::Values(
        SenderCase{"PreviewButton",
                   [](TfrmNmIncap& w) { w.spbPreview->click(); },
                   {QStringLiteral("preview")},
                   false},
        SenderCase{"PreviewMenuItem",
                   [](TfrmNmIncap& w) { w.Imprimir3->trigger(); },
                   {QStringLiteral("preview")},
                   false},
        SenderCase{"ReportButton", [](TfrmNmIncap& w) { w.spbReporte->click(); }, kPrinted, true},
        SenderCase{"PrintMenuItem", [](TfrmNmIncap& w) { w.Imprimir1->trigger(); }, kPrinted, true}),
    [](const ::testing::TestParamInfo<SenderCase>& info) { return std::string(info.param.name); });

TEST_F(IncapacityWindowListingTest, PageSetUpItemSitsBetweenPreviewAndPrintAndRunsThePageDialog) {
    // The menu is found through an item it contains, so the test does not depend on its caption or
    // position.
    QMenu* archivo = nullptr;
    for (QAction* entry : window_->MainMenu->actions())
        if (entry->menu() && entry->menu()->actions().contains(window_->Imprimir1))
            archivo = entry->menu();
    ASSERT_NE(archivo, nullptr);
    const QList<QAction*> items = archivo->actions();
    const qsizetype at = items.indexOf(window_->PrepararPgina1);
    // Rules out -1 for a missing item and also 0, because the entry before it is read next.
    ASSERT_GT(at, 0);
    EXPECT_EQ(items.at(at - 1), window_->Imprimir3);
    // value() gives a null pointer past the end of the list, where at() would stop the program.
    EXPECT_EQ(items.value(at + 1), window_->Imprimir1);
    EXPECT_EQ(window_->PrepararPgina1->text(), QStringLiteral("Preparar Página ..."));

    // The layout the scripted page dialog hands back; the print that follows must use it, which
    // the last check reads from the seam.
    seam.pageSetupLayout = QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF());
    window_->PrepararPgina1->trigger();
    window_->spbReporte->click();
    const QStringList expected{QStringLiteral("pageSetup"), QStringLiteral("hasPrinter"),
                               QStringLiteral("choosePrinter")};
    EXPECT_EQ(seam.calls(), expected);
    EXPECT_EQ(seam.lastLayout().pageSize().id(), QPageSize::A4);
}

TEST_F(IncapacityWindowListingTest, FailingHeaderQueryShowsNoListing) {
    // Renamed after SetUp(), because opening the window itself needs gn_empre; the query of the
    // listing is then the one that fails.
    ASSERT_TRUE(server_.sql(QStringLiteral("alter table gn_empre rename to gn_empre_fuera")));
    // what was refused and why, in the user's words; the driver's text stays out of the box
    dialogs_.expectMessageContaining(
        QStringLiteral("La base de datos rechazó la operación: falta en la base de datos "
                       "una tabla o columna que la operación necesita."));
    window_->spbPreview->click(); // the error reaches the window's handler, not out of the slot
    dialogs_.verify();
    ASSERT_FALSE(dialogs_.requests().isEmpty());
    EXPECT_FALSE(dialogs_.requests().last().text.contains(QStringLiteral("gn_empre"), Qt::CaseInsensitive));
    EXPECT_FALSE(dialogs_.requests().last().text.contains(QStringLiteral("DtsP")));
    // The failure must come before the print seam is reached, so neither a preview call nor a file
    // may exist.
    EXPECT_TRUE(seam.calls().isEmpty()) << seam.calls().join(u',').toStdString();
    EXPECT_FALSE(QFileInfo::exists(seam.previewPdfPath));
}

// The listing groups by employee: the record set, and the grid over it, are in employee order after a print.
TEST_F(IncapacityWindowListingTest, PrintingOrdersTheRecordsAndTheGridByEmployee) {
    QClientDataSet& q = dtm_->QryNmIncap;
    const auto employees = [&] {
        QList<double> codes;
        // Each call walks the whole set from the first row and leaves the cursor at the end.
        for (q.First(); !q.Eof(); q.Next())
            codes << q.FieldByName(QStringLiteral("cod_empl")).AsFloat();
        return codes;
    };
    QList<double> sorted = employees();
    ASSERT_GT(sorted.size(), 2);
    std::stable_sort(sorted.begin(), sorted.end());
    // Without this precondition the check after the preview would also pass if the listing sorted
    // nothing.
    ASSERT_NE(employees(), sorted) << "the demo rows come in incapacity order, not employee order";
    window_->spbPreview->click();
    EXPECT_EQ(employees(), sorted);
    const QAbstractItemModel* grid = window_->DBGFrm->model();
    ASSERT_NE(grid, nullptr);
    // The column is looked up by its title, and -1 remains if the grid has none.
    int column = -1;
    for (int c = 0; c < grid->columnCount(); ++c)
        if (grid->headerData(c, Qt::Horizontal).toString() == QStringLiteral("Identificación"))
            column = c;
    ASSERT_GE(column, 0);
    QList<double> shown;
    // The grid shows codes with thousands points, so these are removed before parsing: "1.234.567"
    // becomes 1234567 and can be compared with the field values.
    for (int r = 0; r < grid->rowCount(); ++r)
        shown << QLocale(QLocale::Spanish, QLocale::Colombia)
                     .toDouble(grid->index(r, column).data().toString().remove(u'.'));
    EXPECT_EQ(shown, sorted) << "the grid shows the employee order";
}

} // namespace
