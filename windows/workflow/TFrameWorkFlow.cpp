// The workflow panel: destinations, apply (validations, case number, task or transition, dependent
// cases, document), observations, attachments and the case document.
//
// A validation argument becomes its value text this way: a field of the bound record gives its type
// letter, "|" and its value; otherwise every ":name" in the argument is replaced, left to right, by
// the value text of field name (empty when there is none); a value put in is never scanned again, so
// a field whose value itself holds ":name" cannot make the substitution run forever; any other
// argument travels as it stands.
#include "windows/workflow/TFrameWorkFlow.h"

#include "windows/workflow/ServiceSoap.h"
#include "windows/workflow/TFrmWfArchivos.h"
#include "windows/workflow/TFrmWfObserva.h"
#include "windows/workflow/WorkflowMessages.h"

#include "core/ModuleApplication.h"
#include "core/QClientDataSet.h"
#include "core/QDCOMConnection.h"

#include "platform/data/Exceptions.h"
#include "platform/data/TDateTime.h"
#include "platform/sql/SqlQuote.h"
#include "platform/sys/DesktopOpener.h"
#include "platform/sys/SuiteFolder.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ExceptionGuard.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <cmath>

using platform::DataSet;
using platform::Field;
using platform::FieldType;

namespace {

QString text(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// Covers both an unset QVariant and the platform's null value. Zero is not null, so code that
// treats case 0 as new tests for it separately.
bool isNull(const QVariant& v) {
    return !v.isValid() || platform::isNullValue(v);
}

QString quoted(const QString& s) {
    return platform::sqlQuoted(s);
}

// A width of 0 leaves the edit free to grow with its grid column.
QLineEdit* readOnlyEdit(QWidget* parent, const QString& name, int width) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setReadOnly(true);
    if (width > 0)
        e->setFixedWidth(width);
    return e;
}

QPushButton* button(QWidget* parent, const QString& name, const char* caption) {
    auto* b = new QPushButton(text(caption), parent);
    b->setObjectName(name);
    return b;
}

// The module application's tag is used as COD_EMPR in the queries and service calls of this panel.
int companyCode() {
    return ModuleApplication::instance().tag();
}

} // namespace

// The codes start as null, which the handlers take as "nothing loaded": apply, attachments and
// document viewing then do nothing or skip their workflow part.
TFrameWorkFlow::TFrameWorkFlow(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("WPnlWorkFlow"));
    FWFNewCasCont = platform::nullValue();
    FCodProc = platform::nullValue();
    FCodFluj = platform::nullValue();
    FCasCont = platform::nullValue();
    FWFCodEmpl = platform::nullValue();
    buildComponents();
}

TFrameWorkFlow::~TFrameWorkFlow() = default;

void TFrameWorkFlow::buildComponents() {
    setFrameShape(QFrame::StyledPanel);
    setFixedHeight(96);
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(2, 2, 2, 2);
    WPnlWorkFlowI = new QFrame(this);
    WPnlWorkFlowI->setObjectName(QStringLiteral("WPnlWorkFlowI"));
    WPnlWorkFlowI->setFrameShape(QFrame::Panel);
    WPnlWorkFlowI->setFrameShadow(QFrame::Sunken);
    outer->addWidget(WPnlWorkFlowI);

    auto* grid = new QGridLayout(WPnlWorkFlowI);
    grid->setContentsMargins(6, 4, 6, 4);
    grid->setVerticalSpacing(3);
    struct Row {
        const char* caption;
        QLineEdit** code;
        const char* codeName;
        QLineEdit** name;
        const char* nameName;
    };
    // Each row holds the addresses of two member pointers, so the loop below both creates the
    // edits and stores them in the panel.
    const Row rows[] = {
        {WorkflowText::WorkFlow, &WEdtCodFluj, "WEdtCodFluj", &WEdtNomFluj, "WEdtNomFluj"},
        {WorkflowText::ProcesoActual, &WEdtCodProc, "WEdtCodProc", &WEdtNomProc, "WEdtNomProc"},
    };
    int r = 0;
    for (const Row& row : rows) {
        grid->addWidget(new QLabel(text(row.caption), WPnlWorkFlowI), r, 0);
        *row.code = readOnlyEdit(WPnlWorkFlowI, QString::fromLatin1(row.codeName), 60);
        *row.name = readOnlyEdit(WPnlWorkFlowI, QString::fromLatin1(row.nameName), 0);
        grid->addWidget(*row.code, r, 1);
        grid->addWidget(*row.name, r, 2);
        ++r;
    }
    grid->addWidget(new QLabel(text(WorkflowText::Destino), WPnlWorkFlowI), r, 0);
    WCBProNext = new QComboBox(WPnlWorkFlowI);
    WCBProNext->setObjectName(QStringLiteral("WCBProNext"));
    WCBProNext->setMinimumWidth(220);
    grid->addWidget(WCBProNext, r, 1, 1, 2);

    WBtnAplica = button(WPnlWorkFlowI, QStringLiteral("WBtnAplica"), WorkflowText::Aplicar);
    WBtnVerObs = button(WPnlWorkFlowI, QStringLiteral("WBtnVerObs"), WorkflowText::VerObservacion);
    WBtnAdjuntos = button(WPnlWorkFlowI, QStringLiteral("WBtnAdjuntos"), WorkflowText::Adjuntos);
    WBtnVerDocu = button(WPnlWorkFlowI, QStringLiteral("WBtnVerDocu"), WorkflowText::VerDocumento);
    // The rows are fixed numbers: 0 and 1 match the two rows of the table above, and 2 is the
    // destination combo, which Apply sits beside.
    grid->addWidget(WBtnAplica, 2, 3);
    grid->addWidget(WBtnVerObs, 0, 3);
    grid->addWidget(WBtnAdjuntos, 0, 4);
    grid->addWidget(WBtnVerDocu, 1, 3);
    grid->setColumnStretch(2, 1);
    // The handlers throw to stop an operation, and Qt does not support exceptions leaving a slot,
    // so each one is connected through guardedSlot.
    connect(WBtnAplica, &QPushButton::clicked, this,
            platform::guardedSlot([this](bool) { WBtnAplicaClick(); }));
    connect(WBtnVerObs, &QPushButton::clicked, this,
            platform::guardedSlot([this](bool) { WBtnVerObsClick(); }));
    connect(WBtnAdjuntos, &QPushButton::clicked, this,
            platform::guardedSlot([this](bool) { WBtnAdjuntosClick(); }));
    connect(WBtnVerDocu, &QPushButton::clicked, this,
            platform::guardedSlot([this](bool) { WBtnVerDocuClick(); }));
}

