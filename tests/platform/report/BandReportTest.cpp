// The band renderer on a plain incapacity dataset: page flow, groups, values, totals, handlers,
// the untouched cursor, empty reports and cancelling, checked on the text of the PDF it writes.
#include "platform/report/BandReport.h"

#include "platform/data/Exceptions.h"
#include "tests/platform/report/IncapacityRows.h"
#include "tests/platform/report/PdfText.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace platform;

namespace {

// Each test renders one listing, built over an in-memory dataset, to a PDF in a temporary folder
// and checks what came out. GoogleTest makes a new fixture per test, and SetUp loads the three
// small rows and lays out the bands, so changes to data, handlers or options never reach another
// test. Results are judged in two ways: the RenderResult gives pages, detail counts, cancelling
// and errors, while the text extracted from the PDF shows what was printed and in which order. The
// expected strings come from the captions in build() and the rows of the small fixture, so a
// change to either must be carried into the tests.
class BandReportTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here keeps the test body from running, since every output path depends
        // on this folder.
        ASSERT_TRUE(folder.isValid());
        rows.setData(reporttest::incapacityPacket(reporttest::smallIncapacities()));
        build();
    }

    // A listing of incapacities by employee with a day total per employee and a record count.
    void build() {
        report.setTitle(QStringLiteral("LISTADO DE PRUEBA"));
        // Pins the date the Date element prints, so the tests can expect 01/07/2024 whatever day
        // they run.
        report.setFixedPrintTime(QDateTime(QDate(2024, 7, 1), QTime(9, 15, 0)));
        report.setDataSet(&rows);
        // The rows arrive as 1001, 2002, 1001; ordering by the group key brings both rows of 1001
        // together, so that employee gets one header and one total.
        report.setRowOrderField(QStringLiteral("cod_empl"));
        ReportBand& header = report.addBand(QStringLiteral("PageHeader"), BandKind::PageHeader, 14);
        header.addSystemData(QStringLiteral("Title"), SystemDataKind::ReportTitle, {0, 0, 100, 6},
                             {.bold = true});
        // The text set on a system element is a caption printed before its value, giving "Página:
        // 1" on the first page.
        header.addSystemData(QStringLiteral("Page"), SystemDataKind::PageNumber, {150, 0, 40, 6}).text =
            QStringLiteral("Página: ");
        header.addSystemData(QStringLiteral("Date"), SystemDataKind::Date, {150, 6, 40, 6}).text =
            QStringLiteral("Fecha: ");
        ReportBand& columns = report.addBand(QStringLiteral("Columns"), BandKind::ColumnHeader, 6);
        columns.addLabel(QStringLiteral("HdrDesde"), QStringLiteral("DESDE"), {0, 0, 30, 6});
        columns.addLabel(QStringLiteral("HdrDias"), QStringLiteral("DIAS"), {30, 0, 20, 6});
        columns.addLabel(QStringLiteral("HdrBase"), QStringLiteral("BASE"), {50, 0, 40, 6});
        ReportBand& group = report.addBand(QStringLiteral("Group"), BandKind::GroupHeader, 7);
        group.setGroupKey(QStringLiteral("cod_empl"));
        group.addLine(QStringLiteral("GroupLine"), {0, 0, 190, 1});
        group.addField(QStringLiteral("GrpEmpl"), QStringLiteral("cod_empl"), {0, 1, 30, 6}, {.bold = true});
        group.addField(QStringLiteral("GrpNom"), QStringLiteral("DtfNomEmpl"), {30, 1, 40, 6},
                       {.bold = true});
        ReportBand& detail = report.addBand(QStringLiteral("Detail"), BandKind::Detail, 5);
        detail.addField(QStringLiteral("Desde"), QStringLiteral("fec_desd"), {0, 0, 30, 5});
        detail.addField(QStringLiteral("Dias"), QStringLiteral("num_dias"), {30, 0, 20, 5}, {},
                        Qt::AlignRight | Qt::AlignVCenter);
        // The pattern's comma and point stand for the thousands and decimal marks; the output uses
        // the local ones, so 1234567.89 prints as 1.234.567,89.
        detail.addField(QStringLiteral("Base"), QStringLiteral("bas_liqu"), {50, 0, 40, 5}, {},
                        Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("#,##0.00"));
        // Has no text of its own; a BeforePrint handler finds it by name and fills it for each
        // row.
        detail.addLabel(QStringLiteral("Tipo"), {}, {95, 0, 40, 5});
        ReportBand& footer = report.addBand(QStringLiteral("GroupFooter"), BandKind::GroupFooter, 6);
        // Group scope starts the sum again for each employee: 3 + 4.5 gives 7,5 for 1001, then 2
        // for 2002.
        footer
            .addTotal(QStringLiteral("TotDias"), TotalKind::Sum, QStringLiteral("num_dias"),
                      TotalScope::Group, {0, 0, 60, 6}, {}, Qt::AlignLeft | Qt::AlignVCenter)
            .text = QStringLiteral("Total días: ");
        // The group reference was taken before the footer band was added, so this needs addBand to
        // return references that stay valid when more bands are added.
        group.setFooter(&footer);
        ReportBand& summary = report.addBand(QStringLiteral("Summary"), BandKind::Summary, 6);
        summary.addSystemData(QStringLiteral("Count"), SystemDataKind::DetailCount, {0, 0, 80, 6}).text =
            QStringLiteral("Registros: ");
        // Report scope runs over all groups: 7.5 + 2 gives 9,5.
        summary
            .addTotal(QStringLiteral("AllDias"), TotalKind::Sum, QStringLiteral("num_dias"),
                      TotalScope::Report, {80, 0, 60, 6}, {}, Qt::AlignLeft | Qt::AlignVCenter)
            .text = QStringLiteral("Días en total: ");
        ReportBand& pageFooter = report.addBand(QStringLiteral("PageFooter"), BandKind::PageFooter, 6);
        pageFooter.addLabel(QStringLiteral("Foot"), QStringLiteral("PIE DE PAGINA"), {0, 0, 60, 6},
                            {.italic = true});
    }

    QString pdf(const char* name) const { return folder.filePath(QString::fromLatin1(name)); }

    // Uses EXPECT because GoogleTest's ASSERT macros need a function returning void; after a
    // failed rendering it therefore still goes on to read the file.
    QString renderText(const char* name) {
        const RenderResult result = report.renderToPdf(pdf(name));
        EXPECT_TRUE(result.ok()) << result.error.toStdString();
        return reporttest::pdfText(pdf(name));
    }

    QTemporaryDir folder;
    ClientDataSet rows;
    // Declared after rows so that it is destroyed first, as it holds a pointer to that dataset.
    BandReport report;
};

