// The master form's components and its set-up: connection, log-in, access check, rights, companies,
// the master query and the change log; the session values and the resize operations.
#include "windows/TfrmFormaMaestro.h"

#include "controls/groupupdate/TFrmGnUpdate.h"
#include "controls/notes/TVNotas.h"
#include "controls/vpfield/TVPField.h"
#include "core/ModuleApplication.h"
#include "core/QClientDataSet.h"
#include "core/QDCOMConnection.h"
#include "core/TDatosSesion.h"
#include "core/TVDatasetLog.h"
#include "windows/MasterFormGlobals.h"
#include "windows/MasterFormMessages.h"

#include "controls/codelists/TVsCmbCodigo.h"
#include "controls/grid/TVelmorDBgrid.h"
#include "controls/navigator/TVNavegador.h"
#include "controls/qbe/TVSDBQbe.h"
#include "platform/data/Exceptions.h"
#include "platform/data/NumberFormat.h"
#include "platform/sys/SystemInfo.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ExceptionGuard.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

using platform::DataSet;

namespace {

QString text(const char* utf8) {
    return QString::fromUtf8(utf8);
}

QLabel* statusPanel(QWidget* parent, const QString& name) {
    auto* panel = new QLabel(parent);
    panel->setObjectName(name);
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Sunken);
    // The filled background makes the palette's Window colour visible, which MostrarInfoBde relies
    // on to colour pnlMotor.
    panel->setAutoFillBackground(true);
    return panel;
}

QToolButton* toolButton(QWidget* parent, const QString& name, const QString& hint) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setToolTip(hint);
    button->setText(hint);
    button->setAutoRaise(true);
    return button;
}

// The scroll area around the toolbar: as tall as the toolbar, plus its scroll bar only while the
// toolbar is wider than the window.
class ToolbarArea : public QScrollArea {
public:
    explicit ToolbarArea(QWidget* parent) : QScrollArea(parent) {
        setFrameShape(QFrame::NoFrame);
        setWidgetResizable(true);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    void setToolbar(QWidget* bar) {
        setWidget(bar);
        // The filter sees the bar's LayoutRequest events, so the height is measured again when a
        // button is added, hidden or changes size.
        bar->installEventFilter(this);
        fitHeight();
    }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QScrollArea::resizeEvent(event);
        fitHeight();
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == widget() && event->type() == QEvent::LayoutRequest)
            fitHeight();
        return QScrollArea::eventFilter(watched, event);
    }

private:
    // Sets the area's height from the bar's. With a bar at least 900 wide and 30 high and a scroll
    // bar 15 high, a width of 800 gives 45 and a width of 1000 gives 30.
    void fitHeight() {
        QWidget* bar = widget();
        if (!bar)
            return;
        const bool scrolls = width() < bar->minimumSizeHint().width();
        const int height =
            bar->sizeHint().height() + (scrolls ? horizontalScrollBar()->sizeHint().height() : 0);
        // Setting the height causes another resize event, which comes back here; the test stops
        // that round once the height is right.
        if (maximumHeight() != height)
            setFixedHeight(height);
    }
};

} // namespace

TfrmFormaMaestro::TfrmFormaMaestro(QWidget* parent) : TFrmCliAncestro(parent) {
    setObjectName(QStringLiteral("frmFormaMaestro"));
    // Construction only builds the components; connecting and logging in wait for runSetUp, which
    // the first show starts if nothing has done so before.
    buildComponents();
}

TfrmFormaMaestro::~TfrmFormaMaestro() {
    // An exception that leaves a destructor ends the program, so FormDestroy runs through guarded.
    // It comes first, while the hooks, the log and the datasets are still in place.
    platform::guarded([this] { FormDestroy(); });
    // Nothing may call into a dead form: the application handler and the master dataset's own
    // handlers go back to what they were before the set-up.
    if (hooksInstalled_) {
        platform::ExceptionGuard::setHandler(previousExceptionHandler_);
        if (DataSet* master = masterDataSet()) {
            master->AfterOpen = gSavedAfterOpen;
            master->BeforeDelete = gSavedBeforeDelete;
        }
        gSavedAfterOpen = nullptr;
        gSavedBeforeDelete = nullptr;
    }
    if (frmFormaMaestro == this)
        frmFormaMaestro = nullptr;
    // The change log gives the master dataset its handlers back before the datasets go.
    delete VDtstLgFrm;
    // As a child object it would otherwise be deleted in the base class destructor, after the
    // form's own dataset members.
    VDtstLgFrm = nullptr;
}

