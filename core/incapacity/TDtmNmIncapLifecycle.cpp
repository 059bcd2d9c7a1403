// The record lifecycle of QryNmIncap: defaults of a new incapacity, resets when an edit starts or is
// cancelled, the checks before a post, the server flags after it (AfterPost runs before the client
// dataset applies the row, so the flags are in place for the apply), the controls that follow the
// cursor, and the translation of the ATEP start-date post error.
#include "core/incapacity/TDtmNmIncap.h"
#include "core/incapacity/calc/IncapacityCalcFields.h"

#include "core/incapacity/IncapacityMessages.h"
#include "platform/data/TDateTime.h"
#include "platform/ui/Dialogs.h"

using Control = IncapacityWindow::Control;

namespace {

// Flag and code comparisons in this unit mostly go through this text, and QString equality is
// exact and case-sensitive: an "s" in ind_prga would not count as "S".
QString textOf(const platform::DataSet& ds, const char* field) {
    return ds.FieldByName(QString::fromLatin1(field)).AsString();
}

} // namespace

// Binds the dataset events to the methods below. The lambdas capture this, so the handlers may run
// only while the data module exists.
void TDtmNmIncap::attachLifecycleEvents() {
    // The company list of the window may be built after the window was handed over: take it at each open.
    QryNmIncap.BeforeOpen = [this](platform::DataSet&) {
        // Without a window the lookup gets a null dataset, so a list taken from an earlier window
        // is not kept across the open.
        QryNmIncap.FieldByName(QStringLiteral("DtfNmbEmpresa"))
            .setLookupDataSet(window_ ? window_->CdsGnEmpre() : nullptr);
    };
    QryNmIncap.OnNewRecord = [this](platform::DataSet& ds) { QryNmIncapNewRecord(ds); };
    QryNmIncap.BeforeEdit = [this](platform::DataSet& ds) { QryNmIncapBeforeEdit(ds); };
    QryNmIncap.BeforePost = [this](platform::DataSet& ds) { QryNmIncapBeforePost(ds); };
    QryNmIncap.AfterPost = [this](platform::DataSet& ds) { QryNmIncapAfterPost(ds); };
    QryNmIncap.AfterCancel = [this](platform::DataSet& ds) { QryNmIncapAfterCancel(ds); };
    QryNmIncap.AfterScroll = [this](platform::DataSet& ds) { QryNmIncapAfterScroll(ds); };
    QryNmIncap.AfterOpen = [this](platform::DataSet& ds) { QryNmIncapAfterOpen(ds); };
    QryNmIncap.OnPostError = [this](platform::DataSet& ds, platform::EDatabaseError& e,
                                    platform::TDataAction& a) { QryNmIncapPostError(ds, e, a); };
}