TEST_F(BandReportTest, PrintsGroupsInKeyOrderWithValuesAndTotals) {
    const QString text = renderText("groups.pdf");
    ASSERT_FALSE(text.isEmpty()) << "pdftotext gave no text";
    EXPECT_TRUE(text.contains(QStringLiteral("LISTADO DE PRUEBA")));
    EXPECT_TRUE(text.contains(QStringLiteral("Página: 1")));
    EXPECT_TRUE(text.contains(QStringLiteral("Fecha: 01/07/2024")));
    EXPECT_TRUE(text.contains(QStringLiteral("PIE DE PAGINA")));
    // the groups in employee order, each with its rows and its own total
    const qsizetype ana = text.indexOf(QStringLiteral("ANA"));
    const qsizetype first = text.indexOf(QStringLiteral("01/03/2024"));
    const qsizetype third = text.indexOf(QStringLiteral("05/06/2024"));
    const qsizetype anaTotal = text.indexOf(QStringLiteral("Total días: 7,5"));
    const qsizetype luis = text.indexOf(QStringLiteral("LUIS"));
    const qsizetype second = text.indexOf(QStringLiteral("10/04/2024"));
    const qsizetype luisTotal = text.indexOf(QStringLiteral("Total días: 2"), anaTotal + 1);
    // indexOf gives -1 for a missing text, which would pass the "less than" checks below, so every
    // position must be found before the order is compared.
    for (qsizetype at : {ana, first, third, anaTotal, luis, second, luisTotal})
        ASSERT_GE(at, 0) << text.toStdString();
    EXPECT_LT(ana, first);
    EXPECT_LT(first, third);
    EXPECT_LT(third, anaTotal);
    EXPECT_LT(anaTotal, luis);
    EXPECT_LT(luis, second);
    EXPECT_LT(second, luisTotal);
    EXPECT_TRUE(text.contains(QStringLiteral("1.500.000,00")));
    EXPECT_TRUE(text.contains(QStringLiteral("1.234.567,89")));
    EXPECT_TRUE(text.contains(QStringLiteral("Registros: 3")));
    EXPECT_TRUE(text.contains(QStringLiteral("Días en total: 9,5")));
    // Only the group header prints the employee code, so one line with 1001 proves that its two
    // rows share a header.
    EXPECT_EQ(reporttest::linesWith(text, QStringLiteral("1001")).size(), 1) << "one header per employee";
}

