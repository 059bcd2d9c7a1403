/*
 * Shows, edits, prints and mails the notes attached to a form, to one field of a form, or to one
 * note number. Each public entry routine binds the datasets to a server, stores the user and form
 * context, and then either counts the notes or opens them and runs the window modally. The main
 * notes dataset drives the rest: opening or scrolling it reopens the mail details and the files
 * for the current note, and its hooks fill defaults, validate, number and confirm deletions. Once
 * the server has accepted a saved note, its number is read again, the details are reopened, and
 * the mail goes out if the note asks for it. The current note number and the modified flag are
 * shared by these hooks, so they must be up to date before the details or the mail use them.
 */
#include "controls/notes/TFrmNotas.h"

#include "controls/codelists/TDBCmbCodigoBox.h"
#include "controls/navigator/TVNavegador.h"
#include "controls/notes/NotesMail.h"
#include "controls/notes/NotesMessages.h"
#include "core/HostLibraryCalls.h"
#include "platform/data/Exceptions.h"
#include "platform/data/Field.h"
#include "platform/data/FieldType.h"
#include "platform/sys/DesktopOpener.h"
#include "platform/ui/DBCheckBox.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBMemo.h"
#include "platform/ui/DBNavigator.h"
#include "platform/ui/DBRadioGroup.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ExceptionGuard.h"

#include <QApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace controls {

using platform::Field;

// A QPointer, so it becomes null by itself when the window it points at is destroyed.
QPointer<TFrmNotas> TFrmNotas::FrmNotas;
// Shared by all instances. While it is empty, PEnviarCorreo sends through NotesMail::send.
TFrmNotas::MailSender TFrmNotas::mailSender_;

namespace {

bool isNull(const Field& f) {
    return f.IsNull();
}
QString fieldText(const platform::DataSet& ds, const char* name) {
    return ds.FieldByName(QString::fromLatin1(name)).AsString();
}

// The order is part of the stored data: buildLayout pairs these texts by position with the codes
// "0", "1" and "2". Priority "1", which aleNotaChanged writes, is therefore "Media", and so is
// index 1 in ChkAlertasClick. Reordering the list would change the meaning of saved notes.
const QStringList& priorityItems() {
    static const QStringList items{QStringLiteral("Alta"), QStringLiteral("Media"), QStringLiteral("Baja")};
    return items;
}

} // namespace

// Runs the normal post first and then decides whether the note really reached the server. An
// exception from the base Post skips the hook, and so does a change still pending in the log, so
// noteAfterServerPost never mails a note that has not been accepted.
void NotesClientDataSet::Post() {
    QClientDataSet::Post();
    // the server accepted the note when nothing is left in the change log and no rejected record is
    // being edited again
    if (State() == platform::dsBrowse && ChangeCount() == 0 && AfterServerPost)
        AfterServerPost(*this);
}

