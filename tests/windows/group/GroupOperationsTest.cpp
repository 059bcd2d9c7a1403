// The four group operations of the master form on a filtered selection, through the real window and
// server on both engines: exactly the rows the grid shows change, literals keep their letter case
// (an "I." inside one stays), decimals are read the Colombian way, a value holding a comma stays one
// value, the one-statement forms leave their audit row, and a user without the right is refused by
// the server itself.

#include "tests/windows/MasterFormTestWindow.h"

#include "controls/groupupdate/TFrmGnUpdate.h"
#include "core/QDCOMConnection.h"
#include "platform/data/Field.h"

#include <QTableWidget>

#include <set>

namespace {

// The selection: the company's rows whose observation starts with "ANA." or is exactly "Caso I.Mixto".
const QString kFiltered = QStringLiteral("select * from nm_incap I where I.COD_EMPR = 1 and (I.OBS_ERVA LIKE "
                                         "'ANA.%' or I.OBS_ERVA = 'Caso I.Mixto') "
                                         "order by I.RMT_INCA");

// Each test runs once per engine, with its own temporary home, server, scripted dialogs and, after
// openFiltered(), a window. The dialog script turns an unexpected outcome into a test failure, so
// a test must announce the questions before it triggers them.
class GroupOperationsTest : public ::testing::TestWithParam<testsupport::Backend> {
protected:
    GroupOperationsTest() : server_(GetParam()) {}

    void SetUp() override {
        // An engine that is not available on this machine skips the test instead of failing it.
        // TearDown still runs after a skip, so it has to cope with a window that was never opened.
        if (!server_.available())
            GTEST_SKIP() << server_.error().toStdString();
        ASSERT_TRUE(home_.isValid());
        qputenv("VELMOR_HOME", home_.path().toUtf8());
        ASSERT_TRUE(server_.ready()) << server_.error().toStdString();
        // Form globals, module application and session data outlive a test in the process, so they
        // are cleared before the window of this one is built.
        resetMasterFormGlobals();
        ModuleApplication::instance().reset();
        TDatosSesion::instance().clear();
        // four kinds of rows: two the filter takes, two it leaves (other letter case on purpose)
        const appserver::SqlOutcome marked =
            server_.exec(QStringLiteral("UPDATE nm_incap SET num_dias = 1, obs_erva = CASE rmt_inca % 4 WHEN "
                                        "0 THEN 'ANA.uno' WHEN 1 THEN 'Caso I.Mixto' "
                                        "WHEN 2 THEN 'BETO.dos' ELSE 'CASO I.MIXTO' END"));
        // The remainder of the key picks the text: key 4 gets 'ANA.uno', key 5 'Caso I.Mixto', key
        // 6 'BETO.dos' and key 7 'CASO I.MIXTO'. The last differs from the filter's literal in
        // letter case alone, so a lost case would change the selection. The same statement sets
        // num_dias to 1, the baseline the later checks compare with.
        ASSERT_TRUE(marked.ok) << marked.error.toStdString();
    }

    void TearDown() override {
        // The run hook is static and would otherwise answer the dialogs of the next test. The
        // window goes before verify(), so the script is checked once nothing can ask any more.
        controls::TFrmGnUpdate::setRunHook({});
        window_.reset();
        dialogs_.verify();
        resetMasterFormGlobals();
        qunsetenv("VELMOR_HOME");
    }

    // The session values must be stored before the window is built and set up. The returned
    // reference belongs to window_ and dies with the next window_.reset().
    TestMasterWindow& openFiltered(const QString& user = QStringLiteral("admin")) {
        TDatosSesion::instance().storeLoginValues(
            QStringLiteral("DCOM"), QString(), server_.computerName(), user, DemoServer::password(),
            QStringLiteral("1DSSSSSSSSS0"), QString(), QStringLiteral("1.0;2026-12-27"));
        window_ = std::make_unique<TestMasterWindow>();
        window_->runSetUp();
        // The set-up opens the form's own query; closing it, replacing the text and opening again
        // makes the grid show exactly the rows of kFiltered.
        window_->master.Close();
        window_->master.setSQLText(kFiltered);
        window_->master.Open();
        return *window_;
    }

    // The keys of the rows the grid shows.
    std::set<int> shown(QClientDataSet& q) {
        std::set<int> keys;
        q.First();
        for (; !q.Eof(); q.Next())
            keys.insert(q.FieldByName(QStringLiteral("rmt_inca")).AsInteger());
        // The cursor goes back to the first record, so the group operation starts from the same
        // place as after opening.
        q.First();
        return keys;
    }
    // Asks the server directly, past the window, so it sees what is stored and not what the grid
    // holds. The condition is joined with "and"; one with a top-level "or" needs its own
    // parentheses to stay within company 1.
    std::set<int> keysWhere(const QString& condition) {
        std::set<int> keys;
        const appserver::SqlOutcome r =
            server_.exec(QStringLiteral("select rmt_inca from nm_incap where cod_empr = 1 and ") + condition);
        EXPECT_TRUE(r.ok) << r.error.toStdString();
        for (const QVariantList& row : r.rows)
            keys.insert(row.value(0).toInt());
        return keys;
    }
    int scalar(const QString& sql) { return server_.exec(sql).scalar().toInt(); }