// Builds the form from data objects to widgets: data sources and connection come first because the
// datasets, the navigator and the grid are tied to them as they are created. The menu bar goes on
// top, followed by the toolbar area, the grid panel and the status line. The connection is not
// opened here; FormCreate does that.
void TfrmFormaMaestro::buildComponents() {
    dtsFrm = new platform::DataSource(this);
    dtsFrm->setObjectName(QStringLiteral("dtsFrm"));
    // dtsFrmDataChange runs for each notice; the count is rewritten only for one that names no
    // field, with an open dataset. Panel4 is tested because it is created later in this method
    // than this handler.
    dtsFrm->OnDataChange = [this](platform::DataSource& sender, platform::Field* field) {
        dtsFrmDataChange(sender, field);
        // The record count follows saves and deletes, not only the opening of the query.
        if (field == nullptr && Panel4 != nullptr && sender.DataSet() != nullptr &&
            sender.DataSet()->Active())
            Panel4->setText(platform::NumberFormat::formatNumber(sender.DataSet()->RecordCount(),
                                                                 QStringLiteral("#,##0")));
    };
    DtsGnEmpre = new platform::DataSource(this);
    DtsGnEmpre->setObjectName(QStringLiteral("DtsGnEmpre"));

    DCOMCnction = new QDCOMConnection(this);
    DCOMCnction->setName(QStringLiteral("DCOMCnction"));
    VDtstLgFrm = new TVDatasetLog(this);
    VDtstLgFrm->setObjectName(QStringLiteral("VDtstLgFrm"));

    const auto dataset = [this](const QString& name, const QString& provider) {
        auto ds = std::make_unique<QClientDataSet>();
        ds->setName(name);
        ds->setProviderName(provider);
        ds->setProvider(DCOMCnction);
        return ds;
    };
    CdsGnEmpre = dataset(QStringLiteral("CdsGnEmpre"), QStringLiteral("DtsGnEmpre"));
    CdsGnEmpre->setCommandText(QStringLiteral("select * from gn_empre where cod_empr = :PSM_COD_EMPR"));
    CdsGnEmpre->Params()
        .ParamByName(QStringLiteral("PSM_COD_EMPR"))
        .setDataType(platform::FieldType::SmallInt);
    DtsGnEmpre->setDataSet(CdsGnEmpre.get());
    CdsTemporal = dataset(QStringLiteral("CdsTemporal"), QStringLiteral("DtsPTemporal"));
    CdsGnUempr = dataset(QStringLiteral("CdsGnUempr"), QStringLiteral("DtsPGnUempr"));
    CdsGnUempr->setCommandText(QStringLiteral("select * from gn_uempr where cod_usua = :P_COD_USUA"));
    CdsTmpExpExcel = dataset(QStringLiteral("CdsTmpExpExcel"), QStringLiteral("DtsPExpExcel"));
    CdsTmpExpExcel->setQAuditFields(false);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    buildMenus();
    root->setMenuBar(MainMenu);

    // The toolbar keeps its buttons at their size and scrolls sideways when the window is narrower
    // than they are (it never covers the company box).
    auto* barArea = new ToolbarArea(this);
    barArea->setObjectName(QStringLiteral("ScBHerramientas"));
    auto* bar = new QWidget(barArea);
    bar->setObjectName(QStringLiteral("PnlHerramientas"));
    // The bar is filled before setToolbar, because that call measures its height at once.
    buildToolbar(bar);
    buildToolWidgets(bar);
    buildExports();
    barArea->setToolbar(bar);
    root->addWidget(barArea);

    PnlGrdFrm = new QWidget(this);
    PnlGrdFrm->setObjectName(QStringLiteral("PnlGrdFrm"));
    auto* gridLayout = new QVBoxLayout(PnlGrdFrm);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    DBGFrm = new controls::TVelmorDBgrid(PnlGrdFrm);
    DBGFrm->setObjectName(QStringLiteral("DBGFrm"));
    DBGFrm->setDataSource(dtsFrm);
    DBGFrm->installEventFilter(this);
    DBGFrm->OnDblClick = [this](platform::DBGrid&) { DBGFrmDblClick(); };
    ScBFrm = new QScrollArea(PnlGrdFrm);
    ScBFrm->setObjectName(QStringLiteral("ScBFrm"));
    ScBFrm->setWidgetResizable(true);
    ScBFrm->setWidget(new QWidget(ScBFrm));
    // The grid and this scroll area share one panel and layout; with the area hidden the form
    // starts as a table.
    ScBFrm->hide();
    gridLayout->addWidget(DBGFrm);
    gridLayout->addWidget(ScBFrm);
    root->addWidget(PnlGrdFrm, 1);

    auto* status = new QWidget(this);
    status->setObjectName(QStringLiteral("PnlStatus"));
    auto* statusLayout = new QHBoxLayout(status);
    statusLayout->setContentsMargins(0, 0, 0, 0);
    statusLayout->setSpacing(1);
    Panel4 = statusPanel(status, QStringLiteral("Panel4"));
    PD = statusPanel(status, QStringLiteral("PD"));
    pnlEmpresa = statusPanel(status, QStringLiteral("pnlEmpresa"));
    pnlUsuario = statusPanel(status, QStringLiteral("pnlUsuario"));
    pnlPrograma = statusPanel(status, QStringLiteral("pnlPrograma"));
    pnlMotor = statusPanel(status, QStringLiteral("pnlMotor"));
    statusLayout->addWidget(Panel4);
    statusLayout->addWidget(PD, 1);
    statusLayout->addWidget(pnlEmpresa);
    statusLayout->addWidget(pnlUsuario);
    statusLayout->addWidget(pnlPrograma);
    statusLayout->addWidget(pnlMotor);
    root->addWidget(status);
    buildToolMenus();
}

