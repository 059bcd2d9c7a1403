// The incapacity window's screen rules (enabled state and colours by dataset state, country and
// organisation mode), its reactions to field changes and its control events.
#include "windows/incapacity/TfrmNmIncap.h"

#include "core/AbrirConsultaParametros.h"
#include "core/DateRoutines.h"
#include "core/QClientDataSet.h"
#include "core/incapacity/TDtmNmIncap.h"
#include "windows/MasterFormGlobals.h"
#include "windows/incapacity/IncapacityWindowMessages.h"

#include "platform/data/Exceptions.h"
#include "platform/ui/DBCheckBox.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBRadioGroup.h"
#include "platform/ui/DataSource.h"

#include <QLabel>
#include <QToolButton>

using platform::DataSet;
using platform::Field;
using platform::TColor;

namespace {

QString text(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// Marks fields locked because gSmPaiEmpr is 2; the other locked states below use clBtnFace or
// clSilver instead.
constexpr TColor kLightGrey = platform::RGB(0xE9, 0xE9, 0xE9);

// The two states in which the handlers below write to the record; in browse or inactive state
// those writes are skipped.
bool editing(platform::TDataSetState state) {
    return state == platform::dsEdit || state == platform::dsInsert;
}

// A null field matches no name, so callers can pass the field of a whole-record change or an empty
// grid selection without testing it first.
bool sameField(const Field* field, const char* name) {
    return field != nullptr && field->FieldName().compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

// The value of a field of the master dataset as the rules read it: 0 / empty for Null, and for a
// closed dataset or a field that does not exist.
double asFloat(const DataSet& ds, const char* name) {
    // Active() is tested before the lookup. A result of 0 does not tell a stored zero from a Null
    // or missing field; callers that need the difference also ask isNull.
    const Field* f = ds.Active() ? ds.FindField(QLatin1String(name)) : nullptr;
    return f == nullptr ? 0.0 : f->AsFloat();
}

bool isNull(const DataSet& ds, const char* name) {
    const Field* f = ds.Active() ? ds.FindField(QLatin1String(name)) : nullptr;
    // A missing field or closed dataset counts as Null, so a !isNull test also guarantees that a
    // following FieldByName on the same name finds its field.
    return f == nullptr || f->IsNull();
}

QString asString(const DataSet& ds, const char* name) {
    const Field* f = ds.Active() ? ds.FindField(QLatin1String(name)) : nullptr;
    return f == nullptr ? QString() : f->AsString();
}

// Presses a button from code: its click handlers run even while it is disabled for the user, as a
// pressed button of the suite always did.
void press(QToolButton* button) {
    // QToolButton::click() does nothing on a disabled button, so the signal is emitted directly. A
    // caller that wants to respect the disabled state has to test isEnabled() itself.
    Q_EMIT button->clicked(false);
}

} // namespace

// --- helpers --------------------------------------------------------------------------------------

void TfrmNmIncap::setCalculationButtonsEnabled(bool enabled) {
    // This limits the user's clicks and not press(): a change of num_dias still runs the handlers
    // of SpB6val_inca while the button is disabled.
    SpBCalculaBasebas_liqu->setEnabled(enabled);
    SpB6val_inca->setEnabled(enabled);
}

// Enabled state and colour are separate choices: with gStValQorb "S" callers lock both edits but
// keep clWindow as their colour.
void TfrmNmIncap::setBaseAndValue(bool enabled, TColor color) {
    DBEbas_liqu->setEnabled(enabled);
    DBEval_inca->setEnabled(enabled);
    DBEbas_liqu->setColor(color);
    DBEval_inca->setColor(color);
}

// Switches the whole group at once. During insert, dtsFrmDataChange then narrows it, so that the
// number and its button follow the check box.
void TfrmNmIncap::setReclassificationEnabled(bool enabled) {
    DBChkInd_Irec->setEnabled(enabled);
    DBEdtNum_Irec->setEnabled(enabled);
    VPFNum_Irec->setEnabled(enabled);
    LblIndIrec->setEnabled(enabled);
}

void TfrmNmIncap::gridColumnReadOnly(const QString& fieldName, bool readOnly) {
    // A negative NumCol result means there is no column to change, and the call does nothing.
    const qint16 column = NumCol(fieldName);
    if (column >= 0)
        DBGFrm->tableModel().setColumnReadOnly(column, readOnly);
}

void TfrmNmIncap::gridColumnColor(const QString& fieldName, TColor color) {
    const qint16 column = NumCol(fieldName);
    if (column >= 0)
        DBGFrm->tableModel().setColumnColor(column, color);
}

// The two change flags pick which property is touched, and the argument of the other one is
// ignored. That lets Habilitar and Deshabilitar set read-only without recolouring, and the
// DBGfrmColumns methods recolour without altering read-only.
void TfrmNmIncap::setEmployeeColumns(bool readOnly, TColor color, bool changeReadOnly, bool changeColor) {
    for (const char* name : {"DtfApeEmpl", "DtfNomEmpl", "DtfCodInte", "cod_empl", "nro_cont"}) {
        if (changeReadOnly)
            gridColumnReadOnly(QLatin1String(name), readOnly);
        if (changeColor)
            gridColumnColor(QLatin1String(name), color);
    }
}

void TfrmNmIncap::putLiqProrro100(bool value) {
    // The flag is stored before the data module's method of the same name runs, so anything that
    // call triggers already reads the new value.
    dtm_->gBoLiqProrro100 = value;
    dtm_->putLiqProrro100(value);
}

// --- screen rules ---------------------------------------------------------------------------------

void TfrmNmIncap::dtsFrmStateChange() {
    // The copy has to come first: ValidacionesPantalla and dtsFrmDataChange read dtm_->FState, not
    // the state of the data source.
    dtm_->FState = dtsFrm->State();
    ValidacionesPantalla();
}

// Sets the controls from the state alone, in three blocks: insert, edit, and browse or inactive.
// In any other state just the reclassification group is switched off.
void TfrmNmIncap::ValidacionesPantalla() {
    const TDtmNmIncap& dtm = *dtm_;
    const platform::TDataSetState state = dtm.FState;
    if (state == platform::dsInsert) {
        DBGfrmColumnsHab();
        Habilitar();
        setReclassificationEnabled(true);
        // With gSmPaiEmpr 2 neither typing nor the calculation buttons are available, even on a
        // new record.
        if (dtm.gSmPaiEmpr == 2) {
            setBaseAndValue(false, kLightGrey);
            setCalculationButtonsEnabled(false);
        } else {
            // With gStValQorb "S" the edits are locked but the buttons stay on, so base and value
            // can come from the calculation but not from typing.
            setBaseAndValue(dtm.gStValQorb != QLatin1String("S"), platform::clWindow);
            setCalculationButtonsEnabled(true);
        }
    } else {
        setReclassificationEnabled(false);
    }

    if (state == platform::dsEdit) {
        DBGfrmColumnsDes();
        Deshabilitar();
        // a stored base is not recalculated in edit
        if (asFloat(master(), "bas_liqu") > 0) {
            // A bas_liqu of 1200 locks the edits and the buttons. With 0 or Null this block leaves
            // them alone, and dtsFrmDataChange opens them on the next data change unless
            // gSmPaiEmpr is 2.
            setBaseAndValue(false, platform::clBtnFace);
            setCalculationButtonsEnabled(false);
        }
    }

    if (state == platform::dsInactive || state == platform::dsBrowse) {
        // Browsing shows the normal colours although Deshabilitar locks the employee fields;
        // silver is kept for edit, where the employee of a stored record cannot be changed.
        DBGfrmColumnsHab();
        Deshabilitar();
        setBaseAndValue(false, platform::clBtnFace);
        setCalculationButtonsEnabled(false);
    }
}

// Changes access and leaves colours alone. DBEdtNro_Cont is not in this list, though the grid's
// nro_cont column does become writable.
void TfrmNmIncap::Habilitar() {
    for (platform::DBEdit* e : {DBENCOD_EMPL, DBEACOD_EMPL, DBECICOD_EMPL, DBECod_Empl})
        e->setEnabled(true);
    setEmployeeColumns(false, platform::clNone, true, false);
}

void TfrmNmIncap::Deshabilitar() {
    for (platform::DBEdit* e : {DBENCOD_EMPL, DBEACOD_EMPL, DBECICOD_EMPL, DBECod_Empl})
        e->setEnabled(false);
    setEmployeeColumns(true, platform::clNone, true, false);
}

// Changes colours and leaves access alone, so it can be paired with either Habilitar or
// Deshabilitar. Unlike in those two, DBEdtNro_Cont is included.
void TfrmNmIncap::DBGfrmColumnsHab() {
    for (platform::DBEdit* e : {DBENCOD_EMPL, DBEACOD_EMPL, DBECICOD_EMPL, DBECod_Empl, DBEdtNro_Cont})
        e->setColor(platform::clWindow);
    setEmployeeColumns(false, platform::clInfoBk, false, true);
}

void TfrmNmIncap::DBGfrmColumnsDes() {
    for (platform::DBEdit* e : {DBENCOD_EMPL, DBEACOD_EMPL, DBECICOD_EMPL, DBECod_Empl, DBEdtNro_Cont})
        e->setColor(platform::clSilver);
    setEmployeeColumns(false, platform::clSilver, false, true);
}

// --- field changes --------------------------------------------------------------------------------

void TfrmNmIncap::dtsFrmDataChange(platform::DataSource& Sender, Field* Field) {
    TfrmFormaMaestro::dtsFrmDataChange(Sender, Field);
    TDtmNmIncap& dtm = *dtm_;
    QClientDataSet& q = master();
    const platform::TDataSetState state = dtm.FState;

    // A null Field means the change is not tied to one field, as when the record itself changes,
    // so the full-payment state is read again.
    if (Field == nullptr)
        Verificar100();

    // a record without a base may be calculated in edit
    if (state == platform::dsEdit && asFloat(q, "bas_liqu") == 0 && dtm.gSmPaiEmpr != 2) {
        // Tested on every data change, whichever field it concerns, so a base cleared during edit
        // makes the record calculable again.
        setBaseAndValue(dtm.gStValQorb != QLatin1String("S"), platform::clWindow);
        setCalculationButtonsEnabled(true);
    }

    if (sameField(Field, "ind_prga")) {
        if (Field->AsString() == QLatin1String("S")) {
            putLiqProrro100(true);
        } else {
            // The edit for num_inpr is open just while the box for ind_prga is ticked, so its
            // number must not outlive the mark. Clearing a positive base brings it back to 0 for
            // the rules, which reopens the calculation in edit.
            q.FieldByName(QStringLiteral("num_inpr")).Clear();
            q.FieldByName(QStringLiteral("num_diat")).Clear();
            if (asFloat(q, "bas_liqu") > 0)
                q.FieldByName(QStringLiteral("bas_liqu")).Clear();
            putLiqProrro100(false);
        }
    }

    // a change of days recalculates the value of a record that has a base
    if (sameField(Field, "num_dias") && !isNull(q, "bas_liqu") && !isNull(q, "num_dias") &&
        asFloat(q, "bas_liqu") > 0)
        press(SpB6val_inca);

    // A new employee code reloads the contract query for company, employee and contract number, in
    // that order, because the values are passed by position. The day-31 rule below depends on the
    // row this finds.
    if (editing(state) && sameField(Field, "cod_empl")) {
        AbrirConsultaParametros(dtm.QryNmContr,
                                {dtm.currentCompany(), q.FieldByName(QStringLiteral("cod_empl")).AsFloat(),
                                 q.FieldByName(QStringLiteral("nro_cont")).AsString()});
        // the contract's pay group decides whether day 31 is discarded; without a group it is not
        const bool discard =
            !isNull(dtm.QryNmContr, "COD_GPRO") &&
            dtm.DesDia31(qint16(dtm.QryNmContr.FieldByName(QStringLiteral("COD_GPRO")).AsInteger()));
        // N is also stored when the contract query is closed or has no COD_GPRO field, since
        // isNull then answers true and DesDia31 is not called.
        q.FieldByName(QStringLiteral("des_di31"))
            .setAsString(discard ? QStringLiteral("S") : QStringLiteral("N"));
    }

    // Repeats the check box rule on each data change, because ValidacionesPantalla opens the whole
    // group on entering insert whether the box is ticked or not.
    if (state == platform::dsInsert) {
        DBChkInd_Irec->setEnabled(true);
        LblIndIrec->setEnabled(true);
        DBEdtNum_Irec->setEnabled(DBChkInd_Irec->Checked());
        VPFNum_Irec->setEnabled(DBChkInd_Irec->Checked());
    } else {
        setReclassificationEnabled(false);
    }
}

void TfrmNmIncap::Verificar100() {
    // This can enable the check box but not disable it; DBChckBxind_prgaClick does that. The flag
    // passed on comes from the box, not from the field.
    if (asString(master(), "liq_100p") == QLatin1String("S"))
        DBChckBxliq_100p->setEnabled(true);
    putLiqProrro100(DBChckBxliq_100p->Checked());
}

// --- control events -------------------------------------------------------------------------------

void TfrmNmIncap::DBChckBxind_prgaClick() {
    // The exit handlers of other edits call this too, so it works from the current state of the
    // box and does not toggle it. It checks the dates, sets the controls, then writes the field
    // and recalculates.
    TDtmNmIncap& dtm = *dtm_;
    QClientDataSet& q = master();
    if (DBChckBxind_prga->Checked()) {
        // The order decides which message appears: with fec_inic and fec_hast both Null, the one
        // for fec_inic is thrown.
        const std::pair<const char*, const char*> required[] = {
            {"fec_inic", IncapacityWindowText::FechaInicioNoValida},
            {"fec_desd", IncapacityWindowText::FechaDesdeNoValida},
            {"fec_hast", IncapacityWindowText::FechaHastaNoValida},
        };
        for (const auto& [field, message] : required) {
            if (isNull(q, field)) {
                // The box is unticked before the throw so that it does not show a mark that was
                // refused; the exception skips the rest, and ind_prga is not written here.
                DBChckBxind_prga->setChecked(false);
                throw platform::Exception(text(message));
            }
        }
    }

    const bool checked = DBChckBxind_prga->Checked();
    // The box is cleared in any state, but the field is set to N just while editing and if it
    // already holds a value; a Null liq_100p stays Null.
    const auto uncheckFullPayment = [&] {
        DBChckBxliq_100p->setChecked(false);
        if (editing(q.State()) && !isNull(q, "liq_100p"))
            q.FieldByName(QStringLiteral("liq_100p")).setAsString(QStringLiteral("N"));
    };
    // Unticked with gSmPaiEmpr 2: base, calculation, full payment and num_inpr are all locked.
    if (!checked && dtm.gSmPaiEmpr == 2) {
        DBEbas_liqu->setEnabled(false);
        DBEbas_liqu->setColor(kLightGrey);
        SpBCalculaBasebas_liqu->setEnabled(false);
        DBChckBxliq_100p->setEnabled(false);
        uncheckFullPayment();
        DBEnum_inpr->setEnabled(false);
        DBEnum_inpr->setColor(kLightGrey);
    } else if (!checked) {
        SpBCalculaBasebas_liqu->setEnabled(true);
        DBChckBxliq_100p->setEnabled(false);
        uncheckFullPayment();
        // With "S" both edits are locked. Otherwise the base is opened and DBEval_inca keeps the
        // state it had.
        if (dtm.gStValQorb == QLatin1String("S")) {
            DBEbas_liqu->setEnabled(false);
            DBEval_inca->setEnabled(false);
        } else {
            DBEbas_liqu->setEnabled(true);
        }
        DBEbas_liqu->setColor(platform::clWindow);
        DBEnum_inpr->setEnabled(false);
        DBEnum_inpr->setColor(platform::clBtnFace);
    } else {
        // Ticked: the base can be neither typed nor calculated, while num_inpr and the
        // full-payment box open up, the latter starting unticked.
        SpBCalculaBasebas_liqu->setEnabled(false);
        DBEbas_liqu->setEnabled(false);
        DBEbas_liqu->setColor(platform::clBtnFace);
        DBEnum_inpr->setEnabled(true);
        DBEnum_inpr->setColor(platform::clWindow);
        DBChckBxliq_100p->setEnabled(true);
        uncheckFullPayment();
    }

    // The control changes above apply in any state, but fields may be written just in edit or
    // insert.
    if (!editing(q.State()))
        return;
    q.FieldByName(QStringLiteral("ind_prga"))
        .setAsString(checked ? QStringLiteral("S") : QStringLiteral("N"));
    // press() ignores the disabled state, so the test here is what keeps a locked value from being
    // recalculated.
    if (checked && SpB6val_inca->isEnabled())
        press(SpB6val_inca);
}

void TfrmNmIncap::DBEfec_desdExit() {
    // Repeats the date check and control setup while num_inpr is still empty. Once it has a
    // number, leaving the date does not reset the full-payment choice.
    if (DBChckBxind_prga->Checked() && asString(master(), "num_inpr").isEmpty())
        DBChckBxind_prgaClick();
}

void TfrmNmIncap::VsFechaFEC_DESDClick() {
    DBEfec_desdExit();
}

void TfrmNmIncap::DBECOD_DIARExit() {
    // Has no num_inpr test, unlike DBEfec_desdExit, so each exit with the box ticked runs the
    // whole handler again and unticks full payment.
    if (DBChckBxind_prga->Checked())
        DBChckBxind_prgaClick();
}

void TfrmNmIncap::DBChkInd_IrecClick() {
    DBEdtNum_Irec->setEnabled(DBChkInd_Irec->Checked());
    VPFNum_Irec->setEnabled(DBChkInd_Irec->Checked());
}

void TfrmNmIncap::DBECod_EmplExit() {
    // An empty DBENCOD_EMPL beside a typed code is taken as an unknown employee. Leaving both
    // empty is accepted.
    if (!DBECod_Empl->Text().isEmpty() && DBENCOD_EMPL->Text().isEmpty())
        throw platform::Exception(text(IncapacityWindowText::EmpleadoNoExiste));
}

void TfrmNmIncap::DBEdtNum_IrecEnter() {
    // The employee must be known before a number is entered; a closed dataset is refused in the
    // same way as a Null code.
    if (isNull(master(), "cod_empl"))
        throw platform::Exception(text(IncapacityWindowText::IdentificacionNula));
}

void TfrmNmIncap::DBEcod_concChange() {
    QClientDataSet& q = master();
    if (isNull(q, "cod_conc"))
        return; // no concept: no parameters to read
    // QryTemporal belongs to the data module, so its previous text and rows are lost here, and it
    // is left open afterwards.
    QClientDataSet& t = dtm_->QryTemporal;
    t.Close();
    t.setCommandText(
        QStringLiteral("SELECT TIP_INCA, RES_ATEP FROM NM_PAINC WHERE COD_EMPR = :P_COD_EMPR   AND "
                       "COD_CONC = :P_COD_CONC "));
    t.Params().ParamByName(QStringLiteral("P_COD_EMPR")).setDataType(platform::FieldType::SmallInt);
    t.Params().ParamByName(QStringLiteral("P_COD_EMPR")).setValue(::gStCodEmpr.toInt());
    t.Params().ParamByName(QStringLiteral("P_COD_CONC")).setDataType(platform::FieldType::SmallInt);
    t.Params()
        .ParamByName(QStringLiteral("P_COD_CONC"))
        .setValue(q.FieldByName(QStringLiteral("cod_conc")).AsInteger());
    t.Open();
    // Without a row, as with a Null concept above, VPFldAtep keeps the state it had from the
    // previous concept.
    if (t.IsEmpty())
        return;
    // Both conditions must hold: ATR with RES_ATEP "N" disables the button, and so does any other
    // TIP_INCA with "S".
    VPFldAtep->setEnabled(asString(t, "TIP_INCA") == QLatin1String("ATR") &&
                          asString(t, "RES_ATEP") == QLatin1String("S"));
}

void TfrmNmIncap::DBGFrmEditButtonClick() {
    // The grid's cell button hands over to the matching button of the form, so both routes run the
    // same handlers. Columns not listed do nothing.
    const Field* field = DBGFrm->SelectedField();
    if (sameField(field, "fec_desd"))
        press(VsFechaFEC_DESD);
    else if (sameField(field, "fec_hast"))
        press(VsFechafec_hast);
    else if (sameField(field, "fec_inic"))
        press(VsFechafec_inic);
    else if (sameField(field, "fec_radi"))
        press(VsFechafec_radi);
    else if (sameField(field, "bas_liqu"))
        press(SpBCalculaBasebas_liqu);
}

void TfrmNmIncap::DBGFrmColExit() {
    // The selected field is taken as the column being left.
    const Field* field = DBGFrm->SelectedField();
    QClientDataSet& q = master();
    if (sameField(field, "ind_prga")) {
        const bool extension = asString(q, "ind_prga") == QLatin1String("S");
        // Gives the num_inpr column the same rule as its edit: writable when ind_prga is "S",
        // otherwise read-only and silver.
        gridColumnReadOnly(QStringLiteral("num_inpr"), !extension);
        gridColumnColor(QStringLiteral("num_inpr"), extension ? platform::clInfoBk : platform::clSilver);
    } else if (sameField(field, "DtfNomEmpl")) {
        QClientDataSet& contract = dtm_->QryNmContr;
        // The state tested is that of the contract query, not of the master dataset that receives
        // the number.
        if (editing(contract.State()))
            q.FieldByName(QStringLiteral("nro_cont"))
                .setValue(contract.FieldByName(QStringLiteral("NRO_CONT")).Value());
    } else if (sameField(field, "cod_empl")) {
        // Looks at the record's code, where DBECod_EmplExit looks at the text of the edit, since
        // here the code was entered through the grid.
        if (DBENCOD_EMPL->Text().isEmpty() && !isNull(q, "cod_empl"))
            throw platform::Exception(text(IncapacityWindowText::SinEmpleadoAsociado));
    }
}

// Returns a period through Inicio and Fin: Fin is derived from the month before Fecha, or from its
// own month when gSmPaiEmpr is 6, and Inicio lies N months back from Fin.
void TfrmNmIncap::ExtMes(qint16 N, const platform::TDateTime& Fecha, platform::TDateTime& Inicio,
                         platform::TDateTime& Fin) {
    int year = 0;
    int month = 0;
    int day = 0;
    Fecha.decodeDate(year, month, day);
    if (dtm_->gSmPaiEmpr != 6) {
        --month;
        // January steps back into the previous year: 10 January 2024 becomes 10 December 2023.
        if (month == 0) {
            month = 12;
            --year;
        }
    }
    // The day must exist in the new month before encodeDate gets it: 31 May steps back to April,
    // which has 30 days, so day becomes 30. From 31 August the day stays 31, as July has it.
    if (day == 31 && QDate(year, month, 1).daysInMonth() == 30)
        day = 30;
    // February is left out of the test above. Day 28 exists in every year, so no leap-year check
    // is needed.
    if (month == 2)
        day = 28;
    Fin = UltimoDiaMes(platform::TDateTime::encodeDate(year, month, day));
    // Needs Fin already set, as the months are counted back from it.
    Inicio = SumaAFecha(Fin, qint16(-N), QLatin1Char('M'), true);
}

// --- IncapacityWindow -----------------------------------------------------------------------------

QWidget* TfrmNmIncap::controlWidget(Control control) const {
    // Translates the control names of the window interface into this form's widgets. There is no
    // default case; a value outside the list falls through to nullptr, which the three methods
    // below tolerate.
    switch (control) {
    case Control::DBEbas_liqu:
        return DBEbas_liqu;
    case Control::DBEval_inca:
        return DBEval_inca;
    case Control::SpBCalculaBasebas_liqu:
        return SpBCalculaBasebas_liqu;
    case Control::SpB6val_inca:
        return SpB6val_inca;
    case Control::DBChckBxind_prga:
        return DBChckBxind_prga;
    case Control::DBEnum_inpr:
        return DBEnum_inpr;
    case Control::DBEdtNum_Irec:
        return DBEdtNum_Irec;
    case Control::VPFNum_Irec:
        return VPFNum_Irec;
    case Control::DBECOD_DIAR:
        return DBECOD_DIAR;
    case Control::DBRGEST_INCA:
        return DBRGEST_INCA;
    case Control::DBEfec_inic:
        return DBEfec_inic;
    case Control::VsFechafec_inic:
        return VsFechafec_inic;
    case Control::VPFldAtep:
        return VPFldAtep;
    }
    return nullptr;
}

void TfrmNmIncap::setControlEnabled(Control control, bool enabled) {
    if (QWidget* w = controlWidget(control))
        w->setEnabled(enabled);
}

void TfrmNmIncap::setControlColor(Control control, TColor color) {
    // The colour setter is not shared by all these widgets, so each class that has one is tried in
    // turn. A tool button or a null pointer fails every cast and is left as it is.
    QWidget* w = controlWidget(control);
    if (auto* e = qobject_cast<platform::DBEdit*>(w))
        e->setColor(color);
    else if (auto* c = qobject_cast<platform::DBCheckBox*>(w))
        c->setColor(color);
    else if (auto* r = qobject_cast<platform::DBRadioGroup*>(w))
        r->setColor(color);
}

void TfrmNmIncap::focusControl(Control control) {
    // A disabled control is skipped, so the focus stays where it was.
    if (QWidget* w = controlWidget(control); w != nullptr && w->isEnabled())
        w->setFocus();
}
