// The incapacity listings and the master report set-up on a plain incapacity dataset and a stand-in
// server for the company header: titles, employee groups, values, per-employee totals, audit
// columns, modes, the default company, errors, and the listings' creation and freeing by the load.
#include "windows/report/ConfigurarReporte.h"

#include "core/ModuleApplication.h"
#include "core/ModuleForms.h"
#include "platform/data/Exceptions.h"
#include "platform/report/ScriptedPrintSeam.h"
#include "platform/ui/ScriptedDialogs.h"
#include "tests/platform/report/IncapacityRows.h"
#include "tests/platform/report/PdfText.h"
#include "tests/windows/report/FakeCompanyServer.h"
#include "windows/report/ReportMessages.h"
#include "windows/report/TRptNmIncap.h"
#include "windows/report/TRptPtolve2.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using platform::ScriptedPrintSeam;

namespace {

// Runs the incapacity listings through ConfigurarReporte and checks what reached the print seam,
// the company server and the PDF files. The fixture holds the data set, the fake server, the seam
// and one listing; run() sets the title and description and then calls ConfigurarReporte, after
// which a test reads the text back from the PDF in a temporary folder. Tests change the tag, the
// rows or the server before calling run(), since that call does all the work at once. The last two
// tests need no fixture: they check the label texts and the life of the forms.
class IncapacityListingTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here makes GoogleTest skip the test body, so no test writes its PDFs
        // without a folder.
        ASSERT_TRUE(folder.isValid());
        // With tag 1 the company is already known, so the header query is sent without asking for
        // the default company first.
        ModuleApplication::instance().setTag(1);
        rows.setData(reporttest::incapacityPacket(reporttest::smallIncapacities()));
        seam.previewPdfPath = folder.filePath(QStringLiteral("preview.pdf"));
        seam.printPdfPath = folder.filePath(QStringLiteral("printed.pdf"));
        // Pins the printed date and time; the first test expects exactly 01/07/2024 and 09:15:00.
        listing.QCKReporte.setFixedPrintTime(QDateTime(QDate(2024, 7, 1), QTime(9, 15, 0)));
    }

    // The tag lives in a singleton that outlasts the fixture, so it is put back to 0 for whatever
    // test runs next.
    void TearDown() override { ModuleApplication::instance().setTag(0); }

    // What the window's print does: title, description, then the set-up with the given mode.
    void run(const QString& modo, bool auditor = true, TRptReporteMaestro* report = nullptr) {
        // Without a report of its own a test gets the fixture's listing.
        TRptReporteMaestro& target = report ? *report : listing;
        target.QCKReporte.setTitle(reportmsg::tituloNomina());
        target.QRLblDescripcion->text = reportmsg::descripcionIncapacidades();
        ConfigurarReporte(&server, target, &rows, QStringLiteral("PEPE"), QStringLiteral("VPtolvex"), auditor,
                          modo);
    }

    // The preview's text with runs of spaces and line breaks made single spaces.
    QString previewText() const { return reporttest::pdfText(seam.previewPdfPath).simplified(); }
    //! The lines of the preview holding part.
    QStringList previewLines(const QString& part) const {
        // Works on the raw text, because simplified() turns line breaks into spaces and would
        // leave one single line.
        return reporttest::linesWith(reporttest::pdfText(seam.previewPdfPath), part);
    }

    QTemporaryDir folder;
    platform::ClientDataSet rows;
    FakeCompanyServer server;
    ScriptedPrintSeam seam;
    // Declared after rows and so destroyed before it: after a run its QCKReporte still points to
    // that data set.
    TRptPtolve2 listing{nullptr};
};