TEST_F(BandReportTest, ReadsTheRowsWithoutMovingTheCursor) {
    // Starts on the middle of three records, so a cursor left at either end would be noticed. The
    // handlers are attached after this move, which keeps it out of the events; they would also
    // reveal a renderer that moves the cursor and then puts it back.
    rows.setRecNo(2);
    QStringList events;
    rows.BeforeScroll = [&events](DataSet&) { events << QStringLiteral("BeforeScroll"); };
    rows.AfterScroll = [&events](DataSet&) { events << QStringLiteral("AfterScroll"); };
    (void)renderText("cursor.pdf");
    EXPECT_EQ(rows.RecNo(), 2);
    EXPECT_EQ(events, QStringList());
}

TEST_F(BandReportTest, PrintsNothingForAnEmptyDataSetUnlessAsked) {
    rows.setData(reporttest::incapacityPacket({}));
    const RenderResult empty = report.renderToPdf(pdf("empty.pdf"));
    EXPECT_FALSE(empty.printed);
    EXPECT_EQ(empty.pages, 0);
    EXPECT_FALSE(QFileInfo::exists(pdf("empty.pdf")));

    // With printing forced, the title and a zero count appear, but with no rows no group opens and
    // so no group total is printed.
    report.setPrintIfEmpty(true);
    const QString text = renderText("frame.pdf");
    EXPECT_TRUE(text.contains(QStringLiteral("LISTADO DE PRUEBA")));
    EXPECT_TRUE(text.contains(QStringLiteral("Registros: 0")));
    EXPECT_FALSE(text.contains(QStringLiteral("Total días")));
}

TEST_F(BandReportTest, BreaksLongListingsIntoPagesWithHeaderAndFooterOnEach) {
    rows.setData(reporttest::incapacityPacket(reporttest::manyIncapacities(300)));
    const RenderResult result = report.renderToPdf(pdf("long.pdf"));
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(result.details, 300);
    const QString text = reporttest::pdfText(pdf("long.pdf"));
    // At least three pages are needed so that one is neither first nor last.
    ASSERT_GT(result.pages, 2);
    EXPECT_EQ(reporttest::pdfPageCount(text), result.pages);
    EXPECT_EQ(reporttest::linesWith(text, QStringLiteral("LISTADO DE PRUEBA")).size(), result.pages);
    EXPECT_EQ(reporttest::linesWith(text, QStringLiteral("PIE DE PAGINA")).size(), result.pages);
    EXPECT_EQ(reporttest::linesWith(text, QStringLiteral("DESDE")).size(), result.pages);
    EXPECT_TRUE(text.contains(QStringLiteral("Página: %1").arg(result.pages)));
    // Five rows per employee make 300 / 5 = 60 groups, each with one total line.
    EXPECT_EQ(reporttest::linesWith(text, QStringLiteral("Total días:")).size(), 60);
    EXPECT_TRUE(text.contains(QStringLiteral("Registros: 300")));

    // The last page loses its footer and the first its header, so each text appears once less than
    // there are pages. The counts use this rendering's own page total, as dropping bands may
    // change the page flow.
    report.setLastPageFooter(false);
    report.setFirstPageHeader(false);
    const RenderResult trimmedResult = report.renderToPdf(pdf("trimmed.pdf"));
    ASSERT_TRUE(trimmedResult.ok());
    const QString trimmed = reporttest::pdfText(pdf("trimmed.pdf"));
    EXPECT_EQ(reporttest::pdfPageCount(trimmed), trimmedResult.pages);
    EXPECT_EQ(reporttest::linesWith(trimmed, QStringLiteral("PIE DE PAGINA")).size(),
              trimmedResult.pages - 1);
    EXPECT_EQ(reporttest::linesWith(trimmed, QStringLiteral("LISTADO DE PRUEBA")).size(),
              trimmedResult.pages - 1);
}

