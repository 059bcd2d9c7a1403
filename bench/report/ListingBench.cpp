// The incapacity listing (TRptPtolve2 over 10,000 incapacities) written to PDF, next to a bare
// QPdfWriter loop that draws the same text lines at the same places; time and peak memory of each
// (peak resident set size, reset before every run through /proc/self/clear_refs).
#include "platform/data/ClientDataSet.h"
#include "platform/report/ReportFormat.h"
#include "tests/platform/report/IncapacityRows.h"
#include "windows/report/ReportMessages.h"
#include "windows/report/TRptPtolve2.h"

#include <QApplication>
#include <QFile>
#include <QFont>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

namespace {

// Both benchmarks read one in-memory dataset of this many rows and write into one temporary
// folder, each created on first use and kept for the whole process. Every iteration resets the
// kernel's peak-memory mark, writes a complete PDF, then reads the mark back, so the reported peak
// is the largest of the runs.
constexpr int kRows = 10000;

// The kernel lowers the mark to what is resident at that moment, not to zero, so the dataset and
// anything else already loaded counts in the next peak.
void resetPeakMemory() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
}

// The kernel gives the value in kB; stod skips the blanks after the label and stops at the unit,
// so 204800 kB gives 200. Without such a line the result is 0.
double peakMemoryMb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    }
    return 0;
}

platform::ClientDataSet& incapacities() {
    static platform::ClientDataSet rows;
    // Only the first caller fills the dataset; both benchmarks call this before their timed loop,
    // so the cost stays out of the figures.
    if (!rows.Active())
        rows.setData(reporttest::incapacityPacket(reporttest::manyIncapacities(kRows)));
    return rows;
}

QTemporaryDir& folder() {
    // The folder is removed when the process ends, so the PDFs are still there when their size is
    // read after the loop.
    static QTemporaryDir dir;
    return dir;
}

void BM_ListingToPdf(benchmark::State& state) {
    platform::ClientDataSet& rows = incapacities();
    TRptPtolve2 listing(&rows);
    listing.QCKReporte.setTitle(reportmsg::tituloNomina());
    listing.QRLblDescripcion->text = reportmsg::descripcionIncapacidades();
    const QString path = folder().filePath(QStringLiteral("listing.pdf"));
    int pages = 0;
    double peak = 0;
    for (auto _ : state) {
        resetPeakMemory();
        const platform::RenderResult result = listing.QCKReporte.renderToPdf(path);
        pages = result.pages;
        peak = std::max(peak, peakMemoryMb());
    }
    state.counters["pages"] = pages;
    state.counters["peak_rss_mb"] = peak;
    state.counters["pdf_kb"] = double(QFile(path).size()) / 1024.0;
    state.SetItemsProcessed(state.iterations() * kRows);
}

// The baseline: the same texts of every detail row (values formatted beforehand), one line per row,
// drawn with one font on a bare QPdfWriter, with as many rows per page as the listing puts.
void BM_BareQPdfWriterLines(benchmark::State& state) {
    platform::ClientDataSet& rows = incapacities();
    QStringList columns = {QStringLiteral("fec_desd"), QStringLiteral("fec_hast"), QStringLiteral("fec_inic"),
                           QStringLiteral("num_dias"), QStringLiteral("bas_liqu"), QStringLiteral("val_inca"),
                           QStringLiteral("tip_inca"), QStringLiteral("ind_pago"), QStringLiteral("num_reso"),
                           QStringLiteral("num_radi"), QStringLiteral("fec_radi"), QStringLiteral("COD_DIAR"),
                           QStringLiteral("NUM_IREC"), QStringLiteral("SUS_PATR"), QStringLiteral("act_usua"),
                           QStringLiteral("act_hora"), QStringLiteral("act_esta")};
    std::vector<QStringList> lines;
    lines.reserve(kRows);
    // Formatting ahead of the loop leaves only drawing and writing to be timed, but these strings
    // stay in memory and count in the peak.
    for (int row = 0; row < kRows; ++row) {
        QStringList texts;
        for (const QString& name : columns)
            texts << rows.displayTextAtRow(row, rows.FieldByName(name));
        lines.push_back(texts);
    }
    const QString path = folder().filePath(QStringLiteral("bare.pdf"));
    double peak = 0;
    int pages = 0;
    for (auto _ : state) {
        resetPeakMemory();
        QPdfWriter writer(path);
        writer.setPageSize(QPageSize(QPageSize::Letter));
        writer.setPageOrientation(QPageLayout::Landscape);
        writer.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
        writer.setResolution(1200);
        QPainter painter(&writer);
        QFont font(QStringLiteral("Arial"));
        font.setPointSizeF(6.5);
        painter.setFont(font);
        // The painter works in device dots: 1200 dpi gives about 47.24 dots per millimetre.
        const double perMm = writer.resolution() / 25.4;
        // Landscape Letter is 279.4 mm wide, 259.4 mm inside the margins; 17 columns get about
        // 15.2 mm each.
        const double columnMm = 259.0 / columns.size();
        double y = 0;
        pages = 1;
        for (const QStringList& texts : lines) {
            // Checked before drawing, so no line crosses the bottom edge. With 195.9 mm of usable
            // height, 46 rows fit (193.2 mm) and the 47th starts a new page, giving 218 pages for
            // 10,000 rows.
            if ((y + 4.2) * perMm > writer.height()) {
                writer.newPage();
                ++pages;
                y = 0;
            }
            for (int c = 0; c < texts.size(); ++c)
                painter.drawText(QRectF(c * columnMm * perMm, y * perMm, columnMm * perMm, 4.2 * perMm),
                                 Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, texts.at(c));
            y += 4.2;
        }
        // Ending the painter finishes the document, so that work falls before the peak is read.
        painter.end();
        peak = std::max(peak, peakMemoryMb());
    }
    state.counters["pages"] = pages;
    state.counters["peak_rss_mb"] = peak;
    state.counters["pdf_kb"] = double(QFile(path).size()) / 1024.0;
    state.SetItemsProcessed(state.iterations() * kRows);
}

BENCHMARK(BM_BareQPdfWriterLines)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ListingToPdf)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Initialize has already removed the flags it knows, so whatever remains is a mistyped option.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