// Sets up names, providers, statements and parameter types, then the hooks, and builds the widgets
// last. No server is bound here: each entry routine does that through bindTo before it opens
// anything.
TFrmNotas::TFrmNotas(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("FrmNotas"));
    const auto provider = [](QClientDataSet& ds, const char* name, const char* providerName) {
        ds.setName(QString::fromLatin1(name));
        ds.setProviderName(QString::fromLatin1(providerName));
    };
    // QryTemporal and QryEmpleado share one provider name. The routines that use them close them
    // as soon as the rows have been read.
    provider(QryNotas, "QryNotas", "DtsPGnNotas");
    provider(QryExiste, "QryExiste", "DtsPExiste");
    provider(QryTemporal, "QryTemporal", "DtsPTemporal");
    provider(QryUsuarios, "QryUsuarios", "DtsPGnUsuar");
    provider(QryConot, "QryConot", "DtsPGnConot");
    provider(QryEmpleado, "QryEmpleado", "DtsPTemporal");
    provider(QryNfile, "QryNfile", "DtsPGnNfile");
    QryNotas.setQMainTable(QStringLiteral("GN_NOTAS"));
    QryConot.setQMainTable(QStringLiteral("GN_CONOT"));
    QryNfile.setQMainTable(QStringLiteral("GN_NFILE"));
    // Mail details and files are not applied automatically; their AfterPost hooks call
    // ApplyUpdates themselves and then reload the rows.
    QryConot.setAutoApply(false);
    QryNfile.setAutoApply(false);

    // the server runs its own notes statement; the text here names the parameters it takes
    const QString condition = QStringLiteral(" WHERE UPPER(for_nota) = UPPER(:P_FOR_NOTA) AND "
                                             "(UPPER(usu_nota) = UPPER(:P_USU_NOTA) OR tip_aler = 'G')"
                                             " AND ((:P_MODO1 = 'F' AND cam_nota IS NULL)"
                                             " OR (:P_MODO2 = 'C' AND UPPER(cam_nota) = UPPER(:P_CAM_NOTA) "
                                             "AND UPPER(con_camp) = UPPER(:P_CON_CAMP))"
                                             " OR (:P_MODO3 = 'N' AND rmt_nota = :P_RMT_NOTA))");
    // As written, the condition takes the user's own notes plus the generic ones (TIP_ALER 'G'),
    // and exactly one of its three mode branches can match. For a field's notes the mode
    // parameters are '-', 'C' and '-', so only the second branch compares anything. The count
    // below uses the same condition, so PExistenNotas and the opened list agree on what belongs to
    // a form.
    QryNotas.setCommandText(QStringLiteral("SELECT * FROM gn_notas") + condition +
                            QStringLiteral(" ORDER BY rmt_nota"));
    QryExiste.setCommandText(QStringLiteral("SELECT COUNT(for_nota) AS CUENTA FROM gn_notas") + condition);
    // Both datasets get the same parameter types because setNotesParams fills both in one loop.
    // The cast gives the list a single pointer type, since QryNotas is of a derived class.
    for (QClientDataSet* ds : {static_cast<QClientDataSet*>(&QryNotas), &QryExiste}) {
        for (const char* name :
             {"P_FOR_NOTA", "P_USU_NOTA", "P_MODO1", "P_MODO2", "P_CAM_NOTA", "P_CON_CAMP", "P_MODO3"})
            ds->Params().ParamByName(QString::fromLatin1(name)).setDataType(platform::FieldType::String);
        ds->Params().ParamByName(QStringLiteral("P_RMT_NOTA")).setDataType(platform::FieldType::Integer);
    }
    QryUsuarios.setCommandText(QStringLiteral("select cod_usua,nom_usua from gn_usuar"));
    // The form name is compared as it is here, so reopenDetails passes the note's own text
    // unchanged.
    QryConot.setCommandText(
        QStringLiteral("select * from gn_conot where for_nota = :P_FOR_NOTA and rmt_nota = :P_RMT_NOTA"));
    // Only the column is trimmed, not the parameter, so the caller has to pass the form name
    // without trailing blanks; reopenDetails does.
    QryNfile.setCommandText(QStringLiteral("select * from gn_nfile where UPPER(RTRIM(for_nota)) = "
                                           "UPPER(:P_FOR_NOTA) and rmt_nota = :P_RMT_NOTA"));
    for (QClientDataSet* ds : {&QryConot, &QryNfile}) {
        ds->Params().ParamByName(QStringLiteral("P_FOR_NOTA")).setDataType(platform::FieldType::String);
        ds->Params().ParamByName(QStringLiteral("P_RMT_NOTA")).setDataType(platform::FieldType::Integer);
    }
    // The join gives one row per contract: an employee with two contracts comes back twice, and
    // one without a contract not at all. employeeName picks the row to use.
    QryEmpleado.setCommandText(QStringLiteral(
        "select b.cod_empr, b.cod_empl, b.nom_empl, b.ape_empl, c.ind_acti from bi_emple b, nm_contr c "
        "where c.cod_empr = b.cod_empr and c.cod_empl = b.cod_empl and b.cod_empl = :P_COD_EMPL"));
    QryEmpleado.Params().ParamByName(QStringLiteral("P_COD_EMPL")).setDataType(platform::FieldType::Float);

    QryNotas.OnNewRecord = [this](platform::DataSet&) { noteNewRecord(); };
    QryNotas.AfterEdit = [this](platform::DataSet&) { noteAfterEdit(); };
    QryNotas.BeforePost = [this](platform::DataSet&) { noteBeforePost(); };
    QryNotas.BeforeDelete = [this](platform::DataSet&) { noteBeforeDelete(); };
    // Together with noteAfterServerPost this is what makes PVerNota answer "S".
    QryNotas.AfterDelete = [this](platform::DataSet&) { gBoModificado = true; };
    QryNotas.AfterServerPost = [this](NotesClientDataSet&) { noteAfterServerPost(); };
    // The labels and the change hook are put on the fields at every opening, and the details are
    // then loaded for the note the dataset stands on.
    QryNotas.AfterOpen = [this](platform::DataSet&) {
        hookNoteFields();
        reopenDetails();
    };
    // Scrolling during an insert or edit is ignored, so the details are not reloaded under a note
    // that is still being changed. A null number leaves FRMT_NOTA at its last value.
    QryNotas.AfterScroll = [this](platform::DataSet& ds) {
        if (ds.State() != platform::dsBrowse)
            return;
        const Field& n = ds.FieldByName(QStringLiteral("RMT_NOTA"));
        if (!n.IsNull())
            FRMT_NOTA = n.AsInteger();
        reopenDetails();
    };
    // the mail details' fields, with the employee's name looked up for each row
    struct Column {
        const char* name;
        platform::FieldType type;
        // Length of the text columns; zero for the other types.
        int size;
        // UTF-8 text, because one label has an accent. An empty label leaves the field's own label
        // alone.
        const char* label;
    };
    static const Column conotColumns[] = {{"ACT_USUA", platform::FieldType::String, 8, ""},
                                          {"ACT_HORA", platform::FieldType::DateTime, 0, ""},
                                          {"ACT_ESTA", platform::FieldType::String, 1, ""},
                                          {"FOR_NOTA", platform::FieldType::String, 20, ""},
                                          {"RMT_NOTA", platform::FieldType::Integer, 0, ""},
                                          {"COD_EMPR", platform::FieldType::SmallInt, 0, ""},
                                          {"COD_EMPL", platform::FieldType::Float, 0, "Identificación"}};
    for (const Column& c : conotColumns) {
        Field& f = QryConot.addField(QString::fromLatin1(c.name), c.type, c.size);
        if (*c.label)
            f.setDisplayLabel(QString::fromUtf8(c.label));
    }
    // Calculated, so it is not a column of gn_conot: OnCalcFields fills it for each row, and
    // read-only keeps the user from typing in it.
    Field& name = QryConot.addField(QStringLiteral("DtfNmbEmpleado"), platform::FieldType::String, 50,
                                    platform::FieldKind::Calculated);
    name.setDisplayLabel(QStringLiteral("Nombre Empleado"));
    name.setReadOnly(true);
    // The fields must exist before this hook can be set, so it follows the addField calls.
    QryConot.FieldByName(QStringLiteral("COD_EMPL")).OnChange = [this](Field& field) {
        conotCodEmplChanged(field);
    };
    // Each calculation runs an employee query on the server. The name is asked for without
    // requiring an active contract, so old details still show who they were for;
    // conotCodEmplChanged is stricter when a code is entered.
    QryConot.OnCalcFields = [this](platform::DataSet& ds) {
        const Field& code = ds.FieldByName(QStringLiteral("COD_EMPL"));
        ds.FieldByName(QStringLiteral("DtfNmbEmpleado"))
            .setValue(code.IsNull() ? QString() : employeeName(code.Value(), false));
    };
    QryConot.OnNewRecord = [this](platform::DataSet&) { conotNewRecord(); };
    // A mail detail carries the number of its note, and a note being inserted may not have one
    // yet. Adding or editing details is therefore aborted until the note is posted or cancelled.
    QryConot.BeforeInsert = [this](platform::DataSet&) {
        if (QryNotas.State() == platform::dsInsert || QryNotas.State() == platform::dsEdit)
            throw platform::EAbort();
    };
    // Copies the handler just assigned, so this line must stay after the BeforeInsert assignment.
    QryConot.BeforeEdit = QryConot.BeforeInsert;
    // The change is sent first, and only then is the dataset closed and opened again, so that the
    // rows shown are those the server holds.
    QryConot.AfterPost = [this](platform::DataSet&) {
        QryConot.ApplyUpdates(-1);
        QryConot.Close();
        QryConot.Open();
    };
    QryNfile.OnNewRecord = [this](platform::DataSet&) { nfileNewRecord(); };
    QryNfile.AfterEdit = [this](platform::DataSet&) {
        nfileAfterEdit();
        updateFileButtons();
    };
    QryNfile.AfterPost = [this](platform::DataSet&) {
        QryNfile.ApplyUpdates(-1);
        QryNfile.Close();
        QryNfile.Open();
    };
    // noteBeforeDelete relies on this: every file row it deletes is sent to the server at once,
    // before the note itself goes.
    QryNfile.AfterDelete = [this](platform::DataSet&) { QryNfile.ApplyUpdates(-1); };
    QryNfile.AfterOpen = [this](platform::DataSet& ds) {
        if (Field* f = ds.FindField(QStringLiteral("RUT_FILE")))
            f->setDisplayLabel(QStringLiteral("Archivos"));
        if (Field* f = ds.FindField(QStringLiteral("DES_FILE")))
            f->setDisplayLabel(QStringLiteral("Descripción"));
        updateFileButtons();
    };
    // One handler serves the four events that can change what the file buttons may do. AfterPost
    // needs no entry, since it closes and reopens the dataset and both of those events update the
    // buttons.
    for (auto* event :
         {&QryNfile.AfterScroll, &QryNfile.AfterClose, &QryNfile.AfterCancel, &QryNfile.AfterInsert})
        *event = [this](platform::DataSet&) { updateFileButtons(); };

    buildLayout();
}

// The shared pointer is cleared at the start of destruction, before this object's datasets are
// destroyed. Left to itself, the QPointer would be cleared only later, by the base class.
TFrmNotas::~TFrmNotas() {
    if (FrmNotas == this)
        FrmNotas = nullptr;
}

// Replaces the transport for every window from now on; an empty function brings back
// NotesMail::send.
void TFrmNotas::setMailSender(MailSender sender) {
    mailSender_ = std::move(sender);
}