    // The dialog answers: these values typed into the VALOR cells of these fields, then "Si".
    void typeInDialog(const QMap<QString, QString>& values) {
        // The hook takes its own copy of the values because it runs later, when the dialog opens.
        // Column 1 holds the field name and is lowered before the lookup, so the map's keys must
        // be in lower case. Rows not named keep their value.
        controls::TFrmGnUpdate::setRunHook([values](controls::TFrmGnUpdate& d) {
            for (int r = 0; r < d.StrngGrdUpdate->rowCount(); ++r) {
                const QString name = d.StrngGrdUpdate->item(r, 1)->text().toLower();
                if (values.contains(name))
                    d.StrngGrdUpdate->item(r, 3)->setText(values.value(name));
            }
            d.SpeedButton1Click();
            return d.result();
        });
    }

    // Members are destroyed from last to first: the window goes before the dialogs, the server and
    // the home directory.
    QTemporaryDir home_;
    DemoServer server_;
    platform::ScriptedDialogs dialogs_{
        [](const QString& failure) { ADD_FAILURE() << failure.toStdString(); }};
    std::unique_ptr<TestMasterWindow> window_;
};

TEST_P(GroupOperationsTest, UpdatesChangeExactlyTheRowsTheGridShows) {
    // Both forms get the same data and must give the same stored result; they differ in the audit
    // rows they leave and in whether the master stays open.
    for (const bool oneStatement : {true, false}) {
        SCOPED_TRACE(oneStatement ? "Log General" : "Log Registro");
        ASSERT_TRUE(server_.exec("UPDATE nm_incap SET num_dias = 1").ok);
        TestMasterWindow& w = openFiltered();
        const std::set<int> selection = shown(w.master);
        ASSERT_FALSE(selection.empty());
        // The selection must be smaller than the company, or an update that ignored the filter
        // would pass too.
        ASSERT_LT(selection.size(), size_t(scalar("select count(*) from nm_incap where cod_empr = 1")));
        const int logs = scalar("select count(*) from gn_logbo");
        // "2,5" must be stored as 2.5, while the comma in the other value is part of the text.
        // That text loses its outer blanks and stays one value.
        typeInDialog({{"num_dias", "2,5"}, {"num_reso", " Res. 12, de 2026 "}});
        dialogs_.expectMessage(QStringLiteral("Realmente Desea Actualizar Toda La Selección?"),
                               platform::mrOk);
        if (oneStatement)
            w.LogGeneral2Click();
        else
            w.LogRegistro2Click();
        EXPECT_EQ(keysWhere("num_reso = 'Res. 12, de 2026' and num_dias = 2.5"), selection);
        // The rows outside the selection must still hold 1: with 10 rows and 4 selected, 6 remain.
        EXPECT_EQ(keysWhere("num_dias = 1").size(),
                  size_t(scalar("select count(*) from nm_incap where cod_empr = 1")) - selection.size());
        if (oneStatement) {
            EXPECT_EQ(scalar("select count(*) from gn_logbo"), logs + 1);
            // The doubled quotes in the pattern stand for real ones, so the logged statement must
            // contain 'Caso I.Mixto' with its quotes and letter case.
            EXPECT_EQ(
                scalar("select count(*) from gn_logbo where ope_logb = 'E' and tab_logb = 'NM_INCAP' and "
                       "det_logb like '%''Caso I.Mixto''%'"),
                1)
                << "the statement keeps the literal as written";
            // This count has no company condition, so a row of another company changed by mistake
            // would show up here.
            EXPECT_EQ(scalar("select count(*) from nm_incap where act_usua = 'admin' and act_esta = 'A' and "
                             "num_dias = 2.5"),
                      int(selection.size()));
            EXPECT_FALSE(w.master.Active());
        } else {
            EXPECT_GT(scalar("select count(*) from gn_logbo"), logs) << "every record passes the change log";
        }
        dialogs_.verify();
        window_.reset();
        // num_reso is emptied so that the second round cannot pass on values the first one wrote.
        ASSERT_TRUE(server_.exec("UPDATE nm_incap SET num_reso = NULL").ok);
    }
}

TEST_P(GroupOperationsTest, DeletesRemoveExactlyTheRowsTheGridShows) {
    for (const bool oneStatement : {true, false}) {
        SCOPED_TRACE(oneStatement ? "Log General" : "Log Registro");
        TestMasterWindow& w = openFiltered();
        const std::set<int> selection = shown(w.master);
        ASSERT_FALSE(selection.empty());
        const int before = scalar("select count(*) from nm_incap where cod_empr = 1");
        const int logs = scalar("select count(*) from gn_logbo");
        // The two forms word the question differently, by one blank before the question mark, and
        // expect another answer. The record form then asks once more for each record.
        if (oneStatement) {
            dialogs_.expectMessage(QStringLiteral("Realmente Desea Borrar Toda La Selección?"),
                                   platform::mrYes);
            w.LogGeneral1Click();
            // Equal counts mean that no delete was logged under another table.
            EXPECT_EQ(scalar("select count(*) from gn_logbo where ope_logb = 'D' and tab_logb = 'NM_INCAP'"),
                      scalar("select count(*) from gn_logbo where ope_logb = 'D'"));
            EXPECT_EQ(scalar("select count(*) from gn_logbo"), logs + 1);
        } else {
            dialogs_.expectMessage(QStringLiteral("Realmente Desea Borrar Toda La Selección ?"),
                                   platform::mrOk);
            for (size_t i = 0; i < selection.size(); ++i)
                dialogs_.expectMessage(QStringLiteral("Eliminar Registro ?"), platform::mrOk);
            w.LogRegistro1Click();
        }
        EXPECT_EQ(scalar("select count(*) from nm_incap where cod_empr = 1"), before - int(selection.size()));
        for (int key : selection)
            EXPECT_TRUE(keysWhere(QStringLiteral("rmt_inca = %1").arg(key)).empty()) << key;
        dialogs_.verify();
        // The first round removed everything the filter takes. Turning company 1's 'BETO.dos' rows
        // into 'ANA.otra' gives the second round a selection, which the check for an empty one
        // demands.
        window_.reset();
        // the second round deletes the rows the first round left and the filter still takes: none
        ASSERT_TRUE(
            server_
                .exec(
                    "UPDATE nm_incap SET obs_erva = 'ANA.otra' WHERE cod_empr = 1 AND obs_erva = 'BETO.dos'")
                .ok);
    }
}

TEST_P(GroupOperationsTest, AFailedGroupStatementChangesNothingAndSaysSo) {
    TestMasterWindow& w = openFiltered();
    const int logs = scalar("select count(*) from gn_logbo");
    typeInDialog({{"num_dias", "no es número"}});
    dialogs_.expectMessage(QStringLiteral("Realmente Desea Actualizar Toda La Selección?"), platform::mrOk);
    // ADD_FAILURE does not leave the test, so the checks on rows and log below run either way.
    // Only the start of the message is compared.
    try {
        w.LogGeneral2Click();
        ADD_FAILURE() << "a value that is not a number must stop the update";
    } catch (const platform::Exception& e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("No fue posible actualizar la selección: \r")))
            << e.message().toStdString();
    }
    // SetUp stored 1 in every row, so any other value would be a trace of the failed statement.
    EXPECT_EQ(scalar("select count(*) from nm_incap where num_dias <> 1"), 0);
    EXPECT_EQ(scalar("select count(*) from gn_logbo"), logs);
}