TEST_F(IncapacityListingTest, PrintsTitlesGroupsValuesAndEmployeeTotals) {
    run(QStringLiteral("P"));
    // The whole list is compared, so a preview that also asked for a printer would fail here.
    ASSERT_EQ(seam.calls(), QStringList{QStringLiteral("preview")});
    EXPECT_EQ(seam.lastLayout().orientation(), QPageLayout::Landscape);
    const QString text = previewText();
    ASSERT_FALSE(text.isEmpty());
    // These parts may stand anywhere in the text; the order is checked further down, for the
    // groups alone.
    for (const char* part : {"COMPAÑÍA DEMOSTRACIÓN S.A.",
                             "NIT: 900.123.456-7",
                             "NOMINA - REPORTES",
                             "Reporte de Incapacidades x Empleado",
                             "Página: 1",
                             "Fecha: 01/07/2024",
                             "Hora: 09:15:00",
                             "IDENTIFICACION",
                             "NOMBRES Y APELLIDOS",
                             "DESDE",
                             "HASTA",
                             "INICIO",
                             "LIQUIDACION",
                             "RADICACION",
                             "DIAGNOSTICO",
                             "SUST.",
                             "Usuario",
                             "Op.",
                             "Velmor: VPtolvex",
                             "Usuario: PEPE",
                             "Formato Fecha: dd/mm/yyyy",
                             "Brannoc",
                             "Número de Registros de Detalle: 3"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(part))) << part;
    EXPECT_FALSE(text.contains(QStringLiteral("RECLASIF."))) << "the disabled headings are not printed";
    // employee groups in order, each with its rows, its type and substitution labels and its own total
    const QStringList order = {QStringLiteral("1001 ANA PEREZ"),  QStringLiteral("01/03/2024"),
                               QStringLiteral("MATERNIDAD"),      QStringLiteral("05/06/2024"),
                               QStringLiteral("ACCIDENTE"),       QStringLiteral("Total Empleado: 7,5"),
                               QStringLiteral("2002 LUIS GÓMEZ"), QStringLiteral("10/04/2024"),
                               QStringLiteral("GENERAL"),         QStringLiteral("Total Empleado: 2")};
    // Starting at -1 makes the first search begin at 0. Each later search begins one past the
    // previous hit, so a part that occurs only earlier in the text counts as missing: indexOf then
    // gives -1, which is not greater than at. This proves that 7,5 is printed after Ana's rows and
    // before Luis's heading.
    qsizetype at = -1;
    for (const QString& part : order) {
        const qsizetype next = text.indexOf(part, at + 1);
        ASSERT_GT(next, at) << part.toStdString() << "\n" << text.toStdString();
        at = next;
    }
    // Amounts are expected with a point between thousands and a comma before the decimals.
    EXPECT_TRUE(text.contains(QStringLiteral("1.500.000,00")));
    EXPECT_TRUE(text.contains(QStringLiteral("185.185,18")));
    EXPECT_TRUE(text.contains(QStringLiteral("980.000,50")));
    const QStringList first = previewLines(QStringLiteral("01/03/2024"));
    // Exactly one line may hold the date, which also makes the first() calls below valid.
    ASSERT_EQ(first.size(), 1);
    EXPECT_TRUE(first.first().contains(QStringLiteral("INC-001")));
    // endsWith fixes the order of the last columns: substitution flag, user, date and time of the
    // change, operation.
    EXPECT_TRUE(first.first().endsWith(QStringLiteral("Si ADMIN 02/05/2024 10:30 A")))
        << first.first().toStdString();
    const QStringList second = previewLines(QStringLiteral("10/04/2024"));
    ASSERT_EQ(second.size(), 1);
    // The blanks on both sides keep a longer word that starts with No from satisfying the check.
    EXPECT_TRUE(second.first().contains(QStringLiteral(" No "))) << "SUS_PATR Null prints No";
    EXPECT_EQ(listing.QCKReporte.dataSet(), &rows);
}

TEST_F(IncapacityListingTest, LeavesAPictureOfTheFirstPage) {
    run(QStringLiteral("P"));
    const QString base = reporttest::artifactsDir(QStringLiteral(PTOLVEX_TEST_BUILD_DIR)) +
                         QStringLiteral("/incapacity_listing_page1");
    ASSERT_TRUE(reporttest::firstPageToPng(seam.previewPdfPath, base));
    // QFile::copy refuses to overwrite, so a PDF left by an earlier run has to go first or the
    // copy fails.
    QFile::remove(base + QStringLiteral(".pdf"));
    ASSERT_TRUE(QFile::copy(seam.previewPdfPath, base + QStringLiteral(".pdf")));
}

TEST_F(IncapacityListingTest, RunsTheCursorOverNothingAndKeepsItWhereItWas) {
    // Record 3 tells a restored cursor from one that was rewound and left at record 1.
    rows.setRecNo(3);
    QStringList scrolls;
    // Hooked up after setRecNo, so that the test's own move is not counted; any event the report
    // lets through would land in the list.
    rows.AfterScroll = [&scrolls](platform::DataSet&) { scrolls << QStringLiteral("AfterScroll"); };
    run(QStringLiteral("P"));
    EXPECT_EQ(rows.RecNo(), 3);
    EXPECT_EQ(scrolls, QStringList());
}

// One mode letter with the seam calls it must cause, in order, and whether a file must exist at
// printPdfPath.
struct ModeCase {
    const char* modo;
    QStringList calls;
    bool printed;
};

// Each parameter gets a new fixture with its own temporary folder, so the file printed for R
// cannot make the B case pass.
class ConfigurarReporteModeTest : public IncapacityListingTest,
                                  public ::testing::WithParamInterface<ModeCase> {};

