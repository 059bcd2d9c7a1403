// The workbook export read back with openpyxl: typed cells, formats, labels, sheet names and widths,
// the refusals, the limits (the header row counts), Cancel and failures leaving the old file intact.
#include "controls/Messages.h"
#include "controls/export/TFrmEspera.h"
#include "controls/export/TscExcelExport.h"
#include "platform/data/Exceptions.h"
#include "platform/sys/DesktopOpener.h"
#include "platform/ui/ScriptedDialogs.h"
#include "tests/controls/export/ExportFixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

using controls::TscExcelExport;
using namespace export_test;

namespace {

// Sheet names, then every cell of the first sheet as [value, python type, number format], and the
// widths set on its columns.
const char* const kReadBack = R"(
import json, sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
ws = wb[wb.sheetnames[0]]
rows = []
for row in ws.iter_rows():
    cells = []
    for c in row:
        v = c.value
        t = type(v).__name__
        if hasattr(v, 'isoformat'):
            v = v.isoformat()
        cells.append([v, t, c.number_format])
    rows.append(cells)
widths = {k: d.width for k, d in ws.column_dimensions.items() if d.customWidth}
print(json.dumps({'sheets': wb.sheetnames, 'rows': rows, 'widths': widths}))
)";

// If the script fails, its output is empty, which parses to an empty object. Tests can therefore
// check for emptiness to tell an unreadable workbook from wrong contents.
QJsonObject readBack(const QString& path) {
    return QJsonDocument::fromJson(runPython(QString::fromLatin1(kReadBack), {path})).object();
}

class ExcelExport : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        fillFixture(ds);
        path = dir.filePath(QStringLiteral("salida.xlsx"));
        // Replaces the desktop opener so that no real program starts, and records each path. The
        // lambda holds this, so TearDown must reset it before the fixture is gone.
        platform::DesktopOpener::setOpener([this](const QUrl& url) {
            opened << url.toLocalFile();
            return platform::SysResult::success();
        });
        exporter.Dataset = &ds;
        exporter.FileName = path;
    }
    // Both the opener and the hook are static and would otherwise carry over to later tests.
    void TearDown() override {
        platform::DesktopOpener::reset();
        controls::TFrmEspera::setStartedHook({});
    }

    // Gives the triple of value, Python type and number format. Row 0 is the header, so record n
    // is at row n. An index out of range yields an empty array, which fails the comparison without
    // crashing.
    QJsonArray cell(const QJsonObject& book, int row, int column) const {
        return book[QStringLiteral("rows")].toArray().at(row).toArray().at(column).toArray();
    }

    QTemporaryDir dir;
    platform::ClientDataSet ds;
    QString path;
    QStringList opened;
    platform::ScriptedDialogs dialogs{[](const QString& m) { ADD_FAILURE() << m.toStdString(); }};
    TscExcelExport exporter;
};

