// The incapacity window opened from a workflow task: its data module hands every record's case to the
// master form, which places the panel, locks the process's fields and leaves the window's own screen
// rules in force; the host's height keeps room for the panel.
#include "tests/windows/incapacity/IncapacityWindowFixture.h"
#include "tests/workflow-service/WorkflowServiceStandIn.h"
#include "windows/workflow/TFrameWorkFlow.h"

#include "platform/ui/DBCheckBox.h"
#include "platform/ui/DBEdit.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>

namespace {

class IncapacityWorkflowTest : public IncapacityWindowTest {
protected:
    void SetUp() override {
        IncapacityWindowTest::SetUp();
        ASSERT_TRUE(QDir().mkpath(home_.path() + QStringLiteral("/Version")));
        QFile ini(home_.path() + QStringLiteral("/Version/WorkFlow.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[WorkFlow]\nTiempoConexion=1000\nTiempoTotal=3000\n");
        ini.close();
        ASSERT_TRUE(service_.start());
        server_.sql(QStringLiteral("UPDATE gn_webse SET wes_urlu = :url WHERE tip_serv = 'W'"),
                    {{QStringLiteral("url"), service_.endpoint()}});
        rmtInca_ =
            server_.scalar(QStringLiteral("SELECT MIN(rmt_inca) FROM nm_incap WHERE cod_empr = 1")).toInt();
        employee_ =
            server_
                .scalar(QStringLiteral("SELECT cod_empl FROM nm_incap WHERE cod_empr = 1 AND rmt_inca = :r"),
                        {{QStringLiteral("r"), rmtInca_}})
                .toLongLong();
        server_.sql(QStringLiteral("UPDATE nm_incap SET cas_cont = 5 WHERE cod_empr = 1 AND rmt_inca = :r"),
                    {{QStringLiteral("r"), rmtInca_}});
        server_.sql(QStringLiteral("INSERT INTO wf_ntare (cas_cont, cod_fluj, cod_proc, cod_empl, obs_erva) "
                                   "VALUES (5, 1, 2, :e, 'Radicada')"),
                    {{QStringLiteral("e"), double(employee_)}});
        service_.addTask({5, 1, 2, 1, QStringLiteral("Radicada"), 1, double(employee_), QString()});
        // process 2 also locks the resolution number, which the window itself leaves editable
        server_.sql(QStringLiteral(
            "INSERT INTO wf_npcam (cod_fluj, cod_proc, cod_camp, mod_dato) VALUES (1, 2, 'NUM_RESO', 'L')"));
    }

    testsupport::WorkflowServiceStandIn service_;
    int rmtInca_ = 0;
    qlonglong employee_ = 0;
};

TEST_F(IncapacityWorkflowTest, ATaskOpensTheWindowWithThePanelTheProcesssLocksAndTheWindowsOwnRules) {
    TfrmNmIncap& w =
        openWindow(QStringLiteral("admin"), QStringLiteral("1DSSSSSSSSS0"),
                   QStringLiteral("AND|CAS_CONT=5|AND|COD_FLUJ=1|AND|COD_EMPL=%1").arg(employee_));
    ASSERT_EQ(dtm_->QryNmIncap.RecordCount(), 1);
    ASSERT_NE(w.FrameWorkFlow, nullptr);
    TFrameWorkFlow& panel = *w.FrameWorkFlow;
    EXPECT_FALSE(panel.isHidden());
    EXPECT_EQ(panel.WEdtCodProc->text(), QStringLiteral("2"));
    EXPECT_EQ(panel.WEdtNomProc->text(), QStringLiteral("Revisión"));
    EXPECT_EQ(panel.CasCont().toInt(), 5);
    EXPECT_EQ(panel.WCBProNext->count(), 2);

    // process 2 locks the resolution number and the employee; the window's own rules also keep the
    // employee and the contract closed while browsing
    EXPECT_FALSE(w.DBEnum_reso->isEnabled());
    EXPECT_FALSE(w.DBECod_Empl->isEnabled());
    EXPECT_FALSE(w.DBEdtNro_Cont->isEnabled());
    // a new case of the flow (process 1 locks nothing) gives back what the workflow locked, and only that
    w.SetCasCont(0);
    EXPECT_EQ(panel.WEdtCodProc->text(), QStringLiteral("1"));
    EXPECT_TRUE(w.DBEnum_reso->isEnabled());
    EXPECT_FALSE(w.DBECod_Empl->isEnabled()) << "the window's browse rule still holds";
    EXPECT_FALSE(w.DBEdtNro_Cont->isEnabled()) << "the window's set-up rule still holds";

    w.CambiarAltura(600);
    EXPECT_EQ(w.maximumHeight(), 600 + panel.height() + panel.height() / 2);
}

} // namespace