// Creates the data sources first, because the widgets are bound to them as they are made. The list
// and the tabs share the same space, and only one of them is visible at a time.
void TFrmNotas::buildLayout() {
    setFixedSize(375, 466);
    QFont arial(QStringLiteral("Arial"));
    arial.setPointSize(8);
    setFont(arial);
    DtsNotas = new platform::DataSource(this);
    DtsNotas->setDataSet(&QryNotas);
    DtsUsuarios = new platform::DataSource(this);
    DtsUsuarios->setDataSet(&QryUsuarios);
    DtsConot = new platform::DataSource(this);
    DtsConot->setDataSet(&QryConot);
    DtsNfile = new platform::DataSource(this);
    DtsNfile->setDataSet(&QryNfile);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(2, 2, 2, 2);
    auto* bar = new QHBoxLayout;
    NvgNotas = new TVNavegador(this);
    NvgNotas->setObjectName(QStringLiteral("NvgNotas"));
    NvgNotas->setDataSource(DtsNotas);
    NvgNotas->setVisibleButtons(
        platform::navButton(platform::nbFirst) | platform::navButton(platform::nbPrior) |
        platform::navButton(platform::nbNext) | platform::navButton(platform::nbLast) |
        platform::navButton(platform::nbInsert) | platform::navButton(platform::nbDelete) |
        platform::navButton(platform::nbEdit) | platform::navButton(platform::nbPost) |
        platform::navButton(platform::nbCancel));
    // The navigator must not ask by itself: noteBeforeDelete already asks, and the user would get
    // the question twice.
    NvgNotas->setConfirmDelete(false);
    BtnIntercambiar = new QToolButton(this);
    BtnIntercambiar->setObjectName(QStringLiteral("BtnIntercambiar"));
    BtnIntercambiar->setText(QStringLiteral("Lista"));
    BtnImprimir = new QToolButton(this);
    BtnImprimir->setObjectName(QStringLiteral("BtnImprimir"));
    BtnImprimir->setText(QStringLiteral("Imprimir"));
    // Qt does not support exceptions leaving a slot, so the click handlers, which can throw, are
    // connected through guardedSlot.
    connect(BtnIntercambiar, &QToolButton::clicked, this,
            platform::guardedSlot([this](bool) { IntercambiarClick(); }));
    connect(BtnImprimir, &QToolButton::clicked, this,
            platform::guardedSlot([this](bool) { ImprimirClick(); }));
    bar->addWidget(NvgNotas);
    bar->addWidget(BtnIntercambiar);
    bar->addWidget(BtnImprimir);
    bar->addStretch(1);
    root->addLayout(bar);

    GrdNotas = new platform::DBGrid(this);
    GrdNotas->setObjectName(QStringLiteral("GrdNotas"));
    GrdNotas->setDataSource(DtsNotas);
    QList<platform::GridColumn> columns;
    for (const char* name : {"TEM_NOTA", "ALE_NOTA", "FEC_ALER", "CUM_ALER", "PRI_ALER", "COR_ALER",
                             "FEC_NOTA", "DES_NOT1", "DES_NOT2", "DES_NOT3", "DES_NOT4", "DES_NOT5"}) {
        platform::GridColumn c;
        c.FieldName = QString::fromLatin1(name);
        columns.push_back(c);
    }
    GrdNotas->setColumns(columns);
    root->addWidget(GrdNotas, 1);

    PgcNotas = new QTabWidget(this);
    PgcNotas->setObjectName(QStringLiteral("PgcNotas"));
    root->addWidget(PgcNotas, 1);

    // Makes an edit bound to a column of the current note. It uses DtsNotas, so it can only be
    // called once the data sources exist.
    const auto edit = [this](QWidget* parent, const char* name, const char* field) {
        auto* e = new platform::DBEdit(parent);
        e->setObjectName(QString::fromLatin1(name));
        e->setDataSource(DtsNotas);
        e->setDataField(QString::fromLatin1(field));
        return e;
    };
    // The check boxes store "S" and "N", the same letters that noteBeforePost, aleNotaChanged and
    // noteAfterServerPost compare with.
    const auto check = [this](QWidget* parent, const char* name, const QString& caption, const char* field) {
        auto* c = new platform::DBCheckBox(parent);
        c->setObjectName(QString::fromLatin1(name));
        c->setText(caption);
        c->setDataSource(DtsNotas);
        c->setDataField(QString::fromLatin1(field));
        c->setValueChecked(QStringLiteral("S"));
        c->setValueUnchecked(QStringLiteral("N"));
        return c;
    };

    // "Notas"
    auto* notes = new QWidget(PgcNotas);
    auto* notesLayout = new QVBoxLayout(notes);
    EdtTema = edit(notes, "EdtTema", "TEM_NOTA");
    notesLayout->addWidget(EdtTema);
    RgpTipo = new platform::DBRadioGroup(notes);
    RgpTipo->setObjectName(QStringLiteral("RgpTipo"));
    RgpTipo->setTitle(QStringLiteral("  Tipo  "));
    RgpTipo->setItems({QStringLiteral("Genérica"), QStringLiteral("Usuario")});
    // Paired by position with the items above: "Genérica" stores "G", which the notes condition
    // shows to other users too, and "Usuario" stores "U", the default for a new note.
    RgpTipo->setValues({QStringLiteral("G"), QStringLiteral("U")});
    RgpTipo->setDataSource(DtsNotas);
    RgpTipo->setDataField(QStringLiteral("TIP_ALER"));
    notesLayout->addWidget(RgpTipo);
    auto* lines = new QGroupBox(QStringLiteral(" Notas "), notes);
    auto* linesLayout = new QGridLayout(lines);
    // For i = 0 this makes EdtNota1, bound to DES_NOT1 and labelled "1:"; i = 4 ends with
    // DES_NOT5. The byte arrays are named variables so that the pointers passed to edit stay valid
    // during the call.
    for (int i = 0; i < 5; ++i) {
        const QByteArray name = "EdtNota" + QByteArray::number(i + 1);
        const QByteArray field = "DES_NOT" + QByteArray::number(i + 1);
        EdtNota[i] = edit(lines, name.constData(), field.constData());
        linesLayout->addWidget(new QLabel(QStringLiteral("%1:").arg(i + 1), lines), i, 0);
        linesLayout->addWidget(EdtNota[i], i, 1);
    }
    notesLayout->addWidget(lines);
    notesLayout->addWidget(new QLabel(QStringLiteral("Usuario Alterno"), notes));
    // Left without items here: hookNoteFields fills it once the users' dataset is open.
    CmbUsuarioAlterno = new TDBCmbCodigoBox(notes);
    CmbUsuarioAlterno->setObjectName(QStringLiteral("CmbUsuarioAlterno"));
    CmbUsuarioAlterno->setStyle(csDropDownList);
    CmbUsuarioAlterno->setDataSource(DtsNotas);
    CmbUsuarioAlterno->setDataField(QStringLiteral("USU_ALTE"));
    notesLayout->addWidget(CmbUsuarioAlterno);
    auto* alert = new QGroupBox(notes);
    auto* alertLayout = new QGridLayout(alert);
    EdtFechaAlerta = edit(alert, "EdtFechaAlerta", "FEC_ALER");
    BtnFecha = new QToolButton(alert);
    BtnFecha->setObjectName(QStringLiteral("BtnFecha"));
    BtnFecha->setText(QStringLiteral("..."));
    CmbPrioridad = new TDBCmbCodigoBox(alert);
    CmbPrioridad->setObjectName(QStringLiteral("CmbPrioridad"));
    CmbPrioridad->setStyle(csDropDownList);
    CmbPrioridad->setItems(priorityItems());
    // The codes stored in PRI_ALER, in the order of priorityItems.
    CmbPrioridad->setCodigos({QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2")});
    CmbPrioridad->setDataSource(DtsNotas);
    CmbPrioridad->setDataField(QStringLiteral("PRI_ALER"));
    ChkCumplida = check(alert, "ChkCumplida", QStringLiteral("Cumplida"), "CUM_ALER");
    ChkMostrar = check(alert, "ChkMostrar", QStringLiteral("Mostrar "), "MOS_NOTA");
    ChkCorreo = check(alert, "ChkCorreo", QStringLiteral("Correo"), "COR_ALER");
    ChkAlertas = check(alert, "ChkAlertas", QStringLiteral("Alertas"), "ALE_NOTA");
    // The clicked signal comes only from the user's action, not from a change made by the program,
    // so scrolling to another note does not run ChkAlertasClick.
    connect(ChkAlertas, &QCheckBox::clicked, this,
            platform::guardedSlot([this](bool) { ChkAlertasClick(); }));
    alertLayout->addWidget(ChkAlertas, 0, 0);
    alertLayout->addWidget(new QLabel(QStringLiteral("Fecha"), alert), 1, 0);
    alertLayout->addWidget(EdtFechaAlerta, 1, 1);
    alertLayout->addWidget(BtnFecha, 1, 2);
    alertLayout->addWidget(new QLabel(QStringLiteral("Prioridad"), alert), 2, 0);
    alertLayout->addWidget(CmbPrioridad, 2, 1);
    alertLayout->addWidget(ChkCumplida, 3, 0);
    alertLayout->addWidget(ChkMostrar, 3, 1);
    alertLayout->addWidget(ChkCorreo, 3, 2);
    notesLayout->addWidget(alert);
    PgcNotas->addTab(notes, QStringLiteral("Notas"));

    // "Texto"
    MemTexto = new platform::DBMemo(PgcNotas);
    MemTexto->setObjectName(QStringLiteral("MemTexto"));
    MemTexto->setDataSource(DtsNotas);
    MemTexto->setDataField(QStringLiteral("LIT_NOTA"));
    PgcNotas->addTab(MemTexto, QStringLiteral("Texto"));

    // "Archivos"
    auto* files = new QWidget(PgcNotas);
    auto* filesLayout = new QVBoxLayout(files);
    GrdArchivos = new platform::DBGrid(files);
    GrdArchivos->setObjectName(QStringLiteral("GrdArchivos"));
    GrdArchivos->setDataSource(DtsNfile);
    QList<platform::GridColumn> fileColumns(2);
    fileColumns[0].FieldName = QStringLiteral("DES_FILE");
    fileColumns[1].FieldName = QStringLiteral("RUT_FILE");
    GrdArchivos->setColumns(fileColumns);
    // A plain callback and not a Qt signal, so the call is wrapped in guarded here instead of in
    // guardedSlot.
    GrdArchivos->OnDblClick = [this](platform::DBGrid&) { platform::guarded([this] { openFile(); }); };
    auto* filesBar = new QHBoxLayout;
    NvgArchivos = new platform::DBNavigator(files);
    NvgArchivos->setObjectName(QStringLiteral("NvgArchivos"));
    NvgArchivos->setDataSource(DtsNfile);
    NvgArchivos->setVisibleButtons(
        platform::navButton(platform::nbInsert) | platform::navButton(platform::nbDelete) |
        platform::navButton(platform::nbEdit) | platform::navButton(platform::nbPost) |
        platform::navButton(platform::nbCancel));
    auto* choose = new QToolButton(files);
    choose->setObjectName(QStringLiteral("BtnElegirArchivo"));
    choose->setText(QStringLiteral("..."));
    connect(choose, &QToolButton::clicked, this, platform::guardedSlot([this](bool) { chooseFile(); }));
    BtnAbrir = new QPushButton(QStringLiteral("&Abrir"), files);
    BtnAbrir->setObjectName(QStringLiteral("BtnAbrir"));
    connect(BtnAbrir, &QPushButton::clicked, this, platform::guardedSlot([this](bool) { openFile(); }));
    filesBar->addWidget(NvgArchivos);
    filesBar->addWidget(choose);
    filesBar->addStretch(1);
    filesBar->addWidget(BtnAbrir);
    filesLayout->addWidget(GrdArchivos, 1);
    filesLayout->addLayout(filesBar);
    PgcNotas->addTab(files, QStringLiteral("Archivos"));
    PgcNotas->setCurrentIndex(0);
    PgcNotas->setStyleSheet(QStringLiteral("QTabBar::tab { background: #CBDBEA; padding: 4px 6px; }"));

    auto* status = new QHBoxLayout;
    StbUsuario = new QLabel(this);
    StbUsuario->setObjectName(QStringLiteral("StbUsuario"));
    StbFecha = new QLabel(this);
    StbFecha->setObjectName(QStringLiteral("StbFecha"));
    status->addWidget(StbUsuario);
    status->addStretch(1);
    status->addWidget(StbFecha);
    root->addLayout(status);
    GrdNotas->hide();
    // Puts the file buttons into the state for a dataset that is not open yet.
    updateFileButtons();
}

// --- entry routines ---------------------------------------------------------------------------------

void TFrmNotas::bindTo(AppServerConnection* server) {
    // Kept for the server's clock, the mailbox data and printing. The window does not own the
    // connection, which has to stay alive for as long as the window uses it.
    server_ = server;
    for (QClientDataSet* ds : {static_cast<QClientDataSet*>(&QryNotas), &QryExiste, &QryTemporal,
                               &QryUsuarios, &QryConot, &QryEmpleado, &QryNfile})
        ds->setProvider(server);
}

// Takes the machine's clock once, at the moment of the call, and writes it in the Colombian
// Spanish format whatever the machine's own locale is.
void TFrmNotas::setStatus() {
    StbUsuario->setText(FUsuario);
    StbFecha->setText(QLocale(QLocale::Spanish, QLocale::Colombia)
                          .toString(QDateTime::currentDateTime(), QLocale::ShortFormat));
}

// Turns the mode letter into the three mode parameters: 'F' for notes of the whole form, 'C' for
// those of one field and its topic, 'N' for a single number. The two modes not asked for get "-",
// which no branch of the condition accepts. The number counts only in mode 'N'. QryNotas and
// QryExiste always receive the same values.
void TFrmNotas::setNotesParams(char mode, int number) {
    for (QClientDataSet* ds : {static_cast<QClientDataSet*>(&QryNotas), &QryExiste}) {
        platform::Params& p = ds->Params();
        p.ParamByName(QStringLiteral("P_FOR_NOTA")).setValue(FNombreForma.trimmed());
        p.ParamByName(QStringLiteral("P_USU_NOTA")).setValue(FUsuario.trimmed());
        p.ParamByName(QStringLiteral("P_MODO1"))
            .setValue(mode == 'F' ? QStringLiteral("F") : QStringLiteral("-"));
        p.ParamByName(QStringLiteral("P_MODO2"))
            .setValue(mode == 'C' ? QStringLiteral("C") : QStringLiteral("-"));
        p.ParamByName(QStringLiteral("P_CAM_NOTA")).setValue(FNombreCampo.trimmed());
        p.ParamByName(QStringLiteral("P_CON_CAMP")).setValue(FTemaCampo.trimmed());
        p.ParamByName(QStringLiteral("P_MODO3"))
            .setValue(mode == 'N' ? QStringLiteral("N") : QStringLiteral("-"));
        p.ParamByName(QStringLiteral("P_RMT_NOTA")).setValue(number);
    }
}

// The dataset is closed first so that the new parameters take effect on opening. Opening also
// triggers the AfterOpen hook, which loads the details.
void TFrmNotas::openNotes(char mode, int number) {
    QryNotas.Close();
    setNotesParams(mode, number);
    QryNotas.Open();
}

// Opens the notes before showing the window, and blocks in exec until the user closes it. With a
// field name it lists that field's notes and sets a title such as "Form-Field-Topic"; without one
// it lists the notes of the form itself.
void TFrmNotas::PGenerarNotas(QObject*, AppServerConnection* pDCServidor, const QString& pCodigoUsuario,
                              const QString& pNombreForma, const QString& pTituloForma,
                              const QString& pNombreCampo, const QString& pTituloCampo,
                              const QString& pTemaCampo) {
    bindTo(pDCServidor);
    FUsuario = pCodigoUsuario;
    FNombreForma = pNombreForma;
    FTituloForma = pTituloForma;
    FNombreCampo = pNombreCampo;
    FTemaCampo = pTemaCampo;
    setStatus();
    openNotes(pNombreCampo.isEmpty() ? 'F' : 'C');
    setWindowTitle(pNombreCampo.isEmpty() ? pTituloForma
                                          : pTituloForma + u'-' + pTituloCampo + u'-' + pTemaCampo);
    exec();
    QryNotas.Close();
}

// Answers whether there are notes without showing the window. It stores the same context members
// as the other entry routines, so the next caller must set them again, as each entry routine does.
bool TFrmNotas::PExistenNotas(QObject*, AppServerConnection* pDCServidor, const QString& pCodigoUsuario,
                              const QString& pNombreForma, const QString& pNombreCampo,
                              const QString& pTemaCampo, const QString& pAliasName) {
    bindTo(pDCServidor);
    FUsuario = pCodigoUsuario;
    FNombreForma = pNombreForma;
    FNombreCampo = pNombreCampo;
    FTemaCampo = pTemaCampo;
    // Not needed for the count; it is kept for ImprimirClick, which hands it to the print routine.
    FAliasName = pAliasName;
    QryExiste.Close();
    setNotesParams(pNombreCampo.trimmed().isEmpty() ? 'F' : 'C', 0);
    QryExiste.Open();
    // The statement has a single column, the count; an empty result is taken as zero.
    const int count = QryExiste.IsEmpty() ? 0 : QryExiste.Fields().first()->AsInteger();
    QryExiste.Close();
    // setNotesParams has also changed the parameters of QryNotas, so rows still open there would
    // no longer match them.
    QryNotas.Close();
    return count > 0;
}

// Shows the single note with the given number. The buttons for moving and inserting are left out,
// so the user can only edit or delete that note.
void TFrmNotas::PGenerarNotaUnica(QObject*, AppServerConnection* pDCServidor, const QString& pCodigoUsuario,
                                  const QString& pNombreForma, const QString& pTituloForma,
                                  const QString& pNombreCampo, const QString& pTituloCampo,
                                  const QString& pTemaCampo, int pRmtNota) {
    bindTo(pDCServidor);
    FUsuario = pCodigoUsuario;
    FNombreForma = pNombreForma;
    FTituloForma = pTituloForma;
    FNombreCampo = pNombreCampo;
    FTemaCampo = pTemaCampo;
    setStatus();
    NvgNotas->setVisibleButtons(
        platform::navButton(platform::nbDelete) | platform::navButton(platform::nbEdit) |
        platform::navButton(platform::nbPost) | platform::navButton(platform::nbCancel));
    openNotes('N', pRmtNota);
    setWindowTitle(pNombreCampo.isEmpty() ? pNombreForma
                                          : pNombreForma + u'-' + pTituloCampo + u'-' + pTemaCampo);
    exec();
    QryNotas.Close();
}

// Shows one note and returns "S" if it was saved or deleted meanwhile, otherwise "N". showEvent
// clears the flag while exec shows the window, so earlier changes do not count. The field and
// topic are emptied, because otherwise values from a previous call would be used for this note.
QString TFrmNotas::PVerNota(QObject*, AppServerConnection* pDCServidor, const QString& pCodUsua,
                            const QString& pStForNota, int pInRmtNota) {
    bindTo(pDCServidor);
    FUsuario = pCodUsua;
    FNombreForma = pStForNota;
    FNombreCampo.clear();
    FTemaCampo.clear();
    setStatus();
    openNotes('N', pInRmtNota);
    setWindowTitle(notesmsg::nota());
    exec();
    QryNotas.Close();
    return gBoModificado ? QStringLiteral("S") : QStringLiteral("N");
}

// --- the notes ----------------------------------------------------------------------------------------

void TFrmNotas::hookNoteFields() {
    static const std::pair<const char*, const char*> labels[] = {
        {"ALE_NOTA", "Alerta"},     {"FEC_ALER", "Fecha Alerta"},     {"CUM_ALER", "Cumplio Alerta"},
        {"TEM_NOTA", "Tema Nota"},  {"PRI_ALER", "Prioridad Alerta"}, {"COR_ALER", "Correo Alerta"},
        {"FEC_NOTA", "Fecha Nota"}, {"DES_NOT1", "Nota Uno"},         {"DES_NOT2", "Nota Dos"},
        {"DES_NOT3", "Nota Tres"},  {"DES_NOT4", "Nota Cuatro"},      {"DES_NOT5", "Nota Cinco"},
        {"MOS_NOTA", "Mostrar"}};
    // FindField is used because a result without one of these columns is accepted; its label is
    // then skipped.
    for (const auto& [name, label] : labels) {
        if (Field* f = QryNotas.FindField(QString::fromLatin1(name)))
            f->setDisplayLabel(QString::fromUtf8(label));
    }
    if (Field* f = QryNotas.FindField(QStringLiteral("ALE_NOTA")))
        f->OnChange = [this](Field& field) { aleNotaChanged(field); };
    // On the first opening the users are not loaded yet and this part is skipped; showEvent opens
    // them and calls this routine again.
    if (QryUsuarios.Active()) {
        QStringList items;
        QStringList codes;
        // Items and codes are built in step, because the list pairs them by position: name
        // "VENTAS" and code "V1" give the item "VENTAS;V1" and the code "V1".
        for (QryUsuarios.First(); !QryUsuarios.Eof(); QryUsuarios.Next()) {
            items.push_back(fieldText(QryUsuarios, "nom_usua").trimmed() + u';' +
                            fieldText(QryUsuarios, "cod_usua").trimmed());
            codes.push_back(fieldText(QryUsuarios, "cod_usua").trimmed());
        }
        CmbUsuarioAlterno->setItems(items);
        CmbUsuarioAlterno->setCodigos(codes);
    }
    if (!QryNotas.IsEmpty() && !QryNotas.FieldByName(QStringLiteral("RMT_NOTA")).IsNull())
        FRMT_NOTA = QryNotas.FieldByName(QStringLiteral("RMT_NOTA")).AsInteger();
}

// Keeps the alert columns in line with the alert mark. A value other than "N" starts an alert with
// priority "1" that is shown and not yet done; its date is left for the user, and noteBeforePost
// insists on it. "N" clears date and priority and switches the mail off. A null mark changes
// nothing.
void TFrmNotas::aleNotaChanged(Field& field) {
    if (field.IsNull())
        return;
    platform::DataSet& ds = field.DataSet();
    const auto set = [&ds](const char* name, const QVariant& v) {
        ds.FieldByName(QString::fromLatin1(name)).setValue(v);
    };
    if (field.AsString() != QLatin1String("N")) {
        set("CUM_ALER", QStringLiteral("N"));
        set("COR_ALER", QStringLiteral("N"));
        set("MOS_NOTA", QStringLiteral("S"));
        set("PRI_ALER", QStringLiteral("1"));
    } else {
        set("CUM_ALER", QStringLiteral("N"));
        set("FEC_ALER", platform::nullValue());
        set("PRI_ALER", platform::nullValue());
        set("COR_ALER", QStringLiteral("N"));
        set("MOS_NOTA", QStringLiteral("N"));
    }
}

// ALE_NOTA has to be set first: its change hook writes "N" into MOS_NOTA, and the line after it
// puts back the "S" a new note starts with. In the opposite order new notes would start hidden.
void TFrmNotas::noteNewRecord() {
    const auto set = [this](const char* name, const QVariant& v) {
        QryNotas.FieldByName(QString::fromLatin1(name)).setValue(v);
    };
    set("ALE_NOTA", QStringLiteral("N"));
    set("MOS_NOTA", QStringLiteral("S"));
    set("USU_NOTA", FUsuario);
    set("USU_ALTE", FUsuario);
    set("FOR_NOTA", FNombreForma);
    set("FEC_NOTA", QDateTime::currentDateTime());
    set("TIP_ALER", QStringLiteral("U"));
    set("ACT_USUA", FUsuario);
    set("ACT_ESTA", QStringLiteral("A"));
    set("ACT_HORA", QDateTime::currentDateTime());
    // These columns decide where the note is found again. A note made for a field matches mode 'C'
    // through CAM_NOTA and CON_CAMP, while one made for the whole form must keep CAM_NOTA null to
    // match mode 'F'. The topic also serves as the first proposal for the title.
    if (!FNombreCampo.isEmpty())
        set("CAM_NOTA", FNombreCampo);
    if (!FTemaCampo.isEmpty()) {
        set("TEM_NOTA", FTemaCampo);
        set("CON_CAMP", FTemaCampo);
    }
}

// Prefers the server's clock, so that stamps from different machines can be compared; without a
// connection the local time has to do.
QVariant TFrmNotas::serverNow() {
    return server_ ? server_->AppServer().BuscarFechaServidor() : QVariant(QDateTime::currentDateTime());
}

// Runs when editing has begun, so the stamps belong to the user's change and are discarded with it
// on cancel.
void TFrmNotas::noteAfterEdit() {
    QryNotas.FieldByName(QStringLiteral("ACT_ESTA")).setValue(QStringLiteral("M"));
    QryNotas.FieldByName(QStringLiteral("ACT_HORA")).setValue(serverNow());
}

// Throwing here stops the post, and the note stays in editing with the user's text. An alert needs
// a date and a priority, and every note needs a topic. The checks come before the numbering, so a
// refused note causes no query for a number.
void TFrmNotas::noteBeforePost() {
    const bool alert = fieldText(QryNotas, "ALE_NOTA") == QLatin1String("S");
    if (alert && isNull(QryNotas.FieldByName(QStringLiteral("FEC_ALER"))))
        throw platform::Exception(notesmsg::faltaFechaAlerta());
    if (alert && isNull(QryNotas.FieldByName(QStringLiteral("PRI_ALER"))))
        throw platform::Exception(notesmsg::faltaPrioridad());
    if (isNull(QryNotas.FieldByName(QStringLiteral("TEM_NOTA"))))
        throw platform::Exception(notesmsg::faltaTema());
    Field& number = QryNotas.FieldByName(QStringLiteral("RMT_NOTA"));
    // Only a new note gets a number; an edited one keeps its own, since details and files refer to
    // it.
    if (number.IsNull())
        number.setValue(SiguienteNumero());
    FRMT_NOTA = number.AsInteger();
}

// Proposes the greatest number used for the same form plus one: 7 gives 8, and a form without
// notes gives 1, because max then returns null. Numbers are counted per form, so a note is
// identified by form and number together. The number is not reserved, which is why
// noteAfterServerPost reads it again.
int TFrmNotas::SiguienteNumero() {
    // The dataset is shared with buzonUsuario, so any earlier statement is closed before the text
    // is replaced.
    QryTemporal.Close();
    QryTemporal.setCommandText(
        QStringLiteral("select max(rmt_nota) as maximo from gn_notas where for_nota = :P_FOR_NOTA"));
    QryTemporal.Params().ParamByName(QStringLiteral("P_FOR_NOTA")).setDataType(platform::FieldType::String);
    QryTemporal.Params()
        .ParamByName(QStringLiteral("P_FOR_NOTA"))
        .setValue(QryNotas.FieldByName(QStringLiteral("FOR_NOTA")).AsString());
    QryTemporal.Open();
    const int greatest = QryTemporal.IsEmpty() || QryTemporal.Fields().first()->IsNull()
                             ? 0
                             : QryTemporal.Fields().first()->AsInteger();
    QryTemporal.Close();
    return greatest + 1;
}

void TFrmNotas::noteAfterServerPost() {
    // the server numbered the note: the details and files follow its number
    const Field& number = QryNotas.FieldByName(QStringLiteral("RMT_NOTA"));
    // The order matters from here on: PEnviarCorreo compares the files with FRMT_NOTA and reads
    // the rows that reopenDetails has just loaded.
    if (!number.IsNull())
        FRMT_NOTA = number.AsInteger();
    gBoModificado = true;
    reopenDetails();
    // Tested at every accepted save, so editing a note that still has its mail mark sends it
    // again.
    if (fieldText(QryNotas, "COR_ALER") == QLatin1String("S")) {
        // Each DisableControls needs its EnableControls, whichever way the sending ends; without
        // the catch, an exception would leave the window's controls cut off from the note.
        QryNotas.DisableControls();
        try {
            PEnviarCorreo();
        } catch (...) {
            QryNotas.EnableControls();
            throw;
        }
        QryNotas.EnableControls();
    }
}

// Asks before a note is deleted, and a second time if it has files; any answer but yes aborts
// before something is removed. Only the file rows in the database are deleted, and the documents
// on disk stay where they are.
void TFrmNotas::noteBeforeDelete() {
    if (platform::MessageBox(notesmsg::deseaEliminar(), windowTitle(),
                             platform::MB_YESNO | platform::MB_ICONQUESTION) != platform::IDYES)
        throw platform::EAbort();
    if (QryNfile.Active() && !QryNfile.IsEmpty()) {
        if (platform::MessageBox(notesmsg::notaConArchivos(), windowTitle(),
                                 platform::MB_YESNO | platform::MB_ICONQUESTION) != platform::IDYES)
            throw platform::EAbort();
        QryNfile.Last();
        // Goes on until no row is left. The rows already deleted have been applied, so a failure
        // halfway keeps the note but not those rows.
        while (!QryNfile.IsEmpty())
            QryNfile.Delete(); // each delete applies at once (AfterDelete)
    }
}

// Stricter than the navigator's delete: it refuses a note that still has mail details or files,
// instead of offering to remove the files. The second question of noteBeforeDelete is therefore
// not reached from here.
void TFrmNotas::BorrarNotaClick() {
    if (QryConot.Active() && !QryConot.IsEmpty())
        throw platform::Exception(notesmsg::existenDetallesCorreo());
    if (QryNfile.Active() && !QryNfile.IsEmpty())
        throw platform::Exception(notesmsg::existenArchivos());
    // the question of the notes' own delete hook covers this delete too
    QryNotas.Delete();
}

// Loads mail details and files for the current note. Without a note in browse state it asks for
// number -1, which matches nothing because numbering starts at 1, so both datasets are open but
// empty.
void TFrmNotas::reopenDetails() {
    const bool hasNote = QryNotas.Active() && !QryNotas.IsEmpty() && QryNotas.State() == platform::dsBrowse;
    const QString form = hasNote ? fieldText(QryNotas, "FOR_NOTA") : FNombreForma;
    const int number = hasNote ? QryNotas.FieldByName(QStringLiteral("RMT_NOTA")).AsInteger() : -1;
    QryConot.Close();
    QryConot.Params().ParamByName(QStringLiteral("P_FOR_NOTA")).setValue(form);
    QryConot.Params().ParamByName(QStringLiteral("P_RMT_NOTA")).setValue(number);
    QryConot.Open();
    QryNfile.Close();
    // Trimmed and in upper case, as the files' statement compares it; the mail details above take
    // the form name untouched.
    QryNfile.Params().ParamByName(QStringLiteral("P_FOR_NOTA")).setValue(form.trimmed().toUpper());
    QryNfile.Params().ParamByName(QStringLiteral("P_RMT_NOTA")).setValue(number);
    QryNfile.Open();
}

// Adapts the alert widgets to the user's click: all are disabled without an alert. Index 1 is
// "Media", the same priority aleNotaChanged writes, and -1 shows no priority.
void TFrmNotas::ChkAlertasClick() {
    const bool on = ChkAlertas->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{ChkCumplida, EdtFechaAlerta, BtnFecha, ChkCorreo,
                                                      CmbPrioridad, ChkMostrar})
        w->setEnabled(on);
    EdtFechaAlerta->setColor(on ? platform::clWindow : platform::clBtnFace);
    CmbPrioridad->setCurrentIndex(on ? 1 : -1);
}

// Swaps the list and the tabs.
void TFrmNotas::IntercambiarClick() {
    GrdNotas->setVisible(!GrdNotas->isVisible());
    // isHidden reads the state that the line above has just set, so exactly one of the two is left
    // showing.
    PgcNotas->setVisible(GrdNotas->isHidden());
}

// Hands the user, the context and the notes statement to the host's print routine and ignores its
// result. The active window is passed as the parent, or this window when none is active.
void TFrmNotas::ImprimirClick() {
    (void)HostLibraryCalls::PImprimirNota(
        quint32(QApplication::activeWindow() ? QApplication::activeWindow()->winId() : winId()),
        reinterpret_cast<XoqObject*>(server_), FUsuario, FNombreForma, FNombreCampo, FTemaCampo, FAliasName,
        QryNotas.CommandText());
}

// Runs inside exec, when the entry routine has already opened the notes. It returns to the tab
// view and reloads the users, and only then calls hookNoteFields, which needs them to fill the
// alternate user's list.
void TFrmNotas::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    GrdNotas->hide();
    PgcNotas->show();
    QryUsuarios.Close();
    QryUsuarios.Open();
    hookNoteFields();
    // Starts the count of changes for this showing; PVerNota reads the flag after exec.
    gBoModificado = false;
}

