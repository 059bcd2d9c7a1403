// The export filters: the printed texts of a small grouped report as plain text, HTML and CSV, and
// the format chosen by a file name.
#include "platform/report/ReportExport.h"

#include "platform/report/Messages.h"
#include "tests/platform/report/IncapacityRows.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace platform;

namespace {

// A small report with one group level, rebuilt before each test: a page header with a fixed title,
// a group header per employee, a detail line per row and a group footer with a sum. The tests
// differ in the export format or swap the rows; the bands stay as set here.
class ReportExportTest : public ::testing::Test {
protected:
    void SetUp() override {
        rows.setData(reporttest::incapacityPacket(reporttest::smallIncapacities()));
        report.setDataSet(&rows);
        // Grouping depends on this order. By number the rows run INC-001, INC-002, INC-003, with
        // 1001 owning the first and third, so without sorting by cod_empl employee 1001 would be
        // split into two groups.
        report.setRowOrderField(QStringLiteral("cod_empl"));
        ReportBand& header = report.addBand(QStringLiteral("Header"), BandKind::PageHeader, 6);
        header.addLabel(QStringLiteral("Title"), QStringLiteral("LISTADO \"A\" & <B>"), {0, 0, 60, 6});
        ReportBand& group = report.addBand(QStringLiteral("Group"), BandKind::GroupHeader, 6);
        group.setGroupKey(QStringLiteral("cod_empl"));
        group.addField(QStringLiteral("Empl"), QStringLiteral("cod_empl"), {0, 0, 20, 6});
        group.addField(QStringLiteral("Nom"), QStringLiteral("DtfNomEmpl"), {20, 0, 30, 6});
        ReportBand& detail = report.addBand(QStringLiteral("Detail"), BandKind::Detail, 5);
        // Added before Reso although it stands to its right (x 16 against 0), so the expected
        // "INC-001" before "3" shows that the exports order texts by position and not by the order
        // of adding.
        detail.addField(QStringLiteral("Dias"), QStringLiteral("num_dias"), {16, 0, 8, 5}, {},
                        Qt::AlignRight | Qt::AlignVCenter);
        detail.addField(QStringLiteral("Reso"), QStringLiteral("num_reso"), {0, 0, 16, 5});
        ReportBand& footer = report.addBand(QStringLiteral("Footer"), BandKind::GroupFooter, 5);
        // The text set on the returned item is printed in front of the sum: employee 1001 has 3 +
        // 4,5 days, which gives "Total: 7,5".
        footer
            .addTotal(QStringLiteral("Tot"), TotalKind::Sum, QStringLiteral("num_dias"), TotalScope::Group,
                      {0, 0, 40, 5}, {}, Qt::AlignLeft | Qt::AlignVCenter)
            .text = QStringLiteral("Total: ");
        group.setFooter(&footer);
    }

    // Declared before report, which is given its address, so it is destroyed after it.
    ClientDataSet rows;
    BandReport report;
};

TEST_F(ReportExportTest, CsvHasOneRecordPerBandWithQuotesDoubled) {
    // The empty last element proves that the final record ends in CR LF too. Values are quoted, so
    // the decimal comma in "4,5" does not split the field.
    EXPECT_EQ(ReportExport::toText(report, ExportFormat::Csv).split(QStringLiteral("\r\n")),
              (QStringList{QStringLiteral("\"LISTADO \"\"A\"\" & <B>\""), QStringLiteral("\"1001\",\"ANA\""),
                           QStringLiteral("\"INC-001\",\"3\""), QStringLiteral("\"INC-003\",\"4,5\""),
                           QStringLiteral("\"Total: 7,5\""), QStringLiteral("\"2002\",\"LUIS\""),
                           QStringLiteral("\"INC-002\",\"2\""), QStringLiteral("\"Total: 2\""), QString()}));
}

TEST_F(ReportExportTest, TextPlacesTheTextsByTheirPosition) {
    const QStringList lines = ReportExport::toText(report, ExportFormat::Text).split(QLatin1Char('\n'));
    ASSERT_GE(lines.size(), 4);
    EXPECT_EQ(lines.at(1), QStringLiteral("1001         ANA"));
    EXPECT_EQ(lines.at(2), QStringLiteral("INC-001       3")) << "right-aligned in its column";
    EXPECT_EQ(lines.at(3), QStringLiteral("INC-003     4,5"));
}

TEST_F(ReportExportTest, HtmlEscapesTheTexts) {
    const QString html = ReportExport::toText(report, ExportFormat::Html);
    EXPECT_TRUE(html.contains(QStringLiteral("<tr><td>LISTADO &quot;A&quot; &amp; &lt;B&gt;</td></tr>")));
    EXPECT_TRUE(html.contains(QStringLiteral("<tr><td>INC-001</td><td>3</td></tr>")));
    EXPECT_TRUE(html.endsWith(QStringLiteral("</table>\n</body></html>\n")));
}

TEST_F(ReportExportTest, AnEmptyReportExportsNothing) {
    // The data is replaced after the report was bound to the set. With no rows even the fixed
    // title is left out, and write() must not leave an empty file behind.
    rows.setData(reporttest::incapacityPacket({}));
    RenderResult result;
    EXPECT_TRUE(ReportExport::toText(report, ExportFormat::Csv, &result).isEmpty());
    EXPECT_FALSE(result.printed);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("vacio.csv"));
    EXPECT_FALSE(ReportExport::write(report, path, ExportFormat::Csv).printed);
    EXPECT_FALSE(QFile::exists(path));
}

TEST(ReportExportFormats, TheFileNameChoosesTheFormat) {
    EXPECT_EQ(ReportExport::formatOf(QStringLiteral("/tmp/a.CSV")), ExportFormat::Csv);
    EXPECT_EQ(ReportExport::formatOf(QStringLiteral("/tmp/a.txt")), ExportFormat::Text);
    EXPECT_EQ(ReportExport::formatOf(QStringLiteral("/tmp/a.htm")), ExportFormat::Html);
    EXPECT_EQ(ReportExport::formatOf(QStringLiteral("/tmp/a.pdf")), ExportFormat::Pdf);
    // A name without an extension falls back to PDF.
    EXPECT_EQ(ReportExport::formatOf(QStringLiteral("/tmp/a")), ExportFormat::Pdf);
    // The filter text of a file dialog is accepted as well as a file name.
    EXPECT_EQ(ReportExport::formatOf(reportmsg::csvFilter()), ExportFormat::Csv);
}

} // namespace
