// TfrmFormaMaestro (unit Ugnnorma): the suite's master maintenance form, from which every maintenance
// window of the module descends: toolbar, menus, grid and record views of one master dataset, the
// navigator, the query-by-example button, the company combo, status panels, the server connection
// DCOMCnction and the change log VDtstLgFrm on the master dataset.
//
// Rules of use:
// - A derived window binds dtsFrm and DBQbe1 to its master QClientDataSet (persistent fields defined,
//   command text = base statement without company filter), sets gStCodProg, and overrides FormCreate,
//   calling the inherited one (the set-up) and continuing its own set-up after it returns.
// - The set-up runs once: runSetUp() (the load calls it; its exceptions leave the load), or the first
//   show when nobody called it (its exceptions then reach AppException). Later shows do nothing.
// - After the set-up the window is connected, logged in, its rights applied, its companies filled, its
//   master query open and its edits and deletes audited. A failed access check asks the module's
//   application object to terminate and stops the set-up.
// - The current company is one value: gStCodEmpr, the combo's selection and the application tag.
// - Every handler runs inside the platform's exception guard; errors reach AppException.
// - Texts: windows/MasterFormMessages.h. Session values: windows/MasterFormGlobals.h.
#pragma once

#include "controls/groupupdate/GroupStatement.h"
#include "core/HostLibraryCalls.h"
#include "platform/rights/RightsString.h"
#include "windows/TFrmCliAncestro.h"
#include "windows/workflow/IWfServiceImpl.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <array>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

class QAction;
class QColor;
class QSize;
class QDialog;
class QFrame;
class QLabel;
class QLineEdit;
class QToolBar;
class QMenu;
class QMenuBar;
class QScrollArea;
class QToolButton;
class QClientDataSet;
class QDCOMConnection;
class TVDatasetLog;
class TFrameWorkFlow;

namespace platform {
class DBGrid;
class DataSource;
class DataSet;
class Field;
} // namespace platform

namespace controls {
class TDtmGnArbol;
class TVNotas;
class TVNavegador;
class TVSDBQbe;
class TVsCmbCodigo;
} // namespace controls

class TfrmFormaMaestro : public TFrmCliAncestro, public IWfServiceImpl {
    Q_OBJECT
public:
    //! The form and its components ("form resource"); nothing connects before the set-up.
    explicit TfrmFormaMaestro(QWidget* parent = nullptr);
    ~TfrmFormaMaestro() override;