TEST_P(ConfigurarReporteModeTest, PreviewsPrintsOrDoesNothingByMode) {
    run(QString::fromLatin1(GetParam().modo));
    EXPECT_EQ(seam.calls(), GetParam().calls);
    EXPECT_EQ(QFileInfo::exists(seam.printPdfPath), GetParam().printed);
    // The file is read only where one is expected; for P and X its absence was checked just above.
    if (GetParam().printed) {
        EXPECT_TRUE(reporttest::pdfText(seam.printPdfPath)
                        .simplified()
                        .contains(QStringLiteral("Total Empleado: 7,5")));
    }
}

// P goes to the preview without looking for a printer. R and B behave alike: they ask whether
// there is a printer, let the user choose one and print. X stands for an unknown letter and must
// reach the seam with no call at all.
INSTANTIATE_TEST_SUITE_P(
    Modes, ConfigurarReporteModeTest,
    ::testing::Values(ModeCase{"P", {QStringLiteral("preview")}, false},
                      ModeCase{"R", {QStringLiteral("hasPrinter"), QStringLiteral("choosePrinter")}, true},
                      ModeCase{"B", {QStringLiteral("hasPrinter"), QStringLiteral("choosePrinter")}, true},
                      ModeCase{"X", {}, false}));

TEST_F(IncapacityListingTest, WithoutAPrinterThePrintGoesToAPdfFile) {
    seam.printerPresent = false;
    // A failure found by the scripted dialogs is turned into a test failure through this callback.
    platform::ScriptedDialogs dialogs([](const QString& failure) { ADD_FAILURE() << failure.toStdString(); });
    const QString chosen = folder.filePath(QStringLiteral("elegido.pdf"));
    // The save dialog is answered with a path of its own, so the PDF is looked for there and not
    // at the seam's printPdfPath.
    dialogs.expectMessageContaining(QStringLiteral("No hay impresoras")).expectSaveFile(chosen);
    run(QStringLiteral("R"));
    dialogs.verify();
    EXPECT_TRUE(reporttest::pdfText(chosen).simplified().contains(
        QStringLiteral("Reporte de Incapacidades x Empleado")));
}

TEST_F(IncapacityListingTest, ReadsTheCompanyFromTheTagOrTheDefaultCompany) {
    // Compared character by character with the recorded call, double blanks included, so a change
    // to the statement's spacing in the report has to be made here too. %1 takes the company
    // number.
    const QString header =
        QStringLiteral("DtsPTemporal| SELECT NOM_EMPR, NIT_EMPR, BMP_REPO  FROM GN_EMPRE  WHERE "
                       "COD_EMPR = :CODEMPR |CODEMPR=%1");
    const QString defaults =
        QStringLiteral("DtsPTemporal| SELECT COD_EMPR FROM GN_EMPRE WHERE EMP_DEFA = 'S' ");

    // Mode X shows nothing, yet the header is still queried: the company set-up does not depend on
    // the mode. With tag 1 this is the only call.
    run(QStringLiteral("X"));
    EXPECT_EQ(server.calls, QStringList{header.arg(1)});

    server.calls.clear();
    // Tag 0 means no company is set, so the default company is asked for first; the server answers
    // 1 and the header query follows with that number.
    ModuleApplication::instance().setTag(0);
    run(QStringLiteral("P"));
    EXPECT_EQ(server.calls, (QStringList{defaults, header.arg(1)}));
    EXPECT_TRUE(previewText().contains(QStringLiteral("COMPAÑÍA DEMOSTRACIÓN S.A.")));
    // The query used for the header must be closed again when the set-up is over.
    EXPECT_FALSE(listing.QryTemp.Active());

    server.calls.clear();
    // With no default row the company number falls to 0. The header query is still sent with it,
    // finds nothing, and the listing prints all the same.
    server.defaultCompany = QVariant();
    run(QStringLiteral("P"));
    EXPECT_EQ(server.calls, (QStringList{defaults, header.arg(0)}));
    const QString text = previewText();
    EXPECT_FALSE(text.contains(QStringLiteral("COMPAÑÍA")));
    EXPECT_TRUE(text.contains(QStringLiteral("Total Empleado: 7,5")))
        << "the listing prints without a header";
}

TEST_F(IncapacityListingTest, ANonAuditorGetsNoAuditColumns) {
    // The flag removes the user, the date and time and the operation of each row together with
    // their headings, while the totals stay.
    run(QStringLiteral("P"), false);
    const QString text = previewText();
    EXPECT_FALSE(text.contains(QStringLiteral("ADMIN")));
    EXPECT_FALSE(text.contains(QStringLiteral("Op.")));
    EXPECT_FALSE(text.contains(QStringLiteral("10:30")));
    EXPECT_TRUE(listing.QRLblACT_USUA->text.isEmpty());
    EXPECT_TRUE(text.contains(QStringLiteral("Total Empleado: 7,5")));
}