void TFrmNotas::closeEvent(QCloseEvent* event) {
    // The dataset closed is that of the shared instance, which may be null. The entry routines
    // close their own notes after exec as well.
    if (FrmNotas)
        FrmNotas->QryNotas.Close();
    QDialog::closeEvent(event);
}

// --- mail details and files ---------------------------------------------------------------------------

void TFrmNotas::conotNewRecord() {
    QryConot.FieldByName(QStringLiteral("FOR_NOTA")).setValue(FNombreForma);
    QryConot.FieldByName(QStringLiteral("ACT_USUA")).setValue(FUsuario);
    QryConot.FieldByName(QStringLiteral("ACT_ESTA")).setValue(QStringLiteral("A"));
    QryConot.FieldByName(QStringLiteral("ACT_HORA")).setValue(serverNow());
    // FRMT_NOTA is the number of the note being browsed: details cannot be inserted while the note
    // is being edited, and scrolling and saving both refresh it.
    QryConot.FieldByName(QStringLiteral("RMT_NOTA")).setValue(FRMT_NOTA);
}

// Returns "surname name" for an employee code, or an empty text if no row fits. With two
// contracts, the first ended and the second active, activeOnly takes the second row and its
// company, while without it the first row is used. The company is written only on a match, so the
// caller can tell from an invalid value that there was none.
QString TFrmNotas::employeeName(const QVariant& code, bool activeOnly, QVariant* company) {
    QryEmpleado.Close();
    QryEmpleado.Params().ParamByName(QStringLiteral("P_COD_EMPL")).setValue(code);
    QryEmpleado.Open();
    QString name;
    for (QryEmpleado.First(); !QryEmpleado.Eof(); QryEmpleado.Next()) {
        // The code is compared again on this side, so a row for another employee is never used
        // even if the result holds one.
        if (QryEmpleado.FieldByName(QStringLiteral("cod_empl")).AsFloat() != code.toDouble())
            continue;
        if (activeOnly && fieldText(QryEmpleado, "ind_acti") != QLatin1String("A"))
            continue;
        name = fieldText(QryEmpleado, "ape_empl").trimmed() + u' ' +
               fieldText(QryEmpleado, "nom_empl").trimmed();
        if (company)
            *company = QryEmpleado.FieldByName(QStringLiteral("cod_empr")).Value();
        break;
    }
    QryEmpleado.Close();
    return name;
}