TEST_F(ExcelExport, WritesTypedCellsWithTheFieldsFormatsAndOpensTheWorkbook) {
    exporter.Campos = {QStringLiteral("nom_empl"), QStringLiteral("cod_empl"), QStringLiteral("val_inca"),
                       QStringLiteral("num_dias"), QStringLiteral("fec_desd"), QStringLiteral("act_hora"),
                       QStringLiteral("obs_inca"), QStringLiteral("DtfDoble")};
    exporter.ExportDataSet();
    EXPECT_EQ(opened, QStringList{path}) << "the spreadsheet program opens the new workbook";
    // Unlike the database export, which goes back to the first record, this one stays past the
    // end.
    EXPECT_TRUE(ds.Eof()) << "the dataset is left after its last record";

    const QJsonObject book = readBack(path);
    ASSERT_FALSE(book.isEmpty()) << "openpyxl reads the workbook";
    // Typed mode puts a prefix before the dataset name; text mode, tested further down, uses the
    // dataset name alone.
    EXPECT_EQ(book[QStringLiteral("sheets")].toArray().at(0).toString(),
              QStringLiteral("Velmor - QryNmIncap"));
    const QJsonArray header = book[QStringLiteral("rows")].toArray().at(0).toArray();
    QStringList labels;
    // Labels head the columns where the fixture sets them. act_hora and DtfDoble have none and
    // show their field names.
    for (const QJsonValue& c : header)
        labels << c.toArray().at(0).toString();
    EXPECT_EQ(labels, (QStringList{"Nombre", "Número de Identificación", "Valor", "Días", "Fecha Desde",
                                   "act_hora", "Observaciones", "DtfDoble"}));

    // row 1: quotes and accents, an identification number, a decimal amount, a date, a date-time, a line
    // break
    EXPECT_EQ(cell(book, 1, 0), (QJsonArray{QStringLiteral("José \"Pepe\" Núñez"), "str", "@"}));
    // JSON has a single number type, so values are compared as doubles and the whole or decimal
    // kind is checked through the type name.
    EXPECT_DOUBLE_EQ(cell(book, 1, 1).at(0).toDouble(), 1020304050.0);
    EXPECT_EQ(cell(book, 1, 1).at(2).toString(), QStringLiteral("0"))
        << "an identification column is not grouped";
    EXPECT_DOUBLE_EQ(cell(book, 1, 2).at(0).toDouble(), 1234567.891) << "the amount stays a number";
    EXPECT_EQ(cell(book, 1, 2).at(1).toString(), QStringLiteral("float"));
    // The amount has thousands grouping and two decimals only in its format; the stored value
    // keeps its third decimal, .891.
    EXPECT_EQ(cell(book, 1, 2).at(2).toString(), QStringLiteral("#,##0.00"));
    EXPECT_EQ(cell(book, 1, 3).at(0).toInt(), 3);
    EXPECT_EQ(cell(book, 1, 3).at(1).toString(), QStringLiteral("int"));
    EXPECT_EQ(cell(book, 1, 4).at(0).toString(), QStringLiteral("2026-03-15T00:00:00")) << "a date cell";
    EXPECT_EQ(cell(book, 1, 4).at(1).toString(), QStringLiteral("datetime"));
    // The time is kept to the second, whereas the Date field above reads back at midnight.
    EXPECT_EQ(cell(book, 1, 5).at(0).toString(), QStringLiteral("2026-03-16T08:30:15"));
    // The file keeps a carriage return as the escape _x000D_, which Excel reads back (openpyxl leaves it).
    EXPECT_EQ(cell(book, 1, 6).at(0).toString().replace(QStringLiteral("_x000D_"), QStringLiteral("\r")),
              QStringLiteral("línea 1\r\nlínea 2"));
    // The fixture doubles num_dias, so 3 days give 6. The database export leaves this field out.
    EXPECT_DOUBLE_EQ(cell(book, 1, 7).at(0).toDouble(), 6.0) << "calculated fields are exported";

    // row 2: Null cells stay empty, a very long memo is cut at 30,000 characters
    EXPECT_EQ(cell(book, 2, 1).at(1).toString(), QStringLiteral("NoneType"));
    EXPECT_EQ(cell(book, 2, 0).at(0).toString(), QStringLiteral("O'Brien & <Cía>"));
    // The fixture text has 40,000 characters. The cut stays below the 32,767 that Excel accepts in
    // one cell.
    EXPECT_EQ(cell(book, 2, 6).at(0).toString(), longText().left(30000));
    // row 3: texts trimmed, a negative decimal
    EXPECT_EQ(cell(book, 3, 0).at(0).toString(), QStringLiteral("Ñandú"));
    EXPECT_DOUBLE_EQ(cell(book, 3, 2).at(0).toDouble(), -0.5);

    // nom_empl has size 40, which gives a width near 41. The tolerance of 1 keeps the check off
    // the exact padding.
    EXPECT_NEAR(book[QStringLiteral("widths")].toObject()[QStringLiteral("A")].toDouble(), 41.0, 1.0)
        << "a text column wider than 30 gets its data size";
}

TEST_F(ExcelExport, RefusesBeforeShowingAnything) {
    // Each case takes a valid exporter and breaks one precondition through arrange; message is the
    // exact refusal expected.
    struct Case {
        const char* why;
        std::function<void(TscExcelExport&, platform::ClientDataSet&)> arrange;
        QString message;
    };
    const std::vector<Case> cases = {
        {"no dataset", [](TscExcelExport& e, platform::ClientDataSet&) { e.Dataset = nullptr; },
         controls::msg::exportSinDataset()},
        {"no fields", [](TscExcelExport& e, platform::ClientDataSet&) { e.Campos.clear(); },
         controls::msg::exportSinCampos()},
        {"no records", [](TscExcelExport&, platform::ClientDataSet& d) { d.EmptyDataSet(); },
         controls::msg::exportSinRegistros()},
    };
    // Dataset and exporter are built anew for each case, because a case may empty the one or unset
    // the other.
    for (const Case& c : cases) {
        platform::ClientDataSet local;
        fillFixture(local);
        TscExcelExport e;
        e.Dataset = &local;
        e.FileName = path;
        e.Campos = {QStringLiteral("nom_empl")};
        c.arrange(e, local);
        // A try block, not EXPECT_THROW, because the message is compared as well. If nothing is
        // thrown, the failure is recorded and the loop goes on to the next case.
        try {
            e.ExportDataSet();
            ADD_FAILURE() << c.why << ": not refused";
        } catch (const platform::Exception& error) {
            // These refusals carry the bare message; the limit failures in the next test carry a
            // prefix.
            EXPECT_EQ(error.message(), c.message) << c.why;
        }
        // A refused export must not leave even an empty file behind.
        EXPECT_FALSE(QFile::exists(path)) << c.why;
    }

    platform::ClientDataSet binary;
    binary.setName(QStringLiteral("QryFoto"));
    platform::DataPacket packet;
    packet.fields = {export_test::fieldDef(QStringLiteral("foto"), platform::FieldType::Blob)};
    // The explicit length keeps the value a two-byte array, whatever the bytes are.
    packet.rows = {{QByteArray("\x01\x02", 2)}};
    binary.setData(std::move(packet));
    // The dataset here has a record and a chosen field, so only the field's binary type is left to
    // refuse.
    exporter.Dataset = &binary;
    exporter.Campos = {QStringLiteral("foto")};
    try {
        exporter.ExportDataSet();
        ADD_FAILURE() << "a binary field is refused";
    } catch (const platform::Exception& error) {
        EXPECT_EQ(error.message(), controls::msg::exportCamposBinarios());
    }
}