void TfrmFormaMaestro::buildToolbar(QWidget* bar) {
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);

    cmbEmpresa = new controls::TVsCmbCodigo(bar);
    cmbEmpresa->setObjectName(QStringLiteral("cmbEmpresa"));
    cmbEmpresa->setMinimumWidth(220);
    QPalette palette = cmbEmpresa->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::ToolTipBase));
    cmbEmpresa->setPalette(palette);
    // A choice of the user is a company change; setting the selection from code is not.
    connect(cmbEmpresa, &QComboBox::activated, this,
            platform::guardedSlot([this](int) { cmbEmpresaChange(); }));
    layout->addWidget(cmbEmpresa);

    VNvgdrFrm = new controls::TVNavegador(bar);
    VNvgdrFrm->setObjectName(QStringLiteral("VNvgdrFrm"));
    // The navigator and the grid share dtsFrm, so moving in one moves the record shown in the
    // other.
    VNvgdrFrm->setDataSource(dtsFrm);
    VNvgdrFrm->setVisibleButtons(
        platform::navButton(platform::nbFirst) | platform::navButton(platform::nbPrior) |
        platform::navButton(platform::nbNext) | platform::navButton(platform::nbLast) |
        platform::navButton(platform::nbInsert) | platform::navButton(platform::nbDelete) |
        platform::navButton(platform::nbEdit) | platform::navButton(platform::nbPost) |
        platform::navButton(platform::nbCancel));
    layout->addWidget(VNvgdrFrm);

    DBQbe1 = new controls::TVSDBQbe(bar);
    DBQbe1->setObjectName(QStringLiteral("DBQbe1"));
    // Filtering stays off until applyDateFormat allows it, once the log-in has supplied the date
    // format.
    DBQbe1->setPermiteFiltro(false);
    DBQbe1->setOwnerForm(this);
    layout->addWidget(DBQbe1);

    SpeedButton1 = toolButton(bar, QStringLiteral("SpeedButton1"), QStringLiteral("Forma / Tabla"));
    connect(SpeedButton1, &QToolButton::clicked, this,
            platform::guardedSlot([this](bool) { SpeedButton1Click(); }));
    SpeedButton2 = toolButton(bar, QStringLiteral("SpeedButton2"), QStringLiteral("Copiar Registro"));
    connect(SpeedButton2, &QToolButton::clicked, this,
            platform::guardedSlot([this](bool) { SpeedButton2Click(); }));
    SpeedButton4 = toolButton(bar, QStringLiteral("SpeedButton4"), QStringLiteral("Pegar Registro"));
    connect(SpeedButton4, &QToolButton::clicked, this,
            platform::guardedSlot([this](bool) { SpeedButton4Click(); }));
    spbReporte = toolButton(bar, QStringLiteral("spbReporte"), QStringLiteral("Reporte"));
    spbPreview = toolButton(bar, QStringLiteral("spbPreview"), QStringLiteral("Presentacion Preliminar"));
    SpdBttnGraph = toolButton(bar, QStringLiteral("SpdBttnGraph"), QStringLiteral("Graficas"));
    SpdBttnReportes = toolButton(bar, QStringLiteral("SpdBttnReportes"), QStringLiteral("Reportes"));
    SpExportaExcel = toolButton(bar, QStringLiteral("SpExportaExcel"), QStringLiteral("Exportar a Excel"));
    spAccessExport =
        toolButton(bar, QStringLiteral("spAccessExport"), QStringLiteral("Exportar a MS Access"));
    NotasVelmor = new controls::TVNotas(bar);
    NotasVelmor->setObjectName(QStringLiteral("NotasVelmor"));
    // The cast gives every element of the braced list the same type, without which the loop would
    // not compile. The list's order is the order on the bar.
    for (QToolButton* b :
         {SpeedButton1, SpeedButton2, SpeedButton4, spbReporte, spbPreview, SpdBttnGraph, SpdBttnReportes,
          SpExportaExcel, spAccessExport, static_cast<QToolButton*>(NotasVelmor)})
        layout->addWidget(b);
    layout->addStretch(1);
    buildFilterTools(bar);
}

