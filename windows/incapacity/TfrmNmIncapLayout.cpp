// The incapacity window's components: the record panel with its groups, the grid columns, and the
// bindings of the control events (the rules themselves are in TfrmNmIncapRules.cpp).
#include "windows/incapacity/TfrmNmIncap.h"

#include "core/incapacity/TDtmNmIncap.h"
#include "windows/incapacity/IncapacityWindowMessages.h"

#include "controls/datebutton/TVsFecha.h"
#include "controls/notes/TVNotas.h"
#include "controls/qbe/TVSDBQbe.h"
#include "controls/vpfield/TVPField.h"
#include "platform/ui/DBCheckBox.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBRadioGroup.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/ExceptionGuard.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

using platform::DBCheckBox;
using platform::DBEdit;
using platform::DBRadioGroup;

namespace {

// Builds the incapacity window's controls in code and ties them to the data. The helpers below
// create named widgets; the build methods place them in groups bound through the shared data
// source dtsFrm, and arrangeRecordPanel() lays the finished groups out in two columns. The
// constructor fixes the order: controls first, then tab order, grid columns and formats, then
// event handlers, and last the registration with the data module. The destructor undoes this by
// clearing the handlers, which capture the window, and withdrawing the registration.
QString text(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// The caption goes in unchanged, so blanks and line breaks count: " Número \nIncapacidad" gives a
// heading of two lines.
QLabel* label(QWidget* parent, const QString& name, const QString& caption) {
    auto* l = new QLabel(caption, parent);
    l->setObjectName(name);
    return l;
}

// A field-level notes button; its dataset is the master's, given at set-up.
controls::TVNotas* notesButton(QWidget* parent, const QString& name, const QString& field,
                               const QString& hint) {
    auto* b = new controls::TVNotas(parent);
    b->setObjectName(name);
    b->setCampo(field);
    b->setToolTip(hint);
    // Without focus a click leaves the cursor in the current edit, so opening the notes does not
    // trigger that edit's OnExit rule.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

// Plain push button without behaviour; its click handler is connected elsewhere. An empty hint
// leaves the tooltip unset.
QToolButton* button(QWidget* parent, const QString& name, const QString& caption, const QString& hint = {}) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(caption);
    if (!hint.isEmpty())
        b->setToolTip(hint);
    // A click must not take the focus: the edit being filled keeps it and its OnExit handler does
    // not run because of the button.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

// A field picker: the suite's picker button; its statement, variables and destinations are set by
// the window's picker set-up.
QToolButton* picker(QWidget* parent, const QString& name) {
    // The caller gets it as a plain QToolButton; code that needs the picker's own interface has to
    // cast it back to controls::TVPField.
    auto* p = new controls::TVPField(parent);
    p->setName(name);
    p->setFocusPolicy(Qt::NoFocus);
    return p;
}
// A date button: the calendar writes the chosen date into field of source.
QToolButton* dateButton(QWidget* parent, const QString& name, platform::DataSource* source,
                        const QString& field, const QString& hint = {}) {
    auto* b = new controls::TVsFecha(parent);
    b->setObjectName(name);
    // The button has no link to the edit beside it. Both are bound to the same source and field,
    // so a date written by the calendar reaches the edit through the dataset; the two field names
    // must therefore agree.
    b->setDataSource(source);
    b->setDatField(field);
    if (!hint.isEmpty())
        b->setToolTip(hint);
    return b;
}

// An "&" in the caption makes a keyboard shortcut: " &Duración " answers to Alt+D, which moves the
// focus into the group.
QGroupBox* group(QWidget* parent, const QString& name, const QString& caption) {
    auto* g = new QGroupBox(caption, parent);
    g->setObjectName(name);
    return g;
}

// A row of widgets in one cell of a grid layout.
QWidget* row(QWidget* parent, std::initializer_list<QWidget*> widgets) {
    // The holder becomes the new parent of the widgets, so the result has to be put in a layout;
    // the widgets are then shown, moved and destroyed with it.
    auto* holder = new QWidget(parent);
    auto* layout = new QHBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    for (QWidget* w : widgets) {
        // The edits arrive as children of the record panel and are moved into the holder here.
        w->setParent(holder);
        // Tool buttons get stretch 0 and keep their natural width; the rest get 1 and share the
        // spare width. For {DBEcod_conc, VPFldCod_conc} the factors are 1 and 0, so only the edit
        // grows.
        layout->addWidget(w, qobject_cast<QToolButton*>(w) ? 0 : 1);
    }
    return holder;
}

} // namespace

// The order of the steps matters: tab order and event bindings dereference the control pointers,
// which are null until buildRecordPanel() has run. The data module is taken by reference but kept
// as a pointer that the window does not own, so it must live longer than the window.
TfrmNmIncap::TfrmNmIncap(TDtmNmIncap& dtm, QWidget* parent) : TfrmFormaMaestro(parent), dtm_(&dtm) {
    setObjectName(QStringLiteral("frmNmIncap"));
    setWindowTitle(text(IncapacityWindowText::Caption));
    resize(749, 606);
    // Works on a copy of the current font, so just the family changes and the size stays; controls
    // created afterwards inherit it.
    QFont tahoma = font();
    tahoma.setFamily(QStringLiteral("Tahoma"));
    setFont(tahoma);
    buildRecordPanel();
    setRecordTabOrder();
    buildGridColumns();
    setDisplayFormats();
    connectControlEvents();
    connectSettlement();
    // The result is deliberately unused here: false tells that the pickers remain plain buttons,
    // and the window is built the same way in both cases.
    connectPickers();
    connectListings();
    // Registration comes last, so the data module cannot reach a half-built window through it. If
    // an earlier step throws, the destructor does not run, and no dangling pointer has been left
    // behind.
    dtm_->setWindow(this);
}

// Clears the handlers by control type, then the data source and the grid. The registration is
// withdrawn only if it still names this window, so another window that has registered meanwhile
// keeps its own.
TfrmNmIncap::~TfrmNmIncap() {
    // The controls die after this body has run, and show their fields once more as their data source
    // goes: no handler of this window may run then.
    for (platform::DBEdit* e : findChildren<platform::DBEdit*>())
        e->OnEnter = e->OnExit = e->OnChange = e->OnClick = nullptr;
    // findChildren() searches the whole widget tree, so check boxes that were moved into rows and
    // groups are found too, and new ones need no extra line here.
    for (platform::DBCheckBox* c : findChildren<platform::DBCheckBox*>())
        c->OnEnter = c->OnExit = c->OnChange = c->OnClick = nullptr;
    // The data source and the grid are not covered by the two loops above. A handler added to
    // either of them, or to another kind of control, has to be cleared here by name.
    dtsFrm->OnStateChange = nullptr;
    dtsFrm->OnDataChange = nullptr;
    DBGFrm->OnColExit = nullptr;
    // The data module may outlive the window: it must not reach a dead one.
    if (dtm_->window() == this)
        dtm_->setWindow(nullptr);
}

// The edit is created on the record panel only as a first parent; row(), setParent() or a layout's
// addWidget() moves it to its group. An edit that is never placed or hidden would stay at the
// panel's top left corner, over the other controls.
DBEdit* TfrmNmIncap::recordEdit(const QString& name, const QString& field, bool upper) {
    auto* e = new DBEdit(ScBFrm->widget());
    e->setObjectName(name);
    // The bound edits share this one data source, so giving dtsFrm another dataset at set-up
    // switches them together.
    e->setDataSource(dtsFrm);
    e->setDataField(field);
    if (upper)
        e->setCharCase(platform::ecUpperCase);
    return e;
}

// Binds the box to a text field holding "S" for checked and "N" for unchecked. Like recordEdit(),
// it leaves the box on the record panel until a layout takes it over.
DBCheckBox* TfrmNmIncap::recordCheck(const QString& name, const QString& field, const QString& caption) {
    auto* c = new DBCheckBox(ScBFrm->widget());
    c->setObjectName(name);
    c->setText(caption);
    c->setDataSource(dtsFrm);
    c->setDataField(field);
    c->setValueChecked(QStringLiteral("S"));
    c->setValueUnchecked(QStringLiteral("N"));
    return c;
}

// The record panel, group by group in the order of the window: the employee row, the left column
// (concept, flags, diagnosis, duration, ATEP), the right column (state, type, entity, values, filing,
// days) and the observations row.
void TfrmNmIncap::buildRecordPanel() {
    // The scroll box's inner widget is the common parent of the groups, so a record panel larger
    // than the window can be scrolled.
    QWidget* panel = ScBFrm->widget();
    panel->setObjectName(QStringLiteral("PnlRegistro"));
    // Groups are stored in members, while plain rows have none and are returned, which is why four
    // of these results are kept for arrangeRecordPanel().
    QWidget* top = buildEmployeeRow(panel);
    buildConceptGroup(panel);
    QWidget* flags = buildFlagsRow(panel);
    QWidget* diagnosis = buildDiagnosisRow(panel);
    buildDurationGroup(panel);
    buildAtepGroup(panel);
    buildStateGroups(panel);
    buildEntityGroup(panel);
    buildValuesGroups(panel);
    QWidget* bottom = buildObservationsRow(panel);
    // Has to come last: it reads the group members filled by the calls above, and a group not
    // built yet would still be null.
    arrangeRecordPanel(panel, top, flags, diagnosis, bottom);
}

// Uses two grid rows, labels in row 0 and their edits in row 1, so a label and its edit must keep
// the same column number.
QWidget* TfrmNmIncap::buildEmployeeRow(QWidget* panel) {
    // top panel: contract and employee
    auto* top = new QWidget(panel);
    top->setObjectName(QStringLiteral("PnlEmpleado"));
    auto* topLayout = new QGridLayout(top);
    topLayout->setContentsMargins(4, 4, 4, 4);
    DBEdtNro_Cont = recordEdit(QStringLiteral("DBEdtNro_Cont"), QStringLiteral("nro_cont"), true);
    DBECod_Empl = recordEdit(QStringLiteral("DBECod_Empl"), QStringLiteral("cod_empl"), true);
    // This and the next two edits show employee data through Dtf fields, next to the code the user
    // types in DBECod_Empl.
    DBENCOD_EMPL = recordEdit(QStringLiteral("DBENCOD_EMPL"), QStringLiteral("DtfNomEmpl"));
    DBEACOD_EMPL = recordEdit(QStringLiteral("DBEACOD_EMPL"), QStringLiteral("DtfApeEmpl"));
    DBECICOD_EMPL = recordEdit(QStringLiteral("DBECICOD_EMPL"), QStringLiteral("DtfCodInte"));
    VPFieldCOD_EMPL = picker(top, QStringLiteral("VPFieldCOD_EMPL"));
    VNotas1 = notesButton(top, QStringLiteral("VNotas1"), QStringLiteral("cod_empl"),
                          text(IncapacityWindowText::HintNotasIdentificacion));
    LblNroCont = label(top, QStringLiteral("LblNroCont"), QStringLiteral("Nro. Contrato"));
    LblCodEmpl = label(top, QStringLiteral("LblCodEmpl"), text("Identificación"));
    LblNombres = label(top, QStringLiteral("LblNombres"), QStringLiteral("Nombres "));
    Label27 = label(top, QStringLiteral("Label27"), QStringLiteral("Apellidos"));
    LblCodInte = label(top, QStringLiteral("LblCodInte"), QStringLiteral("Cod. Interno"));
    topLayout->addWidget(LblNroCont, 0, 0);
    DBEdtNro_Cont->setParent(top);
    topLayout->addWidget(DBEdtNro_Cont, 1, 0);
    topLayout->addWidget(LblCodEmpl, 0, 1);
    topLayout->addWidget(row(top, {DBECod_Empl, VPFieldCOD_EMPL, VNotas1}), 1, 1);
    topLayout->addWidget(LblNombres, 0, 2);
    topLayout->addWidget(DBENCOD_EMPL, 1, 2);
    topLayout->addWidget(Label27, 0, 3);
    topLayout->addWidget(DBEACOD_EMPL, 1, 3);
    topLayout->addWidget(LblCodInte, 0, 4);
    topLayout->addWidget(DBECICOD_EMPL, 1, 4);
    // The two name columns have equal factors and the others have 0, so first names and surnames
    // split the spare width evenly while the codes stay compact.
    topLayout->setColumnStretch(2, 2);
    topLayout->setColumnStretch(3, 2);
    return top;
}

void TfrmNmIncap::buildConceptGroup(QWidget* panel) {
    // concept
    GrbConcepto = group(panel, QStringLiteral("GrbConcepto"), QStringLiteral("  Concepto  "));
    auto* conceptLayout = new QGridLayout(GrbConcepto);
    DBEcod_conc = recordEdit(QStringLiteral("DBEcod_conc"), QStringLiteral("cod_conc"));
    DBEDtfNmbConce = recordEdit(QStringLiteral("DBEDtfNmbConce"), QStringLiteral("DtfNmbConce"));
    VPFldCod_conc = picker(GrbConcepto, QStringLiteral("VPFldCod_conc"));
    Label22 = label(GrbConcepto, QStringLiteral("Label22"), text("Código"));
    LblNmbConce = label(GrbConcepto, QStringLiteral("LblNmbConce"), QStringLiteral("Nombre"));
    conceptLayout->addWidget(Label22, 0, 0);
    conceptLayout->addWidget(LblNmbConce, 0, 1);
    conceptLayout->addWidget(row(GrbConcepto, {DBEcod_conc, VPFldCod_conc}), 1, 0);
    DBEDtfNmbConce->setParent(GrbConcepto);
    conceptLayout->addWidget(DBEDtfNmbConce, 1, 1);
    // Column 0 has factor 0, so the spare width goes to the concept's name and the short code does
    // not widen.
    conceptLayout->setColumnStretch(1, 3);
}

QWidget* TfrmNmIncap::buildFlagsRow(QWidget* panel) {
    // reclassification and flags
    auto* flags = new QWidget(panel);
    flags->setObjectName(QStringLiteral("PnlIndicadores"));
    auto* flagsLayout = new QGridLayout(flags);
    flagsLayout->setContentsMargins(4, 4, 4, 4);
    DBChkInd_Irec = recordCheck(QStringLiteral("DBChkInd_Irec"), QStringLiteral("IND_IREC"),
                                QStringLiteral("Incapacidad"));
    // Completes the caption of the check box in the cell to its left: read together they say
    // "Incapacidad Reclasificada". Moving one without the other breaks the text.
    LblIndIrec = label(flags, QStringLiteral("LblIndIrec"), QStringLiteral("Reclasificada"));
    DBEdtNum_Irec = recordEdit(QStringLiteral("DBEdtNum_Irec"), QStringLiteral("NUM_IREC"), true);
    // Read-only instead of disabled: the number cannot be typed, but the edit still takes the
    // focus, which DBEdtNum_IrecEnter() depends on to run its check.
    DBEdtNum_Irec->setReadOnly(true);
    VPFNum_Irec = picker(flags, QStringLiteral("VPFNum_Irec"));
    VPFNum_Irec->setProperty("Tag", 1);
    DBChckBxind_prga = recordCheck(QStringLiteral("DBChckBxind_prga"), QStringLiteral("ind_prga"),
                                   QStringLiteral("Indicador Prorroga"));
    DBChckBxliq_100p = recordCheck(QStringLiteral("DBChckBxliq_100p"), QStringLiteral("liq_100p"),
                                   QStringLiteral("Liquidar 100%"));
    DBChckBxdes_di31 = recordCheck(QStringLiteral("DBChckBxdes_di31"), QStringLiteral("des_di31"),
                                   QStringLiteral("Descartar Dia 31"));
    // A disabled box still follows its field, so the stored value stays visible although the user
    // cannot change it here.
    DBChckBxdes_di31->setEnabled(false);
    DBChckBxind_pago = recordCheck(QStringLiteral("DBChckBxind_pago"), QStringLiteral("ind_pago"),
                                   QStringLiteral("Afecta Pagos"));
    DBChckBxSus_Patr = recordCheck(QStringLiteral("DBChckBxSus_Patr"), QStringLiteral("SUS_PATR"),
                                   text("Sustitución Patronal"));
    flagsLayout->addWidget(DBChkInd_Irec, 0, 0);
    flagsLayout->addWidget(LblIndIrec, 0, 1);
    flagsLayout->addWidget(row(flags, {DBEdtNum_Irec, VPFNum_Irec}), 0, 2);
    flagsLayout->addWidget(DBChckBxind_prga, 1, 0);
    flagsLayout->addWidget(DBChckBxliq_100p, 1, 1);
    flagsLayout->addWidget(DBChckBxdes_di31, 1, 2);
    flagsLayout->addWidget(DBChckBxind_pago, 2, 0);
    flagsLayout->addWidget(DBChckBxSus_Patr, 2, 1);
    return flags;
}

// Returned as a plain row without a frame. Its four labels are local, since nothing addresses them
// later except by object name.
QWidget* TfrmNmIncap::buildDiagnosisRow(QWidget* panel) {
    // diagnosis
    auto* diagnosis = new QWidget(panel);
    diagnosis->setObjectName(QStringLiteral("PnlDiagnostico"));
    auto* diagLayout = new QGridLayout(diagnosis);
    diagLayout->setContentsMargins(4, 4, 4, 4);
    DBEnum_reso = recordEdit(QStringLiteral("DBEnum_reso"), QStringLiteral("num_reso"), true);
    VNotas2 = notesButton(diagnosis, QStringLiteral("VNotas2"), QStringLiteral("num_reso"),
                          text(IncapacityWindowText::HintNotasNumero));
    DBECOD_DIAR = recordEdit(QStringLiteral("DBECOD_DIAR"), QStringLiteral("COD_DIAR"), true);
    VPFieldcod_diar = picker(diagnosis, QStringLiteral("VPFieldcod_diar"));
    DBEGRU_ENFE = recordEdit(QStringLiteral("DBEGRU_ENFE"), QStringLiteral("GRU_ENFE"));
    DBEnum_inpr = recordEdit(QStringLiteral("DBEnum_inpr"), QStringLiteral("num_inpr"));
    // Display only: the number of the extended incapacity is shown but cannot be typed in this
    // edit.
    DBEnum_inpr->setEnabled(false);
    diagLayout->addWidget(label(diagnosis, QStringLiteral("LblNumReso"), text(" Número \nIncapacidad")), 0,
                          0);
    diagLayout->addWidget(label(diagnosis, QStringLiteral("LblCodDiar"), text("Código \nDiagnostico")), 0, 1);
    diagLayout->addWidget(
        label(diagnosis, QStringLiteral("LblGruEnfe"), QStringLiteral("Grupo \nEnfermedad  ")), 0, 2);
    diagLayout->addWidget(
        label(diagnosis, QStringLiteral("LblNumInpr"), QStringLiteral("No Incapacidad \nProrrogada")), 0, 3);
    diagLayout->addWidget(row(diagnosis, {DBEnum_reso, VNotas2}), 1, 0);
    diagLayout->addWidget(row(diagnosis, {DBECOD_DIAR, VPFieldcod_diar}), 1, 1);
    DBEGRU_ENFE->setParent(diagnosis);
    DBEnum_inpr->setParent(diagnosis);
    diagLayout->addWidget(DBEGRU_ENFE, 1, 2);
    diagLayout->addWidget(DBEnum_inpr, 1, 3);
    return diagnosis;
}

void TfrmNmIncap::buildDurationGroup(QWidget* panel) {
    // duration
    GrbDuracion = group(panel, QStringLiteral("GrbDuracion"), text(" &Duración "));
    auto* duration = new QGridLayout(GrbDuracion);
    DBEnum_dias = recordEdit(QStringLiteral("DBEnum_dias"), QStringLiteral("num_dias"));
    DBEfec_desd = recordEdit(QStringLiteral("DBEfec_desd"), QStringLiteral("fec_desd"));
    // Of the four date buttons this is the one that gets an extra click handler in
    // connectControlEvents(), because choosing a start date must trigger the window's rules just
    // as leaving its edit does.
    VsFechaFEC_DESD =
        dateButton(GrbDuracion, QStringLiteral("VsFechaFEC_DESD"), dtsFrm, QStringLiteral("fec_desd"));
    DBEfec_hast = recordEdit(QStringLiteral("DBEfec_hast"), QStringLiteral("fec_hast"));
    VsFechafec_hast =
        dateButton(GrbDuracion, QStringLiteral("VsFechafec_hast"), dtsFrm, QStringLiteral("fec_hast"));
    DBEfec_inic = recordEdit(QStringLiteral("DBEfec_inic"), QStringLiteral("fec_inic"));
    VsFechafec_inic =
        dateButton(GrbDuracion, QStringLiteral("VsFechafec_inic"), dtsFrm, QStringLiteral("fec_inic"));
    Label6 = label(GrbDuracion, QStringLiteral("Label6"), text("Número Días"));
    Label7 = label(GrbDuracion, QStringLiteral("Label7"), QStringLiteral("Fecha Desde"));
    Label8 = label(GrbDuracion, QStringLiteral("Label8"), QStringLiteral("Fecha Hasta"));
    Label11 = label(GrbDuracion, QStringLiteral("Label11"), QStringLiteral("Fecha Inicio/Pago"));
    duration->addWidget(Label6, 0, 0);
    duration->addWidget(Label7, 0, 1);
    duration->addWidget(Label8, 0, 2);
    duration->addWidget(Label11, 0, 3);
    DBEnum_dias->setParent(GrbDuracion);
    duration->addWidget(DBEnum_dias, 1, 0);
    // Each date edit shares a cell with its own button; a mixed-up pair would let the calendar
    // fill a different date from the one beside it.
    duration->addWidget(row(GrbDuracion, {DBEfec_desd, VsFechaFEC_DESD}), 1, 1);
    duration->addWidget(row(GrbDuracion, {DBEfec_hast, VsFechafec_hast}), 1, 2);
    duration->addWidget(row(GrbDuracion, {DBEfec_inic, VsFechafec_inic}), 1, 3);
}

void TfrmNmIncap::buildAtepGroup(QWidget* panel) {
    // work accident (ATEP)
    GrbAtep = group(panel, QStringLiteral("GrbAtep"), QStringLiteral(" Registro ATEP "));
    auto* atep = new QGridLayout(GrbAtep);
    DBEdtDtfNumForm = recordEdit(QStringLiteral("DBEdtDtfNumForm"), QStringLiteral("DtfNumForm"));
    DBEdtDtfFecAtep = recordEdit(QStringLiteral("DBEdtDtfFecAtep"), QStringLiteral("DtfFecAtep"));
    // Bound to its field but hidden and placed in no layout, so it takes no space in the group. It
    // also stays out of the tab order list.
    DBEDtfRmtAcci = recordEdit(QStringLiteral("DBEDtfRmtAcci"), QStringLiteral("DtfRmtAcci"));
    DBEDtfRmtAcci->setParent(GrbAtep);
    DBEDtfRmtAcci->hide();
    VPFldAtep = picker(GrbAtep, QStringLiteral("VPFldAtep"));
    // Starts disabled; whether a work accident record can be chosen depends on the concept, and
    // DBEcod_concChange() follows that.
    VPFldAtep->setEnabled(false);
    LblRmtAcci = label(GrbAtep, QStringLiteral("LblRmtAcci"), QStringLiteral("Formulario"));
    LblFecAtep = label(GrbAtep, QStringLiteral("LblFecAtep"), QStringLiteral("Fecha Registro Atep"));
    atep->addWidget(LblRmtAcci, 0, 0);
    atep->addWidget(LblFecAtep, 0, 1);
    atep->addWidget(row(GrbAtep, {DBEdtDtfNumForm, VPFldAtep}), 1, 0);
    DBEdtDtfFecAtep->setParent(GrbAtep);
    atep->addWidget(DBEdtDtfFecAtep, 1, 1);
    atep->setRowStretch(2, 1); // the fields stay at the top of a group that its row makes taller
}

void TfrmNmIncap::buildStateGroups(QWidget* panel) {
    // process state and incapacity type
    DBRGEST_INCA = new DBRadioGroup(panel);
    DBRGEST_INCA->setObjectName(QStringLiteral("DBRGEST_INCA"));
    DBRGEST_INCA->setTitle(QStringLiteral("  Estado del Proceso  "));
    // Captions and values are matched by position, so both lists must keep the same length and
    // order. The second caption "Aprobada" belongs to the second value "A": a record with EST_INCA
    // = "A" selects it, and choosing it writes "A".
    DBRGEST_INCA->setItems({QStringLiteral("Pendiente"), QStringLiteral("Aprobada"),
                            QStringLiteral("No Aprobada"), QStringLiteral("Cancelada")});
    DBRGEST_INCA->setValues(
        {QStringLiteral("P"), QStringLiteral("A"), QStringLiteral("N"), QStringLiteral("C")});
    DBRGEST_INCA->setDataSource(dtsFrm);
    DBRGEST_INCA->setDataField(QStringLiteral("EST_INCA"));
    DBRGtip_inca = new DBRadioGroup(panel);
    DBRGtip_inca->setObjectName(QStringLiteral("DBRGtip_inca"));
    DBRGtip_inca->setTitle(QStringLiteral(" &Tipo de Incapacidad "));
    // The code at the start of each caption is only text for the user; the link to the field is
    // the position in setValues() below. The third entry, for example, stands for "LMA" in both
    // lists.
    DBRGtip_inca->setItems(
        {QStringLiteral("IGE   -  Incapacidad General "), QStringLiteral("IGH   -  Incapacidad Hospitalaria"),
         QStringLiteral("LMA  -  Licencia de Maternidad"), QStringLiteral("EPR  -  Enfermedad Profesional"),
         QStringLiteral("ATR  -  Accidente de Trabajo")});
    DBRGtip_inca->setValues({QStringLiteral("IGE"), QStringLiteral("IGH"), QStringLiteral("LMA"),
                             QStringLiteral("EPR"), QStringLiteral("ATR")});
    DBRGtip_inca->setDataSource(dtsFrm);
    DBRGtip_inca->setDataField(QStringLiteral("tip_inca"));
    // The group shows the type held in tip_inca, but the user cannot change it by clicking here.
    DBRGtip_inca->setReadOnly(true);
}

void TfrmNmIncap::buildEntityGroup(QWidget* panel) {
    // entity and health provider
    GrbEntidad = group(panel, QStringLiteral("GrbEntidad"), QStringLiteral("  Entidad  "));
    auto* entity = new QGridLayout(GrbEntidad);
    DBEcod_enti = recordEdit(QStringLiteral("DBEcod_enti"), QStringLiteral("cod_enti"));
    VPFldcod_enti = picker(GrbEntidad, QStringLiteral("VPFldcod_enti"));
    DBEDtfNmbEntidad = recordEdit(QStringLiteral("DBEDtfNmbEntidad"), QStringLiteral("DtfNmbEntidad"));
    DBEdtcod_coip = recordEdit(QStringLiteral("DBEdtcod_coip"), QStringLiteral("COD_COIP"));
    VPFldCod_Coip = picker(GrbEntidad, QStringLiteral("VPFldCod_Coip"));
    DBEdtDtfNmbIPS = recordEdit(QStringLiteral("DBEdtDtfNmbIPS"), QStringLiteral("DtfNmbIPS"));
    // Not to be confused with DBECOD_DIAR, the visible diagnosis edit: this one is bound to
    // COD_DIAG, is hidden and has no cell in the layout.
    DBECOD_DIAG = recordEdit(QStringLiteral("DBECOD_DIAG"), QStringLiteral("COD_DIAG"));
    DBECOD_DIAG->setParent(GrbEntidad);
    DBECOD_DIAG->hide();
    Label30 = label(GrbEntidad, QStringLiteral("Label30"), QStringLiteral("Entidad"));
    LblNmbEntidad = label(GrbEntidad, QStringLiteral("LblNmbEntidad"), QStringLiteral("Nombre Entidad"));
    LblIps = label(GrbEntidad, QStringLiteral("LblIps"), QStringLiteral("IPS"));
    entity->addWidget(Label30, 0, 0);
    entity->addWidget(LblNmbEntidad, 0, 1);
    entity->addWidget(row(GrbEntidad, {DBEcod_enti, VPFldcod_enti}), 1, 0);
    DBEDtfNmbEntidad->setParent(GrbEntidad);
    entity->addWidget(DBEDtfNmbEntidad, 1, 1);
    entity->addWidget(LblIps, 2, 0);
    entity->addWidget(row(GrbEntidad, {DBEdtcod_coip, VPFldCod_Coip}), 3, 0);
    DBEdtDtfNmbIPS->setParent(GrbEntidad);
    entity->addWidget(DBEdtDtfNmbIPS, 3, 1);
    // Gives the spare width to the names of the entity and the IPS, since both stand in column 1.
    entity->setColumnStretch(1, 2);
    // Row 4 is empty, as the controls end in row 3. It absorbs extra height, so the rows above
    // stay together at the top.
    entity->setRowStretch(4, 1);
}

// Builds three groups in one go: values, filing and days. The two "$" buttons get their click
// handlers from connectSettlement(), which the constructor calls once they exist.
void TfrmNmIncap::buildValuesGroups(QWidget* panel) {
    // values
    GrbValores = group(panel, QStringLiteral("GrbValores"), QStringLiteral("  Valores  "));
    auto* values = new QGridLayout(GrbValores);
    DBEbas_liqu = recordEdit(QStringLiteral("DBEbas_liqu"), QStringLiteral("bas_liqu"));
    SpBCalculaBasebas_liqu = button(GrbValores, QStringLiteral("SpBCalculaBasebas_liqu"), QStringLiteral("$"),
                                    text(IncapacityWindowText::HintCalculaBase));
    DBEval_inca = recordEdit(QStringLiteral("DBEval_inca"), QStringLiteral("val_inca"));
    SpB6val_inca = button(GrbValores, QStringLiteral("SpB6val_inca"), QStringLiteral("$"),
                          text(IncapacityWindowText::HintCalculaValor));
    Label9 = label(GrbValores, QStringLiteral("Label9"), text("Base Liquidación"));
    LblValInca = label(GrbValores, QStringLiteral("LblValInca"), QStringLiteral("Valor Incapacidad"));
    values->addWidget(Label9, 0, 0);
    values->addWidget(LblValInca, 0, 1);
    values->addWidget(row(GrbValores, {DBEbas_liqu, SpBCalculaBasebas_liqu}), 1, 0);
    values->addWidget(row(GrbValores, {DBEval_inca, SpB6val_inca}), 1, 1);

    // filing
    GrbRadicacion = group(panel, QStringLiteral("GrbRadicacion"), text("  Radicación / Resolución  "));
    auto* filing = new QGridLayout(GrbRadicacion);
    DBEfec_radi = recordEdit(QStringLiteral("DBEfec_radi"), QStringLiteral("fec_radi"));
    VsFechafec_radi = dateButton(GrbRadicacion, QStringLiteral("VsFechafec_radi"), dtsFrm,
                                 QStringLiteral("fec_radi"), text(IncapacityWindowText::HintFechaRadicacion));
    DBEnum_radi = recordEdit(QStringLiteral("DBEnum_radi"), QStringLiteral("num_radi"));
    filing->addWidget(row(GrbRadicacion, {DBEfec_radi, VsFechafec_radi}), 0, 0);
    DBEnum_radi->setParent(GrbRadicacion);
    filing->addWidget(DBEnum_radi, 0, 1);

    // days
    GrbDias = group(panel, QStringLiteral("GrbDias"), text("  Días  "));
    auto* days = new QGridLayout(GrbDias);
    DBEnum_diat = recordEdit(QStringLiteral("DBEnum_diat"), QStringLiteral("num_diat"));
    // Both day counts in this group are display only: they stay bound and follow the record, but
    // accept no typing.
    DBEnum_diat->setEnabled(false);
    DBEdit1 = recordEdit(QStringLiteral("DBEdit1"), QStringLiteral("DtfDiasAno"));
    DBEdit1->setEnabled(false);
    days->addWidget(label(GrbDias, QStringLiteral("LblTotales"), QStringLiteral("Totales")), 0, 0);
    days->addWidget(label(GrbDias, QStringLiteral("LblDiasAno"), text("Dias Año Sig.")), 0, 1);
    DBEnum_diat->setParent(GrbDias);
    DBEdit1->setParent(GrbDias);
    days->addWidget(DBEnum_diat, 1, 0);
    days->addWidget(DBEdit1, 1, 1);
}

QWidget* TfrmNmIncap::buildObservationsRow(QWidget* panel) {
    // observations
    auto* bottom = new QWidget(panel);
    bottom->setObjectName(QStringLiteral("PnlObservaciones"));
    auto* bottomLayout = new QHBoxLayout(bottom);
    bottomLayout->setContentsMargins(4, 4, 4, 4);
    // A starting caption only; the set-up replaces it according to the country, which is why the
    // label is kept in a member.
    Label4 = label(bottom, QStringLiteral("Label4"), text(IncapacityWindowText::Observaciones));
    DBEobs_erva = recordEdit(QStringLiteral("DBEobs_erva"), QStringLiteral("obs_erva"), true);
    DBEobs_erva->setParent(bottom);
    bottomLayout->addWidget(Label4);
    bottomLayout->addWidget(DBEobs_erva, 1);
    return bottom;
}

// Expects finished groups and a panel without a layout, because a widget takes only one; call it
// once per window. Grid row 0 holds the employee, row 1 the two columns and row 2 the
// observations.
void TfrmNmIncap::arrangeRecordPanel(QWidget* panel, QWidget* top, QWidget* flags, QWidget* diagnosis,
                                     QWidget* bottom) {
    // the panel: top and bottom across, the groups in two columns read top to bottom (the first
    // groups down the left one, the rest down the right one), so that Tab never zig-zags
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(4, 4, 4, 4);
    grid->setSpacing(4);
    // The last two arguments are the row and column span: one row high and two columns wide, so
    // the employee row covers both columns.
    grid->addWidget(top, 0, 0, 1, 2);
    auto* leftColumn = new QVBoxLayout;
    leftColumn->setSpacing(4);
    // The casts are required: a braced list in a range-for needs one element type, and QGroupBox*
    // mixed with QWidget* would not compile.
    for (QWidget* g : {static_cast<QWidget*>(GrbConcepto), flags, diagnosis,
                       static_cast<QWidget*>(GrbDuracion), static_cast<QWidget*>(GrbAtep)})
        leftColumn->addWidget(g);
    // The stretch at the end takes up the height difference between the columns, so the groups of
    // the shorter one stay packed at the top instead of spreading out.
    leftColumn->addStretch(1);
    // Filing and days stand side by side in the ratio 2 to 1. The wrapper widget lets the pair go
    // through the column loop below as if it were one group.
    auto* right = new QWidget(panel);
    auto* rightLayout = new QHBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addWidget(GrbRadicacion, 2);
    rightLayout->addWidget(GrbDias, 1);
    auto* rightColumn = new QVBoxLayout;
    rightColumn->setSpacing(4);
    for (QWidget* g : {static_cast<QWidget*>(DBRGEST_INCA), static_cast<QWidget*>(DBRGtip_inca),
                       static_cast<QWidget*>(GrbEntidad), static_cast<QWidget*>(GrbValores), right})
        rightColumn->addWidget(g);
    rightColumn->addStretch(1);
    grid->addLayout(leftColumn, 1, 0);
    grid->addLayout(rightColumn, 1, 1);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    grid->addWidget(bottom, 2, 0, 1, 2);
    // Row 3 is empty and takes the remaining height, which keeps the observations directly below
    // the columns on a tall window.
    grid->setRowStretch(3, 1);

    // the master's form-level notes button keeps this window's notes
    NotasVelmor->setTituloForma(QStringLiteral("Incapacidades - QORB"));
    // The same text as the window's object name set in the constructor; it identifies the form to
    // the notes button, so changing it would make the button work under another form name.
    NotasVelmor->setForma(QStringLiteral("frmNmIncap"));
}

// The record panel's tab order: group by group, top to bottom, each group's controls in their own
// order (the panel's two columns are read row by row). Controls that the panel's rows re-parent would
// otherwise fall to the end of the focus chain.
void TfrmNmIncap::setRecordTabOrder() {
    // Needs the final parents, so it runs after buildRecordPanel(). Hidden edits and tool buttons
    // are left out. Disabled controls are listed on purpose: Tab skips them, yet they already have
    // their place if a screen rule enables them.
    const QList<QWidget*> order = {
        DBEdtNro_Cont,    DBECod_Empl,      DBENCOD_EMPL,     DBEACOD_EMPL,     DBECICOD_EMPL, // employee
        DBEcod_conc,      DBEDtfNmbConce,                                                      // concept
        DBChkInd_Irec,    DBEdtNum_Irec, // reclassification
        DBChckBxind_prga, DBChckBxliq_100p, DBChckBxdes_di31, DBChckBxind_pago, DBChckBxSus_Patr, // flags
        DBEnum_reso,      DBECOD_DIAR,      DBEGRU_ENFE,      DBEnum_inpr,                        // diagnosis
        DBEnum_dias,      DBEfec_desd,      DBEfec_hast,      DBEfec_inic,                        // duration
        DBEdtDtfNumForm,  DBEdtDtfFecAtep,                                                        // ATEP
        DBRGEST_INCA,     DBRGtip_inca,                                       // state, type
        DBEcod_enti,      DBEDtfNmbEntidad, DBEdtcod_coip,    DBEdtDtfNmbIPS, // entity
        DBEbas_liqu,      DBEval_inca,                                        // values
        DBEfec_radi,      DBEnum_radi,                                        // filing
        DBEnum_diat,      DBEdit1,                                            // days
        DBEobs_erva,                                                          // observations
    };
    // Links neighbours pairwise: i = 1 puts DBECod_Empl after DBEdtNro_Cont, i = 2 puts
    // DBENCOD_EMPL after that, and so on, 36 calls for 37 controls. They must run from front to
    // back, because each call places its second widget behind the first.
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order.at(i - 1), order.at(i));
}

// Amounts show grouped, with two decimals, in the session's locale (grid and record view alike);
// what is stored and sent stays the plain number.
void TfrmNmIncap::setDisplayFormats() {
    for (const char* name : {"bas_liqu", "val_inca"}) {
        // A field that the dataset does not have is skipped without an error. The format is set on
        // the data module's field and not on a control; 1234567.5 shows as 1,234,567.50 where the
        // comma groups thousands, and 0 shows as 0.00.
        if (platform::Field* f = dtm_->QryNmIncap.FindField(QString::fromLatin1(name)))
            f->setDisplayFormat(QStringLiteral("#,##0.00"));
    }
}

void TfrmNmIncap::buildGridColumns() {
    // The order here is the order of the columns on screen. Screen rules find a column by field
    // name through NumCol(), so moving an entry does not disturb them. NumCol() compares letter
    // case with the field's own name once a column is bound, so the spelling here, such as
    // "dtfCodInte", is not the one to search for.
    static const std::pair<const char*, const char*> kColumns[] = {
        {"nro_cont", "Nro. Contrato"},
        {"cod_empl", "Identificación"},
        {"DtfNomEmpl", "Nombres"},
        {"DtfApeEmpl", "Apellidos"},
        {"dtfCodInte", "Código Interno"},
        {"cod_conc", "Concepto"},
        {"dtfNmbConce", "Nombre Concepto"},
        {"ind_prga", "Indicador Prorroga"},
        {"ind_pago", "Indicador de Pago"},
        {"num_reso", "Nro. Incapacidad"},
        {"num_inpr", "Nro. Incapacidad Prorrogada"},
        {"num_dias", "Número Días"},
        {"num_diat", "Días"},
        {"tip_inca", "Tipo Incapacidad"},
        {"fec_desd", "Fecha Desde"},
        {"fec_hast", "Fecha Hasta"},
        {"bas_liqu", "Base Liquidación"},
        {"val_inca", "Valor Incapacidad"},
        {"cod_diag", "Reservado"},
        {"DtfNmbEntidad", "Nombre Entidad"},
        {"cod_enti", "Entidad"},
        {"fec_inic", "Fecha Inicio"},
        {"fec_radi", "Fecha Radicación"},
        {"num_radi", "Nro. Radicación"},
        {"obs_erva", "Observaciones"},
        {"sus_patr", "Sustitución Patronal"},
        {"gru_enfe", "Grupo Enfermadad"},
        {"DtfDiasAno", "Días Año"},
        {"cod_coip", "Código IPS"},
        {"DtfNmbIPS", "Nombre IPS"},
    };
    QList<platform::GridColumn> columns;
    for (const auto& [field, title] : kColumns) {
        platform::GridColumn column;
        // Titles contain accented letters in UTF-8, so a Latin-1 conversion would garble them; the
        // field names are plain ASCII and take the same route.
        column.FieldName = QString::fromUtf8(field);
        column.Title = QString::fromUtf8(title);
        columns << column;
    }
    DBGFrm->setColumns(columns);
    // Sets the background for the whole grid; the employee columns may later get a colour of their
    // own from the rules that lock and open them.
    DBGFrm->setColor(platform::clInfoBk);
}

// The handlers capture the window itself, so each must be gone before it dies: the destructor
// clears those of edits and check boxes by type and those of dtsFrm and DBGFrm by name. Assigning
// an event replaces its previous handler rather than adding to it.
void TfrmNmIncap::connectControlEvents() {
    dtsFrm->OnStateChange = [this](platform::DataSource&) { dtsFrmStateChange(); };
    DBGFrm->OnColExit = [this](platform::DBGrid&) { DBGFrmColExit(); };
    DBChckBxind_prga->OnClick = [this](QWidget&) { DBChckBxind_prgaClick(); };
    DBChkInd_Irec->OnClick = [this](QWidget&) { DBChkInd_IrecClick(); };
    DBECod_Empl->OnExit = [this](QWidget&) { DBECod_EmplExit(); };
    DBEdtNum_Irec->OnEnter = [this](QWidget&) { DBEdtNum_IrecEnter(); };
    // OnChange follows the content of the edit, so the rule reacts as the concept changes and does
    // not wait until the user leaves the edit.
    DBEcod_conc->OnChange = [this](QWidget&) { DBEcod_concChange(); };
    DBEfec_desd->OnExit = [this](QWidget&) { DBEfec_desdExit(); };
    DBECOD_DIAR->OnExit = [this](QWidget&) { DBECOD_DIARExit(); };
    // A Qt signal, not a platform event, so the exception guard is added here: an exception must
    // not escape into Qt's event loop. Qt calls slots in the order of connection, so one that the
    // button connected in its own constructor runs before this one.
    connect(VsFechaFEC_DESD, &QToolButton::clicked, this,
            platform::guardedSlot([this](bool) { VsFechaFEC_DESDClick(); }));
}

// The position is what counts: link targets are matched to labels by index, so a label added,
// removed or moved here needs the same change where linkTargets_ is filled. Index 0 is the entity
// label and index 8 the contract number. The pointers are valid once the constructor has built the
// panel.
QList<QLabel*> TfrmNmIncap::linkedLabels() const {
    return {Label30, Label22, Label7, Label8, Label11, Label9, LblRmtAcci, LblCodEmpl, LblNroCont};
}