// Fills a new record in three stages: field defaults with calculated fields off, then the change
// flags, then a few remaining defaults with calculated fields on again. The order matters because
// assigning a field can run its OnChange rule.
void TDtmNmIncap::QryNmIncapNewRecord(platform::DataSet& DataSet) {
    forgetRecordAnswers();
    (void)DataSet;
    auto field = [this](const char* name) -> platform::Field& {
        return QryNmIncap.FieldByName(QString::fromLatin1(name));
    };
    // With calculation off, the defaults below do not each start a computation on a half-filled
    // record, which may query the server or raise an error.
    QryNmIncap.setAutoCalcFields(false);
    // A default that fails part-way must not leave the calculated fields switched off for good.
    struct AutoCalcBackOn {
        platform::DataSet& ds;
        ~AutoCalcBackOn() { ds.setAutoCalcFields(true); }
    } autoCalcBackOn{QryNmIncap};
    // The starting state depends on the flow: "P" when there is a flow code, "A" when there is
    // none.
    field("EST_INCA").setAsString(hasFlowCode() ? QStringLiteral("P") : QStringLiteral("A"));
    field("cod_empr").setAsInteger(currentCompany());
    field("act_usua").setAsString(currentUser());
    field("act_hora").setAsDateTime(platform::TDateTime::now());
    field("act_esta").setAsString(QStringLiteral("A"));
    // Zero marks the record as not yet numbered. IncapacityCalcFields tests for null or 0 to tell
    // the new record from stored ones, both for the unknown-employee error and for showing the
    // picked ATEP record.
    field("rmt_inca").setAsInteger(0);
    // For gSmPaiEmpr 2 the record starts unpaid: base and value are 0, and both the edits and
    // their buttons are disabled and greyed, so the amounts cannot be typed or calculated from
    // these controls.
    if (gSmPaiEmpr == 2) {
        field("ind_pago").setAsString(QStringLiteral("N"));
        field("bas_liqu").setAsFloat(0);
        field("val_inca").setAsFloat(0);
        for (Control c : {Control::DBEbas_liqu, Control::SpBCalculaBasebas_liqu, Control::SpB6val_inca,
                          Control::DBEval_inca})
            enableControl(c, false);
        colourControl(Control::DBEbas_liqu, platform::TColor(0xE9E9E9));
        colourControl(Control::DBEval_inca, platform::TColor(0xE9E9E9));
    } else {
        field("ind_pago").setAsString(QStringLiteral("S"));
        // With gStValQorb "S" the two amounts cannot be typed, yet their buttons stay enabled and
        // the edits keep the normal window colour.
        const bool editable = gStValQorb != QLatin1String("S");
        enableControl(Control::DBEbas_liqu, editable);
        enableControl(Control::DBEval_inca, editable);
        colourControl(Control::DBEbas_liqu, platform::clWindow);
        colourControl(Control::DBEval_inca, platform::clWindow);
        enableControl(Control::SpBCalculaBasebas_liqu, true);
        enableControl(Control::SpB6val_inca, true);
    }
    enableControl(Control::DBChckBxind_prga, true);
    field("ind_prga").setAsString(QStringLiteral("N"));
    field("des_di31").setAsString(QStringLiteral("N"));
    // The text takes num_reso as it stands at this moment; a number assigned later does not change
    // obs_erva here.
    field("obs_erva").setAsString(incapacitymessages::registroIncapacidad() + field("num_reso").AsString());
    field("fec_inic").setAsDateTime(platform::TDateTime::today());
    // Cleared after the defaults above, so a change flag raised by those assignments does not
    // survive. The two flags differ on purpose of state: the member starts false while
    // putCambioDatos sends true for a new record, whereas BeforeEdit and AfterCancel set both to
    // false.
    gBoCambiosDatos = false;
    putCambioDatos(true);
    // From here on assignments compute again; the guard above covers the case where an earlier
    // default threw before reaching this line.
    QryNmIncap.setAutoCalcFields(true);
    gBoModificar = false;
    putModificar(false);
    field("IND_IREC").setAsString(QStringLiteral("N"));
    enableControl(Control::DBEdtNum_Irec, false);
    enableControl(Control::VPFNum_Irec, false);
    gBoAuEps180 = false;
    putAuEps180(false);
    // The company parameter is read only when the company change has opened it.
    if (QryNmEparc.Active() && !QryNmEparc.IsEmpty() &&
        QryNmEparc.FieldByName(QStringLiteral("DES_DIIN")).AsString() == QLatin1String("S"))
        field("des_di31").setAsString(QStringLiteral("N"));
    field("SUS_PATR").setAsString(QStringLiteral("N"));
}

// Starts the edit from a clean state. The ATEP pick of an earlier edit is dropped first, so the
// record shows its stored link until a new pick is made, and the three flags are cleared both in
// the module and through their put calls.
void TDtmNmIncap::QryNmIncapBeforeEdit(platform::DataSet& DataSet) {
    forgetRecordAnswers();
    if (IncapacityCalcFields* calc = IncapacityCalcFields::of(*this))
        calc->forgetPick();
    (void)DataSet;
    gBoCambiosDatos = false;
    putCambioDatos(false);
    gBoModificar = false;
    putModificar(false);
    gBoAuEps180 = false;
    putAuEps180(false);
}