// WBtnAdjuntosClick reads the rights when it opens its dialog: lec allows opening, car attaching
// and eli deleting. A change made while the dialog is open takes effect at the next opening.
void TFrameWorkFlow::setFileRights(bool ver, bool lec, bool car, bool eli) {
    verFile_ = ver;
    lecFile_ = lec;
    carFile_ = car;
    eliFile_ = eli;
}

// --- helpers ----------------------------------------------------------------------------------------

std::shared_ptr<ServiceSoap> TFrameWorkFlow::service() {
    // Finding the address may run a query on FTemporal and close it. Take what you need from
    // FTemporal before calling service(), or its rows are gone. An empty address selects the
    // default endpoint.
    return GetServiceSoap(false, WFUrlServicio(), nullptr);
}

// FTemporal is the one dataset shared by the panel's queries, so opening a statement discards the
// previous rows. The text is set first because the parameters are then looked up by the names it
// contains.
void TFrameWorkFlow::openTemporal(const QString& statement, const QVariantMap& params) {
    FTemporal->Close();
    FTemporal->setCommandText(statement);
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        FTemporal->Params().ParamByName(it.key()).setValue(it.value());
    FTemporal->Open();
}

DataSet* TFrameWorkFlow::boundDataSet() const {
    return FDataSource ? FDataSource->DataSet() : nullptr;
}

bool TFrameWorkFlow::editing() const {
    const DataSet* ds = boundDataSet();
    return ds && (ds->State() == platform::dsEdit || ds->State() == platform::dsInsert);
}

// FWFProcEsta runs parallel to the combo items, so the index picks an entry "process_state". No
// selection gives an empty string, which callers read as "no destination".
QString TFrameWorkFlow::chosenEntry() const {
    const int i = WCBProNext->currentIndex();
    return i >= 0 && i < FWFProcEsta.size() ? FWFProcEsta.at(i) : QString();
}

// The address is looked up once and kept in FUrlWebService. A blank result does not count as kept,
// so the next call queries again.
QString TFrameWorkFlow::WFUrlServicio() {
    if (FUrlWebService.trimmed().isEmpty()) {
        openTemporal(
            QStringLiteral("SELECT WES_URLU FROM GN_WEBSE WHERE COD_EMPR = :PCODEMPR AND TIP_SERV = 'W'"),
            {{QStringLiteral("PCODEMPR"), companyCode()}});
        FUrlWebService =
            FTemporal->IsEmpty() ? QString() : FTemporal->Fields().value(0)->AsString().trimmed();
        FTemporal->Close();
    }
    return FUrlWebService;
}

// The employee linked to the user in GN_USUAR wins, even when its code is 0. FWFCodEmpl is the
// fallback for a missing row or a null code, and 0 the last resort.
double TFrameWorkFlow::WFEmpleadoUsuario() {
    openTemporal(QStringLiteral("SELECT COD_EMPL FROM GN_USUAR WHERE COD_USUA = :PCODUSUA"),
                 {{QStringLiteral("PCODUSUA"), FCodiUsua}});
    const bool none = FTemporal->IsEmpty() || FTemporal->Fields().value(0)->IsNull();
    const double employee = none ? 0.0 : FTemporal->Fields().value(0)->AsFloat();
    FTemporal->Close();
    if (!none)
        return employee;
    return isNull(FWFCodEmpl) ? 0.0 : FWFCodEmpl.toDouble();
}