// Fills in the company of the employee just entered. Without an active contract the company column
// keeps its value. The name needs no step here, since OnCalcFields provides it.
void TFrmNotas::conotCodEmplChanged(Field& field) {
    if (field.IsNull())
        return;
    QVariant company;
    const QString name = employeeName(field.Value(), true, &company);
    if (company.isValid() && !name.isEmpty())
        QryConot.FieldByName(QStringLiteral("COD_EMPR")).setValue(company);
}

void TFrmNotas::nfileNewRecord() {
    // The stamped user matters for the mail: PEnviarCorreo attaches only files whose ACT_USUA is
    // the current user.
    QryNfile.FieldByName(QStringLiteral("ACT_USUA")).setValue(FUsuario);
    QryNfile.FieldByName(QStringLiteral("ACT_HORA")).setValue(serverNow());
    QryNfile.FieldByName(QStringLiteral("ACT_ESTA")).setValue(QStringLiteral("A"));
    // Form and number come from the note itself and not from the window's context, so the file
    // belongs to the note on screen.
    QryNfile.FieldByName(QStringLiteral("FOR_NOTA")).setValue(fieldText(QryNotas, "FOR_NOTA"));
    QryNfile.FieldByName(QStringLiteral("RMT_NOTA"))
        .setValue(QryNotas.FieldByName(QStringLiteral("RMT_NOTA")).Value());
}