// No window takes part: the statements go straight over the connection, so the refusal can come
// from nowhere but the server.
TEST_P(GroupOperationsTest, TheServerRefusesAUserWithoutTheGroupRights) {
    QDCOMConnection connection;
    server_.connect(connection);
    QVariantList out;
    QString error;
    ASSERT_EQ(DemoServer::logIn(connection, QStringLiteral("consulta"), out, error), 0)
        << error.toStdString();
    // The audit pair, operation and table, travels with the statement. The second statement has a
    // leading blank, a line break and no FROM, and must be refused all the same.
    const struct {
        QString sql;
        QVariantList audit;
    } cases[] = {
        {QStringLiteral("Update NM_INCAP set NUM_DIAS = 9 WHERE COD_EMPR = 1"), {"E", "NM_INCAP"}},
        {QStringLiteral(" DELETE \nNM_INCAP WHERE COD_EMPR = 1"), {"D", "NM_INCAP"}},
    };
    const int rows = scalar("select count(*) from nm_incap");
    for (const auto& c : cases) {
        QVariantList in{c.sql};
        QVariantList result;
        QString refusal;
        // The call answers 1 for the refusal, where the login above answered 0 for success, and
        // puts the reason in the third argument.
        EXPECT_EQ(connection.AppServer().EjecutarSQL(in, result, refusal, c.audit), 1) << c.sql.toStdString();
        EXPECT_TRUE(refusal.startsWith(QStringLiteral("El usuario no tiene permiso")))
            << refusal.toStdString();
    }
    EXPECT_EQ(scalar("select count(*) from nm_incap"), rows);
    EXPECT_EQ(scalar("select count(*) from nm_incap where num_dias = 9"), 0);
    // A refused statement must leave no audit row either.
    EXPECT_EQ(scalar("select count(*) from gn_logbo where ope_logb in ('D', 'E')"), 0);
}

INSTANTIATE_TEST_SUITE_P(Engines, GroupOperationsTest, testing::ValuesIn(testsupport::allBackends()),
                         testsupport::backendName);

} // namespace
