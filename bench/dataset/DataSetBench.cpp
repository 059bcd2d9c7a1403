// Dataset engine costs next to plain std::vector baselines doing the same work.
#include "platform/data/ClientDataSet.h"

#include <benchmark/benchmark.h>

#include <vector>

using namespace platform;

namespace {

// The 100000 rows serve open and scroll. Locate uses fewer rows, since its vector baseline
// searches from the front on every call.
constexpr int kRows = 100000;
constexpr int kColumns = 36;
constexpr int kCalculated = 15;
constexpr int kLocateRows = 15000;

// Column c of the incapacity-table shape: integers, floats, short texts and dates in turn.
FieldType columnType(int c) {
    // The six-step cycle gives six columns each of SmallInt, Integer, Float and DateTime and
    // twelve of String. The calculated fields rely on c % 6 == 2 being Float.
    switch (c % 6) {
    case 0:
        return FieldType::SmallInt;
    case 1:
        return FieldType::Integer;
    case 2:
        return FieldType::Float;
    case 3:
        return FieldType::String;
    case 4:
        return FieldType::DateTime;
    default:
        return FieldType::String;
    }
}

// The value depends only on row and column, so a benchmark can work out what a row holds without
// reading it. Column 1 holds r * 3 + 1, which is different in each row; column 0 repeats the
// values 0 to 6; row 5 has "TXT5-3" in column 3.
QVariant cellValue(int r, int c) {
    switch (columnType(c)) {
    case FieldType::SmallInt:
        return QVariant(r % 7);
    case FieldType::Integer:
        return QVariant(r * 3 + c);
    case FieldType::Float:
        return QVariant(r * 1.5 + c);
    case FieldType::DateTime:
        return QVariant(QDateTime(QDate(2020, 1, 1).addDays(r % 900), QTime(0, 0)));
    default:
        return QVariant(QStringLiteral("TXT%1-%2").arg(r).arg(c));
    }
}

DataPacket makePacket(int rows) {
    DataPacket p;
    for (int c = 0; c < kColumns; ++c) {
        FieldDef def;
        def.name = QStringLiteral("col_%1").arg(c);
        def.type = columnType(c);
        def.size = def.type == FieldType::String ? 20 : 0;
        p.fields.append(def);
    }
    // col_1 can serve as the key because its values do not repeat.
    p.keyFields = {QStringLiteral("col_1")};
    p.rows.reserve(rows);
    for (int r = 0; r < rows; ++r) {
        QVector<QVariant> row;
        row.reserve(kColumns);
        for (int c = 0; c < kColumns; ++c)
            row.append(cellValue(r, c));
        p.rows.append(std::move(row));
    }
    return p;
}

// Packets are built once and copied (outside the timed part): each copy owns its rows, as a packet
// just decoded from the wire does.
const DataPacket& packet100k() {
    static const DataPacket packet = makePacket(kRows);
    return packet;
}

const DataPacket& packet15k() {
    static const DataPacket packet = makePacket(kLocateRows);
    return packet;
}

// The dataset of the benchmark: 36 persistent data fields and 15 calculated ones, each computed
// from a data column (the incapacity grid's shape: names, codes and dates derived per row).
void defineFields(ClientDataSet& ds, std::vector<Field*>& calc) {
    // Names, types and sizes must agree with those of makePacket, since the packet is loaded into
    // these fields later.
    for (int c = 0; c < kColumns; ++c)
        ds.addField(QStringLiteral("col_%1").arg(c), columnType(c),
                    columnType(c) == FieldType::String ? 20 : 0);
    for (int k = 0; k < kCalculated; ++k)
        calc.push_back(
            &ds.addField(QStringLiteral("DtfCalc%1").arg(k), FieldType::Float, 0, FieldKind::Calculated));
    std::vector<Field*> sources;
    // The sources are columns 2, 8, 14, 20, 26 and 32, and k = 6 starts again at 2. As 36 is a
    // multiple of 6, the wrap still lands on Float columns.
    for (int k = 0; k < kCalculated; ++k)
        sources.push_back(&ds.FieldByName(QStringLiteral("col_%1").arg((k * 6 + 2) % kColumns)));
    // Both vectors are captured by value because sources ends with this function; the pointers in
    // them refer to fields of ds, so the handler is valid only as long as ds is. In row 1, col_2
    // holds 3.5, so DtfCalc0 becomes 3.5 * 2 + 0 = 7.
    ds.OnCalcFields = [calc, sources](DataSet&) {
        for (int k = 0; k < kCalculated; ++k)
            calc[size_t(k)]->setAsFloat(sources[size_t(k)]->AsFloat() * 2 + k);
    };
}

// --- open ------------------------------------------------------------------------------------------

void BM_DataSetOpen100k(benchmark::State& state) {
    ClientDataSet ds;
    std::vector<Field*> calc;
    defineFields(ds, calc);
    for (auto _ : state) {
        // Closing the previous data and copying 3.6 million cells stay out of the measurement. The
        // copy is then moved in, so only the opening itself is timed.
        state.PauseTiming();
        ds.Close();
        DataPacket packet = packet100k();
        state.ResumeTiming();
        ds.setData(std::move(packet));
        benchmark::DoNotOptimize(ds.RecordCount());
    }
}
BENCHMARK(BM_DataSetOpen100k)->Unit(benchmark::kMillisecond)->Iterations(3);

// The bare store: the packet's rows moved into a vector, as a dataset keeps them.
void BM_VectorOpen100k(benchmark::State& state) {
    std::vector<CompactRow> rows;
    for (auto _ : state) {
        state.PauseTiming();
        // clear() keeps the capacity, so the reserve below allocates on the first pass only.
        rows.clear();
        DataPacket packet = packet100k();
        state.ResumeTiming();
        rows.reserve(size_t(packet.rows.size()));
        for (auto& r : packet.rows)
            rows.push_back(std::move(r));
        benchmark::DoNotOptimize(rows.size());
    }
}
BENCHMARK(BM_VectorOpen100k)->Unit(benchmark::kMillisecond)->Iterations(3);

// --- scroll ----------------------------------------------------------------------------------------

struct OpenSet {
    ClientDataSet ds;
    std::vector<Field*> calc;
    OpenSet() {
        defineFields(ds, calc);
        ds.setData(packet100k());
    }
};

// Every record visited, three stored values read (what a loop over the records reads).
void BM_DataSetScroll100k(benchmark::State& state) {
    OpenSet set;
    // Looked up once before the loop: a Field reads the current record, so the same three objects
    // serve every row and no name lookup is timed.
    Field& a = set.ds.FieldByName(QStringLiteral("col_1"));
    Field& b = set.ds.FieldByName(QStringLiteral("col_2"));
    Field& c = set.ds.FieldByName(QStringLiteral("col_3"));
    for (auto _ : state) {
        double sum = 0;
        for (set.ds.First(); !set.ds.Eof(); set.ds.Next()) {
            sum += a.AsInteger() + b.AsFloat();
            sum += c.AsString().size();
        }
        // Without this use of the sum the compiler could drop the loop as having no effect.
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_DataSetScroll100k)->Unit(benchmark::kMillisecond);

void BM_VectorScroll100k(benchmark::State& state) {
    const DataPacket& packet = packet100k();
    // The cells are copied into plain vectors beforehand, so the loop has only indexing and
    // QVariant conversion to pay for. Indexes 1, 2 and 3 are the columns col_1 to col_3 of the
    // dataset version.
    std::vector<std::vector<QVariant>> rows;
    for (const auto& r : packet.rows)
        rows.emplace_back(r.begin(), r.end());
    for (auto _ : state) {
        double sum = 0;
        for (const auto& row : rows) {
            sum += row[1].toInt() + row[2].toDouble();
            sum += row[3].toString().size();
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_VectorScroll100k)->Unit(benchmark::kMillisecond);

// Every record visited with its 15 calculated fields read (each record computed once per pass).
void BM_DataSetScrollWithCalcFields100k(benchmark::State& state) {
    OpenSet set;
    for (auto _ : state) {
        state.PauseTiming();
        set.ds.Resync(); // drop the cached values so each pass computes again
        state.ResumeTiming();
        double sum = 0;
        for (set.ds.First(); !set.ds.Eof(); set.ds.Next()) {
            for (Field* f : set.calc)
                sum += f->AsFloat();
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_DataSetScrollWithCalcFields100k)->Unit(benchmark::kMillisecond);

void BM_VectorScrollWithCalcFields100k(benchmark::State& state) {
    const DataPacket& packet = packet100k();
    std::vector<std::vector<QVariant>> rows;
    for (const auto& r : packet.rows)
        rows.emplace_back(r.begin(), r.end());
    std::vector<std::vector<QVariant>> calc(rows.size());
    for (auto _ : state) {
        double sum = 0;
        for (size_t r = 0; r < rows.size(); ++r) {
            // The 15 cells are reset and filled again on each pass, to match the dataset, which
            // computes its values anew after Resync. The formula and the source columns are those
            // of defineFields.
            calc[r].assign(kCalculated, QVariant());
            for (int k = 0; k < kCalculated; ++k)
                calc[r][size_t(k)] = rows[r][size_t((k * 6 + 2) % kColumns)].toDouble() * 2 + k;
            for (const QVariant& v : calc[r])
                sum += v.toDouble();
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_VectorScrollWithCalcFields100k)->Unit(benchmark::kMillisecond);

// --- field assignment --------------------------------------------------------------------------------

void BM_DataSetFieldAssignmentWithHandlers(benchmark::State& state) {
    ClientDataSet ds;
    std::vector<Field*> calc;
    defineFields(ds, calc);
    // 100 rows are enough, because all assignments go to the one current record.
    ds.setData(makePacket(100));
    // The baseline computes no calculated values, so their automatic calculation is turned off
    // here as well.
    ds.setAutoCalcFields(false);
    Field& f = ds.FieldByName(QStringLiteral("col_2"));
    Field& other = ds.FieldByName(QStringLiteral("col_8"));
    double seen = 0;
    // Both handlers add to seen, so their reads have a result that is used after the loop.
    f.OnValidate = [&](Field& s) { seen += s.AsFloat(); };
    f.OnChange = [&](Field& s) { seen += other.AsFloat() + s.AsFloat(); };
    // Assignments need a record in edit mode. It is entered once, and nothing is posted, so the
    // loop times the assignments alone.
    ds.Edit();
    double v = 0;
    for (auto _ : state)
        f.setAsFloat(v += 1);
    benchmark::DoNotOptimize(seen);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DataSetFieldAssignmentWithHandlers);

void BM_VectorFieldAssignmentWithHandlers(benchmark::State& state) {
    std::vector<QVariant> row(kColumns, QVariant(0.0));
    double seen = 0;
    // std::function keeps the handlers behind an indirect call, as a settable event handler is.
    std::function<void(const QVariant&)> onValidate = [&](const QVariant& p) { seen += p.toDouble(); };
    std::function<void()> onChange = [&] { seen += row[8].toDouble() + row[2].toDouble(); };
    double v = 0;
    for (auto _ : state) {
        // Same order as an assignment with handlers: validate the proposed value, store it, then
        // report the change, so onChange already reads the new row[2].
        const QVariant proposed(v += 1);
        onValidate(proposed);
        row[2] = proposed;
        onChange();
    }
    benchmark::DoNotOptimize(seen);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_VectorFieldAssignmentWithHandlers);

// --- Locate --------------------------------------------------------------------------------------

void BM_DataSetLocate15k(benchmark::State& state) {
    ClientDataSet ds;
    ds.setData(packet15k());
    int i = 0;
    for (auto _ : state) {
        // Steps of 7919 modulo 15000 give the rows 0, 7919, 838, 8757, so successive searches land
        // far apart. The key is the formula of column 1: row 7919 holds 23758, and each search has
        // a row to find.
        const int r = (i++ * 7919) % kLocateRows;
        benchmark::DoNotOptimize(ds.Locate(QStringLiteral("col_1"), r * 3 + 1));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DataSetLocate15k)->Unit(benchmark::kMicrosecond);

void BM_VectorLocate15k(benchmark::State& state) {
    const DataPacket& packet = packet15k();
    std::vector<std::vector<QVariant>> rows;
    for (const auto& r : packet.rows)
        rows.emplace_back(r.begin(), r.end());
    int i = 0;
    for (auto _ : state) {
        const int r = (i++ * 7919) % kLocateRows;
        const QVariant key(r * 3 + 1);
        // A scan from the front: its cost grows with the position of the match, so the spread of r
        // matters. It compares QVariants, as the rows are stored.
        const auto it =
            std::find_if(rows.begin(), rows.end(), [&](const auto& row) { return row[1] == key; });
        benchmark::DoNotOptimize(it);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_VectorLocate15k)->Unit(benchmark::kMicrosecond);

void BM_DataSetLocateTwoFieldsCaseInsensitive15k(benchmark::State& state) {
    ClientDataSet ds;
    ds.setData(packet15k());
    int i = 0;
    for (auto _ : state) {
        const int r = (i++ * 7919) % kLocateRows;
        // The text is lower case while the rows hold "TXT...", so only a case-insensitive
        // comparison finds it. For r = 7919 the keys are 2 and "txt7919-3"; the first matches one
        // row in seven, the second decides.
        const QVariantList keys{r % 7, QStringLiteral("txt%1-3").arg(r)};
        benchmark::DoNotOptimize(ds.Locate(QStringLiteral("col_0;col_3"), keys, loCaseInsensitive));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DataSetLocateTwoFieldsCaseInsensitive15k)->Unit(benchmark::kMicrosecond);

void BM_VectorLocateTwoFieldsCaseInsensitive15k(benchmark::State& state) {
    const DataPacket& packet = packet15k();
    std::vector<std::vector<QVariant>> rows;
    for (const auto& r : packet.rows)
        rows.emplace_back(r.begin(), r.end());
    int i = 0;
    for (auto _ : state) {
        const int r = (i++ * 7919) % kLocateRows;
        const int a = r % 7;
        const QString b = QStringLiteral("txt%1-3").arg(r);
        const auto it = std::find_if(rows.begin(), rows.end(), [&](const auto& row) {
            // The integer is tested first, so the costlier text comparison runs on only about one
            // row in seven.
            return row[0].toInt() == a && row[3].toString().compare(b, Qt::CaseInsensitive) == 0;
        });
        benchmark::DoNotOptimize(it);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_VectorLocateTwoFieldsCaseInsensitive15k)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