// Accepts plain ASCII digits with blanks around them: " 12 " passes, while "-5", "1.5" and an
// empty text do not. This also tells a numbered process from the letter destination "A".
bool TFrameWorkFlow::WFEsNumero(const QString& value) {
    const QString t = value.trimmed();
    if (t.isEmpty())
        return false;
    for (const QChar c : t) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

QString TFrameWorkFlow::WFPuntoDecimal(const QString& value) {
    return QString(value).replace(QLatin1Char(','), QLatin1Char('.'));
}

// Gives a field the form it takes inside an expression: dates in brackets as [dd/MM/yyyy] without
// the time, decimals with a point, texts as quoted SQL literals. A null date gives nothing at all,
// not empty brackets.
QString TFrameWorkFlow::WFValorCampoTexto(const Field* field) {
    switch (field->DataType()) {
    case FieldType::Date:
    case FieldType::DateTime:
        if (field->IsNull())
            return {};
        return QLatin1Char('[') + field->AsDateTime().toDate().toString(QStringLiteral("dd/MM/yyyy")) +
               QLatin1Char(']');
    case FieldType::Float:
    case FieldType::Currency:
        return WFPuntoDecimal(field->AsString());
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::LargeInt:
        return field->AsString();
    case FieldType::String:
    case FieldType::FixedChar:
    case FieldType::WideString:
    case FieldType::Memo:
        return quoted(field->AsString());
    default:
        return field->AsString();
    }
}

// Returns what lies between the first colon and the next blank: "A = :COD_EMPL AND" gives
// "COD_EMPL". Only a blank or the end of the text closes the name, so a comma or bracket right
// after it becomes part of it.
QString TFrameWorkFlow::WFTextoTrasDosPuntos(const QString& value) {
    const qsizetype colon = value.indexOf(QLatin1Char(':'));
    if (colon < 0)
        return {};
    const QString rest = value.mid(colon + 1);
    const qsizetype blank = rest.indexOf(QLatin1Char(' '));
    return blank < 0 ? rest : rest.left(blank);
}

// The typed form differs from WFValorCampoTexto: dates are ddMMyyyy without brackets and texts are
// unquoted. An integer CAS_CONT of 15 gives "I|15", and a null one still sends its letter, as
// "I|".
QString TFrameWorkFlow::valueTextOfArgument(const DataSet* ds, const QString& argument) {
    // The whole argument is tried as a field name first; the search for colons starts only when no
    // such field exists.
    if (const Field* field = ds->FindField(argument.trimmed())) {
        QString letter;
        QString value;
        switch (field->DataType()) {
        case FieldType::Date:
        case FieldType::DateTime:
            letter = QStringLiteral("D");
            if (!field->IsNull())
                value = field->AsDateTime().toDate().toString(QStringLiteral("ddMMyyyy"));
            break;
        case FieldType::Float:
        case FieldType::Currency:
            letter = QStringLiteral("F");
            if (!field->IsNull())
                value = WFPuntoDecimal(field->AsString());
            break;
        case FieldType::SmallInt:
        case FieldType::Integer:
        case FieldType::LargeInt:
            letter = QStringLiteral("I");
            if (!field->IsNull())
                value = field->AsString();
            break;
        default:
            letter = QStringLiteral("S");
            if (!field->IsNull())
                value = field->AsString();
        }
        return letter + QLatin1Char('|') + value;
    }
    if (!argument.contains(QLatin1Char(':')))
        return argument;
    QString out;
    QString rest = argument;
    // With integer fields N1 = 7 and N2 = 9, "A=:N1 B=:N2" first moves "A=7" to out and leaves "
    // B=:N2"; the second pass appends " B=9". Values go to out, while the search continues in
    // rest.
    for (qsizetype colon = rest.indexOf(QLatin1Char(':')); colon >= 0;
         colon = rest.indexOf(QLatin1Char(':'))) {
        const QString name = WFTextoTrasDosPuntos(rest);
        const Field* field = name.isEmpty() ? nullptr : ds->FindField(name);
        out += rest.left(colon) + (field ? WFValorCampoTexto(field) : QString());
        // At least the colon is dropped on each pass, even when the name is empty, so rest shrinks
        // and the loop ends.
        rest = rest.mid(colon + 1 + name.size());
    }
    return out + rest;
}

// A validation is identified by flow, process and code together. Without a row the result is
// empty, and WFValidaciones then builds a default message from the code.
QString TFrameWorkFlow::WFMensajeValidacion(const QString& code) {
    openTemporal(
        QStringLiteral("SELECT MEN_VALI FROM WF_NPPVA WHERE COD_FLUJ = :PCODFLUJ AND COD_PROC = :PCODPROC "
                       "AND COD_VALI = :PCODVALI"),
        {{QStringLiteral("PCODFLUJ"), FCodFluj.toInt()},
         {QStringLiteral("PCODPROC"), FCodProc.toInt()},
         {QStringLiteral("PCODVALI"), code}});
    const QString message = FTemporal->IsEmpty() ? QString() : FTemporal->Fields().value(0)->AsString();
    FTemporal->Close();
    return message;
}

// The application server hands out the number for WF_NTARE.CAS_CONT; -1 is its failure value and
// is raised, so it cannot end up as a case number.
int TFrameWorkFlow::WFNuevoCasCont() {
    QVariantList args{0, QStringLiteral("WF_NTARE"), QStringLiteral("CAS_CONT")};
    const int number = FConnection->AppServer().GenerarRMT(args).toInt();
    if (number == -1)
        throw platform::Exception(text(WorkflowText::RegistroDuplicado));
    return number;
}

// --- destinations -------------------------------------------------------------------------------------

void TFrameWorkFlow::WFCargarProcesos(qint16 pCodFluj) {
    // A null case is sent as 0. The answer is fetched before the lists are cleared, so when the
    // call fails the destinations on screen stay as they were.
    const QString rows = service()->getSiguientesProcesosTarea(
        companyCode(), WFEmpleadoUsuario(), isNull(FCasCont) ? 0 : FCasCont.toInt(), pCodFluj, 0);
    // Both lists are emptied before the early return, so an answer without rows leaves no
    // destination of an earlier case to choose.
    WCBProNext->clear();
    FWFProcEsta.clear();
    if (rows.isEmpty())
        return;
    for (const QString& row : rows.split(QLatin1Char(','))) {
        const QStringList columns = row.split(QLatin1Char('|'));
        // A row without exactly four columns adds neither item nor entry, which keeps the two
        // lists aligned by index.
        if (columns.size() != 4)
            continue;
        WCBProNext->addItem(columns.at(3));
        // The row "12|x|3|Aprobar" shows "Aprobar" and stores "12_3", which the apply steps split
        // again at the underscore.
        FWFProcEsta.append(columns.at(0) + QLatin1Char('_') + columns.at(2));
    }
    // Adding the first item to an empty combo selects it, so the selection is cleared to make the
    // user choose a destination.
    WCBProNext->setCurrentIndex(-1);
}

// --- apply --------------------------------------------------------------------------------------------

void TFrameWorkFlow::WBtnAplicaClick() {
    // The order matters: the first step validates and may put a case number into the record, Post
    // saves it, and the last step tells the service. An exception in either of the first two keeps
    // the service from registering a task or transition.
    WFAntesDeGrabar();
    if (editing())
        boundDataSet()->Post();
    WFDespuesDeGrabar();
}

// Decides what kind of apply this is and leaves the answer in FWFNewCasCont: a number means a new
// case, null a transition of the existing one. WFDespuesDeGrabar reads it after the record is
// posted.
void TFrameWorkFlow::WFAntesDeGrabar() {
    // A number left from an earlier apply would make the next transition register a new task
    // instead.
    FWFNewCasCont = platform::nullValue();
    DataSet* ds = boundDataSet();
    if (isNull(FCodFluj) || ds == nullptr || ds->FindField(QStringLiteral("CAS_CONT")) == nullptr)
        return;
    const QString entry = chosenEntry();
    if (entry.isEmpty())
        throw platform::Exception(text(WorkflowText::SinDestino));
    // The "B" validations run before anything is numbered or saved, so a failed one stops the
    // apply here. They are skipped for a destination that is not a process number.
    if (WFEsNumero(entry.section(QLatin1Char('_'), 0, 0)))
        WFValidaciones(QStringLiteral("B"));
    // A case that already has a number keeps it; returning with FWFNewCasCont null selects the
    // transition later.
    if (!isNull(FCasCont) && FCasCont.toLongLong() != 0)
        return;
    Field& caseField = ds->FieldByName(QStringLiteral("CAS_CONT"));
    if (!FWFRegExis) {
        FWFNewCasCont = WFNuevoCasCont();
        // The field can be changed only in an edit or insert state; WBtnAplicaClick posts the
        // record afterwards.
        if (!editing())
            ds->Edit();
        caseField.setAsInteger(FWFNewCasCont.toInt());
        return;
    }
    FWFNewCasCont = WFNuevoCasCont();
    if (caseField.IsNull())
        throw platform::Exception(text(WorkflowText::RegistroAnteriorSinSecuencial));
    // The record keeps its own case, and the new one is linked to it: with CAS_CONT 40 and new
    // number 57, the link row holds CAS_CONT 40 and CAS_DEPE 57.
    WFCasosDependientes(caseField.AsInteger(), FWFNewCasCont.toInt());
}

void TFrameWorkFlow::WFDespuesDeGrabar() {
    const QString entry = chosenEntry();
    if (isNull(FCodFluj) || entry.isEmpty())
        return;
    // "12_3" splits into destination "12" and state "3". Both are copied out now because
    // registering the task or transition clears or reloads the combo, after which chosenEntry() is
    // empty.
    const QString destination = entry.section(QLatin1Char('_'), 0, 0);
    const QString state = entry.section(QLatin1Char('_'), 1);
    if (!isNull(FWFNewCasCont))
        WFNuevaTarea(destination, state);
    else
        WFTransicion(destination, state);
    // The "A" validations and the case document apply to a numbered process and are skipped for
    // the letter destination.
    if (WFEsNumero(destination)) {
        WFValidaciones(QStringLiteral("A"));
        WFAsegurarDocumento();
    }
}

void TFrameWorkFlow::WFNuevaTarea(const QString& destination, const QString& state) {
    // The service is told about the case only once the record carrying it has been posted.
    if (editing())
        throw platform::Exception(text(WorkflowText::RegistroNoGuardado));
    if (chosenEntry().isEmpty())
        throw platform::Exception(text(WorkflowText::SinDestino));
    TFrmWfObserva dialog(window());
    // A cancelled observation registers no task: the user may apply again.
    if (dialog.exec() != QDialog::Accepted)
        return;
    const DataSet* ds = boundDataSet();
    const Field* employee = ds ? ds->FindField(QStringLiteral("COD_EMPL")) : nullptr;
    const Field* contract = ds ? ds->FindField(QStringLiteral("NRO_CONT")) : nullptr;
    // COD_EMPL and NRO_CONT are optional in the bound record: a missing or null field travels as 0
    // or as an empty text.
    service()->newTarea(FWFNewCasCont.toInt(), WFEmpleadoUsuario(), FCodFluj.toInt(), destination.toInt(),
                        state.toInt(), dialog.MmObserva->toPlainText(), companyCode(),
                        employee && !employee->IsNull() ? employee->AsFloat() : 0.0,
                        contract && !contract->IsNull() ? contract->AsString() : QString());
    // With gBoEsDeta set, only the selection is cleared: FCasCont stays as it was and Apply
    // remains enabled.
    if (gBoEsDeta) {
        WCBProNext->setCurrentIndex(-1);
    } else {
        // a case shown as 0 is as new as a Null one: from now on the panel works on the numbered case
        if (isNull(FCasCont) || FCasCont.toLongLong() == 0)
            FCasCont = FWFNewCasCont;
        // FCasCont has to be set before this call, which asks for the destinations of the case it
        // holds.
        WFCargarProcesos(qint16(isNull(FCodFluj) ? 0 : FCodFluj.toInt()));
        WBtnAplica->setEnabled(false);
    }
    // The message takes its title from the widget that owns the data source; any other kind of
    // owner gives an empty title.
    const QWidget* owner = FDataSource ? qobject_cast<const QWidget*>(FDataSource->parent()) : nullptr;
    platform::MessageBox(text(WorkflowText::TareaRegistrada), owner ? owner->windowTitle() : QString(),
                         platform::MB_OK | platform::MB_ICONINFORMATION);
}

void TFrameWorkFlow::WFTransicion(const QString& destination, const QString& state) {
    if (editing())
        throw platform::Exception(text(WorkflowText::RegistroNoGuardado));
    if (chosenEntry().isEmpty())
        throw platform::Exception(text(WorkflowText::SinDestino));
    TFrmWfObserva dialog(window());
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Destination "A" is not a process, so process and state are both sent as 0; "12_3" would send
    // 12 and 3.
    const bool toEnd = destination == QLatin1String("A");
    service()->setTransicion(FCasCont.toInt(), WFEmpleadoUsuario(), toEnd ? 0 : destination.toInt(),
                             toEnd ? 0 : state.toInt(), dialog.MmObserva->toPlainText());
    WFCargarProcesos(qint16(isNull(FCodFluj) ? 0 : FCodFluj.toInt()));
}

// Asks the service for the checks of one event, "B" before saving or "A" after it, and runs them
// in order. The first that fails raises its message and the rest are not run. Without a record, or
// with flow or process edits that are not numeric, nothing is checked.
void TFrameWorkFlow::WFValidaciones(const QString& Evento) {
    const DataSet* ds = boundDataSet();
    if (ds == nullptr || !WFEsNumero(WEdtCodFluj->text()) || !WFEsNumero(WEdtCodProc->text()))
        return;
    // Flow and process come from the edits on screen, not from FCodFluj and FCodProc.
    const QString list = service()->getValidacionesSarnith(WEdtCodFluj->text().trimmed().toInt(),
                                                           WEdtCodProc->text().trimmed().toInt(), Evento);
    if (list.trimmed().isEmpty())
        return;
    const Field* employee = ds->FindField(QStringLiteral("COD_EMPL"));
    const double employeeCode = employee && !employee->IsNull() ? employee->AsFloat() : 0.0;
    // With CAS_CONT an integer field holding 15, "7;CAS_CONT,5|9" calls function 7 with "I|15" and
    // "5", then function 9 with no arguments.
    for (const QString& validation : list.split(QLatin1Char('|'))) {
        if (validation.trimmed().isEmpty())
            continue;
        const QString code = validation.section(QLatin1Char(';'), 0, 0).trimmed();
        const QString arguments = validation.section(QLatin1Char(';'), 1);
        ArrayOfString values;
        // Splitting an empty text would yield one empty item, so the test is needed to send a
        // function without arguments an empty array.
        if (!arguments.isEmpty()) {
            for (const QString& argument : arguments.split(QLatin1Char(',')))
                values.append(valueTextOfArgument(ds, argument));
        }
        bool ok = false;
        const int number = code.toInt(&ok);
        // A code that is not an integer raises before the service is asked, so a malformed entry
        // does not pass as a validation that succeeded.
        if (!ok)
            throw platform::EConvertError(QStringLiteral("'%1' no es un valor entero válido").arg(code));
        if (service()->validarFuncionString(employeeCode, number, values))
            continue;
        const QString message = WFMensajeValidacion(code);
        throw platform::Exception(
            message.isEmpty() ? text(WorkflowText::SinMensajeValidacion) + code + QLatin1Char(']') : message);
    }
}

// The server call takes a single list: the statement first, then the values without names. They
// must therefore follow the order of the placeholders. A non-zero return is raised with the
// server's error text.
void TFrameWorkFlow::runSql(const QString& statement, const QVariantList& values) {
    QVariantList in{statement};
    in.append(values);
    QVariantList out;
    QString error;
    if (FConnection->AppServer().EjecutarSQL(in, out, error) != 0)
        throw platform::EDatabaseError(error);
}

// Removing earlier links of the dependent case first leaves it attached to one case only. The two
// statements are separate calls, and the time stamp comes from the server, not from this PC's
// clock.
void TFrameWorkFlow::WFCasosDependientes(int CasCont, int CasDepe) {
    runSql(QStringLiteral("DELETE FROM WF_NTARX WHERE CAS_DEPE = :CASDEPE"), {CasDepe});
    const QVariant now = FConnection->AppServer().BuscarFechaServidor();
    runSql(QStringLiteral("INSERT INTO WF_NTARX (ACT_USUA, ACT_HORA, ACT_ESTA, CAS_CONT, CAS_DEPE) "
                          "VALUES (:ACTUSUA, :ACTHORA, 'A', :CASCONT, :CASDEPE)"),
           {FCodiUsua, now, CasCont, CasDepe});
}

// --- document -----------------------------------------------------------------------------------------

bool TFrameWorkFlow::WFGeneraDocumento(int CodFluj, int CodProc) {
    return service()->genDocumento(CodFluj, CodProc);
}

bool TFrameWorkFlow::WFExisteDocumento(int CasCont) {
    return service()->existsDocumento(CasCont);
}

// Creates the case document when the process calls for one and the case has none yet, so running
// it again after a later step does not create another. The existence check is not sent for a
// process without a document.
void TFrameWorkFlow::WFAsegurarDocumento() {
    if (!WFEsNumero(WEdtCodFluj->text()) || !WFEsNumero(WEdtCodProc->text()))
        return;
    if (WFGeneraDocumento(WEdtCodFluj->text().trimmed().toInt(), WEdtCodProc->text().trimmed().toInt()) &&
        !WFExisteDocumento(FCasCont.toInt()))
        service()->newDocumento(FCasCont.toInt(), WFEmpleadoUsuario());
}

void TFrameWorkFlow::WBtnVerDocuClick() {
    WFVerDocumento(FCasCont, companyCode(), true);
}

void TFrameWorkFlow::WFVerDocumento(const QVariant& CasCont, int CodEmpr, bool show) {
    // Without an employee code there is nobody to generate the document for, so the method leaves
    // without a message, even when called from the button.
    if (isNull(FWFCodEmpl))
        return;
    openTemporal(QStringLiteral("SELECT COD_EMPL FROM WF_NTARE WHERE CAS_CONT = :PCASCONT"),
                 {{QStringLiteral("PCASCONT"), isNull(CasCont) ? 0 : CasCont.toInt()}});
    // The requester is the employee stored with the case's task; a missing row or a null code
    // gives 0.
    const double requester = FTemporal->IsEmpty() || FTemporal->Fields().value(0)->IsNull()
                                 ? 0.0
                                 : FTemporal->Fields().value(0)->AsFloat();
    // Closed before service() is called, since that may need FTemporal for its own query. The
    // requester has been copied out by then.
    FTemporal->Close();
    service()->generarDocumento(isNull(CasCont) ? 0 : CasCont.toInt(), CodEmpr, FWFCodEmpl.toDouble(),
                                requester);
    if (!show)
        return;
    openTemporal(QStringLiteral("SELECT WUE_URLU FROM GN_WEBSE WHERE TIP_SERV = 'A'"), {});
    const QString base =
        FTemporal->IsEmpty() ? QString() : FTemporal->Fields().value(0)->AsString().trimmed();
    FTemporal->Close();
    // Nothing is inserted between base and name, so the stored address must end with its own
    // separator. Requester 1234 gives "Acto_N_1234.pdf"; the whole-number conversion keeps
    // decimals and exponents out of the name.
    const QString address = base + QStringLiteral("Acto_N_") +
                            QString::number(qint64(std::trunc(requester))) + QStringLiteral(".pdf");
    const platform::SysResult opened = platform::DesktopOpener::openUrl(address);
    if (!opened.ok())
        throw platform::Exception(text(WorkflowText::NoSeAbre).arg(address));
}

// --- observations and attachments -----------------------------------------------------------------------

void TFrameWorkFlow::WBtnVerObsClick() {
    WFCrearObserva();
}

// Reuses the dialog for entering observations as a viewer: the text is locked, Cancel is hidden
// and the dialog's result is ignored.
void TFrameWorkFlow::WFCrearObserva() {
    TFrmWfObserva dialog(window());
    dialog.MmObserva->setPlainText(FWFObserva);
    dialog.MmObserva->setReadOnly(true);
    dialog.BtnCancelar->hide();
    dialog.exec();
}

// Packs the rows into one text for the dialog, shown name, stored name and row number parted by
// ";;" and rows by "||". Row 8 of case 15 could read "informe.pdf;;WF_15_8.pdf;;8". A null case is
// looked up as 0.
QString TFrameWorkFlow::WFArchivosAdjuntos() {
    openTemporal(
        QStringLiteral(
            "SELECT COD_EMPR, COD_EMPL, COD_PROG, NOM_PRAR, NOM_ARCH, RMT_ARCH FROM GN_ARCHI "
            "WHERE COD_EMPR = :PCODEMPR AND RMT_REGI = :PRMTREGI AND COD_MODU = 'WF' ORDER BY RMT_ARCH"),
        {{QStringLiteral("PCODEMPR"), companyCode()},
         {QStringLiteral("PRMTREGI"), isNull(FCasCont) ? 0 : FCasCont.toInt()}});
    QStringList rows;
    for (FTemporal->First(); !FTemporal->Eof(); FTemporal->Next()) {
        rows.append(FTemporal->FieldByName(QStringLiteral("NOM_PRAR")).AsString() + QStringLiteral(";;") +
                    FTemporal->FieldByName(QStringLiteral("NOM_ARCH")).AsString() + QStringLiteral(";;") +
                    FTemporal->FieldByName(QStringLiteral("RMT_ARCH")).AsString());
    }
    FTemporal->Close();
    return rows.join(QStringLiteral("||"));
}

void TFrameWorkFlow::WBtnAdjuntosClick() {
    if (isNull(FCodFluj) || isNull(FCodProc))
        return;
    TFrmWfArchivos dialog(window());
    dialog.CargarDatos(WFArchivosAdjuntos());
    // A right is granted by assigning its callback and withheld by leaving it unset. In the items
    // handed back, value 0 is taken as the stored name and value 1 as the row number.
    if (lecFile_)
        dialog.OnVer = [this](const QStringList& item) { openAttachment(item.value(0)); };
    // Attaching also needs a case, because its number goes into both the stored file name and the
    // row.
    if (carFile_ && !isNull(FCasCont)) {
        dialog.OnCargar = [this, &dialog] {
            attach();
            dialog.CargarDatos(WFArchivosAdjuntos());
        };
    }
    if (eliFile_) {
        dialog.OnEliminar = [this, &dialog](const QStringList& item) {
            removeAttachment(item.value(1), item.value(0));
            dialog.CargarDatos(WFArchivosAdjuntos());
        };
    }
    // Comes after the callbacks are assigned, so that the buttons can follow the rights granted
    // above.
    dialog.updateButtons();
    dialog.exec();
}

QString TFrameWorkFlow::attachmentsFolder() {
    // The files live on this machine under the suite's local folder, while the GN_ARCHI rows hold
    // the bare names.
    return platform::SuiteFolder::localFolder() + QStringLiteral("/Adjuntos");
}

// Turns a name from a GN_ARCHI row into a full path, or returns an empty text to refuse it, which
// callers must test before touching a file. "WF_15_8.pdf" is accepted and "../WF_15_8.pdf" is not.
QString TFrameWorkFlow::storedAttachmentPath(const QString& storedName) {
    // Only a plain name of a file inside the folder: no separators, no "." or "..", nothing absolute.
    if (storedName.isEmpty() || storedName == QLatin1String(".") || storedName == QLatin1String("..") ||
        storedName.contains(QLatin1Char('/')) || storedName.contains(QLatin1Char('\\')) ||
        storedName.contains(QChar(0)) || QFileInfo(storedName).fileName() != storedName)
        return {};
    const QString folder = QDir(attachmentsFolder()).absolutePath();
    const QString path = QDir::cleanPath(folder + QLatin1Char('/') + storedName);
    // Checks the finished path as well: after cleaning, its parent must still be exactly the
    // attachments folder.
    if (QFileInfo(path).absolutePath() != folder)
        return {};
    return path;
}

// Copies the file first and inserts its row second, so the row does not appear before the file is
// in place. Cancelling the file dialog changes nothing.
void TFrameWorkFlow::attach() {
    const std::optional<QString> chosen = platform::openFileDialog(text(WorkflowText::ElegirArchivo));
    if (!chosen)
        return;
    const QFileInfo source(*chosen);
    if (!source.isFile())
        throw platform::Exception(text(WorkflowText::ArchivoNoEncontrado).arg(source.fileName()));
    if (!platform::SuiteFolder::ensureFolder(attachmentsFolder()))
        throw platform::Exception(text(WorkflowText::ArchivoNoCopiado).arg(source.fileName()));
    QVariantList args{0, QStringLiteral("GN_ARCHI"), QStringLiteral("RMT_ARCH")};
    const int number = FConnection->AppServer().GenerarRMT(args).toInt();
    // Without a valid number there is neither a stored name nor a row key, so the method stops
    // before copying.
    if (number <= 0)
        throw platform::Exception(text(WorkflowText::ArchivoNoCopiado).arg(source.fileName()));
    // The stored name is made here from the row number and the extension: the picked name is only shown.
    const QString suffix = source.suffix().remove(QLatin1Char('/')).remove(QLatin1Char('\\')).left(10);
    // Case 15, number 8 and suffix "pdf" give "WF_15_8.pdf"; without a suffix the dot is left out
    // too. The suffix goes in last, so a percent sign in it is not taken for a placeholder.
    const QString storedName = QStringLiteral("WF_%1_%2%3")
                                   .arg(FCasCont.toInt())
                                   .arg(number)
                                   .arg(suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix);
    // An existing target counts as a failure and is not overwritten, since it may belong to
    // another row.
    const QString target = storedAttachmentPath(storedName);
    if (target.isEmpty() || QFile::exists(target) || !QFile::copy(source.absoluteFilePath(), target))
        throw platform::Exception(text(WorkflowText::ArchivoNoCopiado).arg(source.fileName()));
    const DataSet* ds = boundDataSet();
    const Field* employee = ds ? ds->FindField(QStringLiteral("COD_EMPL")) : nullptr;
    // Whatever the insert raises, the copy is removed and the same exception goes on to the
    // caller.
    try {
        runSql(
            QStringLiteral(
                "INSERT INTO GN_ARCHI (COD_EMPR, RMT_ARCH, COD_EMPL, COD_PROG, NOM_PRAR, NOM_ARCH, RMT_REGI, "
                "COD_MODU, ACT_USUA, ACT_ESTA) VALUES (:CODEMPR, :RMTARCH, :CODEMPL, :CODPROG, :NOMPRAR, "
                ":NOMARCH, :RMTREGI, 'WF', :ACTUSUA, 'A')"),
            {companyCode(), number, employee && !employee->IsNull() ? employee->AsFloat() : 0.0,
             QStringLiteral("WF"), source.fileName(), storedName, FCasCont.toInt(), FCodiUsua});
    } catch (...) {
        QFile::remove(target); // no file without its row
        throw;
    }
}

// Separates a name that is refused from a valid name whose file is absent on this machine, so that
// the user gets a different message for each.
void TFrameWorkFlow::openAttachment(const QString& storedName) {
    const QString path = storedAttachmentPath(storedName);
    if (path.isEmpty())
        throw platform::Exception(text(WorkflowText::NombreArchivoInvalido).arg(storedName));
    if (!QFileInfo(path).isFile())
        throw platform::Exception(text(WorkflowText::ArchivoNoEncontrado).arg(storedName));
    const platform::SysResult opened = platform::DesktopOpener::openFile(path);
    if (!opened.ok())
        throw platform::Exception(text(WorkflowText::NoSeAbre).arg(storedName));
}

// The name is checked before anything is deleted, and the row goes before the file: if the
// statement fails, its exception leaves the file in place. A file that is already gone raises no
// error.
void TFrameWorkFlow::removeAttachment(const QString& rowNumber, const QString& storedName) {
    const QString path = storedAttachmentPath(storedName);
    if (path.isEmpty())
        throw platform::Exception(text(WorkflowText::NombreArchivoInvalido).arg(storedName));
    runSql(QStringLiteral(
               "DELETE FROM GN_ARCHI WHERE COD_EMPR = :CODEMPR AND RMT_ARCH = :RMTARCH AND COD_MODU = 'WF'"),
           {companyCode(), rowNumber.toInt()});
    QFile::remove(path);
}
