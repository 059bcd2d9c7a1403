/*
 * Drives the query-by-example cycle of one dataset: capture a base statement, offer the dataset's
 * fields in a form, then rebuild the command text and open the dataset again. A click runs the
 * OnClick handler, captures the base if none was captured yet, regenerates the field list and
 * hands a request to the form opener. An accepted request goes to Vquery, or to VqueryJoin when an
 * extra filter or contract state is set. Both start from the captured base and not from the last
 * command text, so conditions do not pile up from run to run. The statement's shape decides how
 * column names are prefixed.
 */
#include "controls/qbe/TVSDBQbe.h"

#include "controls/qbe/SqlLiteral.h"

#include "controls/ControlGlyphs.h"
#include "controls/Messages.h"
#include "controls/qbe/ExampleFormOpener.h"
#include "controls/qbe/ExampleQueryText.h"
#include "controls/qbe/TValorCampo.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/Exceptions.h"
#include "platform/data/Field.h"
#include "platform/ui/ExceptionGuard.h"

#include <QHash>

#include <algorithm>

namespace controls {

namespace {

// The type letter of a field: "S" text, "D" date, "M" memo, "I" anything else.
QString typeLetter(platform::FieldType type) {
    using platform::FieldType;
    switch (type) {
    case FieldType::String:
    case FieldType::FixedChar:
        return QStringLiteral("S");
    case FieldType::Date:
    case FieldType::DateTime:
        return QStringLiteral("D");
    case FieldType::Memo:
        return QStringLiteral("M");
    default:
        return QStringLiteral("I");
    }
}

bool isAuditColumn(const QString& upperName) {
    return upperName == QStringLiteral("ACT_USUA") || upperName == QStringLiteral("ACT_HORA") ||
           upperName == QStringLiteral("ACT_ESTA");
}

// The list's own case-insensitive search.
qsizetype indexOfName(const QStringList& list, const QString& name) {
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (list.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// A select-list name that stands for a column (not "*" or "alias.*").
bool namesColumn(const QString& selectName) {
    return !selectName.isEmpty() && selectName != QStringLiteral("*") &&
           !selectName.endsWith(QStringLiteral(".*"));
}

} // namespace

TVSDBQbe::TVSDBQbe(QWidget* parent) : QToolButton(parent) {
    setFixedSize(28, 28);
    setAutoRaise(true);
    const QIcon glyph = ControlGlyphs::glyph(QStringLiteral("QBE"));
    setIcon(glyph);
    // The glyph's first available size is used, or 22 x 22 when the icon reports none.
    if (!glyph.isNull())
        setIconSize(glyph.availableSizes().value(0, QSize(22, 22)));
    setToolTip(msg::qbeHint());
    // Click() can raise, for instance on a bad company code or a failed open, and Qt does not
    // support exceptions leaving a slot, hence the wrapper. Code that calls Click() directly gets
    // the exception itself.
    connect(this, &QAbstractButton::clicked, this, platform::guardedSlot([this](bool) { Click(); }));
}

TVSDBQbe::~TVSDBQbe() {
    // The dataset is not owned and may outlive the button, so it must not keep a pointer to a
    // destroyed observer.
    if (dataSet_)
        dataSet_->removeObserver(this);
}

void TVSDBQbe::setDataset(platform::DataSet* dataSet) {
    // Setting the same dataset again changes nothing, so the button is not registered twice. A new
    // dataset does not touch the captured base or the shape; Inicializar does that.
    if (dataSet == dataSet_)
        return;
    if (dataSet_)
        dataSet_->removeObserver(this);
    dataSet_ = dataSet;
    if (dataSet_)
        dataSet_->addObserver(this);
}

void TVSDBQbe::dataSetDestroyed(platform::DataSet& dataSet) {
    if (&dataSet == dataSet_)
        dataSet_ = nullptr;
}

platform::ClientDataSet* TVSDBQbe::clientDataSet() const {
    // The cast gives null both for no dataset and for one of another kind, so commandText() then
    // reads as empty and setCommandText() does nothing.
    return dynamic_cast<platform::ClientDataSet*>(dataSet_);
}

QString TVSDBQbe::commandText() const {
    const platform::ClientDataSet* cds = clientDataSet();
    return cds ? cds->CommandText() : QString();
}

void TVSDBQbe::setCommandText(const QString& text) {
    if (platform::ClientDataSet* cds = clientDataSet())
        cds->setCommandText(text);
}

void TVSDBQbe::captureBase() {
    AsegurarAnalisis();
    // The whole command text is stored as a single list entry; baseStatement() joins the entries
    // with line feeds.
    sqlOrig_ = QStringList{commandText()};
    inicializo_ = true;
}

void TVSDBQbe::Inicializar(bool Auditor) {
    campos_.clear();
    cantCampos_ = 0;
    auditor_ = Auditor;
    // The reset has to come before the capture: scan() only ever sets the join flag, so a join
    // found in an earlier statement would otherwise persist. Each call also replaces the base with
    // the present command text, which after a run includes that run's conditions.
    shape_.reset();
    captureBase();
}

void TVSDBQbe::AsegurarAnalisis() {
    if (!refrescar_)
        AnalizarSQL();
}

void TVSDBQbe::AnalizarSQL() {
    shape_.scan(commandText());
}

void TVSDBQbe::GenerarCampos() {
    if (!dataSet_) {
        campos_.clear();
        cantCampos_ = 0;
        return;
    }
    // A visible CAS_CONT is always offered; an invisible one never.
    const QString casCont = QStringLiteral("CAS_CONT");
    // This edits the button's own exclusion list, so the change lasts beyond this call. A dataset
    // without the field counts as invisible.
    const platform::Field* casField = dataSet_->FindField(casCont);
    const qsizetype casAt = indexOfName(camposExcluir_, casCont);
    if (casField && casField->Visible()) {
        if (casAt >= 0)
            camposExcluir_.removeAt(casAt);
    } else if (casAt < 0) {
        camposExcluir_.append(casCont);
    }

    // The expressions typed before, by upper-cased column name (without its table prefix).
    QHash<QString, TValorCampo> previous;
    for (const TArCampos& entry : std::as_const(campos_)) {
        const QString value = entry.lStValoCampo.trimmed();
        if (value.isEmpty())
            continue;
        QString name = entry.lStNombCampo;
        const qsizetype dot = name.indexOf(u'.');
        if (dot >= 0)
            name = name.mid(dot + 1, 8);
        previous.insert(name.trimmed().toUpper(), TValorCampo{value});
    }
    campos_.clear();

    // The select-list names stand for the fields by position, unless a "*" makes the positions unknown.
    const QStringList& selectNames = shape_.FCampos();
    // An empty list also gives true here; the index check below then fails and the field name is
    // used.
    const bool byPosition = std::all_of(selectNames.begin(), selectNames.end(), namesColumn);
    for (const platform::Field* field : dataSet_->Fields()) {
        const QString upper = field->FieldName().toUpper();
        if (upper == QStringLiteral("COD_EMPR") && !refrescar_)
            continue;
        // A field skipped here also loses the expression typed for it, since the old list is
        // already cleared and only offered fields are added back.
        if (field->Calculated() || field->DataType() == platform::FieldType::Blob || !field->Visible())
            continue;
        if (upper == QStringLiteral("ADJ_GUID") ||
            indexOfName(camposExcluir_, field->FieldName().trimmed()) >= 0)
            continue;
        if (!auditor_ && isAuditColumn(upper))
            continue;
        TArCampos entry;
        const int index = field->Index();
        if (shape_.FExJoin()) {
            // Without a select-list name for the field (a "*", a shorter list) the field name stands.
            const bool named = byPosition && index < selectNames.size();
            // For "SELECT I.COD_EMPL, C.NRO_CONT AS CONTRATO FROM NM_INCAP I, NM_CONTR C" the
            // names are I.COD_EMPL and CONTRATO, so the field with index 1 is offered as CONTRATO.
            entry.lStNombCampo = named ? selectNames.at(index) : field->FieldName();
        } else if (shape_.FExAlias()) {
            // With "SELECT A.* FROM NM_INCAP A" the prefix is A, and NRO_CONT is offered as
            // A.NRO_CONT.
            entry.lStNombCampo = shape_.GStTabEmpr() + u'.' + field->FieldName();
        } else {
            entry.lStNombCampo = field->FieldName();
        }
        entry.lStTipoCampo = typeLetter(field->DataType());
        entry.lStValoCampo = previous.value(upper).VAL_CAMP;
        entry.lStDescCampo = field->DisplayLabel();
        campos_.append(entry);
    }
    cantCampos_ = quint16(campos_.size());
}

void TVSDBQbe::Vquery(const QString& Condicion) {
    if (!dataSet_)
        return;
    // Checked before the close, so a code that is not a whole number raises while the dataset is
    // still open and unchanged.
    const QString code = ExampleQueryText::companyCode(FCodEmpr);
    dataSet_->Close();
    setCommandText(QString());
    setCommandText(baseStatement());
    // Scanned while the command text is the bare base, before the company condition, which takes
    // its prefix from the result.
    if (refrescar_)
        AnalizarSQL();
    const QString company = ExampleQueryText::companyCondition(
        code, tag_ != 0, shape_.FExJoin() || shape_.FExAlias(), shape_.GStTabEmpr());
    if (!company.isEmpty())
        setCommandText(commandText().trimmed() + company);
    if (OnSetupParametros)
        OnSetupParametros();
    // Trimming removes any blank at the end, so Condicion must bring its own leading one. With
    // base "SELECT * FROM NM_INCAP", code 5 and Tag 0, the text before it ends in " WHERE COD_EMPR
    // = 5".
    setCommandText(commandText().trimmed() + Condicion);
    dataSet_->Open();
}

void TVSDBQbe::VqueryJoin(const QString& Condicion) {
    if (!dataSet_)
        return;
    driver_ = QStringLiteral("MSSQL");
    ExampleQueryText::JoinInput in;
    in.code = ExampleQueryText::companyCode(FCodEmpr);
    // Asked before the close: a closed dataset may no longer have its fields.
    in.hasCodEmprField = dataSet_->FindField(QStringLiteral("COD_EMPR")) != nullptr;
    in.baseStatement = baseStatement();
    if (refrescar_)
        shape_.scan(in.baseStatement);
    in.GStTabEmpr = shape_.GStTabEmpr();
    in.hasWhere = tag_ != 0;
    in.tieneNroCont = TieneNroCont(campos_);
    in.filters = filters_;
    in.engine = SqlLiteral::engineFromName(motor_.isEmpty() ? SqlLiteral::sessionEngineName() : motor_);
    in.dateFormat = formatoFecha_;
    // Built before the close: a value that does not read leaves the dataset as it was.
    const QString joined = ExampleQueryText::joinedStatement(in);
    dataSet_->Close();
    setCommandText(QString());
    setCommandText(joined);
    if (OnSetupParametros)
        OnSetupParametros();
    // The command text is read back because the OnSetupParametros handler may have changed it; the
    // condition is added to that version.
    const QString statement = ExampleQueryText::joinedWithCondition(in, commandText(), Condicion);
    setCommandText(QString());
    setCommandText(statement);
    try {
        dataSet_->Open();
    } catch (const platform::Exception& e) {
        // The message carries the statement that failed, and it stays readable through
        // FMensajeError() after the exception has passed.
        mensajeError_ = msg::criterioDeBusqueda(e.message(), commandText());
        // An exception thrown inside a handler is not caught by the next handler of the same try,
        // so the message is not wrapped twice.
        ElevarError(mensajeError_);
    } catch (const std::exception& e) {
        mensajeError_ = msg::criterioDeBusqueda(QString::fromUtf8(e.what()), commandText());
        ElevarError(mensajeError_);
    }
}

void TVSDBQbe::CondicionFiltro(const QString& Tabla, QString& Resultado, const QString& Campo,
                               const QString& Valor) {
    Resultado += ExampleQueryText::CondicionFiltro(
        Tabla, Campo, Valor,
        SqlLiteral::engineFromName(motor_.isEmpty() ? SqlLiteral::sessionEngineName() : motor_),
        formatoFecha_);
}

bool TVSDBQbe::TieneNroCont(const TArCamposList& Lista) {
    for (const TArCampos& entry : Lista) {
        if (entry.lStNombCampo.toUpper().contains(QStringLiteral("NRO_CONT")))
            return true;
    }
    return false;
}

void TVSDBQbe::ElevarError(const QString& Msg) {
    throw platform::Exception(Msg);
}

void TVSDBQbe::Click() {
    // The handler runs before the base is captured, so on a first click its changes to the command
    // text become part of the base. It can also still set the company code or the Tag for this
    // run.
    if (OnClick)
        OnClick();
    runClick();
}

void TVSDBQbe::runClick() {
    if (!inicializo_)
        captureBase();
    // True only when neither the base nor the company condition supplies a WHERE: no company and
    // Tag 0. Company 5 or Tag 1 each make it false.
    const bool sinWhere = ExampleQueryText::companyCode(FCodEmpr).isEmpty() && tag_ == 0;
    stTabla_ = shape_.GStTabEmpr().left(255);

    // The local shared pointer keeps the opener alive while the form is open, even if
    // setFormOpener() replaces it meanwhile.
    const std::shared_ptr<ExampleFormOpener> opener =
        formOpener_ ? formOpener_ : ExampleFormOpener::defaultOpener();
    if (!opener)
        throw platform::Exception(msg::qbeFormMissing());
    GenerarCampos();

    ExampleFormRequest request;
    request.owner = ownerForm_ ? ownerForm_ : window();
    request.BiEmple = shape_.FBoBiEmple();
    request.NmContr = shape_.FBoNmContr();
    request.PermiteFiltro = permiteFiltro_;
    request.Tabla = stTabla_;
    request.filters = filters_;
    request.Campos = campos_;
    request.CantCampos = cantCampos_;
    request.SinWhere = sinWhere;
    request.Restringir = restringir_;
    request.PregTodo = pregTodo_;
    request.FormatoFecha = formatoFecha_;
    request.Motor = motor_.isEmpty() ? SqlLiteral::sessionEngineName() : motor_;

    const bool accepted = opener->FboGn_LlamarQBE(request);
    // The form always hands back the extra filters and the table; the expressions only on accept.
    filters_ = request.filters;
    stTabla_ = request.Tabla.left(255);
    if (!accepted)
        return;
    // Stored before the run, so if the open fails the form still comes back with the expressions
    // just typed.
    campos_ = request.Campos;
    // A chosen contract state is enough by itself to need the join: with FStValorIndicador "A" and
    // both filter flags off, VqueryJoin runs.
    const bool plain = !filters_.FBoFiltroAdicionalContr && !filters_.FBoFiltroAdicionalEmple &&
                       filters_.FStValorIndicador.isEmpty();
    if (plain)
        Vquery(request.Resultado);
    else
        VqueryJoin(request.Resultado);
}

} // namespace controls