    // --- components ---------------------------------------------------------------------------
    platform::DataSource* dtsFrm = nullptr;         //!< data source of the master dataset
    platform::DBGrid* DBGFrm = nullptr;             //!< grid view of the master dataset
    QWidget* PnlGrdFrm = nullptr;                   //!< panel holding the grid and the record view
    QScrollArea* ScBFrm = nullptr;                  //!< record view
    controls::TVNavegador* VNvgdrFrm = nullptr;     //!< navigator on dtsFrm
    controls::TVSDBQbe* DBQbe1 = nullptr;           //!< query-by-example button of the master dataset
    controls::TVsCmbCodigo* cmbEmpresa = nullptr;   //!< company combo (names shown, codes in Codigos)
    TVDatasetLog* VDtstLgFrm = nullptr;             //!< change log of the master dataset
    QDCOMConnection* DCOMCnction = nullptr;         //!< the server connection
    std::unique_ptr<QClientDataSet> CdsGnEmpre;     //!< the current company (provider "DtsGnEmpre")
    std::unique_ptr<QClientDataSet> CdsTemporal;    //!< statements built at run time ("DtsPTemporal")
    std::unique_ptr<QClientDataSet> CdsGnUempr;     //!< the user's companies ("DtsPGnUempr")
    std::unique_ptr<QClientDataSet> CdsTmpExpExcel; //!< export dataset ("DtsPExpExcel")
    platform::DataSource* DtsGnEmpre = nullptr;     //!< data source of CdsGnEmpre
    QLabel* Panel4 = nullptr;                       //!< record count
    QLabel* PD = nullptr;                           //!< hint line
    QLabel* pnlEmpresa = nullptr;                   //!< the company's short name (INI_EMPR)
    QLabel* pnlUsuario = nullptr;                   //!< system user and application user
    QLabel* pnlPrograma = nullptr;                  //!< program code
    QLabel* pnlMotor = nullptr;                     //!< database engine colour
    QMenuBar* MainMenu = nullptr;                   //!< the main menu
    QAction* InfoBde = nullptr;                     //!< shows the connection caption
    QAction* Imprimir1 = nullptr;                   //!< "Imprimir ..."
    QAction* Imprimir3 = nullptr;                   //!< "Presentacion Preliminar"
    QAction* BorradoenGrupo1 = nullptr;             //!< "Borrado en Grupo"
    QAction* LogRegistro1 = nullptr;                //!< "Log Registro" under "Borrado en Grupo"
    QAction* LogGeneral1 = nullptr;                 //!< "Log General" under "Borrado en Grupo"
    QAction* ActualizacionenGrupo1 = nullptr;       //!< "Actualizacion en Grupo"
    QAction* LogRegistro2 = nullptr;                //!< "Log Registro" under "Actualizacion en Grupo"
    QAction* LogGeneral2 = nullptr;                 //!< "Log General" under "Actualizacion en Grupo"
    QAction* Tabla1 = nullptr;                      //!< "Tabla"
    QAction* QBE1 = nullptr;                        //!< "QBE"
    QAction* Copiar1 = nullptr;                     //!< "Copiar Registro"
    QAction* Cortar1 = nullptr;                     //!< "Cortar Registro" (kept invisible)
    QAction* Pegar1 = nullptr;                      //!< "Pegar Registro"
    QAction* zzz1 = nullptr;                        //!< "Calculadora"
    QToolButton* spbReporte = nullptr;              //!< report
    QToolButton* spbPreview = nullptr;              //!< preview
    QToolButton* SpdBttnGraph = nullptr;            //!< graphs
    QToolButton* SpdBttnReportes = nullptr;         //!< dynamic reports
    controls::TVNotas* NotasVelmor = nullptr;       //!< the form-level notes button
    QToolButton* SpExportaExcel = nullptr;          //!< Excel export
    QToolButton* spAccessExport = nullptr;          //!< Access export
    QToolButton* SpeedButton1 = nullptr;            //!< "Forma / Tabla"
    QToolButton* SpeedButton2 = nullptr;            //!< "Copiar Registro"
    QToolButton* SpeedButton4 = nullptr;            //!< "Pegar Registro"

    // --- public fields --------------------------------------------------------------------------
    bool GBoUseWorkFlowW = false;       //!< workflow enabled (set by the set-up)
    QString gStSqlExcel;                //!< statement of the Excel export
    QString gStSvrVersion;              //!< server version (about box)
    QString gStSvrDate;                 //!< server date (about box)
    controls::TArregloCamposList Lista; //!< the group-update structure of the master dataset
    QStringList ListaBeforePost;        //!< kept for the derived windows
    bool Bandera = false;               //!< the dynamic menus are still to be built

    // --- group delete and group update (TfrmFormaMaestroGroup.cpp) --------------------------
    //! Deletes every record of the master query through the dataset, one by one.
    void LogRegistro1Click();
    //! Deletes them with one statement on the server, with its audit row.
    void LogGeneral1Click();
    //! Updates every record of the master query through the dataset, one by one.
    void LogRegistro2Click();
    //! Updates them with one statement on the server, with its audit row.
    void LogGeneral2Click();
    //! Appends the lines of the group delete statement over the master query.
    void GenerarSqlBorrado(QStringList& pStSql);
    //! The audit request of a group statement: [operation, table], empty when it names no table.
    QVariantList RegistrarLogGrupo(const QString& SqlText, const QString& Operacion) const;
    //! The master query's parameters by name (sent with a group statement).
    QVariantMap masterQueryParams() const;

