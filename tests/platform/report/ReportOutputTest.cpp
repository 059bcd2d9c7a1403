// The output calls of a report through the scripted print seam and dialogs: preview, print with and
// without a printer, cancelled choices, save to PDF and the page set-up.
#include "platform/report/ReportOutput.h"

#include "platform/data/Exceptions.h"
#include "platform/report/Messages.h"
#include "platform/report/ReportExport.h"
#include "platform/report/ScriptedPrintSeam.h"
#include "platform/report/WidgetPrintSeam.h"
#include "platform/ui/ScriptedDialogs.h"
#include "tests/platform/report/IncapacityRows.h"
#include "tests/platform/report/PdfText.h"

#include <QApplication>
#include <QDialog>
#include <QFileInfo>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

using namespace platform;

namespace {

// One detail band over three rows, with the print seam and the dialogs replaced by scripted ones.
// A test scripts the answers, makes one or more output calls and then looks at the recorded calls,
// the dialog requests and the PDF files. The output calls are not passed the seam or the dialogs,
// so both must exist before a test makes its first call.
class ReportOutputTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A failed ASSERT in SetUp keeps the test body from running, so nothing is written to a
        // path without a folder.
        ASSERT_TRUE(folder.isValid());
        rows.setData(reporttest::incapacityPacket(reporttest::smallIncapacities()));
        report.setDataSet(&rows);
        report.setOrientation(QPageLayout::Landscape);
        ReportBand& detail = report.addBand(QStringLiteral("Detail"), BandKind::Detail, 5);
        detail.addField(QStringLiteral("Reso"), QStringLiteral("num_reso"), {0, 0, 40, 5});
        // Previews and prints are drawn into files of the temporary folder, where pdftotext can
        // read their text back.
        seam.previewPdfPath = path("preview.pdf");
        seam.printPdfPath = path("printed.pdf");
    }

    // Runs after each test, so a test that scripts a dialog need not check by itself that the
    // script was followed.
    void TearDown() override { dialogs.verify(); }

    QString path(const char* name) const { return folder.filePath(QString::fromLatin1(name)); }

    // Declared first and so destroyed last: the folder with its files goes away after the objects
    // that were given paths in it.
    QTemporaryDir folder;
    ClientDataSet rows;
    BandReport report;
    ScriptedPrintSeam seam;
    // Turns a failure of the dialog script into a test failure. ADD_FAILURE does not leave the
    // function, so the rest of the test still runs.
    ScriptedDialogs dialogs{[](const QString& failure) { ADD_FAILURE() << failure.toStdString(); }};
};

TEST_F(ReportOutputTest, PreviewDrawsTheReportWithItsPageLayout) {
    ReportOutput::preview(report);
    EXPECT_EQ(seam.calls(), QStringList{QStringLiteral("preview")});
    // Landscape was set on the report in SetUp, so this shows that the report's own layout reaches
    // the seam.
    EXPECT_EQ(seam.lastLayout().orientation(), QPageLayout::Landscape);
    EXPECT_TRUE(reporttest::pdfText(path("preview.pdf")).contains(QStringLiteral("INC-003")));
}

TEST_F(ReportOutputTest, PrintsOnTheChosenPrinter) {
    const RenderResult result = ReportOutput::print(report);
    EXPECT_TRUE(result.printed);
    // The order counts: whether a printer exists is asked before the user is asked to choose one.
    EXPECT_EQ(seam.calls(), (QStringList{QStringLiteral("hasPrinter"), QStringLiteral("choosePrinter")}));
    EXPECT_TRUE(reporttest::pdfText(path("printed.pdf")).contains(QStringLiteral("INC-001")));
}

TEST_F(ReportOutputTest, ACancelledPrinterChoicePrintsNothing) {
    seam.acceptPrinter = false;
    EXPECT_FALSE(ReportOutput::print(report).printed);
    EXPECT_FALSE(QFileInfo::exists(path("printed.pdf")));
}

TEST_F(ReportOutputTest, WithoutAPrinterTheReportGoesToTheChosenPdfFile) {
    seam.printerPresent = false;
    // The script is in order: first the message that there is no printer, then the file dialog.
    // That is why the file request is the one at index 1 below.
    dialogs.expectMessage(reportmsg::noPrinter()).expectSaveFile(path("chosen.pdf"));
    const RenderResult result = ReportOutput::print(report);
    EXPECT_TRUE(result.printed);
    EXPECT_TRUE(reporttest::pdfText(path("chosen.pdf")).contains(QStringLiteral("INC-002")));
    ASSERT_EQ(dialogs.requests().size(), 2);
    // This path offers PDF alone, while saving from the preview offers the filters of
    // ReportExport.
    EXPECT_EQ(dialogs.requests().at(1).filters, QStringList{reportmsg::pdfFilter()});
}