// Runs the checks in sequence and throws to stop the post. Steps before a throw have already taken
// effect, such as the "0" in num_reso or the answer to the extension question, so a second attempt
// starts from those values.
void TDtmNmIncap::QryNmIncapBeforePost(platform::DataSet& DataSet) {
    (void)DataSet;
    platform::Field& numReso = QryNmIncap.FieldByName(QStringLiteral("num_reso"));
    if (gStValQorb == QLatin1String("S")) {
        // In this mode a missing number does not block the save: it becomes "0", and
        // putModNroInca(true) signals that the number was filled in here.
        if (numReso.IsNull() || numReso.AsString().isEmpty()) {
            numReso.setAsString(QStringLiteral("0"));
            putModNroInca(true);
        }
        putExitFlujo(gBoFlujo);
    }
    // Asked just for records not marked as an extension. It comes before the QryVerificar checks
    // because those compare against the earlier incapacity found by the extension rules.
    if (textOf(QryNmIncap, "ind_prga") == QLatin1String("N"))
        PreguntarProrroga();
    // Copied after the question, so a change that the question records in gBoCambiosDatos is part
    // of the snapshot.
    gBoCambiosDatosBefore = gBoCambiosDatos;

    // An earlier incapacity positioned by the extension rules: the extension must keep its type and group.
    if (QryVerificar.Active() && !QryVerificar.IsEmpty()) {
        const bool groupDiffers = textOf(QryVerificar, "gru_enfe") != textOf(QryNmIncap, "GRU_ENFE");
        // A differing group without a diagnosis is reported first, with the focus on the diagnosis
        // control. Once COD_DIAR is filled, the type is compared, and then the group. With
        // gStValQorb "S" a differing group is accepted as long as the diagnosis is present.
        if (groupDiffers && QryNmIncap.FieldByName(QStringLiteral("COD_DIAR")).IsNull()) {
            if (window_)
                window_->focusControl(Control::DBECOD_DIAR);
            throw platform::Exception(incapacitymessages::faltaCodigoDiagnostico());
        }
        if (textOf(QryVerificar, "tip_inca") != textOf(QryNmIncap, "tip_inca"))
            throw platform::Exception(incapacitymessages::tipoIncapacidadDiferente());
        if (gStValQorb != QLatin1String("S") && groupDiffers)
            throw platform::Exception(incapacitymessages::grupoEnfermedadDiferente());
    }

    // Keeps the employee, contract and concept of the record being saved in module members. The
    // concept is narrowed to 16 bits, so codes must stay within -32768 to 32767.
    gExCodEmpl = QryNmIncap.FieldByName(QStringLiteral("cod_empl")).AsFloat();
    gStNroCont = textOf(QryNmIncap, "nro_cont");
    gSmCodConc = qint16(QryNmIncap.FieldByName(QStringLiteral("cod_conc")).AsInteger());

    // ATEP: at most two working days between the start and the ATEP registration date.
    const platform::Field& fecAtep = QryNmIncap.FieldByName(QStringLiteral("DtfFecAtep"));
    // Without a registration date the check is skipped. DtfFecAtep is a calculated field, filled
    // by IncapacityCalcFields from the picked or stored ATEP form.
    if (!fecAtep.IsNull()) {
        // Closed first so that the new parameters take effect on the open.
        QryDiasAtep.Close();
        platform::Params& p = QryDiasAtep.Params();
        p.ParamByName(QStringLiteral("PSM_COD_EMPR")).setAsSmallInt(currentCompany());
        p.ParamByName(QStringLiteral("PFL_COD_EMPL"))
            .setValue(QryNmIncap.FieldByName(QStringLiteral("cod_empl")).Value());
        p.ParamByName(QStringLiteral("PST_NRO_CONT"))
            .setValue(QryNmIncap.FieldByName(QStringLiteral("nro_cont")).Value());
        p.ParamByName(QStringLiteral("PDT_FEC_INIC"))
            .setValue(QryNmIncap.FieldByName(QStringLiteral("fec_desd")).Value());
        p.ParamByName(QStringLiteral("PDT_FEC_FINA")).setValue(fecAtep.Value());
        QryDiasAtep.Open();
        // The row count is the measure: 2 rows pass, 3 rows stop the post.
        if (QryDiasAtep.RecordCount() > 2)
            throw platform::Exception(incapacitymessages::diasHabilesAtep());
    }

    // Every saved incapacity carries a diagnosis of the company's list (exact, whole value).
    if (!QrySoCodia.Locate(QStringLiteral("COD_DIAG"), textOf(QryNmIncap, "COD_DIAR")))
        throw platform::Exception(incapacitymessages::diagnosticoNoExiste());
}