    // --- set-up and log-in (TfrmFormaMaestro.cpp) -----------------------------------------
    //! Runs the set-up once (the first call); later calls do nothing. Raises what the set-up raises.
    void runSetUp();
    //! True once the set-up started.
    bool setUpStarted() const { return setUpStarted_; }
    //! Maximum height: Alto + H + H div 2 with a workflow panel of height H, else Alto - 18.
    Q_INVOKABLE void CambiarAltura(int Alto);
    //! Maximum height as CambiarAltura, maximum width Ancho - 2.
    Q_INVOKABLE void CambiarTamano(int Alto, int Ancho);
    //! Session values from the host's values (user, password, company, user type, connection identity).
    void InicializarSesion();
    //! Hands DCOMCnction and the user code to the form's field pickers and notes buttons.
    void AsignarServidorComponentes();
    //! Installs the application and master-dataset hooks.
    void EngancharEventos();
    //! Fills the company combo from the log-in's code and name lines.
    void LlenarEmpresas(const QString& codes, const QString& names);
    //! Makes gStCodEmpr the current company (the first one when it is not listed) in all three holders.
    void AsignarEmpresaAplicacion();
    //! The connection caption of InfoBde and the engine colour of pnlMotor.
    void MostrarInfoBde(const QString& Motor, const QString& Base, const QString& Servidor);
    //! The caption text of MostrarInfoBde.
    static QString connectionCaption(const QString& Motor, const QString& Base, const QString& Servidor,
                                     const QString& protocolo);
    //! The computer name kept by LeerNombreMaquina.
    const QString& nombreMaquina() const { return nombreMaquina_; }
    //! The workflow panel's height (0: the window has none yet).
    virtual int workflowPanelHeight() const;

    // --- rights and launcher hand-shake (TfrmFormaMaestroRights.cpp) ------------------------------
    //! The access check after the log-in; false makes the set-up terminate the application.
    bool ValidarAcceso(const QString& Mensaje, bool Bloqueado);
    //! True when the per-window key's HANDLE matches the rights string's hand-shake number.
    bool ValidarHandleAdmon(const QString& ProgCode);
    //! Writes Texto to the suite key's VINCULOS.
    void RegistrarVinculo(const QString& Texto);
    //! Deletes the per-window key (never the suite key).
    void BorrarLlavePrograma(const QString& ProgCode);
    //! Derives the flags from gStPermisos (at its own user-type letter) and applies them.
    void AsignarPermisos();
    //! Applies the nine flags to the navigator, toolbar, menus and master dataset.
    void AplicarPermisos(const std::array<QString, 9>& F);
    //! Applies F1 .. F4 to every suite navigator inside Container (recursively).
    void AplicarPermisosNavegadores(QWidget* Container, const std::array<QString, 4>& F);

    // --- master query (TfrmFormaMaestroQuery.cpp) --------------------------------------------------
    //! Opens the master dataset for the current company and the host condition.
    void AbrirMaestro();
    //! Alias := the alias of the master dataset's main table in its command text, or empty.
    void AliasTablaPrincipal(QString& Alias);
    //! 1-based position of the N-th (overlapping) occurrence of Sub in S; 0 when none.
    static int PosicionOcurrencia(const QString& Sub, const QString& S, int N);
    //! Reads one pair "field = value" of the host condition (see MasterQueryText).
    void HallarVariyValor(QString& pCadena, bool& pBoCade, QString& pStVari, QString& pStValo);

