// The incapacity window's set-up and company change against the real application server: the session
// copies, the captions of the company's country, the grid columns, the GN_DIGIF modes read most specific
// row first, the concept picker's statement, and company changes that fail half-way.
#include "tests/windows/incapacity/IncapacityWindowFixture.h"

#include "controls/codelists/TVsCmbCodigo.h"
#include "platform/data/Exceptions.h"
#include "platform/data/NumberFormat.h"
#include "platform/ui/DBCheckBox.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBRadioGroup.h"
#include "platform/ui/DataSource.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QRegularExpression>
#include <QScrollArea>
#include <QToolButton>

namespace {

// openWindow() logs in here with the default rights "1DSSSSSSSSS0", whose leading 1 is the login
// company; the checks on company code, country and vacation concept therefore describe demo
// company 1. The names without "w." or "dtm_->" are process-wide globals, which the fixture resets
// around each test, so a value found in them was put there by this set-up.
TEST_F(IncapacityWindowTest, TheSetUpBindsTheIncapacitiesAndKeepsTheSessionValues) {
    TfrmNmIncap& w = openWindow();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Incapacidades - QORB"));
    EXPECT_EQ(w.dtsFrm->DataSet(), &dtm_->QryNmIncap);
    EXPECT_TRUE(dtm_->QryNmIncap.Active()) << "the master query is open (empty until the user queries)";
    EXPECT_EQ(gStCodProg, QStringLiteral("VPtolvex"));
    EXPECT_EQ(w.pStNomPrograma, QStringLiteral("VPtolvex"));
    EXPECT_EQ(w.CodUsua(), QStringLiteral("admin"));
    EXPECT_EQ(w.gStCodEmpr, QStringLiteral("1"));
    EXPECT_EQ(w.companyCode(), QStringLiteral("1"));
    EXPECT_FALSE(w.DBEdtNro_Cont->isEnabled()) << "the contract comes from the employee";
    EXPECT_FALSE(w.DBChckBxdes_di31->isEnabled());
    EXPECT_EQ(w.Label4->text(), QStringLiteral("Observaciones"));
    EXPECT_EQ(dtm_->QryNmIncap.FieldByName(QStringLiteral("obs_erva")).DisplayLabel(),
              QStringLiteral("Observaciones"));
    EXPECT_EQ(dtm_->gStNIT, QStringLiteral("900123456-1"));
    EXPECT_EQ(dtm_->gSmPaiEmpr, 1);
    EXPECT_EQ(dtm_->gSmCodVact, 1100);
    // The demo database holds just its general GN_DIGIF rows at this point, so the modes are "N"
    // and 0. The parameterised test below covers the rows that override them.
    EXPECT_EQ(dtm_->gStValQorb, QStringLiteral("N"));
    EXPECT_EQ(dtm_->gInDiaCont, 0);
    EXPECT_FALSE(dtm_->gBoFlujo);
    EXPECT_FALSE(gBoUsuaCentral) << "outside organisation mode no user is central";
    EXPECT_EQ(dtm_->window(), &w);
    // These are the catalogues that must be open as soon as the set-up ends. QryNmContr is not
    // listed because the contracts open on demand.
    for (QClientDataSet* catalogue : {&dtm_->QryNmParco, &dtm_->QryNmGprot, &dtm_->QryGnCalen,
                                      &dtm_->QrySoCodia, &dtm_->QryNmPainc, &dtm_->Qry_GnEmpre})
        EXPECT_TRUE(catalogue->Active()) << catalogue->Name().toStdString();
    EXPECT_TRUE(w.VPFieldcod_diar->isEnabled());
}

// Labels and targets are matched by position, so the order in which the window registers them
// matters. VNmDiasn stands twice, at 2 and 3, because two labels lead to the same program.
TEST_F(IncapacityWindowTest, TheNineSiblingProgramLabelsGetOneTargetEach) {
    TfrmNmIncap& w = openWindow();
    // Both sizes are asserted fatally first, since the loop and the first() and last() calls index
    // into the lists.
    ASSERT_EQ(w.linkTargets().size(), 9);
    ASSERT_EQ(w.linkedLabels().size(), 9);
    const QStringList expected{"VNmEntid", "VNmPainc", "VNmDiasn", "VNmDiasn", "VNmNoved",
                               "VNmAutol", "VSoEpact", "VBiEmple", "VNmContr"};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(w.linkTargets().at(i).toString(), expected.at(i)) << i;
    EXPECT_EQ(w.linkedLabels().first()->text(), QStringLiteral("Entidad"));
    EXPECT_EQ(w.linkedLabels().last()->text(), QStringLiteral("Nro. Contrato"));
}

// The rights string starts with 2 instead of 1, which makes company 2 the login company. Its
// country is 2, and that country alone changes the caption, so the label and the field's display
// label must switch together during the set-up, without a company change.
TEST_F(IncapacityWindowTest, ALoginCompanyOfCountryTwoCaptionsTheObservationsWithTheEntities) {
    TfrmNmIncap& w = openWindow(QStringLiteral("admin"), QStringLiteral("2DSSSSSSSSS0"));
    EXPECT_EQ(w.gStCodEmpr, QStringLiteral("2"));
    EXPECT_EQ(dtm_->gSmPaiEmpr, 2);
    EXPECT_EQ(w.Label4->text(), QStringLiteral("Observaciones/Entidades"));
    EXPECT_EQ(dtm_->QryNmIncap.FieldByName(QStringLiteral("obs_erva")).DisplayLabel(),
              QStringLiteral("Observaciones/Entidades"));
}

TEST_F(IncapacityWindowTest, TheGridShowsItsThirtyColumnsInOrder) {
    TfrmNmIncap& w = openWindow();
    const QList<platform::GridColumn>& columns = w.DBGFrm->Columns();
    ASSERT_EQ(columns.size(), 30);
    // Each entry is a zero-based column index with "field|title" joined, so one comparison catches
    // a wrong field as well as a wrong title. The eight samples reach from column 0 to 29, the
    // last of the 30; a column inserted or moved between them shifts the later ones and fails.
    const std::vector<std::pair<int, QString>> expected{
        {0, "nro_cont|Nro. Contrato"},     {1, "cod_empl|Identificación"},
        {4, "dtfCodInte|Código Interno"},  {10, "num_inpr|Nro. Incapacidad Prorrogada"},
        {16, "bas_liqu|Base Liquidación"}, {18, "cod_diag|Reservado"},
        {26, "gru_enfe|Grupo Enfermadad"}, {29, "DtfNmbIPS|Nombre IPS"}};
    for (const auto& [index, fieldAndTitle] : expected)
        EXPECT_EQ(columns.at(index).FieldName + QLatin1Char('|') + columns.at(index).Title, fieldAndTitle)
            << index;
    EXPECT_EQ(w.DBGFrm->Color(), platform::clInfoBk);
}

// --- organisation mode and continuity days (GN_DIGIF) ----------------------------------------------------

struct GlobalVariableCase {
    // Becomes part of the generated test name, so it may hold letters, digits and underscores and
    // must be unique within the list.
    const char* name;
    // An empty list leaves the demo rows as they are; several statements run in the order given.
    std::vector<const char*> statements; // run on the demo database before the window opens
    const char* valQorb;
    int diaCont;
};

// Both engines read the same row: the order of the rows is part of the statement.
class GlobalVariablesTest
    : public IncapacityWindowTest,
      public ::testing::WithParamInterface<std::tuple<testsupport::Backend, GlobalVariableCase>> {
protected:
    // GetParam() is already valid in the constructor, which lets the engine of the case replace
    // the suite's default backend before the server is built. An engine that cannot be reached
    // leaves the server not ready, and SetUp() then fails the test instead of skipping it.
    GlobalVariablesTest() : IncapacityWindowTest(std::get<0>(GetParam())) {}
};

// The rows have to be in place before openWindow(), because the modes are read during the set-up.
// V0000017 feeds gStValQorb and V0000019 feeds gInDiaCont.
TEST_P(GlobalVariablesTest, ReadsTheMostSpecificRowOfTheCompany) {
    const GlobalVariableCase& c = std::get<1>(GetParam());
    for (const char* statement : c.statements)
        ASSERT_TRUE(server_.sql(QString::fromUtf8(statement)));
    openWindow();
    EXPECT_EQ(dtm_->gStValQorb, QString::fromLatin1(c.valQorb));
    EXPECT_EQ(dtm_->gInDiaCont, c.diaCont);
}

// Two engines times seven rows of data give 14 tests. The window opens on company 1 of country 1:
// a row with pai_vari 1 and emp_vari 0 beats the general row, giving "S" and 15, and a row with
// pai_vari 0 and emp_vari 1 beats that one in turn, giving "N" and 20. Rows for country 2 or group
// 2 do not match and leave "N" and 0, as do "-4" and "diez" for the days.
INSTANTIATE_TEST_SUITE_P(
    Rows, GlobalVariablesTest,
    ::testing::Combine(
        ::testing::Values(testsupport::Backend::SQLite, testsupport::Backend::PostgreSQL),
        ::testing::Values(
            GlobalVariableCase{"OnlyTheGeneralRows", {}, "N", 0},
            GlobalVariableCase{"NoRowAtAll", {"delete from gn_digif"}, "N", 0},
            GlobalVariableCase{"TheCountrysRowBeatsTheGeneralOne",
                               {"insert into gn_digif (cod_vari, pai_vari, emp_vari, val_vari) values "
                                "('V0000017', 1, 0, 'S')",
                                "insert into gn_digif (cod_vari, pai_vari, emp_vari, val_vari) values "
                                "('V0000019', 1, 0, '15')"},
                               "S",
                               15},
            GlobalVariableCase{"TheCompanyGroupsRowBeatsTheCountrysOne",
                               {"insert into gn_digif (cod_vari, pai_vari, emp_vari, val_vari) values "
                                "('V0000017', 1, 0, 'S')",
                                "insert into gn_digif (cod_vari, pai_vari, emp_vari, val_vari) values "
                                "('V0000017', 0, 1, 'N')",
                                "insert into gn_digif (cod_vari, pai_vari, emp_vari, val_vari) values "
                                "('V0000019', 1, 0, '15')",
                                "insert into gn_digif (cod_vari, pai_vari, emp_vari, val_vari) values "
                                "('V0000019', 0, 1, '20')"},
                               "N",
                               20},
            GlobalVariableCase{"AnotherCountrysRowIsIgnored",
                               {"insert into gn_digif (cod_vari, pai_vari, emp_vari, val_vari) values "
                                "('V0000017', 2, 0, 'S')",
                                "insert into gn_digif (cod_vari, pai_vari, emp_vari, val_vari) values "
                                "('V0000019', 0, 2, '30')"},
                               "N",
                               0},
            GlobalVariableCase{"DaysThatAreNotPositiveCountAsNone",
                               {"update gn_digif set val_vari = '-4' where cod_vari = 'V0000019'"},
                               "N",
                               0},
            GlobalVariableCase{"DaysThatAreNoNumberCountAsNone",
                               {"update gn_digif set val_vari = 'diez' where cod_vari = 'V0000019'"},
                               "N",
                               0})),
    [](const ::testing::TestParamInfo<std::tuple<testsupport::Backend, GlobalVariableCase>>& info) {
        // The engine suffix keeps the names distinct, as each case occurs once per engine:
        // "NoRowAtAll_SQLite" and "NoRowAtAll_PostgreSQL".
        return std::string(std::get<1>(info.param).name) +
               (std::get<0>(info.param) == testsupport::Backend::SQLite ? "_SQLite" : "_PostgreSQL");
    });

// Guards the order inside the company change: the modes must fall back to their defaults before
// the catalogues reopen. Otherwise an error half-way would leave the window on company 2 with the
// modes of company 1.
TEST_F(IncapacityWindowTest, ACompanyChangeThatFailsHalfWayLeavesTheDefaultModes) {
    // Company 1 gets modes that differ from the defaults, "S" and 15. With the demo rows alone the
    // final checks for "N" and 0 would pass even if nothing had been reset.
    ASSERT_TRUE(server_.sql(QStringLiteral(
        "insert into gn_digif (cod_vari, pai_vari, emp_vari, val_vari) values ('V0000017', 0, 1, 'S')")));
    ASSERT_TRUE(server_.sql(QStringLiteral(
        "insert into gn_digif (cod_vari, pai_vari, emp_vari, val_vari) values ('V0000019', 0, 1, '15')")));
    TfrmNmIncap& w = openWindow();
    // Fatal, because the rest proves nothing unless the first company really holds the non-default
    // modes.
    ASSERT_EQ(dtm_->gStValQorb, QStringLiteral("S"));
    ASSERT_EQ(dtm_->gInDiaCont, 15);

    // a catalogue the change reopens is gone: the change stops there
    ASSERT_TRUE(server_.sql(QStringLiteral("alter table nm_pocof rename to nm_pocof_fuera")));
    // The steps of chooseCompany() are written out so that EXPECT_THROW surrounds the change
    // handler alone.
    const int second = int(w.cmbEmpresa->Codigos().indexOf(QStringLiteral("2")));
    ASSERT_GE(second, 0);
    w.cmbEmpresa->setCurrentIndex(second);
    EXPECT_THROW(w.cmbEmpresaChange(), platform::Exception);
    // The company code has already moved to 2 when the exception leaves the handler; the change is
    // not rolled back.
    EXPECT_EQ(w.gStCodEmpr, QStringLiteral("2"));
    EXPECT_EQ(dtm_->gStValQorb, QStringLiteral("N")) << "the previous company's organisation mode stayed";
    EXPECT_EQ(dtm_->gInDiaCont, 0) << "the previous company's continuity days stayed";
}

// Unlike the table in the previous test, this catalogue is optional: its failure must stay inside
// the change and cost the user one picker. The table is renamed after openWindow(), so the set-up
// still finds it and the reopening during the change is what fails.
TEST_F(IncapacityWindowTest, AMissingDiagnosisCatalogueDisablesItsPickerAndTheChangeGoesOn) {
    TfrmNmIncap& w = openWindow();
    ASSERT_TRUE(server_.sql(QStringLiteral("alter table so_codia rename to so_codia_fuera")));
    // This row applies to country 2, so reading 7 later shows that the change got as far as
    // GN_DIGIF for the new company.
    ASSERT_TRUE(server_.sql(QStringLiteral(
        "insert into gn_digif (cod_vari, pai_vari, emp_vari, val_vari) values ('V0000019', 2, 0, '7')")));
    chooseCompany(QStringLiteral("2"));
    EXPECT_FALSE(w.VPFieldcod_diar->isEnabled());
    EXPECT_EQ(dtm_->gSmPaiEmpr, 2);
    EXPECT_EQ(dtm_->gInDiaCont, 7) << "the steps after the diagnosis catalogue ran";
    // The set-up's nine targets must neither be lost nor be added a second time by the change.
    EXPECT_EQ(w.linkTargets().size(), 9);
}

// Reading the fields of the open catalogues, and not just their Active state, shows that they were
// queried again for company 2 and did not keep the rows of company 1.
TEST_F(IncapacityWindowTest, ACompanyChangeRenewsTheCompanyTheCountryAndTheCatalogues) {
    TfrmNmIncap& w = openWindow();
    chooseCompany(QStringLiteral("2"));
    EXPECT_EQ(w.gStCodEmpr, QStringLiteral("2"));
    EXPECT_EQ(dtm_->gSmPaiEmpr, 2);
    ASSERT_TRUE(dtm_->QryNmParco.Active());
    EXPECT_EQ(dtm_->QryNmParco.FieldByName(QStringLiteral("cod_empr")).AsInteger(), 2);
    EXPECT_EQ(dtm_->Qry_GnEmpre.FieldByName(QStringLiteral("pai_empr")).AsInteger(), 2);
    EXPECT_FALSE(dtm_->QryNmContr.Active()) << "the company's contracts reopen on demand";
    // The company condition is the last line of the statement, so its ending is enough to show
    // that the statement was rebuilt.
    EXPECT_TRUE(w.conceptPickerSql().last().endsWith(QStringLiteral("= 2")));
}

// --- the concept picker's statement ---------------------------------------------------------------------

TEST_F(IncapacityWindowTest, AUserOfTypeDPicksEveryConceptWithIncapacityParameters) {
    // The second character of the default rights, D, is the user type that needs no link between
    // user and concept.
    TfrmNmIncap& w = openWindow();
    // The whole list is compared, trailing blanks included, so a change of spacing in the
    // statement also fails here.
    EXPECT_EQ(w.conceptPickerSql(),
              (QStringList{"select a.cod_conc,a.nom_conc, b.tip_inca ", "from   nm_conce a, nm_painc b  ",
                           "where  a.cod_empr = b.cod_empr ", "and    a.cod_conc = b.cod_conc ",
                           "and a.cod_empr = 1"}));
}

// The rights start with "1C", so the type is not D: the statement joins nm_uconc and filters on
// the user, which makes eight lines instead of five.
TEST_F(IncapacityWindowTest, AnyOtherUserPicksOnlyHisOwnConceptsQuotedLiterally) {
    TfrmNmIncap& w = openWindow(QStringLiteral("consulta"), QStringLiteral("1CSSSSSSSSS0"));
    const QStringList sql = w.conceptPickerSql();
    ASSERT_EQ(sql.size(), 8);
    EXPECT_EQ(sql.at(1), QStringLiteral("from   nm_conce a, nm_painc b, nm_uconc  c "));
    EXPECT_EQ(sql.at(6), QStringLiteral("and    c.cod_usua = 'consulta' "));

    ::gStCodUsua = QStringLiteral("o'neil");
    ::gStCodEmpr = QStringLiteral("0");
    // Rebuilding after changing just the two globals shows that the statement takes user and
    // company from them. The quote in o'neil must be doubled, or it would end the SQL literal
    // early. The company line was the eighth, so dropping it for company 0 leaves seven and the
    // user line stays at index 6.
    w.ArmarSQLConceptos();
    EXPECT_EQ(w.conceptPickerSql().at(6), QStringLiteral("and    c.cod_usua = 'o''neil' "));
    EXPECT_EQ(w.conceptPickerSql().size(), 7) << "company 0 has no company line";
}

} // namespace

