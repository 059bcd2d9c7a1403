// The field pickers on the incapacity window itself, against the real application server: a concept
// and a diagnosis chosen in the lookup dialog reach the record being inserted. Skipped while the
// window's record panel carries plain buttons in the pickers' places.
#include "tests/windows/incapacity/IncapacityWindowFixture.h"

#include "controls/qbe/ExampleFormOpener.h"
#include "controls/qbe/TVSDBQbe.h"
#include "controls/vpfield/TVPField.h"
#include "windows/lookup/CapturaEntry.h"
#include "windows/lookup/TCaptura.h"

#include <QPushButton>
#include <QTimer>
#include <QToolButton>

namespace {

// The query-by-example form of a large list, accepted without conditions: the whole list shows.
class AcceptingOpener : public controls::ExampleFormOpener {
public:
    bool FboGn_LlamarQBE(controls::ExampleFormRequest&) override { return true; }
};

class PickersWindowTest : public IncapacityWindowTest {
protected:
    QClientDataSet& q() { return dtm_->QryNmIncap; }

    //! Clicks picker; while the dialog shows, chooses the row whose column holds value and accepts.
    void choose(QToolButton* picker, const QString& column, const QVariant& value) {
        QTimer::singleShot(0, [column, value] {
            TCaptura& d = captura();
            if (d.CdsTmp->Locate(column, value))
                d.BitBtnAceptar->click();
            if (d.isVisible())
                d.reject();
        });
        picker->click();
    }
};

TEST_F(PickersWindowTest, AConceptAndADiagnosisPickedFromTheListsReachTheNewRecord) {
    openWindow();
    // the window's pickers must be the lookup fields, never plain buttons
    ASSERT_NE(qobject_cast<controls::TVPField*>(window_->VPFldCod_conc), nullptr);
    ASSERT_NE(qobject_cast<controls::TVPField*>(window_->VPFieldcod_diar), nullptr);
    loadCompanyRows();
    q().Append();
    choose(window_->VPFldCod_conc, QStringLiteral("cod_conc"), 1051);
    EXPECT_EQ(q().FieldByName(QStringLiteral("cod_conc")).AsInteger(), 1051);
    window_->VPFieldcod_diar->setEnabled(true);
    choose(window_->VPFieldcod_diar, QStringLiteral("COD_DIAG"), QStringLiteral("J18"));
    EXPECT_EQ(q().FieldByName(QStringLiteral("COD_DIAR")).AsString().trimmed(), QStringLiteral("J18"));
    q().Cancel();
}

TEST_F(PickersWindowTest, AnIncapacityEnteredFromTheListsIsSavedWithTheServersBaseAndValue) {
    openWindow();
    ASSERT_NE(qobject_cast<controls::TVPField*>(window_->VPFieldCOD_EMPL), nullptr);
    captura().VSDBQbe1->setFormOpener(std::make_shared<AcceptingOpener>());
    loadCompanyRows();
    q().Append();
    auto field = [&](const char* name) -> platform::Field& {
        return q().FieldByName(QString::fromLatin1(name));
    };

    choose(window_->VPFieldCOD_EMPL, QStringLiteral("nro_cont"), QStringLiteral("C00002"));
    ASSERT_EQ(field("cod_empl").AsFloat(), 1001001.0);
    choose(window_->VPFldCod_conc, QStringLiteral("cod_conc"), 1050);
    ASSERT_EQ(field("tip_inca").AsString(), QStringLiteral("IGE"));
    field("num_reso").setAsString(QStringLiteral("LISTAS-0001"));
    field("fec_desd").setValue(QDateTime(QDate(2026, 4, 6), QTime(0, 0)));
    field("fec_hast").setValue(QDateTime(QDate(2026, 4, 10), QTime(0, 0)));
    window_->VPFieldcod_diar->setEnabled(true);
    choose(window_->VPFieldcod_diar, QStringLiteral("COD_DIAG"), QStringLiteral("J06"));
    choose(window_->VPFldcod_enti, QStringLiteral("cod_enti"), 10);
    ASSERT_EQ(field("cod_enti").AsInteger(), 10);

    window_->SpBCalculaBasebas_liqu->setEnabled(true);
    window_->SpBCalculaBasebas_liqu->click();
    window_->SpB6val_inca->setEnabled(true);
    window_->SpB6val_inca->click();
    const double base = field("bas_liqu").AsFloat();
    const double value = field("val_inca").AsFloat();
    // Contract salary 2,000,000 (above the minimum); five days of general illness at the demo
    // concept's 66.67 % of the daily salary: 5 x 2,000,000 / 30 x 0.6667 = 222,233.3, whole pesos.
    EXPECT_DOUBLE_EQ(base, 2000000);
    EXPECT_DOUBLE_EQ(value, 222233);
    q().Post();
    captura().VSDBQbe1->setFormOpener(nullptr);

    const QString row = QStringLiteral(" from nm_incap where cod_empr = 1 and num_reso = 'LISTAS-0001'");
    EXPECT_DOUBLE_EQ(server_.scalar(QStringLiteral("select bas_liqu") + row).toDouble(), base);
    EXPECT_DOUBLE_EQ(server_.scalar(QStringLiteral("select val_inca") + row).toDouble(), value);
    EXPECT_EQ(server_.scalar(QStringLiteral("select cod_empl") + row).toDouble(), 1001001.0);
}

} // namespace