    // --- workflow hooks (TfrmFormaMaestroWorkflow.cpp) ------------------------------------------------
    //! Flow code (Null when none); a flow code reads WF_NFLUJ.REG_EXIS into the existing-record flag.
    void SetCodFluj(const QVariant& Value) override;
    //! Case number of the current record: fills, places and shows the workflow panel (only when the
    //! host condition names CAS_CONT).
    void SetCasCont(const QVariant& Value) override;
    //! Process code; with a flow code it re-reads the existing-record flag.
    void SetCodProc(const QVariant& Value) override;
    //! The case number (Null while the flow works on an existing record).
    QVariant GetCasCont() const override;
    //! Same as GetCasCont (property CasCont).
    QVariant CasCont() const { return GetCasCont(); }
    //! The flow code (property CodFluj).
    const QVariant& CodFluj() const { return FCodFluj; }
    //! The process code (property CodProc).
    const QVariant& CodProc() const { return FCodProc; }
    //! The employee of the host condition.
    const QVariant& WFCodEmpl() const { return FWFCodEmpl; }
    //! The host condition names CAS_CONT.
    bool ExisPCasCont() const { return FExisPCasCont; }
    //! The current flow works on an existing record.
    bool WFRegExis() const { return FWFRegExis; }
    //! Edit modes of WF_NPCAM for the flow and process on the controls of the application's forms.
    void WFModoCampos(int CodFluj, int CodProc) override;
    //! Presets of the flow's process on the master record in edit or insert.
    void WFValoresCampos() override;
    //! Document and file rights of WF_NPROC for the flow and process.
    void WFPermisosArchivo(int CodFluj, int CodProc, bool& Documento, bool& VerFile, bool& LecFile,
                           bool& CarFile, bool& EliFile) override;
    void WFReservado9(const QString&, int) override {}  //!< reserved
    void WFReservado10(const QString&, int) override {} //!< reserved
    void WFReservado11(const QString&, int) override {} //!< reserved
    void WFReservado12(const QString&, int) override {} //!< reserved
    void WFReservado13(const QString&, int) override {} //!< reserved
    QVariant WFReservado14() override { return {}; }    //!< reserved
    QVariant WFReservado15() override { return {}; }    //!< reserved
    //! The case of WF_NTARX a dependent case belongs to (0 when none).
    int WFCasoDependiente(int CasDepe) override;
    //! The record condition of the flow's initial transition (WF_NTREG).
    void WFCondicionTransicion(const QString& Texto, bool& Hay, QString& Condicion) override;
    //! The workflow panel (nullptr until a case needs it); owned by the form.
    TFrameWorkFlow* FrameWorkFlow = nullptr;
    //! Optional detail data source the panel is bound to instead of dtsFrm.
    platform::DataSource* gDtsDetalle = nullptr;
    //! The container the panel is placed in, under the status panels (made with the panel).
    QWidget* Panel2 = nullptr;
    //! File rights of the current process: see, read, load and delete files.
    bool WFVerFile() const { return FWFVerFile; }
    bool WFLecFile() const { return FWFLecFile; } //!< read files
    bool WFCarFile() const { return FWFCarFile; } //!< load files
    bool WFEliFile() const { return FWFEliFile; } //!< delete files

    // --- saved filters and audit-date filter (TfrmFormaMaestroFilters.cpp) -------------------------
    QWidget* PnlFiltQbe = nullptr;        //!< panel of the filter tool bar
    QToolBar* ToolBar1 = nullptr;         //!< holds TBtnFiltro
    QToolButton* TBtnFiltro = nullptr;    //!< "Ejecutar Filtros": drop-down of the saved filters
    QMenu* PpFiltro = nullptr;            //!< the saved filters of this window
    QToolButton* SpFiltroFecha = nullptr; //!< "Seleccionar X Fecha Auditoria"
    QFrame* PnlFecFilt = nullptr;         //!< the audit-date panel (hidden until SpFiltroFechaClick)
    QString gStRutaConsultas;             //!< folder of this window's saved queries (set by TBtnFiltroClick)
    //! Creates the audit-date filter's edits and apply button and the filter bar's images.
    void CrearFiltroFecha();
    //! Rebuilds the saved-filter menu from this window's saved query files.
    void TBtnFiltroClick();
    //! Binds every item of PpFiltro to MyPopupHandler.
    void PpFiltroPopup();
    //! Applies the saved query named by the item (its caption) to the master dataset.
    void MyPopupHandler(QAction* Sender);
    //! Shows the audit-date panel with both dates at today.
    void SpFiltroFechaClick();
    //! Applies the audit-date filter from the two edits.
    void SpFecFiltrClick();
    //! The key filter of the date edits: true when key may be typed.
    static bool EdtFecFiltKeyPress(QChar key);
    //! Leaving a date edit: a text that is not a date takes the focus back and raises.
    void EdtFecFiltExit(QLineEdit& edit);
    //! Both date edits back to today.
    void PnlFecFiltMouseMove();
    //! The session's engine and short date format handed to the form's query-by-example buttons and
    //! the date buttons (called by the log-in).
    void applySessionFormats(const QString& Motor, const QString& format);

