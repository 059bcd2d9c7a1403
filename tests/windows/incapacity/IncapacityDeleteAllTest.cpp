// The incapacity window's delete-all against the real application server: the delete right, the one
// question, the whole selection deleted with one audit row per record, the workflow-task guard kept, and
// the master dataset's handlers given back afterwards.
#include "tests/windows/incapacity/IncapacityWindowFixture.h"

#include "core/TVDatasetLog.h"
#include "platform/data/Exceptions.h"

namespace {

class DeleteAllTest : public IncapacityWindowTest {
protected:
    QClientDataSet& q() { return dtm_->QryNmIncap; }

    int storedIncapacities(int company) {
        return server_
            .scalar(QStringLiteral("select count(*) from nm_incap where cod_empr = %1").arg(company))
            .toInt();
    }

    int auditRows(const char* operation) {
        return server_
            .scalar(QStringLiteral("select count(*) from gn_logbo where ope_logb = :ope"),
                    {{QStringLiteral("ope"), QString::fromLatin1(operation)}})
            .toInt();
    }
};

TEST_F(DeleteAllTest, AUserWithoutTheDeleteRightOnlyGetsTheWarning) {
    openWindow(QStringLiteral("consulta"), QStringLiteral("1CSSSSSSSSS0"));
    ASSERT_EQ(gStPermBorrado, QStringLiteral("N"));
    loadCompanyRows();
    const int count = q().RecordCount();
    ASSERT_GT(count, 0);
    dialogs_.expectMessage(QStringLiteral("Usuario No Tiene Permiso De Borrado"));
    window_->BtnLogBorRegistro();
    EXPECT_EQ(q().RecordCount(), count);
    EXPECT_EQ(storedIncapacities(1), count);
    EXPECT_EQ(auditRows("D"), 0);
}

TEST_F(DeleteAllTest, ARefusedQuestionDeletesNothingAndTheSingleDeleteAsksAgain) {
    openWindow();
    loadCompanyRows();
    const int count = q().RecordCount();
    dialogs_.expectMessage(QStringLiteral("Realmente Desea Borrar Toda La Selección?"), platform::mrNo);
    window_->BtnLogBorRegistro();
    EXPECT_EQ(storedIncapacities(1), count);

    dialogs_.expectMessage(QStringLiteral("Eliminar Registro ?"), platform::mrCancel);
    EXPECT_THROW(q().Delete(), platform::EAbort);
    EXPECT_EQ(q().RecordCount(), count);
}

TEST_F(DeleteAllTest, DeletesTheWholeSelectionWithOneAuditRowPerRecord) {
    openWindow();
    loadCompanyRows();
    const int count = q().RecordCount();
    ASSERT_EQ(count, 4);
    q().setRecNo(3); // the question is about the whole selection, not the records after the cursor
    dialogs_.expectMessage(QStringLiteral("Realmente Desea Borrar Toda La Selección?"), platform::mrYes);
    window_->BtnLogBorRegistro();
    EXPECT_TRUE(q().IsEmpty());
    EXPECT_EQ(storedIncapacities(1), 0);
    EXPECT_EQ(auditRows("D"), count);
    EXPECT_EQ(storedIncapacities(2), 3) << "the other company's incapacities stay";
    EXPECT_EQ(window_->findChild<TVDatasetLog*>(QStringLiteral("VDtstLgBorrado")), nullptr)
        << "the temporary log is freed";

    // Afterwards the single delete asks again and the permanent log writes exactly one row.
    chooseCompany(QStringLiteral("2"));
    loadCompanyRows();
    ASSERT_EQ(q().RecordCount(), 3);
    dialogs_.expectMessage(QStringLiteral("Eliminar Registro ?"), platform::mrOk);
    q().Delete();
    EXPECT_EQ(storedIncapacities(2), 2);
    EXPECT_EQ(auditRows("D"), count + 1);
}

TEST_F(DeleteAllTest, ARecordWithAWorkflowTaskStopsTheDeleteAllWhereItStands) {
    ASSERT_TRUE(
        server_.sql(QStringLiteral("update nm_incap set cas_cont = 77 where cod_empr = 1 and rmt_inca = 2")));
    ASSERT_TRUE(server_.sql(QStringLiteral("insert into wf_ntare (cas_cont) values (77)")));
    openWindow(QStringLiteral("admin"), QStringLiteral("1DSSSSSSSSS0"), QStringLiteral("AND|CAS_CONT=77"));
    if (q().State() == platform::dsInsert)
        q().Cancel(); // the condition started a new record of the case
    loadCompanyRows();
    ASSERT_EQ(q().RecordCount(), 4);
    dialogs_.expectMessage(QStringLiteral("Realmente Desea Borrar Toda La Selección?"), platform::mrYes);
    dialogs_.expectMessage(QStringLiteral(
        "El Registro a Borrorar posee una Tarea de Flujos en WF_NTARE.  \r No se Puede Borrar "));
    EXPECT_THROW(window_->BtnLogBorRegistro(), platform::EAbort);
    EXPECT_EQ(storedIncapacities(1), 3) << "the record before the one with a task is deleted, the rest stay";
    EXPECT_EQ(auditRows("D"), 1);

    // the handlers are back: the single delete asks its question again
    q().Last();
    dialogs_.expectMessage(QStringLiteral("Eliminar Registro ?"), platform::mrCancel);
    EXPECT_THROW(q().Delete(), platform::EAbort);
}

} // namespace