void TFrmNotas::nfileAfterEdit() {
    // Whoever edits a file row becomes its user, so from then on the file goes with that user's
    // mails.
    QryNfile.FieldByName(QStringLiteral("ACT_USUA")).setValue(FUsuario);
    QryNfile.FieldByName(QStringLiteral("ACT_HORA")).setValue(serverNow());
    QryNfile.FieldByName(QStringLiteral("ACT_ESTA")).setValue(QStringLiteral("A"));
}

// Lets the user pick a file for the current row, starting from the path it already has. Cancelling
// leaves the row as it was. The chosen path is only written into the row; the user still has to
// post it.
void TFrmNotas::chooseFile() {
    if (!QryNfile.Active())
        return;
    try {
        const std::optional<QString> chosen = platform::openFileDialog(
            notesmsg::archivoAAdicionar(), fieldText(QryNfile, "RUT_FILE").trimmed());
        if (!chosen)
            return;
        // A field can only be written during an edit or insert, and a row already in one of these
        // is not started again.
        if (QryNfile.State() != platform::dsEdit && QryNfile.State() != platform::dsInsert)
            QryNfile.Edit();
        QryNfile.FieldByName(QStringLiteral("RUT_FILE")).setValue(chosen->trimmed());
    } catch (const std::exception& e) {
        platform::MessageBox(notesmsg::errorEspecificacionArchivo() + QString::fromUtf8(e.what()),
                             notesmsg::notasVelmorHcm(), platform::MB_ICONERROR);
    }
}