    // --- exports (TfrmFormaMaestroExports.cpp) ----------------------------------------------------
    QMenu* MnuExportar = nullptr;                //!< "E&xportar"
    QAction* Texto1 = nullptr;                   //!< "Texto": tab-separated text
    QAction* MnuIExportXML = nullptr;            //!< "XML": the XML data packet
    QAction* MnuExportarExcel = nullptr;         //!< "&Exportar a Excel"
    QAction* MnuExportarAccess = nullptr;        //!< "Exportar a MS Acces&s" (writes an SQLite file)
    std::unique_ptr<QClientDataSet> CdsExpExcel; //!< the export query's rows during one Excel export
    controls::TDtmGnArbol* DtmGnArbol = nullptr; //!< organisation-tree data module (never created here)
    //! Excel export of the master dataset (or of the descendant's export query gStSqlExcel).
    void SpBExcelClick();
    //! Database-file export of the master dataset.
    void spAccessExportClick();
    //! Tab-separated text export of the master dataset.
    void Texto1Click();
    //! XML data-packet export of the master dataset.
    void MnuIExportXMLClick();
    //! Level names of an export row (OnCalcFields of CdsExpExcel).
    void ExpExcelOnCalcFields(platform::DataSet& DataSet);
    //! Enables or disables the four export items with the export right.
    void habilitarExportaciones(bool enabled);

    // --- editing hooks, clipboard, exceptions, close (TfrmFormaMaestroEditing.cpp) ----------------
    //! After open of the master dataset: AutoEdit, Edit button, count panel, then the saved handler.
    void AfterOpenMaestro(platform::DataSet& DataSet);
    //! Before delete: confirmation, workflow-task guard, then the saved handler.
    void BeforeDeleteMaestro(platform::DataSet& DataSet);
    //! Data change of dtsFrm: AutoEdit and the Edit button follow the record count.
    virtual void dtsFrmDataChange(platform::DataSource& Sender, platform::Field* Field);
    //! Grid key down: without the insert right Down/Tab on the last record do not append.
    void DBGFrmKeyDown(int& Key, Qt::KeyboardModifiers Shift);
    //! Grid key press: upper-cases a-z in a column whose field has Tag 1.
    void DBGFrmKeyPress(QChar& Key);
    //! Form key press: Tab moves to the next tab-stop control outside grids.
    void FormKeyPress(int& Key, Qt::KeyboardModifiers Shift);
    //! Switches between grid and record view.
    void SpeedButton1Click();
    //! Double click on the grid: the record view.
    void DBGFrmDblClick();
    //! Shows or hides the record view.
    void Tabla1Click();
    //! Query by example.
    void QBE1Click();
    //! Copies the current record into gVrPortapapeles.
    void SpeedButton2Click();
    //! Same as SpeedButton2Click.
    void spCopiarClick() { SpeedButton2Click(); }
    //! Copies the record into the buffer and empties its fields (not posted).
    void SpbCortarClick();
    //! Inserts a new record from the buffer, stamping the audit columns.
    void SpeedButton4Click();
    //! Same as SpeedButton4Click.
    void SpbPegarClick() { SpeedButton4Click(); }
    //! Company change: status data, holders of the company, empty master query, "AsignaEmpresa".
    virtual void cmbEmpresaChange();
    //! The application exception handler: the host error library shows the error.
    void AppException(const std::exception* E);
    //! Close: grid colours question, "ActualizarSalidas".
    void FormClose();
    //! Destroy: frees the lists.
    void FormDestroy();
    //! Starts the calculator.
    void zzz1Click();
    //! The host library calls of the form (the error library's handle gHXoqError among them).
    HostLibraryCalls& hostLibraries() { return hostLibraries_; }