// Drops the pick and closes QryVerificar, so the next post is not compared with this record's
// earlier incapacity. The flags go out with the values gathered during the edit, not reset as on
// cancel.
void TDtmNmIncap::QryNmIncapAfterPost(platform::DataSet& DataSet) {
    forgetRecordAnswers();
    if (IncapacityCalcFields* calc = IncapacityCalcFields::of(*this))
        calc->forgetPick();
    (void)DataSet;
    QryVerificar.Close();
    putCambioDatos(gBoCambiosDatos);
    putModificar(gBoModificar);
    HabilitarEstado();
    setExtensionControls();
}

// Returns to the state before the edit: flags cleared, pick dropped, and QryVerificar closed so
// that its position cannot affect the checks of a later post.
void TDtmNmIncap::QryNmIncapAfterCancel(platform::DataSet& DataSet) {
    forgetRecordAnswers();
    if (IncapacityCalcFields* calc = IncapacityCalcFields::of(*this))
        calc->forgetPick();
    (void)DataSet;
    gBoCambiosDatos = false;
    putCambioDatos(false);
    gBoModificar = false;
    putModificar(false);
    QryVerificar.Close();
    gBoAuEps180 = false;
    putAuEps180(false);
}

// Refreshes the flow, state and extension controls for the row now under the cursor, since their
// enabling depends on that row's values.
void TDtmNmIncap::QryNmIncapAfterScroll(platform::DataSet& DataSet) {
    forgetRecordAnswers();
    if (QryNmIncap.State() == platform::dsBrowse)
        (void)DataSet;
    RecargarFlujo();
    HabilitarEstado();
    setExtensionControls();
}

void TDtmNmIncap::QryNmIncapAfterOpen(platform::DataSet& DataSet) {
    (void)DataSet;
    forgetRecordAnswers();
    RecargarFlujo();
    HabilitarEstado();
}

// A record already marked as an extension locks both the mark and the number of the earlier
// incapacity; "N" or an empty value leaves them open.
void TDtmNmIncap::setExtensionControls() {
    const bool extension = textOf(QryNmIncap, "ind_prga") == QLatin1String("S");
    enableControl(Control::DBChckBxind_prga, !extension);
    enableControl(Control::DBEnum_inpr, !extension);
    colourControl(Control::DBEnum_inpr, extension ? platform::clBtnFace : platform::clWindow);
}

// Raises unrelated errors again with the same message. For the ATEP start-date error it shows the
// message and empties the three dates, so the user has to enter them again; Action is left as
// received.
void TDtmNmIncap::QryNmIncapPostError(platform::DataSet& DataSet, platform::EDatabaseError& E,
                                      platform::TDataAction& Action) {
    (void)DataSet;
    (void)Action;
    if (!E.message().contains(incapacitymessages::fechaDesdeMenorAtep().toUpper())) // case-sensitive
        throw platform::Exception(E.message());
    platform::MessageDlg(E.message(), platform::mtError, platform::mbOK);
    QryNmIncap.FieldByName(QStringLiteral("fec_desd")).Clear();
    QryNmIncap.FieldByName(QStringLiteral("fec_hast")).Clear();
    QryNmIncap.FieldByName(QStringLiteral("fec_inic")).Clear();
}

// Turns a failed apply into an exception, so the caller of the apply sees the server's message
// instead of a silent reconcile choice.
void TDtmNmIncap::QryNmIncapReconcileError(platform::ClientDataSet& DataSet, platform::EReconcileError& E,
                                           platform::UpdateKind UpdateKind,
                                           platform::TReconcileAction& Action) {
    (void)DataSet;
    (void)UpdateKind;
    (void)Action;
    throw platform::EDatabaseError(E.message());
}