// Opens the current file with the desktop's program for it. A missing row or path is passed over
// silently, while a failed opening is shown with the system's reason.
void TFrmNotas::openFile() {
    if (!QryNfile.Active() || QryNfile.IsEmpty() || QryNfile.FieldByName(QStringLiteral("RUT_FILE")).IsNull())
        return;
    const platform::SysResult opened =
        platform::DesktopOpener::openFile(fieldText(QryNfile, "RUT_FILE").trimmed());
    if (!opened.ok())
        platform::MessageBox(notesmsg::errorAbrirArchivo() + opened.error(), notesmsg::notasVelmorHcm(),
                             platform::MB_ICONERROR);
}

void TFrmNotas::updateFileButtons() {
    // Dataset events can arrive before buildLayout has created the navigator.
    if (!NvgArchivos)
        return;
    const bool open = QryNfile.Active();
    const bool editing =
        open && (QryNfile.State() == platform::dsEdit || QryNfile.State() == platform::dsInsert);
    // Browsing allows insert, delete and edit; editing allows only post and cancel; a closed
    // dataset allows none of the five.
    NvgArchivos->setButtonEnabled(platform::nbInsert, open && !editing);
    NvgArchivos->setButtonEnabled(platform::nbDelete, open && !editing);
    NvgArchivos->setButtonEnabled(platform::nbEdit, open && !editing);
    NvgArchivos->setButtonEnabled(platform::nbPost, open && editing);
    NvgArchivos->setButtonEnabled(platform::nbCancel, open && editing);
}