    // --- glyphs, tool menus, column tools and dynamic menus (TfrmFormaMaestroTools.cpp) ---------
    QMenu* Herramientas1 = nullptr;       //!< "Herramientas": mail, reports, graphs, Word, column sum
    QMenu* Reportes1 = nullptr;           //!< "&Reportes" of "Herramientas" (dynamic reports)
    QMenu* Graficas1 = nullptr;           //!< "&Graficas" of "Herramientas" (dynamic graphs)
    QMenu* CombinacionWord1 = nullptr;    //!< "Combinacion con &Word" of "Herramientas"
    QMenu* Reglas1 = nullptr;             //!< the rules list hung under the second separator
    QMenu* PpMGrilla = nullptr;           //!< the grid popup: colour items, then the columns
    QAction* GenerarReportes1 = nullptr;  //!< "Generar Reportes" of "&Archivo" (report manager)
    QAction* Ayuda1 = nullptr;            //!< "Ayuda" of "?"
    QAction* AcercadeVelmor1 = nullptr;   //!< "Acerca de Velmor" of "?"
    QToolButton* SpBAyuda = nullptr;      //!< Word merge
    QToolButton* SpdBttnCorreo = nullptr; //!< mail
    QLabel* ImgVelmor = nullptr;          //!< the product picture (about box)
    //! Glyphs by class of the form's pickers, notes, date and query buttons; the navigator's height.
    void AsignarGlyphs();
    //! Bitmaps of the fixed menu items.
    void AsignarBitmapsMenu();
    //! The "Herramientas" items (mail, reports, graphs, Word merge, column sum, calculator).
    void CrearMenusHerramientas();
    //! The grid popup's sorted list of column titles after a separator.
    void CrearMenuColumnas();
    //! Selects the first grid column titled as the clicked item (without its accelerator sign).
    void SetupColumnaGrilla(const QString& caption);
    //! Shows the sum of the focused numeric column over the master query's records.
    void SumatoriaColumnaClick();
    //! The statement of the column sum for a master statement and a field name.
    static QString sumStatement(const QString& commandText, const QString& fieldName);
    //! First click of the query button builds the dynamic menus; every click shows the grid.
    void DBQbe1Click();
    //! (Re)builds the dynamic reports, graphs, Word merges and rules lists.
    void CargarMenuReportes();
    void CargarMenuGraficas();
    void CargarMenuWord();
    void CargarMenuReglas();
    //! The definition number of a dynamic item's caption ("&12 Nombre" -> 12); raises when none.
    static int NumeroItemMenu(const QString& Caption);
    //! The tools: create, delete, edit and open of reports, graphs and Word merges; mail; report manager.
    void SpdBttnReportesClick();
    void EliminarReportesDinamicos1Click();
    void EditarReporteDinamicos1Click();
    void ClickReporteDinamico(const QString& caption);
    void SpdBttnGraphClick();
    void Eliminar2Click();
    void EditarGraficaDinamicaClick();
    void ClickGraficaDinamica(const QString& caption);
    void SpBAyudaClick();
    void EliminarCombinacionWord1Click();
    void EditarCombinacionWord1Click();
    void ClickCombinacionWord(const QString& caption);
    void SpdBttnCorreoClick();
    void GenerarReportes1Click();

