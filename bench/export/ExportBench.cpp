// Exports of 100,000 incapacities x 36 columns (the incapacity table's shape: codes, amounts, dates,
// texts), each next to the bare component doing the same work in the same run:
// - TscExcelExport to .xlsx against bare libxlsxwriter (constant memory) writing the same cells with the
//   same formats from plain vectors; goal: at most 1.3 times its time;
// - DataSetTextExport against a bare buffered writer of the same bytes from the packet's values; goal:
//   at least half its speed;
// - the workbook export's peak memory above its start, at 10,000 and at 100,000 rows: it stays flat.
#include "controls/export/DataSetTextExport.h"
#include "controls/export/TFrmEspera.h"
#include "controls/export/TscExcelExport.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/Field.h"
#include "platform/data/TDateTime.h"
#include "platform/data/ValueConvert.h"
#include "platform/sys/DesktopOpener.h"

#include <benchmark/benchmark.h>
#include <xlsxwriter.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <map>
#include <memory>
#include <unistd.h>

namespace {

using platform::FieldType;

// Times two exporters and their bare counterparts over the same generated table and prints how
// they compare. packetOf fills the table by formula, so benchmarks with the same row count work on
// identical values; the exporters read them through a cached ClientDataSet, the bare writers from
// a DataPacket of their own. Each benchmark adds up its own stopwatch readings and leaves the mean
// in g_seconds, and the workbook export also leaves its memory growth in g_growthMb. main prints
// the ratios from these maps, so it can do so only after the benchmarks have run.
constexpr int kColumns = 36;

// Decides the type from the column's position alone, so the packet builder and both bare writers
// agree without passing a schema around. The ranges are tested in ascending order and each relies
// on the ones before it: column 20 fails c < 10 and c < 18 and so is a Date. Columns 26 to 35 fall
// through to String.
FieldType typeOf(int c) {
    // 10 integer codes, 8 amounts, 6 dates, 2 date-times, 10 texts
    if (c < 10)
        return c % 2 ? FieldType::Integer : FieldType::SmallInt;
    if (c < 18)
        return FieldType::Float;
    if (c < 24)
        return FieldType::Date;
    if (c < 26)
        return FieldType::DateTime;
    return FieldType::String;
}

platform::DataPacket packetOf(int rows) {
    platform::DataPacket packet;
    for (int c = 0; c < kColumns; ++c)
        packet.fields.append(platform::FieldDef{QStringLiteral("col_%1").arg(c, 2, 10, QLatin1Char('0')),
                                                typeOf(c), typeOf(c) == FieldType::String ? 40 : 0, false,
                                                false, platform::pfDefault, QString()});
    packet.rows.reserve(rows);
    const QDateTime base(QDate(2020, 1, 1), QTime(0, 0));
    for (int r = 0; r < rows; ++r) {
        QVector<QVariant> row;
        row.reserve(kColumns);
        for (int c = 0; c < kColumns; ++c) {
            switch (typeOf(c)) {
            case FieldType::SmallInt:
                // The modulus keeps the value at 29999 or less, inside a signed 16-bit range; row
                // 30000 starts again at 0.
                row.append(int(r % 30000));
                break;
            case FieldType::Integer:
                row.append(r * 7 + c);
                break;
            case FieldType::Float:
                row.append(r * 1234.567 + c);
                break;
            case FieldType::Date:
                // Dates cycle through 2000 consecutive days: row 1990, column 18 gives 2008 % 2000
                // = 8, which is 9 January 2020.
                row.append(base.addDays((r + c) % 2000));
                break;
            case FieldType::DateTime:
                // Steps of 61 seconds change both the minute and the second from row to row: row
                // 2, column 24 gives 146 seconds, or 00:02:26.
                row.append(base.addSecs(qint64(r) * 61 + c));
                break;
            default:
                // The ten text columns span less than the factor 31, so no two cells of the table
                // hold the same text. The accented letters take two bytes in UTF-8 and one in
                // Latin-1.
                row.append(QStringLiteral("Incapacidad número %1 ñ").arg(r * 31 + c));
                break;
            }
        }
        packet.rows.append(std::move(row));
    }
    return packet;
}

// Builds the data set for a row count on first use and keeps it until the program ends, so the two
// exporters share one set of 100,000 rows. The reference stays valid when another size is added,
// because a std::map does not move its elements.
platform::ClientDataSet& dataSet(int rows) {
    static std::map<int, std::unique_ptr<platform::ClientDataSet>> sets;
    auto& slot = sets[rows];
    if (!slot) {
        slot = std::make_unique<platform::ClientDataSet>();
        slot->setName(QStringLiteral("QryNmIncap"));
        slot->setData(packetOf(rows));
    }
    return *slot;
}

// The second number in statm is the resident size in pages, so it is multiplied by the page size:
// 25,600 pages of 4,096 bytes give 100 MB. If the file can't be opened or parsed, the answer is 0.
double rssMb() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

std::map<std::string, double> g_seconds; // per benchmark: seconds per iteration
std::map<int, double> g_growthMb;        // rows -> peak RSS above the start of the export

// Call it after the measuring loop, when state.iterations() holds the number of passes done. A
// later call with the same name replaces the earlier figure.
void record(const char* name, benchmark::State& state, double total) {
    g_seconds[name] = total / double(state.iterations());
}

void BM_BareXlsxwriter(benchmark::State& state) {
    const int rows = int(state.range(0));
    const platform::DataPacket packet = packetOf(rows);
    // The cells as libxlsxwriter takes them: numbers as doubles, dates as serial days, texts as UTF-8.
    std::vector<std::vector<double>> numbers(static_cast<std::size_t>(rows), std::vector<double>(kColumns));
    // Both grids cover all the columns, but a cell is filled in only one of them, chosen by
    // typeOf; the write loop makes the same choice. Converting here keeps QVariant work out of the
    // measured time.
    std::vector<std::vector<std::string>> texts(static_cast<std::size_t>(rows),
                                                std::vector<std::string>(kColumns));
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < kColumns; ++c) {
            const QVariant& v = packet.rows[r][c];
            if (typeOf(c) == FieldType::String)
                texts[r][c] = v.toString().toStdString();
            else if (typeOf(c) == FieldType::Date || typeOf(c) == FieldType::DateTime)
                numbers[r][c] = platform::TDateTime::fromDateTime(v.toDateTime()).value();
            else
                numbers[r][c] = v.toDouble();
        }
    QTemporaryDir dir;
    const QByteArray path = dir.filePath(QStringLiteral("bare.xlsx")).toLocal8Bit();
    double total = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        lxw_workbook_options options{};
        // In constant memory mode libxlsxwriter keeps only the current row and flushes it when a
        // later one begins, so cells must be written in row order. The header in row 0 and the
        // row-by-row loop below depend on this.
        options.constant_memory = LXW_TRUE;
        options.use_zip64 = LXW_TRUE;
        lxw_workbook* book = workbook_new_opt(path.constData(), &options);
        lxw_worksheet* sheet = workbook_add_worksheet(book, "Velmor - QryNmIncap");
        lxw_format* text = workbook_add_format(book);
        format_set_num_format(text, "@");
        lxw_format* integer = workbook_add_format(book);
        format_set_num_format(integer, "0");
        lxw_format* amount = workbook_add_format(book);
        format_set_num_format(amount, "#,##0.00");
        lxw_format* date = workbook_add_format(book);
        format_set_num_format(date, "d/mm/yy");
        lxw_format* moment = workbook_add_format(book);
        format_set_num_format(moment, "d/mm/yy h:mm AM/PM");
        for (int c = 0; c < kColumns; ++c) {
            if (typeOf(c) == FieldType::String)
                worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), 41, nullptr);
            worksheet_write_string(sheet, 0, lxw_col_t(c), packet.fields[c].name.toUtf8().constData(),
                                   nullptr);
        }
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < kColumns; ++c) {
                const FieldType t = typeOf(c);
                if (t == FieldType::String)
                    worksheet_write_string(sheet, lxw_row_t(r + 1), lxw_col_t(c), texts[r][c].c_str(), text);
                else
                    worksheet_write_number(sheet, lxw_row_t(r + 1), lxw_col_t(c), numbers[r][c],
                                           t == FieldType::Float      ? amount
                                           : t == FieldType::Date     ? date
                                           : t == FieldType::DateTime ? moment
                                                                      : integer);
            }
        // Closing assembles and compresses the file, so it has to happen before the stopwatch is
        // read. It also frees the workbook with its sheet and formats, which is why none of them
        // is released separately.
        workbook_close(book);
        total += double(t.nsecsElapsed()) / 1e9;
    }
    record("xlsx_bare", state, total);
    state.SetItemsProcessed(state.iterations() * rows);
}

