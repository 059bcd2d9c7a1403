// End to end under Xvfb: the application server as its own process on a fresh demo database and a
// scripted clerk embedding the real incapacity window, who narrows it to a selection with the
// audit-date filter and updates that selection in one statement from "Actualizacion en Grupo" / "Log
// General"; the database must show exactly the selected rows changed, the value with its comma and
// letter case intact, and the group's audit row.
#include "tests/e2e/support/DemoServerTest.h"

#include <QDate>
#include <QImage>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

using e2e::artifactsFolder;

// The base fixture provides the server, the temporary folder, the password and sql(); this class
// just picks the password and the name handed over with it.
class GroupEndToEnd : public e2e::DemoServerTest {
protected:
    GroupEndToEnd() : DemoServerTest(QStringLiteral("clave-e2e-grupo"), QStringLiteral("e2e-group")) {}
};

TEST_F(GroupEndToEnd, TheGroupUpdateChangesExactlyTheFilteredSelectionAndLeavesItsAuditRow) {
    // Gives every row, of any company, the same known remark and an audit date outside the filter,
    // so that any row touched later can be told apart.
    sql(QStringLiteral("update nm_incap set act_hora = '2023-01-01 08:00:00', obs_erva = 'sin cambio'"));
    // Moves the two lowest rmt_inca of company 1 into March 2024; they become the selection the
    // clerk's 01/03 to 31/03 filter must find.
    sql(QStringLiteral(
        "update nm_incap set act_hora = '2024-03-15 10:00:00' where cod_empr = 1 and rmt_inca in "
        "(select rmt_inca from nm_incap where cod_empr = 1 order by rmt_inca limit 2)"));
    // The dates are stored as year-first text, so comparing them as strings follows time order:
    // '2024-03-15 10:00:00' sorts after '2024-03-01' and the 2023 rows sort before it.
    const int selected =
        sql(QStringLiteral("select count(*) from nm_incap where cod_empr = 1 and act_hora >= '2024-03-01'"))
            .toInt();
    const int all = sql(QStringLiteral("select count(*) from nm_incap")).toInt();
    ASSERT_EQ(selected, 2);
    // Without rows outside the selection, an update that ignored the filter would go unnoticed.
    ASSERT_GT(all, selected);
    // The comma, the space and the mixed case would show any splitting or case folding on the way
    // to the database. QProcess passes each list element as one argument, so the text needs no
    // quoting here.
    const QString value = QStringLiteral("Revisado, Ana.Mixto");

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    environment.remove(QStringLiteral("PTOLVEX_PLACEHOLDER_ONLY"));
    environment.insert(QStringLiteral("VELMOR_HOME"), folder_.filePath(QStringLiteral("velmor")));
    environment.insert(QStringLiteral("PTOLVEX_PASSWORD"), password_);
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(xvfbRun_, {QStringLiteral("-a"),
                             QStringLiteral("-s"),
                             QStringLiteral("-screen 0 1280x900x24"),
                             QStringLiteral(PTOLVEX_GROUP_USER_PATH),
                             QStringLiteral("--module"),
                             QStringLiteral(PTOLVEX_MODULE_PATH),
                             QStringLiteral("--server"),
                             QStringLiteral("127.0.0.1:%1").arg(server_.port()),
                             QStringLiteral("--user"),
                             QStringLiteral("admin"),
                             QStringLiteral("--from"),
                             QStringLiteral("01/03/2024"),
                             QStringLiteral("--to"),
                             QStringLiteral("31/03/2024"),
                             QStringLiteral("--field"),
                             QStringLiteral("obs_erva"),
                             QStringLiteral("--value"),
                             value,
                             QStringLiteral("--shots"),
                             artifactsFolder()});
    if (!process.waitForFinished(150000)) {
        // A stuck clerk is ended and waited for, and the failure is recorded without leaving the
        // test, so the output read next still appears in the messages.
        process.kill();
        process.waitForFinished();
        ADD_FAILURE() << "the scripted clerk did not finish";
    }
    const QString output = QString::fromUtf8(process.readAll());
    EXPECT_EQ(process.exitCode(), 0) << output.toStdString();
    for (const char* step :
         {"paso seleccion por fecha de auditoria: bien", "paso actualizacion en grupo: bien"})
        EXPECT_TRUE(output.contains(QString::fromUtf8(step))) << step << "\n" << output.toStdString();
    // The window must show the narrowed selection before the update, which is what the group
    // statement is meant to act on.
    EXPECT_TRUE(output.contains(QStringLiteral("registros: %1").arg(selected))) << output.toStdString();
    // This check and the next one account for every row: if the table held 6 rows, 2 must carry
    // the new value exactly and the other 4 must still say 'sin cambio'.
    EXPECT_EQ(
        sql(QStringLiteral("select count(*) from nm_incap where obs_erva = 'Revisado, Ana.Mixto'")).toInt(),
        selected);
    EXPECT_EQ(sql(QStringLiteral("select count(*) from nm_incap where obs_erva = 'sin cambio'")).toInt(),
              all - selected);
    // The changed rows must also carry the clerk's user and the state 'A', so the update has to
    // stamp its audit columns along with the value.
    EXPECT_EQ(sql(QStringLiteral("select count(*) from nm_incap where obs_erva = 'Revisado, Ana.Mixto' and "
                                 "act_usua = 'admin' and act_esta = 'A'"))
                  .toInt(),
              selected);
    // The group leaves a single 'E' row for the whole statement, not one for each incapacity
    // changed; the database is fresh, so no earlier run adds to the count.
    EXPECT_EQ(
        sql(QStringLiteral("select count(*) from gn_logbo where ope_logb = 'E' and tab_logb = 'NM_INCAP' "
                           "and usu_logb = 'admin'"))
            .toInt(),
        1);
    EXPECT_FALSE(output.contains(password_));
}

} // namespace