TEST_F(ExcelExport, TheRowLimitCountsTheHeaderAndAFailureKeepsTheOldFile) {
    writeAll(path, "old workbook");
    exporter.Campos = {QStringLiteral("nom_empl")};
    // The first number limits rows and the second columns. One header and three records need 4
    // rows, one more than the 3 allowed.
    exporter.setRestricciones({3, 16384}); // header + 2 records
    try {
        exporter.ExportDataSet();
        ADD_FAILURE() << "three records do not fit in three rows with the header";
    } catch (const platform::Exception& error) {
        EXPECT_EQ(error.message(), controls::msg::exportErrorPrefijo() + controls::msg::exportMaxRegistros());
    }
    EXPECT_EQ(readAll(path), QByteArray("old workbook"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1)
        << "no temporary file is left";
    // A failed export does not open the old workbook as if it were the new one.
    EXPECT_TRUE(opened.isEmpty());

    // Both limits are met exactly, 1 + 3 rows in 4 and one column in 1, which shows that they are
    // inclusive.
    exporter.setRestricciones({4, 1});
    exporter.ExportDataSet();
    // Being able to read it back also shows that the old text was replaced by a real workbook.
    EXPECT_EQ(readBack(path)[QStringLiteral("rows")].toArray().size(), 4)
        << "header + 3 records fit in 4 rows";

    exporter.Campos = {QStringLiteral("nom_empl"), QStringLiteral("num_dias")};
    try {
        exporter.ExportDataSet();
        ADD_FAILURE() << "two columns do not fit in one";
    } catch (const platform::Exception& error) {
        // The message names the limit in force, 1, and not the number of columns asked for.
        EXPECT_EQ(error.message(), controls::msg::exportErrorPrefijo() + controls::msg::exportMaxColumnas(1));
    }
}

TEST_F(ExcelExport, CancelInTheWaitBoxStopsBetweenRowsAndKeepsTheOldFile) {
    writeAll(path, "old workbook");
    bool scrolled = false;
    // Gives the dataset a scroll handler whose return after the cancelled run can be checked
    // below.
    ds.AfterScroll = [&](platform::DataSet&) { scrolled = true; };
    exporter.Campos = {QStringLiteral("nom_empl")};
    int boxes = 0;
    controls::TFrmEspera::setStartedHook([&](controls::TFrmEspera& box) {
        // Counts the wait boxes, so that a second one in the same export would be noticed.
        ++boxes;
        EXPECT_EQ(box.windowModality(), Qt::ApplicationModal) << "no other window takes input meanwhile";
        EXPECT_EQ(box.Label1->text(), controls::msg::esperaExcel());
        // Queued so that the click arrives once the export processes events, after the box has
        // started.
        QTimer::singleShot(0, box.BtnCancelar, &QPushButton::click);
    });
    // Cancel surfaces as EAbort, separate from the plain Exception that failures and refusals
    // raise.
    EXPECT_THROW(exporter.ExportDataSet(), platform::EAbort);
    EXPECT_EQ(boxes, 1);
    EXPECT_EQ(readAll(path), QByteArray("old workbook"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    // The controls must be enabled again even though the run ended by an exception.
    EXPECT_FALSE(ds.ControlsDisabled());
    // An assertion, since the scroll check that follows means nothing if the handler was lost.
    ASSERT_TRUE(ds.AfterScroll) << "the scroll handler is given back";
    // Cleared first, so that a scroll from before or during the export cannot satisfy the check.
    scrolled = false;
    ds.First();
    EXPECT_TRUE(scrolled);
}

TEST_F(ExcelExport, WithoutFileNameTheSaveDialogChoosesAndCancellingWritesNothing) {
    exporter.FileName.clear();
    exporter.Campos = {QStringLiteral("nom_empl")};
    dialogs.expectSaveFile(std::nullopt);
    exporter.ExportDataSet();
    // The name stays empty after a cancelled dialog, so the next export asks again, as the second
    // half of this test needs.
    EXPECT_TRUE(exporter.FileName.isEmpty());
    EXPECT_TRUE(opened.isEmpty());

    dialogs.expectSaveFile(path);
    exporter.ExportDataSet();
    EXPECT_EQ(exporter.FileName, path) << "the chosen name is kept";
    EXPECT_EQ(opened, QStringList{path});
    // Taking the last element of an empty list is not allowed, so the list is checked first.
    ASSERT_FALSE(dialogs.requests().isEmpty());
    EXPECT_EQ(dialogs.requests().last().caption, controls::msg::excelDialogoTitulo());
}

TEST_F(ExcelExport, TextModeWritesEveryCellAsItsTextInASheetNamedAfterTheDataset) {
    exporter.Mode = TscExcelExport::CellMode::Text;
    exporter.Campos = {QStringLiteral("val_inca"), QStringLiteral("fec_desd"), QStringLiteral("num_dias"),
                       QStringLiteral("cod_empl")};
    // The answer has to be scripted before the export, which shows the message while it runs.
    dialogs.expectMessage(controls::msg::exportExcelGenerado());
    exporter.ExportDataSet();
    EXPECT_TRUE(opened.isEmpty()) << "text mode reports the file instead";
    const QJsonObject book = readBack(path);
    EXPECT_EQ(book[QStringLiteral("sheets")].toArray().at(0).toString(), QStringLiteral("QryNmIncap"));
    // The value 1234567.891 is rounded to two decimals here, with points for thousands and a comma
    // for decimals; typed mode keeps the full number.
    EXPECT_EQ(cell(book, 1, 0).at(0).toString(), QStringLiteral("1.234.567,89")) << "Colombian separators";
    // The expected date is built with the same locale and not written out, because the short
    // pattern comes from Qt's locale data.
    EXPECT_EQ(
        cell(book, 1, 1).at(0).toString(),
        QLocale(QLocale::Spanish, QLocale::Colombia).toString(QDate(2026, 3, 15), QLocale::ShortFormat));
    EXPECT_EQ(cell(book, 1, 2).at(0).toString(), QStringLiteral("3"));
    // The identification number is not grouped in text mode either, although it is a Float like
    // the amount.
    EXPECT_EQ(cell(book, 1, 3).at(0).toString(), QStringLiteral("1020304050"));
    EXPECT_EQ(cell(book, 1, 3).at(1).toString(), QStringLiteral("str"));
}

TEST(ExcelHelpers, ColumnLettersAndDateCodes) {
    // The letters count in base 26 without a zero, so Z (26) is followed by AA (27). 703 is 676 +
    // 26 + 1, hence AAA, and 16384 is 24 x 676 + 6 x 26 + 4, hence XFD.
    const std::vector<std::pair<int, const char*>> letters = {
        {1, "A"}, {26, "Z"}, {27, "AA"}, {703, "AAA"}, {16384, "XFD"}};
    for (const auto& [n, expected] : letters)
        EXPECT_EQ(TscExcelExport::ColumnaExcel(n, 16384), QString::fromLatin1(expected)) << n;
    // The second argument is the column limit, and one past it throws instead of giving a letter.
    EXPECT_THROW(TscExcelExport::ColumnaExcel(257, 256), platform::Exception);

    // Qt separates months (MM) from minutes (mm) by case, while Excel writes both as mm and tells
    // minutes by the hours or seconds beside them. AP becomes AM/PM.
    const std::vector<std::pair<const char*, const char*>> formats = {
        {"dd/MM/yyyy", "dd/mm/yyyy"},
        {"d/MM/yy", "d/mm/yy"},
        {"HH:mm:ss", "hh:mm:ss"},
        {"h:mm AP", "h:mm AM/PM"},
        {"dd/MM/yyyy HH:mm", "dd/mm/yyyy hh:mm"}};
    for (const auto& [qt, excel] : formats)
        EXPECT_EQ(TscExcelExport::FormatoFechaExcel(QString::fromLatin1(qt)), QString::fromLatin1(excel))
            << qt;

    // Each character Excel forbids in a sheet name becomes one underscore, so the neighbours ? and
    // [ give two.
    EXPECT_EQ(TscExcelExport::nombreHoja(QStringLiteral("Velmor - a/b:c*d?[e]")),
              QStringLiteral("Velmor - a_b_c_d__e_"));
    // Excel allows at most 31 characters in a sheet name, so a name of 40 is cut.
    EXPECT_EQ(TscExcelExport::nombreHoja(QString(40, u'n')).size(), 31);
}

} // namespace