void TfrmFormaMaestro::buildMenus() {
    MainMenu = new QMenuBar(this);
    MainMenu->setObjectName(QStringLiteral("MainMenu"));
    const auto action = [this](QMenu* menu, const QString& name, const QString& caption) {
        QAction* a = menu->addAction(caption);
        a->setObjectName(name);
        return a;
    };
    QMenu* archivo = MainMenu->addMenu(QStringLiteral("&Archivo"));
    Imprimir3 = action(archivo, QStringLiteral("Imprimir3"), QStringLiteral("Presentacion Preliminar"));
    Imprimir1 = action(archivo, QStringLiteral("Imprimir1"), QStringLiteral("Imprimir ..."));

    QMenu* edicion = MainMenu->addMenu(QStringLiteral("&Edicion"));
    Copiar1 = action(edicion, QStringLiteral("Copiar1"), QStringLiteral("Copiar Registro"));
    connect(Copiar1, &QAction::triggered, this, platform::guardedSlot([this](bool) { spCopiarClick(); }));
    Cortar1 = action(edicion, QStringLiteral("Cortar1"), QStringLiteral("Cortar Registro"));
    Cortar1->setVisible(false);
    connect(Cortar1, &QAction::triggered, this, platform::guardedSlot([this](bool) { SpbCortarClick(); }));
    Pegar1 = action(edicion, QStringLiteral("Pegar1"), QStringLiteral("Pegar Registro"));
    connect(Pegar1, &QAction::triggered, this, platform::guardedSlot([this](bool) { SpbPegarClick(); }));

    QMenu* ver = MainMenu->addMenu(QStringLiteral("&Ver"));
    Tabla1 = action(ver, QStringLiteral("Tabla1"), QStringLiteral("Tabla"));
    connect(Tabla1, &QAction::triggered, this, platform::guardedSlot([this](bool) { Tabla1Click(); }));
    QBE1 = action(ver, QStringLiteral("QBE1"), QStringLiteral("QBE"));
    connect(QBE1, &QAction::triggered, this, platform::guardedSlot([this](bool) { QBE1Click(); }));

    QMenu* procesos = MainMenu->addMenu(QStringLiteral("&Procesos"));
    QMenu* borrado = procesos->addMenu(QStringLiteral("Borrado en Grupo"));
    // A submenu is shown, hidden or enabled through its menuAction, so the member keeps that
    // action and not the QMenu.
    BorradoenGrupo1 = borrado->menuAction();
    BorradoenGrupo1->setObjectName(QStringLiteral("BorradoenGrupo1"));
    LogRegistro1 = action(borrado, QStringLiteral("LogRegistro1"), QStringLiteral("Log Registro"));
    LogGeneral1 = action(borrado, QStringLiteral("LogGeneral1"), QStringLiteral("Log General"));
    QMenu* actualizacion = procesos->addMenu(QStringLiteral("Actualizacion en Grupo"));
    ActualizacionenGrupo1 = actualizacion->menuAction();
    ActualizacionenGrupo1->setObjectName(QStringLiteral("ActualizacionenGrupo1"));
    LogRegistro2 = action(actualizacion, QStringLiteral("LogRegistro2"), QStringLiteral("Log Registro"));
    LogGeneral2 = action(actualizacion, QStringLiteral("LogGeneral2"), QStringLiteral("Log General"));
    connect(LogRegistro1, &QAction::triggered, this,
            platform::guardedSlot([this](bool) { LogRegistro1Click(); }));
    connect(LogGeneral1, &QAction::triggered, this,
            platform::guardedSlot([this](bool) { LogGeneral1Click(); }));
    connect(LogRegistro2, &QAction::triggered, this,
            platform::guardedSlot([this](bool) { LogRegistro2Click(); }));
    connect(LogGeneral2, &QAction::triggered, this,
            platform::guardedSlot([this](bool) { LogGeneral2Click(); }));

    QMenu* ayuda = MainMenu->addMenu(QStringLiteral("?"));
    InfoBde = action(ayuda, QStringLiteral("InfoBde"), QString());
    // The calculator is offered under "Herramientas": here it and its separator stay hidden.
    QAction* calculatorSeparator = ayuda->addSeparator();
    calculatorSeparator->setObjectName(QStringLiteral("N2"));
    calculatorSeparator->setVisible(false);
    zzz1 = action(ayuda, QStringLiteral("zzz1"), QStringLiteral("Calculadora"));
    zzz1->setVisible(false);
    connect(zzz1, &QAction::triggered, this, platform::guardedSlot([this](bool) { zzz1Click(); }));
}