TEST_F(IncapacityListingTest, AnEmptyRecordSetShowsNothing) {
    // The rows from SetUp are replaced by a packet without records. Neither mode may reach the
    // seam, so in R the user is not even asked for a printer.
    rows.setData(reporttest::incapacityPacket({}));
    run(QStringLiteral("P"));
    run(QStringLiteral("R"));
    EXPECT_EQ(seam.calls(), QStringList());
}

TEST_F(IncapacityListingTest, AHeaderQueryErrorLeavesAsAnExceptionAndShowsNothing) {
    // The server throws an EDatabaseError, which is caught here by its base type. The empty call
    // list shows that the header is read before anything is previewed.
    server.fail = true;
    EXPECT_THROW(run(QStringLiteral("P")), platform::Exception);
    EXPECT_EQ(seam.calls(), QStringList());
}

TEST_F(IncapacityListingTest, TheOlderListingPrintsItsOwnColumnsWithoutTotals) {
    // A local report on the fixture's rows; it goes out of scope before the data set does.
    TRptNmIncap older(nullptr);
    run(QStringLiteral("P"), true, &older);
    const QString text = previewText();
    for (const char* part : {"RESOLUCION", "No RADICACION", "AFECTA", "DIAGNOSTICO", "1001 ANA PEREZ",
                             "MATERNIDAD", "2002 LUIS GÓMEZ", "GENERAL", "Número de Registros de Detalle: 3"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(part))) << part;
    // Total Empleado and SUST. belong to the newer listing; finding them here would mean the two
    // layouts got mixed.
    EXPECT_FALSE(text.contains(QStringLiteral("Total Empleado")));
    EXPECT_FALSE(text.contains(QStringLiteral("SUST.")));
}

TEST(ListingTexts, NamesTheIncapacityTypesAndTheSubstitutionFlag) {
    // The last three pairs are the edge cases: an unknown code, an empty one and a lower-case one
    // all give an empty name, so the match is exact and case-sensitive.
    const std::vector<std::pair<const char*, const char*>> types = {{"LMA", "MATERNIDAD"},
                                                                    {"ATR", "ACCIDENTE"},
                                                                    {"EPR", "PROFESIONAL"},
                                                                    {"IGE", "GENERAL"},
                                                                    {"IGH", "HOSPITALARIA"},
                                                                    {"XXX", ""},
                                                                    {"", ""},
                                                                    {"lma", ""}};
    for (const auto& [code, name] : types)
        EXPECT_EQ(reportmsg::tipoIncapacidad(QString::fromLatin1(code)), QString::fromLatin1(name)) << code;
    EXPECT_EQ(reportmsg::sustitucionPatronal(QStringLiteral("S")), QStringLiteral("Si"));
    EXPECT_EQ(reportmsg::sustitucionPatronal(QStringLiteral("N")), QStringLiteral("No"));
    // A null flag counts as No, which is what the listing prints for a row whose SUS_PATR is Null.
    EXPECT_EQ(reportmsg::sustitucionPatronal(QString()), QStringLiteral("No"));
}

TEST(ListingForms, TheLoadCreatesBothListingsAndTheUnloadFreesThem) {
    ModuleForms::CrearFormas();
    // qobject_cast gives null both for a missing form and for one of another class, so one check
    // covers creation and type.
    EXPECT_NE(qobject_cast<TRptNmIncap*>(ModuleForms::RptNmIncap.data()), nullptr);
    EXPECT_NE(qobject_cast<TRptPtolve2*>(ModuleForms::RptPtolve2.data()), nullptr);
    QStringList freed;
    // The name is copied into the lambda now, because destroyed is emitted when the form is
    // already being torn down.
    for (QObject* listing : {ModuleForms::RptNmIncap.data(), ModuleForms::RptPtolve2.data()})
        QObject::connect(listing, &QObject::destroyed,
                         [&freed, name = listing->objectName()]() { freed << name; });
    ModuleForms::unload();
    // The order counts as well: RptPtolve2 has to be freed before RptNmIncap.
    EXPECT_EQ(freed, (QStringList{QStringLiteral("RptPtolve2"), QStringLiteral("RptNmIncap")}));
    // The handles must read as null after the unload, so later code can test them instead of
    // following a dead pointer.
    EXPECT_TRUE(ModuleForms::RptNmIncap.isNull());
    EXPECT_TRUE(ModuleForms::RptPtolve2.isNull());
}

} // namespace