namespace {

// The clerk's view of the window: Tab walks the record panel group by group, amounts show in Colombian
// form, the headings of the grid are never cut (also once a query failed), the "?" menu hides the
// calculator, and the toolbar never covers the company box.
TEST_F(IncapacityWindowTest, TheRecordPanelTabsGroupByGroupAndShowsColombianAmounts) {
    TfrmNmIncap& w = openWindow();
    // A fixed size gives the column positions and toolbar geometry checked below the same layout
    // on each run.
    w.resize(1280, 680);
    w.show();
    // From the employee to the observations, following the panel's groups in their order.
    const std::vector<QWidget*> order{
        w.DBECod_Empl,      w.DBENCOD_EMPL,     w.DBEACOD_EMPL,     w.DBECICOD_EMPL,    w.DBEcod_conc,
        w.DBEDtfNmbConce,   w.DBChkInd_Irec,    w.DBEdtNum_Irec,    w.DBChckBxind_prga, w.DBChckBxliq_100p,
        w.DBChckBxdes_di31, w.DBChckBxind_pago, w.DBChckBxSus_Patr, w.DBEnum_reso,      w.DBECOD_DIAR,
        w.DBEGRU_ENFE,      w.DBEnum_inpr,      w.DBEnum_dias,      w.DBEfec_desd,      w.DBEfec_hast,
        w.DBEfec_inic,      w.DBEdtDtfNumForm,  w.DBEdtDtfFecAtep,  w.DBRGEST_INCA,     w.DBRGtip_inca,
        w.DBEcod_enti,      w.DBEDtfNmbEntidad, w.DBEdtcod_coip,    w.DBEdtDtfNmbIPS,   w.DBEbas_liqu,
        w.DBEval_inca,      w.DBEfec_radi,      w.DBEnum_radi,      w.DBEnum_diat,      w.DBEdit1,
        w.DBEobs_erva};
    for (size_t i = 1; i < order.size(); ++i) {
        // Follows Qt's focus ring from one control until it meets another one of the list. The
        // ring is circular, so the walk ends at the latest on its starting control, and a wrong
        // order shows as the name of the control met instead. Disabled controls such as
        // DBChckBxdes_di31 are part of the ring too.
        QWidget* next = order[i - 1]->nextInFocusChain();
        // the hidden edits and the buttons' holders may sit between two controls; never another control
        while (next && next != order[i] && std::find(order.begin(), order.end(), next) == order.end())
            next = next->nextInFocusChain();
        EXPECT_EQ(next, order[i]) << order[i - 1]->objectName().toStdString() << " -> "
                                  << (next ? next->objectName().toStdString() : "nada");
    }

    // Below the employee the chain goes down one column and then down the other: it changes column once.
    w.SpeedButton1->click(); // the record view
    // Lets the layout of the record view settle; positions read before that could be those of the
    // hidden panel.
    QApplication::processEvents();
    QWidget* panel = w.ScBFrm->widget();
    int switches = 0;
    bool wasRight = false;
    // Index 4 is the concept code, the first control after the four employee boxes; the last
    // entry, the observations, is left out as well.
    for (size_t i = 4; i < order.size() - 1; ++i) { // the groups between the employee and the observations
        // The controls may have different parents, so each centre is mapped to the panel before it
        // is compared with the panel's middle.
        const bool isRight = order[i]->mapTo(panel, order[i]->rect().center()).x() > panel->width() / 2;
        // The first control has no predecessor, so the comparison starts with the second.
        if (i > 4 && isRight != wasRight)
            ++switches;
        wasRight = isRight;
    }
    EXPECT_LE(switches, 1) << "the tab order zig-zags between the columns";

    platform::NumberFormat::setLocale(QLocale(QLocale::Spanish, QLocale::Colombia));
    loadCompanyRows();
    ASSERT_GT(w.DBGFrm->model()->rowCount(), 0);
    const QString base = w.DBEbas_liqu->text();
    // Points must separate groups of three digits and a comma exactly two decimals: "1.300.000,00"
    // matches, "1300000,00" and "1,300,000.00" do not.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{1,3}(\\.\\d{3})*,\\d{2}$")).match(base).hasMatch())
        << base.toStdString();

    // A calculated name follows its code at once, not only when the focus reaches it.
    platform::DataSet& rows = *w.dtsFrm->DataSet();
    // The change stays in the edit buffer and Cancel() discards it, so the stored record is
    // untouched for the steps below.
    rows.Edit();
    rows.FieldByName(QStringLiteral("cod_enti")).setAsString(QStringLiteral("11"));
    QApplication::processEvents();
    EXPECT_EQ(w.DBEDtfNmbEntidad->text(), QStringLiteral("EPS Nueva Vida"));
    rows.Cancel();

    const QFontMetrics header = w.DBGFrm->horizontalHeader()->fontMetrics();
    for (int c = 0; c < w.DBGFrm->model()->columnCount(); ++c) {
        const QString title = w.DBGFrm->model()->headerData(c, Qt::Horizontal).toString();
        EXPECT_GE(w.DBGFrm->columnWidth(c), header.horizontalAdvance(title)) << title.toStdString();
    }
    // The record count follows a delete (and a save), not only the opening of the query.
    const int count = rows.RecordCount();
    EXPECT_EQ(w.Panel4->text(), QString::number(count));
    // The delete asks for confirmation, so the scripted answer has to be queued before Delete()
    // runs.
    dialogs_.expectMessage(QStringLiteral("Eliminar Registro ?"), platform::mrOk);
    rows.Delete();
    EXPECT_EQ(w.Panel4->text(), QString::number(count - 1));

    // The width is taken while the rows are loaded, as the value the closed data set has to
    // preserve.
    const int widthBefore = w.DBGFrm->columnWidth(2);
    w.dtsFrm->DataSet()->Close(); // what a failed query leaves
    EXPECT_EQ(w.DBGFrm->columnWidth(2), widthBefore);

    EXPECT_FALSE(w.zzz1->isVisible()) << "the calculator is not in the ? menu";
    QWidget* bar = w.findChild<QWidget*>(QStringLiteral("PnlHerramientas"));
    ASSERT_NE(bar, nullptr);
    // geometry() is relative to the parent, so only direct children of the bar can be compared
    // with the combo. Hidden ones are skipped because they cover nothing.
    for (QWidget* other : bar->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (other != w.cmbEmpresa && other->isVisible()) {
            EXPECT_FALSE(other->geometry().intersects(w.cmbEmpresa->geometry()))
                << other->objectName().toStdString();
        }
}

} // namespace