// --- set-up -------------------------------------------------------------------------------------

void TfrmFormaMaestro::runSetUp() {
    if (setUpStarted_)
        return;
    // The flag is raised before the work, so a set-up that fails, or that shows the form again on
    // its way, is not started a second time.
    setUpStarted_ = true;
    FormCreate();
}

void TfrmFormaMaestro::showEvent(QShowEvent* event) {
    TFrmCliAncestro::showEvent(event);
    // The set-up belongs to the load; a later show (hidden and shown again) must not build the
    // hooks, menus and components a second time.
    if (!setUpStarted_)
        platform::guarded([this] { runSetUp(); });
}

// Prepares the session and the connection, then logs in; the order matters. InicializarSesion sets
// the user code that AsignarServidorComponentes hands to the notes and the server names the
// connection is opened with. EngancharEventos comes before runLogin so that opening the master
// query there already reaches AfterOpenMaestro.
void TfrmFormaMaestro::FormCreate() {
    const QStringList addresses = platform::SystemInfo::localIPv4Addresses();
    gStIPLocal = addresses.isEmpty() ? QString() : addresses.first();
    gStSqlExcel.clear();
    AsignarGlyphs();
    InicializarSesion();
    AsignarServidorComponentes();
    GBoUseWorkFlowW = true;
    EngancharEventos();
    SetCodFluj(platform::nullValue());
    SetCasCont(platform::nullValue());
    FWFCodEmpl = platform::nullValue();
    DCOMCnction->setConnected(true);
    runLogin();
}

