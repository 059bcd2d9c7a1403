// The incapacity listing of the demo company, end to end: the application server in-process over
// SQLite with the demo data, a logged-in connection, the company header read by ConfigurarReporte
// and the incapacities of company 1 with the employees' names, previewed to PDF and read back.
#include "windows/report/ConfigurarReporte.h"

#include "core/ModuleApplication.h"
#include "platform/report/ScriptedPrintSeam.h"
#include "tests/platform/report/PdfText.h"
#include "tests/windows/DemoServer.h"
#include "windows/report/ReportMessages.h"
#include "windows/report/TRptPtolve2.h"

#include <QMap>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Prints the incapacity listing from real server data to a PDF and checks the text read back from
// it. SetUp connects and logs in before it opens the dataset, which fetches through that
// connection, and gives the print seam its output path before a preview can run. preview fills in
// the headings and hands everything to ConfigurarReporte. The application's tag, shared by the
// whole process, selects the company, so each test sets it and TearDown puts it back to zero.
class DemoCompanyListingTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A server that is not available skips the test, while one that is available but not ready
        // fails it.
        if (!server.available())
            GTEST_SKIP() << server.error().toStdString();
        ASSERT_TRUE(server.ready()) << server.error().toStdString();
        ASSERT_TRUE(folder.isValid());
        // The order is fixed: connect, log in, then open the dataset on the logged-in connection.
        server.connect(connection);
        QVariantList out;
        QString error;
        ASSERT_EQ(DemoServer::logIn(connection, QStringLiteral("admin"), out, error), 0)
            << error.toStdString();
        incapacities.setName(QStringLiteral("QryNmIncap"));
        incapacities.setProvider(&connection);
        incapacities.setProviderName(QStringLiteral("DtsPTemporal"));
        // the stored columns and the two names the data module calculates for the group header
        incapacities.setCommandText(QStringLiteral(
            "select i.*, e.nom_empl as DtfNomEmpl, e.ape_empl as DtfApeEmpl from nm_incap i "
            "join bi_emple e on e.cod_empr = i.cod_empr and e.cod_empl = i.cod_empl where i.cod_empr = 1"));
        incapacities.Open();
        // An empty dataset would make the group checks pass without comparing anything.
        ASSERT_GT(incapacities.RecordCount(), 0);
        seam.previewPdfPath = folder.filePath(QStringLiteral("demo.pdf"));
    }

    void TearDown() override { ModuleApplication::instance().setTag(0); }

    // The title and description are set before ConfigurarReporte, which produces the preview; the
    // PDF is then at seam.previewPdfPath.
    void preview() {
        listing.QCKReporte.setTitle(reportmsg::tituloNomina());
        listing.QRLblDescripcion->text = reportmsg::descripcionIncapacidades();
        ConfigurarReporte(&connection, listing, &incapacities, QStringLiteral("admin"),
                          QStringLiteral("VPtolvex"), true, QStringLiteral("P"));
    }

    // Members are destroyed in reverse order, so the listing and the dataset go before the
    // connection they use, and the connection before the server.
    DemoServer server;
    QDCOMConnection connection;
    QClientDataSet incapacities;
    QTemporaryDir folder;
    platform::ScriptedPrintSeam seam;
    TRptPtolve2 listing{nullptr};
};

TEST_F(DemoCompanyListingTest, ListsTheDemoCompanysIncapacitiesByEmployee) {
    // the expected groups, summed here from the rows themselves
    QMap<qint64, double> days;
    QMap<qint64, QString> names;
    for (int row = 0; row < incapacities.rowCount(); ++row) {
        const qint64 employee =
            incapacities.valueAtRow(row, incapacities.FieldByName("cod_empl")).toLongLong();
        // A new key starts at zero, so rows of 5 and 3 days for one employee add up to 8.
        days[employee] += incapacities.valueAtRow(row, incapacities.FieldByName("num_dias")).toDouble();
        names[employee] = incapacities.displayTextAtRow(row, incapacities.FieldByName("DtfNomEmpl")) +
                          QLatin1Char(' ') +
                          incapacities.displayTextAtRow(row, incapacities.FieldByName("DtfApeEmpl"));
    }
    ModuleApplication::instance().setTag(1);
    preview();
    // simplified() turns line breaks and runs of spaces into single spaces, so the phrases below
    // match however the PDF splits them.
    const QString text = reporttest::pdfText(seam.previewPdfPath).simplified();
    ASSERT_FALSE(text.isEmpty());
    EXPECT_TRUE(text.contains(QStringLiteral("Empresa de Demostración S.A.")));
    EXPECT_TRUE(text.contains(QStringLiteral("NIT: 900123456-1")));
    EXPECT_TRUE(text.contains(QStringLiteral("NOMINA - REPORTES")));
    EXPECT_TRUE(
        text.contains(QStringLiteral("Número de Registros de Detalle: %1").arg(incapacities.RecordCount())));
    // Starts at -1 so that the first search begins at position 0 and a failed search, also -1,
    // never counts as greater.
    qsizetype at = -1;
    // QMap iterates by ascending key, so the listing must print its groups in ascending employee
    // code.
    for (auto it = days.cbegin(); it != days.cend(); ++it) {
        const QString header = QStringLiteral("%1 %2").arg(it.key()).arg(names.value(it.key()));
        const QString total = QStringLiteral("Total Empleado: %1").arg(it.value());
        const qsizetype headerAt = text.indexOf(header, at + 1);
        ASSERT_GT(headerAt, at) << header.toStdString() << "\n" << text.toStdString();
        // Searching from the header onwards ties the total to its own group; an equal total of an
        // earlier employee cannot match.
        const qsizetype totalAt = text.indexOf(total, headerAt);
        ASSERT_GT(totalAt, headerAt) << total.toStdString();
        // The next header must come after this total, which proves that groups do not overlap.
        at = totalAt;
    }
}

TEST_F(DemoCompanyListingTest, WithoutACompanyTheDefaultCompanyHeadsTheListing) {
    // Tag 0 means no company is selected; the rows stay those of company 1, and only the source of
    // the heading changes.
    ModuleApplication::instance().setTag(0);
    preview();
    EXPECT_TRUE(
        reporttest::pdfText(seam.previewPdfPath).contains(QStringLiteral("Empresa de Demostración S.A.")));
}

} // namespace