// --- the mail ------------------------------------------------------------------------------------------

bool TFrmNotas::datosCorreoUsuario(QString& name, QString& mailbox, QString& password) {
    // The first element carries the user in, and the server's call leaves name, mailbox and
    // password in the other three. Reading them with value() gives an empty text if the list comes
    // back shorter.
    QVariantList args{FUsuario, QString(), QString(), QString()};
    const bool has = server_->AppServer().call(QStringLiteral("DatosCorreoUsuario"), args).toBool();
    name = args.value(1).toString().trimmed();
    mailbox = args.value(2).toString().trimmed();
    // Not trimmed, unlike the others, because blanks can be part of a password.
    password = args.value(3).toString();
    return has;
}

// Returns the mailbox text of a user, or an empty text for an unknown user. It may hold several
// addresses, which addressList separates afterwards.
QString TFrmNotas::buzonUsuario(const QString& user) {
    QryTemporal.Close();
    QryTemporal.setCommandText(QStringLiteral("select usu_mbox from gn_usuar where cod_usua = :P_COD_USUA"));
    QryTemporal.Params().ParamByName(QStringLiteral("P_COD_USUA")).setDataType(platform::FieldType::String);
    QryTemporal.Params().ParamByName(QStringLiteral("P_COD_USUA")).setValue(user.trimmed());
    QryTemporal.Open();
    QString mailbox;
    if (!QryTemporal.IsEmpty())
        mailbox = QryTemporal.Fields().first()->AsString().trimmed();
    QryTemporal.Close();
    return mailbox;
}

// Builds and sends the mail for the saved note, and reports problems to the user. The note is
// already stored when this runs, so a standard exception ends in a message and does not reach the
// save.
void TFrmNotas::PEnviarCorreo() {
    try {
        const MailSettings settings = MailSettings::read();
        QString name;
        QString mailbox;
        QString password;
        if (!datosCorreoUsuario(name, mailbox, password) || mailbox.isEmpty()) {
            platform::informationMessage(notesmsg::sinBuzon(FUsuario), windowTitle());
            return;
        }
        MailEnvelope envelope;
        envelope.user = mailbox;
        envelope.password = password;
        // The mailbox is both the log-in name and the sender's address.
        envelope.fromAddress = mailbox;
        envelope.fromName = name;
        envelope.subject = fieldText(QryNotas, "TEM_NOTA").trimmed();

        MailNoteText note;
        const Field& alertDate = QryNotas.FieldByName(QStringLiteral("FEC_ALER"));
        if (!alertDate.IsNull())
            note.alertDate = alertDate.AsString();
        // The priority goes out as the text on screen, such as "Media", not as the code in
        // PRI_ALER.
        if (CmbPrioridad->currentIndex() >= 0)
            note.priority = CmbPrioridad->currentText();
        // Five entries are added whatever the note holds. A null DES_NOT3 becomes a null third
        // entry, so the lines after it keep their positions.
        for (int i = 1; i <= 5; ++i) {
            const Field& line = QryNotas.FieldByName(QStringLiteral("DES_NOT%1").arg(i));
            note.lines.push_back(line.IsNull() ? QString() : line.AsString().trimmed());
        }
        const Field& text = QryNotas.FieldByName(QStringLiteral("LIT_NOTA"));
        // Kept apart from the text because an empty note text and a null one are different cases
        // for the body.
        note.hasText = !text.IsNull();
        note.text = text.AsString();

        // only the files this user attached to this note, each an existing regular file
        QList<MailAttachment> files;
        if (QryNfile.Active()) {
            // The loop moves the dataset's cursor, so the row the user was on is remembered and
            // restored afterwards.
            const platform::TBookmark at = QryNfile.GetBookmark();
            for (QryNfile.First(); !QryNfile.Eof(); QryNfile.Next()) {
                const QString path = fieldText(QryNfile, "RUT_FILE").trimmed();
                // A file that has since been moved or deleted is left out by the isFile test, and
                // the mail goes without it.
                const QFileInfo info(path);
                if (fieldText(QryNfile, "ACT_USUA")
                            .trimmed()
                            .compare(FUsuario.trimmed(), Qt::CaseInsensitive) != 0 ||
                    fieldText(QryNfile, "RMT_NOTA").toInt() != FRMT_NOTA || !info.isFile())
                    continue;
                files.push_back({info.absoluteFilePath(), fieldText(QryNfile, "DES_FILE").trimmed()});
            }
            if (QryNfile.BookmarkValid(at))
                QryNfile.GotoBookmark(at);
        }
        envelope.attachments = files;
        // The body is made from the same list that is attached, so the files it mentions are those
        // sent.
        envelope.bodyLines = NotesMail::bodyLines(note, files);
        const QString alternate = fieldText(QryNotas, "USU_ALTE");
        // The mail goes to the note's alternate user, whose mailbox is looked up now and not taken
        // from the note.
        envelope.to = NotesMail::addressList(buzonUsuario(alternate));
        if (envelope.to.isEmpty()) {
            platform::MessageBox(notesmsg::errorEnviando(notesmsg::smtpErrorClass(),
                                                         notesmsg::sinDestinatario(alternate.trimmed())),
                                 windowTitle(), platform::MB_ICONERROR);
            return;
        }

        NotesMail::Outcome out;
        if (mailSender_) {
            QString reason;
            // The sender's answer is cast to the enumeration, so its numbers must follow that
            // order: 0 sent, 1 connection failed, 2 sending failed, 3 refused.
            out.result = NotesMail::Result(mailSender_(settings, envelope, &reason));
            out.reason = reason;
        } else {
            // Blocks this thread until the sending ends or times out, so the window does not react
            // meanwhile.
            out = NotesMail::send(settings, envelope);
        }
        // Success is silent; each of the other outcomes shows its own text.
        switch (out.result) {
        case NotesMail::Result::Sent:
            return;
        case NotesMail::Result::Refused:
            platform::ShowMessage(notesmsg::autenticacionSinTls(settings.servidor));
            return;
        case NotesMail::Result::ConnectFailed:
            platform::ShowMessage(notesmsg::imposibleConectar(settings.servidor, out.reason));
            return;
        case NotesMail::Result::SendFailed:
            platform::MessageBox(notesmsg::errorEnviando(notesmsg::smtpErrorClass(), out.reason),
                                 windowTitle(), platform::MB_ICONERROR);
            return;
        }
    } catch (const std::exception& e) {
        platform::ShowMessage(QString::fromUtf8(e.what()));
    }
}

} // namespace controls
