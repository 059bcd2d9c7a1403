// The change log against the real application server over SQLite with the demo data: an edit, an edit
// without changes and a delete each leave their GN_LOGBO row, written through "DtsPTemporal"; a delete
// the user refuses leaves none.
#include "core/QClientDataSet.h"
#include "core/QDCOMConnection.h"
#include "core/TVDatasetLog.h"
#include "platform/data/Exceptions.h"
#include "tests/windows/DemoServer.h"

#include <QDateTime>

#include <gtest/gtest.h>

namespace {

// Members are destroyed in reverse order, so the log lets go of the dataset before the dataset,
// the connection and the server disappear.
class ChangeLogServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server_.ready()) << server_.error().toStdString();
        server_.connect(connection_);
        QVariantList out;
        QString error;
        // The helper answers 0 on success; the server's text is shown otherwise.
        ASSERT_EQ(DemoServer::logIn(connection_, QStringLiteral("admin"), out, error), 0)
            << error.toStdString();
        ds_.setName(QStringLiteral("QryNmIncap"));
        ds_.setProvider(&connection_);
        ds_.setProviderName(QStringLiteral("DtsPNmIncap"));
        ds_.setQMainTable(QStringLiteral("NM_INCAP"));
        ds_.setSQLText(QStringLiteral("SELECT * FROM nm_incap WHERE cod_empr = 1 ORDER BY rmt_inca"));
        ds_.Open();
        // With at least two rows the dataset is not empty after the delete test has removed one.
        ASSERT_GT(ds_.RecordCount(), 1);
        log_.setDataSet(&ds_);
        log_.setUsuario(QStringLiteral("admin"));
    }

    struct Row {
        QString operation, user, table, detail;
        double employee = 0;
        QDateTime moment;
    };
    // Reads the table through a new dataset on each call, so the tests see what the server stored
    // and not a buffer of the log. The fields are taken by position, which ties this method to the
    // column order of gn_logbo: 0 operation, 1 user, 2 moment, 3 table, 4 detail, 7 employee.
    QVector<Row> auditRows() {
        QClientDataSet check;
        check.setName(QStringLiteral("CdsTemporal"));
        check.setProvider(&connection_);
        check.setProviderName(QStringLiteral("DtsPTemporal"));
        check.setSQLText(QStringLiteral("SELECT * FROM gn_logbo"));
        check.Open();
        QVector<Row> rows;
        for (check.First(); !check.Eof(); check.Next()) {
            const auto& f = check.Fields();
            rows.append({f[0]->AsString(), f[1]->AsString(), f[3]->AsString(), f[4]->AsString(),
                         f[7]->AsFloat(), f[2]->Value().toDateTime()});
        }
        return rows;
    }

    DemoServer server_;
    QDCOMConnection connection_;
    QClientDataSet ds_;
    TVDatasetLog log_;
};

TEST_F(ChangeLogServerTest, AnEditLeavesAnERowWithTheChangeAndTheServersClock) {
    // Five seconds of slack allow for a stamp that is cut to whole seconds or slightly behind this
    // clock.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-5);
    const QString employee = ds_.FieldByName(QStringLiteral("cod_empl")).AsString();
    ds_.Edit();
    ds_.FieldByName(QStringLiteral("obs_erva")).setAsString(QStringLiteral("revisada"));
    ds_.Post();
    const QVector<Row> rows = auditRows();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].operation, QStringLiteral("E"));
    EXPECT_EQ(rows[0].user, QStringLiteral("admin"));
    EXPECT_EQ(rows[0].table, QStringLiteral("NM_INCAP"));
    EXPECT_TRUE(rows[0].detail.contains(QStringLiteral(", Actual = revisada")))
        << rows[0].detail.toStdString();
    EXPECT_EQ(rows[0].employee, employee.toDouble());
    EXPECT_GE(rows[0].moment, before);
}

// A post without changes is still logged. The expected text comes from the key field cod_empr,
// which is 1 in every row selected; the untouched obs_erva must not appear.
TEST_F(ChangeLogServerTest, AnEditWithoutChangesLeavesAnERowWithTheKey) {
    ds_.Edit();
    ds_.Post();
    const QVector<Row> rows = auditRows();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].operation, QStringLiteral("E"));
    EXPECT_TRUE(rows[0].detail.contains(QStringLiteral("Anterior = 1, Actual = 1")))
        << rows[0].detail.toStdString();
    EXPECT_FALSE(rows[0].detail.contains(QStringLiteral("obs_erva"), Qt::CaseInsensitive));
}

TEST_F(ChangeLogServerTest, ADeleteLeavesADRowWithEveryField) {
    // Read before the delete, because afterwards the cursor no longer stands on this record.
    const QString rmt = ds_.FieldByName(QStringLiteral("rmt_inca")).AsString();
    const int count = ds_.RecordCount();
    ds_.Delete();
    EXPECT_EQ(ds_.RecordCount(), count - 1);
    const QVector<Row> rows = auditRows();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].operation, QStringLiteral("D"));
    EXPECT_TRUE(rows[0].detail.contains(QStringLiteral(" = ") + rmt)) << rows[0].detail.toStdString();
}

TEST_F(ChangeLogServerTest, ARefusedDeleteLeavesNoRow) {
    // The log keeps the handlers it finds when it is attached. It is therefore detached, the
    // refusing handler is set as the dataset's own, and the log is attached again on top of it.
    log_.setDataSet(nullptr);
    ds_.BeforeDelete = [](platform::DataSet&) { throw platform::EAbort(); };
    log_.setDataSet(&ds_);
    const int count = ds_.RecordCount();
    // The exception of the inner handler has to pass through the log's hook unchanged, which stops
    // both the audit row and the delete.
    EXPECT_THROW(ds_.Delete(), platform::EAbort);
    EXPECT_EQ(ds_.RecordCount(), count);
    EXPECT_TRUE(auditRows().isEmpty());
}

} // namespace
