// The group statements from the master query (letter case and literals kept, the alias removed only
// outside quotes and not with a sub-select, ORDER BY dropped, values bound by name, Colombian
// numbers and the session's dates) and the dialog (fields offered, search, confirmation).

#include "controls/datebutton/SessionDateFormat.h"
#include "controls/groupupdate/TFrmGnUpdate.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/Exceptions.h"
#include "platform/data/Field.h"

#include <QDateTime>
#include <QLineEdit>
#include <QTableWidget>

#include <gtest/gtest.h>

using namespace controls;

namespace {

TEST(GroupStatement, TheMasterQueryIsCutOutsideLiteralsKeepingItsLetterCase) {
    struct Case {
        const char* query;
        const char* update; // with a value for FEC_DESD
        const char* remove; // the second line of the delete
    };
    const Case cases[] = {
        {"SELECT * FROM NM_INCAP I WHERE I.COD_EMPR = 1 ORDER BY I.FEC_DESD",
         "Update NM_INCAP set FEC_DESD = :PVA_FEC_DESD, ACT_USUA = :PST_COD_USUA, ACT_HORA = :PDT_ACT_HORA, "
         "ACT_ESTA = :PST_ACT_ESTA WHERE COD_EMPR = 1",
         "NM_INCAP WHERE COD_EMPR = 1"},
        {"select * from nm_incap a where a.obs_erva like 'ANA.%' and a.num_reso = 'Caso a.Mixto' order by "
         "a.rmt_inca",
         "Update nm_incap set FEC_DESD = :PVA_FEC_DESD, ACT_USUA = :PST_COD_USUA, ACT_HORA = :PDT_ACT_HORA, "
         "ACT_ESTA = :PST_ACT_ESTA where obs_erva like 'ANA.%' and num_reso = 'Caso a.Mixto'",
         "nm_incap where obs_erva like 'ANA.%' and num_reso = 'Caso a.Mixto'"},
        {"SELECT * FROM NM_INCAP I WHERE I.COD_EMPL IN (SELECT I.COD_EMPL FROM BI_EMPLE I WHERE I.COD_EMPR = "
         ":PSM_EMPR)",
         "Update NM_INCAP set FEC_DESD = :PVA_FEC_DESD, ACT_USUA = :PST_COD_USUA, ACT_HORA = :PDT_ACT_HORA, "
         "ACT_ESTA = :PST_ACT_ESTA WHERE I.COD_EMPL IN (SELECT I.COD_EMPL FROM BI_EMPLE I WHERE I.COD_EMPR = "
         ":PSM_EMPR)",
         "NM_INCAP WHERE I.COD_EMPL IN (SELECT I.COD_EMPL FROM BI_EMPLE I WHERE I.COD_EMPR = :PSM_EMPR)"},
        {"select * from nm_incap\r\nwhere obs_erva = 'where x order by y' -- order by z\r\norder by rmt_inca",
         "Update nm_incap set FEC_DESD = :PVA_FEC_DESD, ACT_USUA = :PST_COD_USUA, ACT_HORA = :PDT_ACT_HORA, "
         "ACT_ESTA = :PST_ACT_ESTA where obs_erva = 'where x order by y' -- order by z",
         "nm_incap where obs_erva = 'where x order by y' -- order by z"},
    };
    for (const Case& c : cases) {
        // FEC_INIC holds a value but no type letter, so it is missing from each expected SET list;
        // the three ACT_ columns follow the field that has a letter.
        const TArregloCamposList items{{"FEC_DESD", "Fecha Desde", "D", "01/02/2026"},
                                       {"FEC_INIC", "Fecha Inicio", "", "3"}};
        EXPECT_EQ(ArmarUpdate(items, QString::fromUtf8(c.query)), QString::fromUtf8(c.update)) << c.query;
        QStringList lines;
        // The delete comes as two lines, the word DELETE with blanks around it and then the table
        // with its WHERE; FROM does not appear.
        GenerarSqlBorrado(QString::fromUtf8(c.query), lines);
        EXPECT_EQ(lines, QStringList({" DELETE ", QString::fromUtf8(c.remove)})) << c.query;
    }
    for (const char* several :
         {"SELECT * FROM NM_INCAP I, BI_EMPLE E WHERE I.COD_EMPL = E.COD_EMPL",
          "SELECT * FROM NM_INCAP I JOIN BI_EMPLE E ON I.COD_EMPL = E.COD_EMPL WHERE I.COD_EMPR = 1"}) {
        QStringList lines;
        try {
            GenerarSqlBorrado(QString::fromUtf8(several), lines);
            ADD_FAILURE() << several;
        } catch (const platform::Exception& e) {
            EXPECT_EQ(e.message(), QStringLiteral("La consulta principal debe ser de una única tabla."));
        }
    }
    // With no typed field left there is no assignment, and the result is an empty text rather than
    // an update of the ACT_ columns alone.
    EXPECT_TRUE(
        ArmarUpdate({{"FEC_INIC", "Fecha Inicio", "", "3"}}, "select * from nm_incap where cod_empr = 1")
            .isEmpty())
        << "a value of a field without a type letter gives no statement";
    // The table is found with or without FROM and across a line break, and comes back in upper
    // case; an update that ends right after the table gives an empty name.
    EXPECT_EQ(AuditTable(" DELETE \nnm_incap WHERE COD_EMPR = 1", "D"), "NM_INCAP");
    EXPECT_EQ(AuditTable("DELETE FROM nm_incap WHERE COD_EMPR = 1", "D"), "NM_INCAP");
    EXPECT_EQ(AuditTable("Update NM_INCAP set A = :B", "E"), "NM_INCAP");
    EXPECT_EQ(AuditTable("Update NM_INCAP", "E"), "");
}

TEST(GroupStatement, ValuesAreBoundByNameAndReadTheColombianWay) {
    // The date format is shared session state, so it is set before 31/01/2026 is read; the
    // day-first order is what makes that text valid.
    SessionDateFormat::set("dd/mm/yyyy");
    const TArregloCamposList items{{"OBS_ERVA", "Observación", "S", "Uno, dos; 'tres'"},
                                   {"NUM_DIAS", "Días", "N", ""},
                                   {"VAL_INCA", "Valor", "N", "1.234,5"},
                                   {"FEC_DESD", "Fecha Desde", "D", "31/01/2026"}};
    const QString sql =
        ArmarUpdate(items, "select * from nm_incap i where i.cod_empr = :PSM_EMPR and i.obs_erva <> ':NO'");
    // The names come in the order of their places in the statement. The empty NUM_DIAS adds none
    // and ':NO' is text inside quotes, so seven names remain.
    EXPECT_EQ(PlaceholderNames(sql),
              QStringList({"PVA_OBS_ERVA", "PVA_VAL_INCA", "PVA_FEC_DESD", "PST_COD_USUA", "PDT_ACT_HORA",
                           "PST_ACT_ESTA", "PSM_EMPR"}));
    // UpdateValues supplies the PVA_ values and the others are put in here. The key psm_empr is
    // lower case while the statement says PSM_EMPR, so the match ignores case.
    QVariantMap values = UpdateValues(items);
    values.insert("PST_COD_USUA", "admin");
    values.insert("PDT_ACT_HORA", QDateTime(QDate(2026, 12, 27), QTime(10, 0)));
    values.insert("PST_ACT_ESTA", "A");
    values.insert("psm_empr", 1);
    const QVariantList bound = StatementValues(sql, values);
    ASSERT_EQ(bound.size(), 7);
    EXPECT_EQ(bound[0].toString(), "Uno, dos; 'tres'") << "a comma stays inside its value";
    // The dot groups thousands and the comma marks decimals, so 1.234,5 reads as 1234.5.
    EXPECT_DOUBLE_EQ(bound[1].toDouble(), 1234.5);
    EXPECT_EQ(bound[2].toDateTime(), QDateTime(QDate(2026, 1, 31), QTime(0, 0)));
    EXPECT_EQ(bound[6].toInt(), 1);
    // 2.5.1 is no number under those rules and February has no day 31; both throw rather than
    // being bound as null or as a nearby value.
    for (const TArregloCampos& bad : {TArregloCampos{"NUM_DIAS", "Días", "N", "2.5.1"},
                                      TArregloCampos{"FEC_DESD", "Fecha", "D", "31/02/2026"}}) {
        EXPECT_THROW(ItemValue(bad), platform::Exception) << bad.lStValoCampo.toStdString();
    }
    values.remove("psm_empr");
    EXPECT_THROW(StatementValues(sql, values), platform::Exception);
}

TEST(GroupUpdateDialog, OffersTheUpdatableFieldsAndTakesTheTypedValues) {
    platform::ClientDataSet ds;
    ds.addField("COD_EMPR", platform::FieldType::SmallInt, 0);
    ds.addField("obs_erva", platform::FieldType::String, 200);
    ds.addField("NUM_DIAS", platform::FieldType::Float, 0);
    ds.addField("FEC_DESD", platform::FieldType::DateTime, 0);
    ds.addField("FEC_SOLO", platform::FieldType::Date, 0);
    ds.addField("ACT_USUA", platform::FieldType::String, 8);
    ds.addField("cas_cont", platform::FieldType::Integer, 0);
    ds.FieldByName("FEC_DESD").setDisplayLabel("Fecha Desde");
    TArregloCamposList lista;
    // COD_EMPR, ACT_USUA and cas_cont are left out, and the other four keep the dataset's order.
    // The letter follows the field type: S for String, N for Float, D for DateTime, while a plain
    // Date gets none.
    PLsGn_GenerarEstructura(ds, lista, false);
    ASSERT_EQ(lista.size(), 4);
    EXPECT_EQ(lista[0].lStNombCampo, "obs_erva");
    EXPECT_EQ(lista[0].lStTipoCampo, "S");
    EXPECT_EQ(lista[1].lStTipoCampo, "N");
    EXPECT_EQ(lista[2].lStTipoCampo, "D");
    EXPECT_EQ(lista[3].lStTipoCampo, "");

    // The hook stands in for the modal loop and plays the user. It is static, so it must be
    // cleared at the end or later dialogs would still run it.
    TFrmGnUpdate::setRunHook([](TFrmGnUpdate& d) {
        EXPECT_EQ(d.windowTitle(),
                  QStringLiteral("Velmor %1 - Actualización en Grupo.").arg(QDate::currentDate().year()));
        EXPECT_EQ(d.StrngGrdUpdate->rowCount(), 4);
        // The search matches the display label Fecha Desde without regard to case and selects its
        // row, 2.
        d.EdtCampos->setText("fecha");
        EXPECT_EQ(d.StrngGrdUpdate->currentRow(), 2);
        EXPECT_THROW(d.SpeedButton1Click(), platform::Exception) << "no value yet";
        d.StrngGrdUpdate->item(0, 3)->setText("  Uno, dos ");
        d.StrngGrdUpdate->item(3, 3)->setText("01/01/2026");
        d.SpeedButton1Click();
        return d.result();
    });
    TFrmGnUpdate dialog;
    QString changes;
    EXPECT_TRUE(dialog.FboGn_EstructurarCambios(lista, changes, false));
    // The joined text separates fields by commas too, so the comma inside the first value cannot
    // be told from a separator; the list keeps each value whole.
    EXPECT_EQ(changes, "obs_erva=Uno, dos,FEC_SOLO=01/01/2026");
    EXPECT_EQ(lista[0].lStValoCampo, "Uno, dos") << "the structured value keeps its comma";
    EXPECT_EQ(lista[3].lStValoCampo, "01/01/2026");

    TFrmGnUpdate::setRunHook([](TFrmGnUpdate& d) {
        d.SpeedButton2Click();
        return d.result();
    });
    TFrmGnUpdate again;
    // The starting text x shows that a cancelled dialog empties sql and does not leave the old
    // statement in it.
    QString sql = "x";
    EXPECT_FALSE(
        again.FboGn_EstructurarUpdate(lista, "select * from nm_incap where cod_empr = 1", sql, false));
    EXPECT_TRUE(sql.isEmpty());
    TFrmGnUpdate::setRunHook({});
}

} // namespace
