// The base and value buttons on the incapacity window itself, against the real application server:
// pressing them fills the record from the server, saving stores what the server computed, and the
// window's base edit follows organisation mode.
#include "tests/windows/incapacity/IncapacityWindowFixture.h"

#include "platform/ui/DBEdit.h"

#include <QToolButton>

namespace {

// Clicks the real buttons of the incapacity window and follows the result into the record, the
// database and the user's message. Each test prepares the database first, then opens the window,
// loads the company's rows, moves to incapacity 1 and puts it in edit state. That order matters,
// because the window works on the rows it loaded. The helpers give the two views that are
// compared: q() and f() read the record being edited, stored() reads the table itself.
class SettlementWindowTest : public IncapacityWindowTest {
protected:
    QClientDataSet& q() { return dtm_->QryNmIncap; }
    platform::Field& f(const char* name) { return q().FieldByName(QString::fromLatin1(name)); }
    // Asks the database directly, so a change still pending in the client record does not show
    // here.
    QVariant stored(const char* column) {
        return server_.scalar(QStringLiteral("select %1 from nm_incap where cod_empr = 1 and rmt_inca = 1")
                                  .arg(QLatin1String(column)));
    }
};

TEST_F(SettlementWindowTest, TheValueButtonFillsBaseAndValueFromTheServerAndSavingStoresThem) {
    const double base = stored("bas_liqu").toDouble();
    const double value = stored("val_inca").toDouble();
    ASSERT_GT(base, 0);
    ASSERT_GT(value, 0);
    // Cleared before the window opens, so the rows load with zeros and the button has to fetch the
    // base as well as the value.
    ASSERT_TRUE(
        server_.sql(QStringLiteral("update nm_incap set bas_liqu = 0, val_inca = 0 where cod_empr = 1")));
    openWindow();
    loadCompanyRows();
    ASSERT_TRUE(q().Locate(QStringLiteral("rmt_inca"), 1));
    q().Edit();
    // click() does nothing on a disabled button, so it is enabled by hand.
    window_->SpB6val_inca->setEnabled(true);
    window_->SpB6val_inca->click();
    EXPECT_DOUBLE_EQ(f("bas_liqu").AsFloat(), base);
    EXPECT_DOUBLE_EQ(f("val_inca").AsFloat(), value);
    EXPECT_TRUE(dtm_->gBoModificar);
    q().Post();
    // Read right after Post() with no other save step, so posting alone must have reached the
    // table.
    EXPECT_DOUBLE_EQ(stored("bas_liqu").toDouble(), base);
    EXPECT_DOUBLE_EQ(stored("val_inca").toDouble(), value);
}

TEST_F(SettlementWindowTest, InOrganisationModeTheBaseEditIsLockedAgainAfterTheBaseButton) {
    openWindow();
    loadCompanyRows();
    ASSERT_TRUE(q().Locate(QStringLiteral("rmt_inca"), 1));
    q().Edit();
    for (const char* mode : {"N", "S"}) {
        SCOPED_TRACE(mode);
        dtm_->gStValQorb = QString::fromLatin1(mode);
        // Starts disabled in both passes: under N the click itself has to enable the edit, under S
        // it must end up locked.
        window_->DBEbas_liqu->setEnabled(false);
        window_->SpBCalculaBasebas_liqu->setEnabled(true);
        window_->SpBCalculaBasebas_liqu->click();
        EXPECT_EQ(window_->DBEbas_liqu->isEnabled(), QLatin1String(mode) == QLatin1String("N"));
        EXPECT_GT(f("bas_liqu").AsFloat(), 0);
    }
    q().Cancel();
}

TEST_F(SettlementWindowTest, ARefusedBaseReachesTheWindowsExceptionHandlerWithTheServersText) {
    ASSERT_TRUE(server_.sql(QStringLiteral("update nm_contr set nro_cont = 'X00001' where cod_empr = 1 and "
                                           "nro_cont = 'C00001'")));
    openWindow();
    loadCompanyRows();
    ASSERT_TRUE(q().Locate(QStringLiteral("rmt_inca"), 1));
    q().Edit();
    // Kept for the comparison after the click, since a refused base must leave the field as it
    // was.
    const double before = f("bas_liqu").AsFloat();
    // Announced before the click, because the message appears while click() is still running; the
    // exception ends there and does not come out of click().
    dialogs_.expectMessageContaining(QStringLiteral("No existe el contrato C00001"));
    window_->SpBCalculaBasebas_liqu->setEnabled(true);
    window_->SpBCalculaBasebas_liqu->click();
    EXPECT_DOUBLE_EQ(f("bas_liqu").AsFloat(), before);
    q().Cancel();
}

} // namespace
