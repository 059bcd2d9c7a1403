// A complete incapacity and an extension of it entered with every field rule of the data module live
// (as the window binds them) and saved through the real application server on SQLite.
#include "core/incapacity/rules/DateRules.h"
#include "core/incapacity/rules/DateRulesMessages.h"
#include "platform/ui/ScriptedDialogs.h"
#include "tests/core/incapacity/IncapacityServer.h"
#include "tests/core/incapacity/IncapacityTestData.h"

#include <gtest/gtest.h>

#include <memory>

using namespace incapacitytest;

// Enters two incapacities through the data module, posts them and reads the second back from the
// database, so that field handlers, the extension question and storage are tested as one path.
// SetUp connects the recording window to the server before the data module is bound to it; enter
// then fills a record and leaves posting to the test. A backend that is not available skips the
// test, while one that is available but not ready fails it.
class CompleteIncapacityTest : public ::testing::Test {
public:
    void SetUp() override {
        server_ = std::make_unique<IncapacityServer>(testsupport::clientSuiteBackend(), 0);
        if (!server_->available())
            GTEST_SKIP() << server_->error().toStdString();
        ASSERT_TRUE(server_->ready()) << server_->error().toStdString();
        QString error;
        ASSERT_TRUE(server_->connect(window_.connection, QStringLiteral("admin"), &error))
            << error.toStdString();
        dtm_ = std::make_unique<TDtmNmIncap>();
        dtm_->setWindow(&window_);
        open(*dtm_);
    }
    void TearDown() override {
        // GoogleTest runs TearDown after a skipped or failed SetUp too, and then dtm_ may still be
        // null.
        if (dtm_)
            dtm_->setWindow(nullptr);
        dialogs_.verify();
    }
    platform::Field& field(const char* name) {
        return dtm_->QryNmIncap.FieldByName(QString::fromLatin1(name));
    }

    void enter(const QString& number, QDate start, int days) {
        dtm_->QryNmIncap.Append();
        dtm_->FState = platform::dsInsert;
        field("cod_empl").setAsFloat(firstEmployee());
        field("nro_cont").setAsString(firstContract());
        field("cod_conc").setAsInteger(1050);
        field("tip_inca").setAsString(QStringLiteral("IGE"));
        field("COD_DIAR").setAsString(QStringLiteral("J06"));
        field("GRU_ENFE").setAsString(QStringLiteral("RES"));
        field("num_reso").setAsString(number);
        // The start follows employee and concept because the date rules refuse a start without
        // them, and precedes the count so that the count can give the end: March 2 with 5 days
        // ends on March 6.
        field("fec_desd").setValue(QDateTime(start, QTime(0, 0)));
        field("num_dias").setAsFloat(days);
        field("cod_enti").setAsInteger(10);
        // A base already present in the record is kept; the fixed amount only fills one that is
        // null or zero.
        if (field("bas_liqu").IsNull() || field("bas_liqu").AsFloat() == 0)
            field("bas_liqu").setAsFloat(1300000);
        field("val_inca").setAsFloat(days * 28888.0);
    }

    platform::ScriptedDialogs dialogs_{[](const QString& m) { ADD_FAILURE() << m.toStdString(); }};
    std::unique_ptr<IncapacityServer> server_;
    RecordingWindow window_;
    std::unique_ptr<TDtmNmIncap> dtm_;
};

TEST_F(CompleteIncapacityTest, AnIncapacityAndItsExtensionAreEnteredAndSaved) {
    ASSERT_NE(DateRules::of(*dtm_), nullptr);
    enter(QStringLiteral("T-0001"), QDate(2026, 3, 2), 5);
    EXPECT_EQ(field("fec_hast").AsDateTime().toDate(), QDate(2026, 3, 6));
    EXPECT_EQ(field("fec_inic").AsDateTime().toDate(), QDate(2026, 3, 2));
    dtm_->QryNmIncap.Post();
    ASSERT_EQ(dtm_->QryNmIncap.State(), platform::dsBrowse);

    enter(QStringLiteral("T-0002"), QDate(2026, 3, 9), 4);
    // Scripted after enter, so the question has to come from Post; asked during entry, it would
    // find no script and fail the test.
    dialogs_.expectMessage(daterulesmessages::preguntaProrroga(), platform::mrYes);
    dtm_->QryNmIncap.Post();
    EXPECT_EQ(dialogs_.pending(), 0);

    // A separate data set runs its own query, so the checks see the stored rows and not values
    // still held by QryNmIncap. Ordering by start date makes the extension the last row.
    QClientDataSet stored;
    stored.setName(QStringLiteral("QryTemporal"));
    stored.setProvider(&window_.connection);
    stored.setProviderName(QStringLiteral("DtsPTemporal"));
    stored.setSQLText(
        QStringLiteral("select num_reso, ind_prga, num_inpr, num_dias, num_diat, fec_hast from nm_incap "
                       "where cod_empr = 1 order by fec_desd"));
    stored.Open();
    ASSERT_EQ(stored.RecordCount(), 2);
    stored.Last();
    EXPECT_EQ(stored.FieldByName(QStringLiteral("ind_prga")).AsString(), QStringLiteral("S"));
    EXPECT_EQ(stored.FieldByName(QStringLiteral("num_inpr")).AsString(), QStringLiteral("T-0001"));
    EXPECT_EQ(stored.FieldByName(QStringLiteral("num_dias")).AsFloat(), 4.0);
    // The running total adds the extended incapacity, 5 + 4 = 9, while num_dias keeps the
    // extension's own 4 days.
    EXPECT_EQ(stored.FieldByName(QStringLiteral("num_diat")).AsFloat(), 9.0);
    EXPECT_EQ(stored.FieldByName(QStringLiteral("fec_hast")).AsDateTime().toDate(), QDate(2026, 3, 12));
}