TEST_F(ReportOutputTest, ACancelledFileDialogWritesNothing) {
    // An empty optional stands for a cancelled file dialog.
    dialogs.expectSaveFile(std::nullopt);
    EXPECT_FALSE(ReportOutput::saveToPdfAsked(report).printed);
}

TEST_F(ReportOutputTest, AnEmptyReportShowsAndPrintsNothing) {
    rows.setData(reporttest::incapacityPacket({}));
    ReportOutput::preview(report);
    EXPECT_FALSE(ReportOutput::print(report).printed);
    // Not even "hasPrinter" is recorded, so the check for rows comes before the first question to
    // the print seam.
    EXPECT_EQ(seam.calls(), QStringList());
}

TEST_F(ReportOutputTest, AnUnwritableFileRaisesTheSpanishText) {
    // Folders cannot be created under /proc, not even by root, so writing fails whichever user
    // runs the tests.
    const QString bad = QStringLiteral("/proc/no/such/folder/x.pdf");
    try {
        (void)ReportOutput::saveToPdf(report, bad);
        FAIL() << "no exception";
    } catch (const Exception& error) {
        EXPECT_EQ(error.message(), reportmsg::cannotWrite(bad));
    }
}

TEST_F(ReportOutputTest, ThePreviewSavesInTheFormatOfTheChosenFile) {
    // Makes the scripted preview use its save action, which asks for a file. The chosen name ends
    // in .csv, and that decides the format of the export.
    seam.saveFromPreview = true;
    dialogs.expectSaveFile(path("listado.csv"));
    ReportOutput::preview(report);
    ASSERT_EQ(dialogs.requests().size(), 1);
    EXPECT_EQ(dialogs.requests().at(0).filters, ReportExport::filters());
    QFile csv(path("listado.csv"));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    // The report has just a detail band with one field, so each row gives one quoted record,
    // without title or totals.
    EXPECT_EQ(QString::fromUtf8(csv.readAll()),
              QStringLiteral("\"INC-001\"\r\n\"INC-002\"\r\n\"INC-003\"\r\n"));
}

TEST_F(ReportOutputTest, PageSetUpReplacesTheLayoutOnlyWhenAccepted) {
    seam.pageSetupLayout = QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(5, 5, 5, 5),
                                       QPageLayout::Millimeter);
    // The same scripted layout is offered twice. Refused, it must leave the report in landscape;
    // accepted, it replaces orientation and paper size together.
    seam.acceptPageSetup = false;
    EXPECT_FALSE(ReportOutput::pageSetup(report));
    EXPECT_EQ(report.pageLayout().orientation(), QPageLayout::Landscape);
    seam.acceptPageSetup = true;
    EXPECT_TRUE(ReportOutput::pageSetup(report));
    EXPECT_EQ(report.pageLayout().orientation(), QPageLayout::Portrait);
    EXPECT_EQ(report.pageLayout().pageSize().id(), QPageSize::A4);
}

} // namespace

namespace {

// Qt's own preview dialog (offscreen): a drawing error closes it and comes out of preview().
TEST(WidgetPrintSeamTest, ADrawingErrorClosesThePreviewAndLeavesIt) {
    platform::WidgetPrintSeam seam;
    QPrinter printer(QPrinter::HighResolution);
    // a safety net: should the dialog stay open, close it so the test fails instead of hanging
    QTimer::singleShot(10000, []() {
        // The timer can fire after this test has ended, so the function captures nothing and looks
        // for open dialogs at the moment it runs.
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* dialog = qobject_cast<QDialog*>(widget))
                dialog->reject();
        }
    });
    int draws = 0;
    // Qt does not support exceptions that pass through its event loop, so the error thrown while
    // drawing has to be held until the dialog has closed and be thrown again from preview().
    EXPECT_THROW(seam.preview(
                     printer,
                     [&draws](QPrinter&) {
                         ++draws;
                         throw platform::EDatabaseError(QStringLiteral("falla al dibujar"));
                     },
                     {}, nullptr),
                 platform::EDatabaseError);
    // After the first failure the dialog must not draw again, as a further repaint would otherwise
    // do.
    EXPECT_EQ(draws, 1);
}

} // namespace