// Logs in and builds the session-dependent part of the form from the answer. Positions in out: 0
// to 2 go to the engine caption, 3 and 4 to the access check, 6 tells whether there are companies,
// 7 and 8 are their codes and names, 9 and 10 the server's version and date, 11 the rights and 13
// the date format. A refused access or a missing company list ends the method early, before the
// master query is opened.
void TfrmFormaMaestro::runLogin() {
    TDatosSesion& session = TDatosSesion::instance();
    AppServerObject server = DCOMCnction->AppServer();
    if (session.gStProtocolo != QLatin1String("DCOM")) {
        QString protocol = session.gStProtocolo;
        QString host = session.gStHostServidor;
        server.Set_Appserver(protocol, host);
    }

    bool companyOk = false;
    // At this point gStCodEmpr comes from the session's rights string alone, so without one it is
    // empty and the conversion fails here, before ProgramLogin is called.
    const int company = gStCodEmpr.toInt(&companyOk);
    if (!companyOk)
        throw platform::EConvertError(QStringLiteral("'%1' no es un valor entero válido").arg(gStCodEmpr));
    QVariantList in{
        session.gStLoginValor0, gStCodUsua, gStUsuaAux, gStTipUsua, company, gStCodProg, gStIPLocal,
        session.gStProtocolo};
    QVariantList out;
    QString errorText;
    // Result 1 means failure, with the reason in errorText; the set-up stops at the exception and
    // nothing below is done.
    if (server.ProgramLogin(in, out, errorText) == 1)
        throw platform::Exception(text(MasterFormText::ErrorIniciarSesion) + errorText);

    pnlPrograma->setText(gStCodProg);
    Lista.clear();
    gVrPortapapeles = QVariantList{QVariant(), QVariant()};
    Bandera = true;
    LeerNombreMaquina();
    HostLibraryCalls::paramsAtSetUp();

    // The return keeps the rest of the set-up from running while the application closes.
    if (!ValidarAcceso(out.value(3).toString(), out.value(4).toBool())) {
        ModuleApplication::instance().terminate();
        return;
    }
    // The rights in the answer replace the ones the session started with, and are stored before
    // AsignarPermisos runs.
    session.gStPermisos = out.value(11).toString();
    AsignarPermisos();

    if (!out.value(6).toBool()) {
        platform::MessageBox(text(MasterFormText::SinEmpresas), QString(), platform::MB_ICONERROR);
        return;
    }
    // AsignarEmpresaAplicacion searches the codes loaded here and settles gStCodEmpr, so both
    // steps come before the master query is opened.
    LlenarEmpresas(out.value(7).toString(), out.value(8).toString());
    AsignarEmpresaAplicacion();
    gBoColoresGrilla = false;
    applyDateFormat(out.value(13).toString());
    AbrirMaestro();

    if (DataSet* master = dtsFrm->DataSet()) {
        VDtstLgFrm->setDataSet(master);
        VDtstLgFrm->setEnabled(true);
        VDtstLgFrm->setUsuario(gStCodUsua);
    }
    applySessionFormats(out.value(0).toString(), out.value(13).toString());
    NotasVelmor->setGlyphName(NotasVelmor->ExistenNotas() ? QStringLiteral("NOTASB")
                                                          : QStringLiteral("NOTAS"));
    if (const DataSet* master = masterDataSet()) // the group update's field structure
        controls::PLsGn_GenerarEstructura(*master, Lista, false);
    AsignarBitmapsMenu();
    CrearMenusHerramientas();
    CrearMenuColumnas();
    CrearFiltroFecha();
    MostrarInfoBde(out.value(0).toString(), out.value(1).toString(), out.value(2).toString());
    gStSvrVersion = out.value(9).toString();
    gStSvrDate = out.value(10).toString();
    (void)out.value(12).toInt();
    // The navigator creates its own tool buttons, so they are found as children rather than
    // through members.
    for (QToolButton* button : VNvgdrFrm->findChildren<QToolButton*>())
        addHoverHint(button);
    AjustarResolucion(frmFormaMaestro);
}

void TfrmFormaMaestro::applyDateFormat(const QString& format) {
    DBQbe1->setPermiteFiltro(true);
    DBQbe1->setFormatoFecha(format);
    // Other query boxes can sit in any window of the program, so all top-level windows are
    // searched; DBQbe1 already has the format and is skipped.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        for (controls::TVSDBQbe* other : window->findChildren<controls::TVSDBQbe*>()) {
            if (other != DBQbe1)
                other->setFormatoFecha(format);
        }
    }
}