TEST_F(BandReportTest, BeforePrintHandlersSetTextsPerRowAndSkipBands) {
    ReportBand* detail = report.findBand(QStringLiteral("Detail"));
    // Runs before each detail row, with rowValue reading the row being printed. Setting print to
    // false skips the band: the rows of 3 and 4.5 days stay, the one of 2 days (IGE, 10/04/2024)
    // goes.
    detail->BeforePrint = [this](ReportBand& band, bool& print) {
        band.findElement(QStringLiteral("Tipo"))->text =
            QStringLiteral("tipo ") + report.rowValue("tip_inca").toString();
        print = report.rowValue("num_dias").toDouble() >= 3;
    };
    const QString text = renderText("handlers.pdf");
    EXPECT_TRUE(text.contains(QStringLiteral("tipo LMA")));
    EXPECT_TRUE(text.contains(QStringLiteral("tipo ATR")));
    EXPECT_FALSE(text.contains(QStringLiteral("tipo IGE")));
    EXPECT_FALSE(text.contains(QStringLiteral("10/04/2024")));
    EXPECT_TRUE(text.contains(QStringLiteral("LUIS"))) << "the group header still prints";
}

TEST_F(BandReportTest, AHandlerErrorLeavesTheRenderingAndTheNextOneWorks) {
    ReportBand* detail = report.findBand(QStringLiteral("Detail"));
    detail->BeforePrint = [](ReportBand&, bool&) {
        throw EDatabaseError(QStringLiteral("falla del manejador"));
    };
    // The exception reaches the caller unchanged, and the page number and printed row must be back
    // at their idle values, 0 and -1. The same report then renders all three records once the
    // handler is removed.
    EXPECT_THROW((void)report.renderToPdf(pdf("failed.pdf")), EDatabaseError);
    EXPECT_EQ(report.pageNumber(), 0);
    EXPECT_EQ(report.printedRow(), -1);
    detail->BeforePrint = {};
    EXPECT_TRUE(renderText("after.pdf").contains(QStringLiteral("Registros: 3")));
}

TEST_F(BandReportTest, AFieldTheDataSetLacksIsADatabaseError) {
    // Adding the field is accepted even though the dataset has no such column; the error is
    // expected only on rendering.
    report.findBand(QStringLiteral("Detail"))
        ->addField(QStringLiteral("Bad"), QStringLiteral("no_existe"), {0, 0, 1, 1});
    EXPECT_THROW((void)report.renderToPdf(pdf("bad.pdf")), EDatabaseError);
}

TEST_F(BandReportTest, ProgressIsReportedAndCanCancel) {
    rows.setData(reporttest::incapacityPacket(reporttest::manyIncapacities(200)));
    std::vector<int> seen;
    // Returning false cancels. The calls come at rows 1, 51 and 101; the first two are below 100
    // and continue, the third stops the run with 101 details counted and no further call.
    const RenderResult result = report.renderToPdf(pdf("cancel.pdf"), [&seen](int done, int total) {
        EXPECT_EQ(total, 200);
        seen.push_back(done);
        return done < 100;
    });
    EXPECT_TRUE(result.cancelled);
    EXPECT_FALSE(result.ok());
    EXPECT_EQ(seen, (std::vector<int>{1, 51, 101}));
    EXPECT_EQ(result.details, 101);
}

TEST_F(BandReportTest, AnUnwritableFileIsAnErrorValue) {
    // No folder can be created under /proc, so the file cannot be opened. Unlike a handler error
    // or a missing field, this comes back in the result and is not thrown.
    const RenderResult result = report.renderToPdf(QStringLiteral("/proc/no/such/folder/x.pdf"));
    EXPECT_FALSE(result.printed);
    EXPECT_FALSE(result.error.isEmpty());
}

} // namespace
