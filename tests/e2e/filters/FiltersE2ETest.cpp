// End to end under Xvfb: the application server as its own process on a fresh demo database and a
// scripted clerk embedding the real incapacity window, who picks a date from the calendar in the
// query-by-example form, saves the query and reuses it from the filter button's menu, and applies the
// audit-date filter; the record counts the window shows are checked against the database itself.
#include "tests/e2e/support/DemoServerTest.h"

#include <QDate>
#include <QImage>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

using e2e::artifactsFolder;

// The base fixture provides the server, the temporary folder, the password and sql(); this class
// just picks the password and the name handed over with it.
class FiltersEndToEnd : public e2e::DemoServerTest {
protected:
    FiltersEndToEnd() : DemoServerTest(QStringLiteral("clave-e2e-filtros"), QStringLiteral("e2e-filters")) {}
};

TEST_F(FiltersEndToEnd, ADatePickedFromTheCalendarIsSavedReusedAndTheAuditDateFilterApplied) {
    // The raw text is kept for the SQL comparison, which needs the stored form, while its first
    // ten characters give the date to pick. A stored '2024-01-05 00:00:00' would give 2024-01-05,
    // typed for the clerk as 05/01/2024.
    const QString from =
        sql(QStringLiteral("select min(fec_desd) from nm_incap where cod_empr = 1")).toString();
    const QDate date = QDate::fromString(from.left(10), QStringLiteral("yyyy-MM-dd"));
    ASSERT_TRUE(date.isValid()) << from.toStdString();
    const int forDate =
        sql(QStringLiteral("select count(*) from nm_incap where cod_empr = 1 and fec_desd = '%1'").arg(from))
            .toInt();
    ASSERT_GT(forDate, 0);
    const int all = sql(QStringLiteral("select count(*) from nm_incap where cod_empr = 1")).toInt();
    // If every row had this date, a query that filtered nothing would show the same count and the
    // test would prove nothing.
    ASSERT_GT(all, forDate) << "the date picks fewer rows than the company has";
    // First every row is moved out of March 2024, then the lowest rmt_inca of company 1 is put at
    // 23:59 on the 31st. The clerk filters from 01/03 to 31/03, so the row shows up only if the
    // last day is included up to its end.
    sql(QStringLiteral("update nm_incap set act_hora = '2023-01-01 08:00:00'"));
    sql(QStringLiteral("update nm_incap set act_hora = '2024-03-31 23:59:00' where rmt_inca = "
                       "(select min(rmt_inca) from nm_incap where cod_empr = 1)"));

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    environment.remove(QStringLiteral("PTOLVEX_PLACEHOLDER_ONLY"));
    environment.insert(QStringLiteral("VELMOR_HOME"), folder_.filePath(QStringLiteral("velmor")));
    // The password travels in the environment, not on the command line, and the last check makes
    // sure it is not echoed in the output.
    environment.insert(QStringLiteral("PTOLVEX_PASSWORD"), password_);
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(xvfbRun_,
                  {QStringLiteral("-a"), QStringLiteral("-s"), QStringLiteral("-screen 0 1280x900x24"),
                   QStringLiteral(PTOLVEX_FILTERS_USER_PATH), QStringLiteral("--module"),
                   QStringLiteral(PTOLVEX_MODULE_PATH), QStringLiteral("--server"),
                   QStringLiteral("127.0.0.1:%1").arg(server_.port()), QStringLiteral("--user"),
                   QStringLiteral("admin"), QStringLiteral("--date"),
                   date.toString(QStringLiteral("dd/MM/yyyy")), QStringLiteral("--from"),
                   QStringLiteral("01/03/2024"), QStringLiteral("--to"), QStringLiteral("31/03/2024"),
                   QStringLiteral("--shots"), artifactsFolder()});
    if (!process.waitForFinished(150000)) {
        process.kill();
        process.waitForFinished();
        ADD_FAILURE() << "the scripted clerk did not finish";
    }
    const QString output = QString::fromUtf8(process.readAll());
    EXPECT_EQ(process.exitCode(), 0) << output.toStdString();
    // The clerk stops at the first step that fails, so a missing line here also points at where it
    // stopped.
    for (const char* step : {"paso consulta con fecha del calendario: bien", "paso filtro guardado: bien",
                             "paso filtro por fecha de auditoria: bien"})
        EXPECT_TRUE(output.contains(QString::fromUtf8(step))) << step << "\n" << output.toStdString();
    // One count per step, in order: the calendar query, the same query reused from the menu, and
    // the audit-date filter. For a forDate of 2 the expected text is 2, 2 and 1 on three lines.
    const QString counts = QStringLiteral("registros: %1\nregistros: %1\nregistros: 1").arg(forDate);
    QString seen;
    // Keeping just the count lines and comparing them as one text checks their order and their
    // number too, so a repeated or missing count fails.
    for (const QString& line : output.split(u'\n')) {
        if (line.startsWith(QLatin1String("registros: ")))
            seen += (seen.isEmpty() ? QString() : QStringLiteral("\n")) + line.trimmed();
    }
    EXPECT_EQ(seen, counts) << output.toStdString();
    EXPECT_FALSE(output.contains(password_));
}

} // namespace