// Fills the user, rights and company values from TDatosSesion and gives the connection its server
// names; FormCreate opens it later. It has to run before AsignarServidorComponentes and runLogin,
// which read these values. Empty session values leave the user, auxiliary user and company texts
// empty.
void TfrmFormaMaestro::InicializarSesion() {
    TDatosSesion& session = TDatosSesion::instance();
    gStUsuaWin = platform::SystemInfo::userName();

    gBoCondCampo = false;
    gBoVinculo = false;
    const QString condition = session.gStCondicion.trimmed().toUpper();
    if (!condition.isEmpty()) {
        if (DataSet* master = masterDataSet()) {
            for (const platform::Field* field : master->Fields()) {
                // Both texts are in upper case and compared by plain containment: the condition
                // "cod_empr = 5" matches a field COD_EMPR. One match is enough, so the loop stops
                // there.
                if (condition.contains(field->FieldName().toUpper())) {
                    gBoCondCampo = true;
                    gBoVinculo = true;
                    FExisPCasCont = session.gStCondicion.contains(QLatin1String("CAS_CONT"));
                    break;
                }
            }
        }
    }

    gStCodUsua.clear();
    gStUsuaAux.clear();
    gStCodEmpr.clear();
    if (!session.gStHostUsuario.isEmpty()) {
        gStCodUsua = session.gStHostUsuario;
        pnlUsuario->setText(gStUsuaWin + QLatin1Char(':') + gStCodUsua);
        NotasVelmor->setUsuario(gStCodUsua);
    }
    if (!session.gStHostAux.isEmpty())
        gStUsuaAux = session.gStHostAux;
    if (!session.gStPermisos.isEmpty()) {
        // Position 0 means that no user type was found in the rights string, and the set-up stops
        // rather than going on without one. An empty rights string skips this check.
        const int position = RightsString::userTypePosition(session.gStPermisos);
        if (position == 0)
            throw platform::Exception(text(MasterFormText::TipoUsuarioInvalido));
        gInPosTipo = qint16(position);
        gStCodEmpr = RightsString::companyCode(session.gStPermisos);
        // Keeps the code from the rights string, since AsignarEmpresaAplicacion may later change
        // gStCodEmpr to another company.
        gStCodEmprIni = gStCodEmpr;
        gStTipUsua = RightsString::userType(session.gStPermisos);
    }

    DCOMCnction->setComputerName(session.gStHostServidor);
    DCOMCnction->setServerGUID(session.gStServerGUID);
    DCOMCnction->setServerName(session.gStServerName);
    // With DCOM the Net values stay empty and the method ends below; any other protocol overwrites
    // the names and fills them.
    DCOMCnction->setServerGUIDNet(QString());
    DCOMCnction->setServerNameNet(QString());
    DCOMCnction->setPublicKeyToken(QString());
    if (session.gStProtocolo == QLatin1String("DCOM"))
        return;
    // The host is not given to the connection here; runLogin passes it with the protocol through
    // Set_Appserver.
    DCOMCnction->setComputerName(QString());
    DCOMCnction->setServerGUID(session.gStServerGUIDNet);
    DCOMCnction->setServerGUIDNet(session.gStServerGUIDNet);
    DCOMCnction->setServerName(session.gStServerNameNet);
    DCOMCnction->setServerNameNet(session.gStServerNameNet);
    DCOMCnction->setPublicKeyToken(session.gStPublicKeyToken);
}

void TfrmFormaMaestro::AsignarServidorComponentes() {
    // Every field picker of the window reaches the server through the window's connection.
    for (controls::TVPField* picker : findChildren<controls::TVPField*>())
        picker->setServidor(DCOMCnction);
    // ... and so does every notes button, under the user and the form's name
    for (controls::TVNotas* notes : findChildren<controls::TVNotas*>()) {
        notes->setServidor(DCOMCnction);
        notes->setUsuario(gStCodUsua);
        notes->setForma(objectName());
    }
}

void TfrmFormaMaestro::EngancharEventos() {
    // setHandler answers the handler that was in force; the destructor puts it back, since the
    // lambda holds this form's pointer.
    previousExceptionHandler_ =
        platform::ExceptionGuard::setHandler([this](const std::exception* e) { AppException(e); });
    // Set even when there is no master dataset, because the exception handler alone already has to
    // be undone.
    hooksInstalled_ = true;
    DataSet* master = masterDataSet();
    if (master == nullptr)
        return;
    // The earlier handler is saved before it is replaced. A second run would save the form's own
    // lambda instead, which the setUpStarted_ flag prevents.
    gSavedAfterOpen = master->AfterOpen;
    master->AfterOpen = [this](DataSet& ds) { AfterOpenMaestro(ds); };
    gSavedBeforeDelete = master->BeforeDelete;
    master->BeforeDelete = [this](DataSet& ds) { BeforeDeleteMaestro(ds); };
    // The navigator's own delete question is turned off once BeforeDeleteMaestro is attached;
    // without a master dataset it keeps its setting.
    VNvgdrFrm->setConfirmDelete(false);
}

// Loads the company box from two texts with one line per company, matched by line number. Codigos
// and the box's items are filled side by side and must stay the same length, since a code is found
// by the item's index.
void TfrmFormaMaestro::LlenarEmpresas(const QString& codes, const QString& names) {
    // \r\n comes first in the pattern, so it counts as one break, and empty parts are kept so that
    // both lists stay aligned. "1\r\n2\r\n" gives "1", "2" and an empty last part, which the loop
    // drops: two companies.
    const QStringList codeLines =
        codes.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")), Qt::KeepEmptyParts);
    const QStringList nameLines =
        names.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")), Qt::KeepEmptyParts);
    const QSignalBlocker quiet(cmbEmpresa);
    cmbEmpresa->clear();
    cmbEmpresa->Codigos().clear();
    for (qsizetype i = 0; i < codeLines.size(); ++i) {
        // A text ending in a line break has no company after it.
        if (i == codeLines.size() - 1 && codeLines.at(i).isEmpty())
            break;
        cmbEmpresa->Codigos().append(codeLines.at(i));
        cmbEmpresa->addItem(nameLines.value(i));
    }
}