    // --- help, grid colours, hints, about box, scaling (TfrmFormaMaestroHelp.cpp) ---------------
    //! Opens the program's help file, or writes the help error page.
    void Ayuda1Click();
    //! Writes the help error page with Mensaje.
    static void EscribirPaginaErrorAyuda(const QString& Mensaje);
    //! The colour dialog for "Color Foco" ('F'), "Color Fila A" ('A') or "Color Fila B" ('B').
    void CustomColor(QChar item);
    //! One colour for every row.
    void DesactivarColores1Click();
    //! The creation colours again.
    void ColoresDefault1Click();
    //! Writes the grid's three colours into textos.ini [GRILLA].
    void GuardarColoresGrilla();
    //! The hint line shows hint (the maker label when empty).
    void MostrarAyuda(const QString& hint);
    //! The hint line shows the control's hint, if it has one.
    void ObjectMouseEnter(QWidget* Sender);
    //! The hint line shows the maker label.
    void ObjectMouseLeave();
    //! The about box.
    void ImgVelmorClick();
    //! Scales the form for a window opened from a workflow task on a screen lower than 1440 pixels.
    void AjustarResolucion(QWidget* Frm);
    //! The scale of AjustarResolucion: screen width / 1600 for a task's window on a low screen, else none.
    static std::optional<double> resolutionFactor(bool fromTask, const QSize& screen);
    //! The colour dialog (tests replace it): the colour chosen, or nullopt when cancelled.
    static std::function<std::optional<QColor>(QWidget* parent, const QColor& initial)>& colourChooser();
    //! The about box is shown modally by this (tests replace it); the default runs exec().
    static std::function<void(QDialog& box)>& modalRunner();

protected:
    //! The set-up (bound to the show of the form); derived windows override it and call it first.
    virtual void FormCreate();
    //! Runs the set-up on the first show when runSetUp() was not called.
    void showEvent(QShowEvent* event) override;
    //! Runs FormClose.
    void closeEvent(QCloseEvent* event) override;
    //! Form key press (Tab between controls).
    void keyPressEvent(QKeyEvent* event) override;
    //! The grid's keys.
    bool eventFilter(QObject* watched, QEvent* event) override;
    //! Status tips of the form's controls reach the hint line.
    bool event(QEvent* event) override;

    //! The master dataset (DBQbe1's dataset), nullptr when none.
    platform::DataSet* masterDataSet() const;
    //! Asks before an edit of the master dataset is dropped: true when the caller may go on (posted
    //! or cancelled by the user's answer), false when the user chose to stay.
    bool resolvePendingEdit();

private:
    void buildComponents();
    void buildMenus();
    void buildToolbar(QWidget* bar);
    void buildToolWidgets(QWidget* bar);
    void buildToolMenus();
    void wireToolButtons();
    void addHoverHint(QWidget* control);
    QMenu* dynamicMenu(QMenu* menu, const char* table, const char* program, const char* number,
                       const char* name, const std::function<void()>& create,
                       const std::function<void()>& remove, const std::function<void()>& edit,
                       const std::function<void(const QString&)>& open);
    XoqObject* xoq(const void* object) const {
        return reinterpret_cast<XoqObject*>(const_cast<void*>(object));
    }
    quint32 appHandle() const;
    void buildExports();
    QString askExportFile(const QString& suffix, const QString& filter);
    void ExisteTareaWF(int CasCont);
    void ColorearPanelesEstado(const QColor& color);
    void AgregarColumnasAuditor();
    void LeerNombreMaquina();
    void runLogin();
    void applyDateFormat(const QString& format);
    void buildFilterTools(QWidget* bar);
    void applyFilterStatement(const QString& statement, const QVariantMap& params);
    QString engineName_;
    void presetFromCondition(const QString& condition, bool onlyEightCharacterNames);
    void setNavigatorButtonVisible(int button, bool visible);
    bool navigatorButtonVisible(int button) const;
    void setNavigatorEditEnabled(bool enabled);
    void selectCompanyIndex(int index);

    bool setUpStarted_ = false;
    QString nombreMaquina_;
    int previousCompanyIndex_ = -1;
    int navigatorTag_ = 0; //!< the navigator's Tag: 1 when Insert was visible before a "0" company
    HostLibraryCalls hostLibraries_;
    bool hooksInstalled_ = false;
    std::function<void(const std::exception*)> previousExceptionHandler_;

    // workflow state
    bool FExisPCasCont = false;
    bool FWFRegExis = false;
    QVariant FCodFluj;
    QVariant FCodProc;
    QVariant FCasCont;
    QVariant FWFCodEmpl;
    bool FWFVerFile = false;
    bool FWFLecFile = false;
    bool FWFCarFile = false;
    bool FWFEliFile = false;
    void crearPanelWorkFlow();
    void readFlowRegExis();
    void openTemporal(const QString& statement, const QVariantMap& params);
};
