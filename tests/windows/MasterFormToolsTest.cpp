// The master form's tools against the real application server: the "Herramientas" menu, the grid
// popup's columns, the column sum, the dynamic report lists, the help page, the grid colours kept in
// textos.ini, the hint line and the about box.
#include "tests/windows/MasterFormTestWindow.h"

#include "controls/about/TFrmGnAcerc.h"
#include "controls/grid/TVelmorDBgrid.h"
#include "controls/navigator/TVNavegador.h"
#include "platform/data/Exceptions.h"
#include "platform/sys/IniFile.h"
#include "platform/sys/SuiteFolder.h"
#include "windows/MasterToolsMessages.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QToolButton>

namespace {

// Flattens a menu to plain strings so that one list comparison checks the texts, their order and
// the grouping. A separator becomes "-", and the texts keep their "&" accelerator signs.
QStringList captions(const QMenu* menu) {
    QStringList out;
    for (const QAction* a : menu->actions())
        out << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return out;
}

class MasterFormToolsTest : public MasterFormTest {
protected:
    // Translates a field name to its column in the grid's model. Callers assert that the result is
    // not negative before they select the column with it.
    static int column(TestMasterWindow& w, const char* field) {
        return w.DBGFrm->tableModel().columnOfField(QLatin1String(field));
    }
};

TEST_F(MasterFormToolsTest, TheToolsMenuHoldsItsItemsInOrderAndTheHelpMenuHidesTheCalculator) {
    TestMasterWindow& w = setUpWindow(QStringLiteral("admin"), QStringLiteral("1DSSSSSSSSS0"));
    EXPECT_EQ(captions(w.Herramientas1),
              (QStringList{QStringLiteral("&Correo"), QStringLiteral("-"), QStringLiteral("&Reportes"),
                           QStringLiteral("&Graficas"), QStringLiteral("Combinacion con &Word"),
                           QStringLiteral("-"), QStringLiteral("&Sumatoria Columna"),
                           QStringLiteral("Calculadora")}));
    // The report and Word menus start with the same three entries. Entries read from the database
    // come after them, so these counts hold only before the first query click.
    const QStringList fixed{QStringLiteral("&Insertar"), QStringLiteral("&Eliminar"),
                            QStringLiteral("E&ditar")};
    EXPECT_EQ(captions(w.Reportes1), fixed);
    EXPECT_EQ(captions(w.CombinacionWord1), fixed);
    EXPECT_FALSE(w.zzz1->isVisible());
    EXPECT_FALSE(w.SpeedButton1->icon().isNull()) << "the toolbar shows glyphs";
    EXPECT_EQ(w.SpeedButton1->toolButtonStyle(), Qt::ToolButtonIconOnly);
    EXPECT_EQ(w.VNvgdrFrm->height(), 28);
}

TEST_F(MasterFormToolsTest, ReportsAndGraphsFollowTheGraphsButtonOfTheRights) {
    // consulta's rights string has no report right: the graphs button is disabled at the set-up
    TestMasterWindow& w = setUpWindow(QStringLiteral("consulta"), QStringLiteral("1CSSNSSNNNN0"));
    // The menu entries are compared with the button's state and not with a literal false: the rule
    // under test is that they follow the button, whichever state the rights give it.
    EXPECT_EQ(w.Reportes1->isEnabled(), w.SpdBttnGraph->isEnabled());
    EXPECT_EQ(w.Graficas1->isEnabled(), w.SpdBttnGraph->isEnabled());
}

TEST_F(MasterFormToolsTest, TheGridPopupListsTheColumnTitlesSortedAfterItsColourItems) {
    TestMasterWindow& w = adminWindowWithRows();
    const QStringList items = captions(w.PpMGrilla);
    // Six entries are fixed (five colour items and a separator). More than seven in all means at
    // least two titles follow, without which the sort check below would prove nothing.
    ASSERT_GT(items.size(), 7);
    EXPECT_EQ(items.mid(0, 6),
              (QStringList{QStringLiteral("Color Foco"), QStringLiteral("Color Fila A"),
                           QStringLiteral("Color Fila B"), QStringLiteral("Desactivar Colores"),
                           QStringLiteral("Colores Default"), QStringLiteral("-")}));
    QStringList titles = items.mid(6);
    QStringList sorted = titles;
    // The expected order is built with the locale's comparison. A plain QString comparison goes by
    // character codes and would place accented or lower-case titles differently.
    std::sort(sorted.begin(), sorted.end(),
              [](const QString& a, const QString& b) { return QString::localeAwareCompare(a, b) < 0; });
    EXPECT_EQ(titles, sorted);
    // an item selects its column (the accelerator sign a menu adds does not count)
    const QString title = w.DBGFrm->model()->headerData(3, Qt::Horizontal).toString();
    // Imitates the text of a clicked menu entry: for a column titled T the method receives "&T ",
    // and it has to find the column in spite of the sign and the trailing blank.
    w.SetupColumnaGrilla(QLatin1Char('&') + title + QLatin1Char(' '));
    EXPECT_EQ(w.DBGFrm->SelectedIndex(), 3);
}

TEST_F(MasterFormToolsTest, TheSumStatementKeepsTheQuerysConditionsWithoutItsOrder) {
    // The select list is replaced by the sum, and the text from FROM onwards keeps its own letter
    // case, with no blank between ")" and "from". Only an ORDER BY of the outer statement is cut,
    // together with the blank before it. The third case has the words inside a quoted value and
    // again at the end, and loses just the last ones; the fourth has them inside a subquery's
    // parentheses and loses nothing.
    struct Case {
        const char* master;
        const char* expected;
    } cases[] = {
        {"select * from nm_incap WHERE COD_EMPR = 5",
         " SELECT sum(NUM_DIAS)from nm_incap WHERE COD_EMPR = 5"},
        {"SELECT * FROM NM_INCAP WHERE COD_EMPR = 5 ORDER BY RMT_INCA",
         " SELECT sum(NUM_DIAS)FROM NM_INCAP WHERE COD_EMPR = 5"},
        {"select * from nm_incap where obs_erva = 'x order by y' order by 1",
         " SELECT sum(NUM_DIAS)from nm_incap where obs_erva = 'x order by y'"},
        {"select * from nm_incap where rmt_inca in (select rmt_inca from nm_incap order by 1)",
         " SELECT sum(NUM_DIAS)from nm_incap where rmt_inca in (select rmt_inca from nm_incap order by 1)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TfrmFormaMaestro::sumStatement(QString::fromLatin1(c.master), QStringLiteral("NUM_DIAS")),
                  QString::fromLatin1(c.expected))
            << c.master;
}

TEST_F(MasterFormToolsTest, TheColumnSumRefusesTextAndShowsTheServersSum) {
    TestMasterWindow& w = adminWindowWithRows();
    ASSERT_FALSE(w.master.IsEmpty());
    // A widget of a hidden window cannot take the keyboard focus, so the window is shown before
    // the grid is given it.
    w.show();
    const int text = column(w, "obs_erva");
    const int days = column(w, "num_dias");
    ASSERT_GE(text, 0);
    ASSERT_GE(days, 0);
    w.DBGFrm->setFocus();
    w.DBGFrm->setSelectedIndex(text);
    // The focus is asked for again once the window is active, because a request made earlier may
    // not take effect. If the platform still withholds it the test is skipped, as its result would
    // then say nothing about the sum.
    QApplication::setActiveWindow(&w);
    w.DBGFrm->setFocus();
    if (QApplication::focusWidget() != w.DBGFrm)
        GTEST_SKIP() << "the offscreen platform gave the focus elsewhere";
    // The exception is caught by hand because its message is compared too, which EXPECT_THROW does
    // not do.
    try {
        w.SumatoriaColumnaClick();
        ADD_FAILURE() << "a text column was summed";
    } catch (const platform::Exception& e) {
        EXPECT_EQ(e.message(), MasterToolsText::funcionalidadNoAplica());
    }
    w.DBGFrm->setSelectedIndex(days);
    // The dialog is scripted before the click, since it is answered while the click is still
    // running. Only the " : " is looked for, so the check does not depend on the sum of the demo
    // rows.
    dialogs_.expectMessageContaining(QStringLiteral(" : "));
    w.SumatoriaColumnaClick();
}

TEST_F(MasterFormToolsTest, DynamicReportsAreListedOnceAtTheFirstQueryClick) {
    TestMasterWindow& w = setUpWindow(QStringLiteral("admin"), QStringLiteral("1DSSSSSSSSS0"));
    // The rows carry the program code that TestMasterWindow::FormCreate() stores in gStCodProg.
    // The numbers tell numeric order from text order: as text, 12 and 30 would come before 7.
    for (int n : {7, 12, 30})
        ASSERT_TRUE(server_
                        .exec(QStringLiteral("insert into gn_drepo (for_drep, rmt_drep, nom_drep) values "
                                             "('VPtolvex', %1, 'Reporte %1')")
                                  .arg(n))
                        .ok);
    EXPECT_EQ(captions(w.Reportes1).size(), 3) << "nothing is read before the first click";
    w.DBQbe1Click();
    EXPECT_EQ(captions(w.Reportes1),
              (QStringList{QStringLiteral("&Insertar"), QStringLiteral("&Eliminar"),
                           QStringLiteral("E&ditar"), QStringLiteral("-"), QStringLiteral("&7 Reporte 7"),
                           QStringLiteral("&12 Reporte 12"), QStringLiteral("&30 Reporte 30")}));
    EXPECT_EQ(captions(w.Graficas1).size(), 3) << "no graphs: the fixed entries alone, without separator";
    // Emptying the table makes a second read visible. The menu must keep its seven entries: three
    // fixed ones, the separator and the three reports.
    ASSERT_TRUE(server_.exec(QStringLiteral("delete from gn_drepo")).ok);
    w.DBQbe1Click();
    EXPECT_EQ(captions(w.Reportes1).size(), 7) << "a second click reads nothing again";
    // The number is taken back out of the entry's text, "&12 Reporte 12" giving 12. A fixed entry
    // has no number there, so the conversion throws instead of returning a default.
    EXPECT_EQ(TfrmFormaMaestro::NumeroItemMenu(QStringLiteral("&12 Reporte 12")), 12);
    EXPECT_THROW(TfrmFormaMaestro::NumeroItemMenu(QStringLiteral("&Insertar")), platform::EConvertError);
}

TEST_F(MasterFormToolsTest, WithoutAHelpFileTheErrorPageIsWrittenExactly) {
    TestMasterWindow& w = setUpWindow(QStringLiteral("admin"), QStringLiteral("1DSSSSSSSSS0"));
    ASSERT_TRUE(
        server_.exec(QStringLiteral("update gn_progr set rtf_help = '' where cod_prog = 'VPtolvex'")).ok);
    w.Ayuda1Click();
    QFile page(platform::SuiteFolder::localFolder() + QStringLiteral("/errayuda.html"));
    // Opened without the Text flag, so Qt does not translate line ends and the comparison covers
    // each "\r\n" and tab of the page.
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    EXPECT_EQ(
        page.readAll(),
        QByteArray("<html>\r\n\t<head>\r\n\t\t<title>Brannoc </title>\r\n\t</head>\r\n"
                   "\t<body BGCOLOR=\"#cbdbea\">\r\n"
                   "\t  <H1><font face=\"Arial\" size=\"3\"><b>No fue posible localizar el archivo de ayuda "
                   "seleccionado</b></font></H1>\r\n"
                   "\t  <p><font face=\"Arial\" size=\"2\"></font>\r\n\t</body>\r\n</html>\r\n"));
}

TEST_F(MasterFormToolsTest, ChosenGridColoursAreAskedForAndWrittenAtClose) {
    TestMasterWindow& w = setUpWindow(QStringLiteral("admin"), QStringLiteral("1DSSSSSSSSS0"));
    // colourChooser() gives access to a replaceable function shared by all windows of the class.
    // The original is kept and put back, or later tests would get this test's fake answer.
    auto saved = TfrmFormaMaestro::colourChooser();
    // An empty optional stands for a dialog closed without a choice; a colour in it stands for OK.
    TfrmFormaMaestro::colourChooser() = [](QWidget*, const QColor&) { return std::optional<QColor>(); };
    w.CustomColor(QLatin1Char('A'));
    EXPECT_FALSE(gBoColoresGrilla) << "a cancelled dialog changes nothing";
    TfrmFormaMaestro::colourChooser() = [](QWidget*, const QColor&) {
        return std::optional<QColor>(QColor(0x11, 0x22, 0x33));
    };
    w.CustomColor(QLatin1Char('A'));
    TfrmFormaMaestro::colourChooser() = saved;
    EXPECT_TRUE(gBoColoresGrilla);
    // The colour chosen for row A is dropped again before the window closes. The file must
    // therefore hold the named colours checked below, not the value 0x11, 0x22, 0x33.
    w.DesactivarColores1Click();
    dialogs_.expectMessageContaining(QString(), platform::mrYes);
    w.FormClose();
    // The file object is created after FormClose(), which writes the colours, so that it reads
    // what the close has stored.
    const platform::IniFile ini(platform::SuiteFolder::versionFolder() + QStringLiteral("/textos.ini"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("GRILLA"), QStringLiteral("ColorFilaA")),
              QStringLiteral("clInfoBk"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("GRILLA"), QStringLiteral("ColorFilaB")),
              QStringLiteral("clInfoBk"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("GRILLA"), QStringLiteral("ColorFoco")),
              QStringLiteral("clHighlight"));
}

TEST_F(MasterFormToolsTest, TheHintLineShowsHintsAndTheMakerLabelWithoutOne) {
    TestMasterWindow& w = setUpWindow(QStringLiteral("admin"), QStringLiteral("1DSSSSSSSSS0"));
    w.MostrarAyuda(QString());
    EXPECT_EQ(w.PD->text(), MasterToolsText::etiquetaFabricante());
    // The widget is passed in directly, so no real mouse movement is needed. The expected text is
    // the button's own tool tip, and leaving the button brings the label back.
    w.ObjectMouseEnter(w.SpExportaExcel);
    EXPECT_EQ(w.PD->text(), w.SpExportaExcel->toolTip());
    w.ObjectMouseLeave();
    EXPECT_EQ(w.PD->text(), MasterToolsText::etiquetaFabricante());
}

TEST_F(MasterFormToolsTest, TheAboutBoxShowsTheWindowsTitleAfterItsDashAndTheVersions) {
    TestMasterWindow& w = setUpWindow(QStringLiteral("admin"), QStringLiteral("1DSSSSSSSSS0"));
    w.setWindowTitle(QStringLiteral("Incapacidades - QORB"));
    QStringList shown;
    auto saved = TfrmFormaMaestro::modalRunner();
    // Replaces the modal run of the box, which would otherwise wait for a user. The fake calls
    // FormShow() itself to fill the labels and copies their texts at once, as the box need not
    // outlive ImgVelmorClick(). The static_cast holds only while the click hands over a
    // TFrmGnAcerc.
    TfrmFormaMaestro::modalRunner() = [&](QDialog& box) {
        auto& about = static_cast<controls::TFrmGnAcerc&>(box);
        about.FormShow();
        shown << about.LblCaption->text() << about.lblArchivo->text() << about.nVersionCliente->text()
              << about.LblFechaCliente->text() << about.LblMemoriaTotal->text();
    };
    w.ImgVelmorClick();
    TfrmFormaMaestro::modalRunner() = saved;
    // Stops here if the box was not run exactly once; at(4) below would otherwise read past the
    // end of the list.
    ASSERT_EQ(shown.size(), 5);
    // The client version and date are the two halves of "1.0;2026-12-27", which setUpWindow()
    // stores at login, split at the semicolon.
    EXPECT_EQ(shown.mid(0, 4), (QStringList{QStringLiteral("QORB"), QStringLiteral("VPtolvex"),
                                            QStringLiteral("1.0"), QStringLiteral("2026-12-27")}));
    EXPECT_TRUE(shown.at(4).endsWith(QStringLiteral(" KB")));
    // The machine's own memory varies, so above only the unit is checked. The format is checked
    // with a fixed size: 17179869184 bytes / 1024 = 16777216 KB, with dots between the thousands.
    EXPECT_EQ(controls::TFrmGnAcerc::memoryText(17179869184ull), QStringLiteral("16.777.216 KB"));
}

TEST_F(MasterFormToolsTest, OnlyATasksWindowOnALowScreenIsScaled) {
    // The width is divided by 1600, so 1920 gives 1.2. value_or(0) turns a missing factor into a
    // plain failed comparison. The same screen gives no factor when the first argument is false,
    // nor does 2560 x 1440 when it is true.
    EXPECT_DOUBLE_EQ(TfrmFormaMaestro::resolutionFactor(true, QSize(1920, 1080)).value_or(0),
                     1920.0 / 1600.0);
    EXPECT_FALSE(TfrmFormaMaestro::resolutionFactor(false, QSize(1920, 1080)));
    EXPECT_FALSE(TfrmFormaMaestro::resolutionFactor(true, QSize(2560, 1440)));
}

} // namespace