void TfrmFormaMaestro::AsignarEmpresaAplicacion() {
    // A code not in the list falls back to the first company: with codes 3 and 7, "9" gives index
    // 0 and gStCodEmpr becomes "3". With no codes at all gStCodEmpr keeps its value.
    int index = int(cmbEmpresa->Codigos().indexOf(gStCodEmpr));
    if (index < 0)
        index = 0;
    selectCompanyIndex(index);
    if (index < cmbEmpresa->Codigos().size())
        gStCodEmpr = cmbEmpresa->Codigos().at(index);
    ModuleApplication::instance().setTag(gStCodEmpr.toInt());
}

void TfrmFormaMaestro::selectCompanyIndex(int index) {
    const QSignalBlocker quiet(cmbEmpresa);
    // An index past the end selects nothing. The index remembered afterwards is the one the box
    // really took, so it is -1 in that case.
    cmbEmpresa->setCurrentIndex(index < cmbEmpresa->count() ? index : -1);
    previousCompanyIndex_ = cmbEmpresa->currentIndex();
}

QString TfrmFormaMaestro::connectionCaption(const QString& Motor, const QString& Base,
                                            const QString& Servidor, const QString& protocolo) {
    QString caption = text(MasterFormText::CaptionMotor) + Motor;
    // For ORA the Base value is written after the server label and Servidor is not used: with Base
    // "X" and Servidor "Y" only "X" appears. Other engines show each value after its own label.
    if (Motor != QLatin1String("ORA"))
        caption +=
            text(MasterFormText::CaptionBase) + Base + text(MasterFormText::CaptionServidor) + Servidor;
    else
        caption += text(MasterFormText::CaptionBase) + text(MasterFormText::CaptionServidor) + Base;
    return caption + text(MasterFormText::CaptionProtocolo) + protocolo;
}

void TfrmFormaMaestro::MostrarInfoBde(const QString& Motor, const QString& Base, const QString& Servidor) {
    InfoBde->setText(connectionCaption(Motor, Base, Servidor, TDatosSesion::instance().gStProtocolo));
    // A default QColor is invalid, which serves below as the sign that no engine matched. The
    // comparison is exact, so "ora" gets no colour.
    QColor colour;
    if (Motor == QLatin1String("ORA"))
        colour = Qt::red;
    else if (Motor == QLatin1String("MSSQL"))
        colour = Qt::blue;
    else if (Motor == QLatin1String("PG"))
        colour = QColor(0, 128, 0);
    if (!colour.isValid())
        return; // any other engine keeps the panel's colour
    QPalette palette = pnlMotor->palette();
    palette.setColor(QPalette::Window, colour);
    pnlMotor->setPalette(palette);
}

void TfrmFormaMaestro::CambiarAltura(int Alto) {
    // The panel's height and half of it are added, with the half truncated: Alto 600 and a panel
    // of 41 give 600 + 41 + 20 = 661. Without a panel the limit is 600 - 18 = 582.
    const int panel = workflowPanelHeight();
    setMaximumHeight(panel > 0 ? Alto + panel + panel / 2 : Alto - 18);
}

// Only upper limits are set: a larger window shrinks to them, a smaller one keeps its size. Ancho
// 800 gives a maximum width of 798.
void TfrmFormaMaestro::CambiarTamano(int Alto, int Ancho) {
    CambiarAltura(Alto);
    setMaximumWidth(Ancho - 2);
}

DataSet* TfrmFormaMaestro::masterDataSet() const {
    // The master dataset is the one held by the query box, and callers must allow for null when
    // there is no box or it has no dataset.
    return DBQbe1 ? DBQbe1->Dataset() : nullptr;
}

void TfrmFormaMaestro::LeerNombreMaquina() {
    // Longer computer names are cut to their first 50 characters; shorter ones are kept whole.
    nombreMaquina_ = platform::SystemInfo::computerName().left(50);
}