void BM_ExcelExport(benchmark::State& state) {
    const int rows = int(state.range(0));
    platform::ClientDataSet& ds = dataSet(rows);
    QTemporaryDir dir;
    controls::TscExcelExport exporter;
    exporter.Dataset = &ds;
    exporter.FileName = dir.filePath(QStringLiteral("export.xlsx"));
    exporter.ShowExcelAfterExport = false;
    // Lists the fields in data set order, which is the column order the bare writer uses.
    for (const platform::Field* f : ds.Fields())
        exporter.Campos << f->FieldName();

    // Peak memory above the start of the export, sampled while the export lets events run.
    double start = 0, peak = 0;
    QTimer sampler;
    sampler.setInterval(5);
    QObject::connect(&sampler, &QTimer::timeout, [&] { peak = std::max(peak, rssMb()); });
    // Takes the baseline when the hook fires rather than before ExportDataSet, and resets the peak
    // with it, so an earlier pass can't leave its peak behind. The sampler starts here and is
    // stopped after the export.
    controls::TFrmEspera::setStartedHook([&](controls::TFrmEspera&) {
        start = rssMb();
        peak = start;
        sampler.start();
    });
    double total = 0, growth = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        exporter.ExportDataSet();
        total += double(t.nsecsElapsed()) / 1e9;
        sampler.stop();
        // One last reading covers memory still held at the end that no timer tick caught. growth
        // then keeps the worst of the passes.
        peak = std::max(peak, rssMb());
        growth = std::max(growth, peak - start);
    }
    // The hook refers to local variables of this function, so it must be removed before they go
    // out of scope; a later export would otherwise write through dangling references.
    controls::TFrmEspera::setStartedHook({});
    g_growthMb[rows] = growth;
    state.counters["peak_growth_mb"] = growth;
    // This benchmark runs at two sizes under one name, and the bare writer only at 100,000 rows.
    // Without the test, the figure for 10,000 rows could end up in the ratio.
    if (rows == 100000)
        record("xlsx_export", state, total);
    state.SetItemsProcessed(state.iterations() * rows);
}

void BM_BareBufferedText(benchmark::State& state) {
    const int rows = int(state.range(0));
    const platform::DataPacket packet = packetOf(rows);
    QTemporaryDir dir;
    const QByteArray path = dir.filePath(QStringLiteral("bare.txt")).toLocal8Bit();
    double total = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        FILE* out = std::fopen(path.constData(), "wb");
        QByteArray buffer;
        buffer.reserve(1 << 17);
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < kColumns; ++c) {
                // The tab goes before every value but the first, so a row has 35 tabs and none at
                // its end.
                if (c > 0)
                    buffer.append('\t');
                buffer.append(platform::ValueConvert::toText(packet.rows[r][c], typeOf(c)).toLatin1());
            }
            buffer.append("\r\n", 2);
            // The size is checked only after a complete row, so a chunk is at least 65,536 bytes
            // and ends on a row boundary. Whatever stays below the limit is written after the
            // loop.
            if (buffer.size() >= (1 << 16)) {
                std::fwrite(buffer.constData(), 1, std::size_t(buffer.size()), out);
                buffer.clear();
            }
        }
        std::fwrite(buffer.constData(), 1, std::size_t(buffer.size()), out);
        std::fclose(out);
        total += double(t.nsecsElapsed()) / 1e9;
    }
    record("text_bare", state, total);
    state.SetItemsProcessed(state.iterations() * rows);
}

void BM_TextExport(benchmark::State& state) {
    const int rows = int(state.range(0));
    platform::ClientDataSet& ds = dataSet(rows);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("export.txt"));
    double total = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        controls::DataSetTextExport::writeFile(ds, true, path);
        total += double(t.nsecsElapsed()) / 1e9;
    }
    record("text_export", state, total);
    state.SetItemsProcessed(state.iterations() * rows);
}

BENCHMARK(BM_BareXlsxwriter)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(2);
// The two sizes supply the two points of the memory comparison. Iteration counts are fixed, so the
// library doesn't pick its own number of passes for these long runs.
BENCHMARK(BM_ExcelExport)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_BareBufferedText)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_TextExport)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

// Prints a line only when both of its figures exist, so a run filtered to some benchmarks stays
// silent about the rest. The count test comes first because operator[] would insert a missing key.
void printRatios() {
    const auto has = [](const char* k) { return g_seconds.count(k) != 0 && g_seconds[k] > 0; };
    if (has("xlsx_bare") && has("xlsx_export"))
        std::printf("xlsx export / bare libxlsxwriter: %.2fx   (goal: at most 1.30x)\n",
                    g_seconds["xlsx_export"] / g_seconds["xlsx_bare"]);
    // This ratio is one of speeds, so the times are divided the other way round from the workbook
    // line: 2 s bare against 2.5 s exported gives 0.80, and higher is better.
    if (has("text_bare") && has("text_export"))
        std::printf("text export speed / bare buffered writer: %.2f   (goal: at least 0.50)\n",
                    g_seconds["text_bare"] / g_seconds["text_export"]);
    if (g_growthMb.count(10000) && g_growthMb.count(100000))
        std::printf("xlsx export peak memory growth: %.1f MB at 10,000 rows, %.1f MB at 100,000 rows   "
                    "(goal: flat, not ten times)\n",
                    g_growthMb[10000], g_growthMb[100000]);
}

} // namespace

int main(int argc, char** argv) {
    // Qt reads the platform name while QApplication is constructed, so it must be set before that.
    // A value already in the environment wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The replacement opener ignores the URL and reports success, so it launches nothing during a
    // run.
    platform::DesktopOpener::setOpener([](const QUrl&) { return platform::SysResult::success(); });
    benchmark::Initialize(&argc, argv);
    // Initialize has already taken out the flags it knows; anything left over is reported and ends
    // the program before a benchmark starts.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    printRatios();
    return 0;
}
