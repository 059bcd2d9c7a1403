// The master form's editing hooks: after open and before delete of the master dataset, the data
// change, grid and form keys, view switch, record copy/cut/paste, company change, the application
// exception handler and the close and destroy steps.
#include "windows/TfrmFormaMaestro.h"

#include "core/ModuleApplication.h"
#include "core/QClientDataSet.h"
#include "core/QDCOMConnection.h"
#include "windows/MasterFormGlobals.h"
#include "windows/MasterFormMessages.h"

#include "controls/codelists/TVsCmbCodigo.h"
#include "controls/navigator/TVNavegador.h"
#include "controls/qbe/TVSDBQbe.h"
#include "platform/data/Exceptions.h"
#include "platform/data/NumberFormat.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBImage.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ExceptionGuard.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QScrollArea>

#include <optional>

using platform::DataSet;

namespace {

// The message constants are read as UTF-8, so accented letters in the dialog texts survive; a
// Latin-1 conversion would garble them.
QString text(const char* utf8) {
    return QString::fromUtf8(utf8);
}

platform::GridColumn columnFor(const QString& fieldName) {
    platform::GridColumn column;
    column.FieldName = fieldName;
    return column;
}

} // namespace

// --- master dataset hooks -----------------------------------------------------------------------

void TfrmFormaMaestro::AfterOpenMaestro(DataSet& DataSet) {
    // Automatic editing is switched on first and taken back only for an empty result, so a
    // reopened dataset does not inherit the off state of an earlier empty one.
    dtsFrm->setAutoEdit(true);
    // The count comes from the form's own master when there is one; the dataset that raised the
    // event is just the fallback.
    platform::DataSet* counted = masterDataSet() ? masterDataSet() : &DataSet;
    const int count = counted->RecordCount();
    if (count == 0) {
        setNavigatorEditEnabled(false);
        dtsFrm->setAutoEdit(false);
    }
    // The grouping pattern writes the count with thousands separators and shows an empty result as
    // 0, since the last place is mandatory.
    Panel4->setText(platform::NumberFormat::formatNumber(count, QStringLiteral("#,##0")));
    // The handler kept in gSavedAfterOpen is chained last, so it runs with the edit state and the
    // record count already up to date.
    if (gSavedAfterOpen)
        gSavedAfterOpen(DataSet);
}

// Repeats the empty test of AfterOpenMaestro whenever the source reports a change, because records
// can come and go without a reopen. Typing into an empty grid must not start an edit. A source
// without a dataset keeps automatic editing on.
void TfrmFormaMaestro::dtsFrmDataChange(platform::DataSource& Sender, platform::Field* Field) {
    (void)Field;
    dtsFrm->setAutoEdit(true);
    if (Sender.DataSet() != nullptr && Sender.DataSet()->RecordCount() == 0) {
        setNavigatorEditEnabled(false);
        dtsFrm->setAutoEdit(false);
    }
}

// The delete is vetoed by throwing: EAbort leaves the hook before the record is removed, and
// AppException shows nothing for it. The order is the user's confirmation, then the workflow
// check, then the saved handler, so that handler runs only for a delete that passed both.
void TfrmFormaMaestro::BeforeDeleteMaestro(DataSet& DataSet) {
    if (platform::MessageBox(text(MasterFormText::EliminarRegistro), text(MasterFormText::Confirmacion),
                             platform::MB_OKCANCEL | platform::MB_ICONQUESTION) != platform::IDOK)
        throw platform::EAbort();
    const QVariant caseNumber = CasCont();
    // Invalid, null, zero and negative case numbers all mean there is no case to look up, and the
    // query is skipped.
    if (caseNumber.isValid() && !platform::isNullValue(caseNumber) && caseNumber.toLongLong() > 0)
        ExisteTareaWF(caseNumber.toInt());
    if (gSavedBeforeDelete)
        gSavedBeforeDelete(DataSet);
}

// Returns normally when no WF_NTARE row carries this case number. One row is enough to show the
// message and abort the caller's delete.
void TfrmFormaMaestro::ExisteTareaWF(int CasCont) {
    // CdsTemporal stays open after the check, so it has to be closed here before it gets another
    // statement and parameter.
    CdsTemporal->Close();
    CdsTemporal->setCommandText(QStringLiteral(" SELECT *  FROM WF_NTARE  WHERE CAS_CONT =:PCASCONT "));
    CdsTemporal->Params().ParamByName(QStringLiteral("PCASCONT")).setAsInteger(CasCont);
    CdsTemporal->Open();
    if (CdsTemporal->RecordCount() >= 1) {
        platform::MessageBox(text(MasterFormText::TareaFlujo), QString(),
                             platform::MB_OK | platform::MB_ICONERROR);
        throw platform::EAbort();
    }
}

// --- keys -----------------------------------------------------------------------------------------

void TfrmFormaMaestro::DBGFrmKeyDown(int& Key, Qt::KeyboardModifiers Shift) {
    (void)Shift;
    // The key filter matters only to users without the insert right; for the others the grid may
    // append a row with Down or Tab.
    if (gStPermAgregar != QLatin1String("N"))
        return;
    DataSet* ds = dtsFrm->DataSet();
    if (ds == nullptr || !ds->Active())
        return;
    const bool lastColumn = DBGFrm->SelectedIndex() == DBGFrm->model()->columnCount() - 1;
    // Down can leave the last record from any column, Tab only from the last one. With 5 columns,
    // Tab is examined at index 4 and passes untouched at index 0 to 3.
    if (Key != Qt::Key_Down && !(Key == Qt::Key_Tab && lastColumn))
        return;
    // The probe below moves the real cursor, so the controls are detached to keep the grid from
    // following it. Both exits, normal and by exception, must enable them again.
    ds->DisableControls();
    try {
        // Stepping forward is the test for the last record. On record 3 of 3, Next hits the end,
        // stays there and the key is swallowed; on record 2 it reaches 3, and Prior returns to 2
        // so that the grid makes the move itself.
        ds->Next();
        if (ds->Eof())
            Key = 0; // the grid may not append a new row
        else
            ds->Prior();
    } catch (...) {
        ds->EnableControls();
        throw;
    }
    ds->EnableControls();
}

// Turns a typed letter into a capital for fields whose Tag is 1. Clearing bit 0x20 maps 'a' (0x61)
// to 'A' (0x41); characters outside a to z, such as digits and 'ñ', stay as typed.
void TfrmFormaMaestro::DBGFrmKeyPress(QChar& Key) {
    const platform::Field* field = DBGFrm->SelectedField();
    if (field == nullptr || field->Tag() != 1)
        return;
    if (Key >= QLatin1Char('a') && Key <= QLatin1Char('z'))
        Key = QChar(Key.unicode() & ~0x20);
}

void TfrmFormaMaestro::FormKeyPress(int& Key, Qt::KeyboardModifiers Shift) {
    QWidget* active = QApplication::focusWidget();
    if (Key != Qt::Key_Tab && Key != Qt::Key_Backtab)
        return;
    // Inside a table Tab moves between cells, so the key is left to the view.
    if (qobject_cast<QTableView*>(active) != nullptr)
        return;
    // Shift+Tab may arrive as Backtab or as Tab with the Shift modifier; both move the focus
    // backwards.
    const bool backwards = Key == Qt::Key_Backtab || (Shift & Qt::ShiftModifier);
    focusNextPrevChild(!backwards);
    // Zero tells keyPressEvent that the key is used up and must not reach the base class.
    Key = 0;
}

void TfrmFormaMaestro::keyPressEvent(QKeyEvent* event) {
    int key = event->key();
    // The key is passed by reference, and its value after the call decides between accepting the
    // event and handing it on.
    platform::guarded([&] { FormKeyPress(key, event->modifiers()); });
    if (key == 0) {
        event->accept();
        return;
    }
    TFrmCliAncestro::keyPressEvent(event);
}

// Runs the two grid key hooks before the grid sees the key. Returning true swallows the event;
// returning false lets the grid handle it as usual.
bool TfrmFormaMaestro::eventFilter(QObject* watched, QEvent* event) {
    if (watched != DBGFrm || event->type() != QEvent::KeyPress)
        return TFrmCliAncestro::eventFilter(watched, event);
    auto* keyEvent = static_cast<QKeyEvent*>(event);
    int key = keyEvent->key();
    platform::guarded([&] { DBGFrmKeyDown(key, keyEvent->modifiers()); });
    if (key == 0)
        return true;
    const QString typed = keyEvent->text();
    // Keys that give no text, such as the arrows, and input of several characters at once skip the
    // capital conversion.
    if (typed.size() == 1) {
        QChar c = typed.at(0);
        platform::guarded([&] { DBGFrmKeyPress(c); });
        if (c != typed.at(0)) {
            // The text of the event is not changed in place; a new event with the capital is sent
            // and the old one swallowed. The new event passes this filter too, but 'A' comes out
            // of DBGFrmKeyPress unchanged, so the second pass returns false and the recursion ends
            // there.
            QKeyEvent upper(QEvent::KeyPress, keyEvent->key(), keyEvent->modifiers(), QString(c));
            QCoreApplication::sendEvent(DBGFrm, &upper);
            return true;
        }
    }
    return false;
}

// --- views ----------------------------------------------------------------------------------------

void TfrmFormaMaestro::SpeedButton1Click() {
    // The grid's focus policy flips on each click along with the view, which keeps a hidden grid
    // out of the Tab order as long as both start in step.
    DBGFrm->setFocusPolicy(DBGFrm->focusPolicy() == Qt::NoFocus ? Qt::StrongFocus : Qt::NoFocus);
    if (ScBFrm->isHidden()) {
        ScBFrm->show();
        DBGFrm->hide();
        ScBFrm->setFocus();
    } else {
        ScBFrm->hide();
        DBGFrm->show();
        DBGFrm->setFocus();
    }
}

// Goes through the button's click rather than the handler, so a disabled button also blocks the
// double click.
void TfrmFormaMaestro::DBGFrmDblClick() {
    SpeedButton1->click();
}

// Toggles the record panel alone; unlike SpeedButton1Click it leaves the grid's visibility and the
// focus as they are.
void TfrmFormaMaestro::Tabla1Click() {
    ScBFrm->setVisible(ScBFrm->isHidden());
}

void TfrmFormaMaestro::QBE1Click() {
    DBQbe1->Click();
}

// --- record buffer --------------------------------------------------------------------------------

void TfrmFormaMaestro::SpeedButton2Click() {
    DataSet* ds = dtsFrm->DataSet();
    if (ds == nullptr)
        return;
    const int n = ds->FieldCount();
    // Values are stored by field position, with one spare invalid entry at the end: 10 fields give
    // 11 entries, index 10 being empty. SpeedButton4Click reads them back by the same positions,
    // so source and target need the same field order.
    gVrPortapapeles = QVariantList(n + 1);
    for (int i = 0; i < n; ++i)
        gVrPortapapeles[i] = ds->Fields().at(i)->Value();
}

void TfrmFormaMaestro::SpbCortarClick() {
    DataSet* ds = dtsFrm->DataSet();
    if (ds == nullptr)
        return;
    // Edit comes first, so a dataset that refuses editing throws before the buffer is overwritten.
    ds->Edit();
    // The copy must precede the loop below, which empties the very values it stores.
    SpeedButton2Click();
    for (platform::Field* field : ds->Fields())
        field->Clear();
    QWidget* active = QApplication::focusWidget();
    if (auto* edit = qobject_cast<QLineEdit*>(active))
        edit->cut();
    else if (auto* image = qobject_cast<platform::DBImage*>(active); image != nullptr && image->hasPicture())
        QGuiApplication::clipboard()->setPixmap(image->Picture());
}

void TfrmFormaMaestro::SpeedButton4Click() {
    DataSet* ds = masterDataSet();
    if (ds == nullptr)
        return;
    // The insert right guards a paste as it guards the navigator's Insert.
    if (gStPermAgregar == QLatin1String("N")) {
        platform::MessageBox(text(MasterFormText::SinPermisoAgregar), QString(),
                             platform::MB_OK | platform::MB_ICONERROR);
        return;
    }
    // Insert would otherwise meet a record still being edited. Cancel in the question ends the
    // paste with that record untouched.
    if (!resolvePendingEdit())
        return;
    ds->Insert();
    // A paste either completes or leaves nothing: a field rule that refuses its copied value (the
    // incapacity number already exists, say) does not stop the copy of the fields after it; the
    // refusal is shown once the rest is copied. Anything else (the buffer, the server's clock) drops
    // the new record again.
    std::optional<platform::Exception> refusal;
    try {
        QVariant serverNow;
        bool serverAsked = false;
        const int n = ds->FieldCount();
        for (int i = 0; i < n; ++i) {
            platform::Field* field = ds->Fields().at(i);
            const QString name = field->FieldName().toUpper();
            QVariant value;
            // The three audit fields are filled afresh instead of copied, so the pasted record
            // carries the current user, the server's time and state "A", not those of its source.
            if (name == QLatin1String("ACT_USUA")) {
                value = gStCodUsua;
            } else if (name == QLatin1String("ACT_HORA")) {
                // The server is asked at most once per paste, and not at all when the dataset has
                // no ACT_HORA field.
                if (!serverAsked) {
                    serverNow = DCOMCnction->AppServer().BuscarFechaServidor();
                    serverAsked = true;
                }
                value = serverNow;
            } else if (name == QLatin1String("ACT_ESTA")) {
                value = QStringLiteral("A");
            } else {
                // The buffer may be empty or come from a dataset with fewer fields. After a copy
                // of 10 fields, index 11 is out of range, and the throw makes the outer handler
                // drop the new record.
                if (i >= gVrPortapapeles.size())
                    throw platform::Exception(QStringLiteral("Índice de arreglo fuera de rango"));
                value = gVrPortapapeles.at(i);
            }
            try {
                // A conversion error is caught ahead of the general exception and ends the paste;
                // of the field refusals only the first is kept.
                field->setValue(value);
            } catch (const platform::EConvertError&) {
                throw;
            } catch (const platform::Exception& e) {
                if (!refusal)
                    refusal.emplace(e.message(), e.detail());
            }
        }
    } catch (...) {
        // The state is tested because the record may already have left insert mode when the
        // exception arrives.
        if (ds->State() == platform::dsInsert)
            ds->Cancel();
        throw;
    }
    // Thrown outside the try block on purpose: the refusal is reported while the new record stays
    // in insert mode with the other fields copied.
    if (refusal)
        throw *refusal;
}

// Returns true when the caller may go on and false only when the user backs out. An unmodified
// edit is cancelled without a question. If Post fails, its exception passes through and the caller
// stops as well.
bool TfrmFormaMaestro::resolvePendingEdit() {
    DataSet* ds = masterDataSet();
    if (ds == nullptr || (ds->State() != platform::dsEdit && ds->State() != platform::dsInsert))
        return true;
    if (!ds->Modified()) {
        ds->Cancel();
        return true;
    }
    switch (platform::askYesNoCancel(text(MasterFormText::GuardarCambiosPendientes),
                                     text(MasterFormText::Confirmacion))) {
    case platform::mrYes:
        ds->Post();
        return true;
    case platform::mrNo:
        ds->Cancel();
        return true;
    default:
        return false;
    }
}

// --- company change -------------------------------------------------------------------------------

void TfrmFormaMaestro::cmbEmpresaChange() {
    const int index = cmbEmpresa->currentIndex();
    // A pending edit of the previous company is posted or dropped by the user's answer, not silently.
    if (!gBoCondCampo && index != previousCompanyIndex_ && !resolvePendingEdit()) {
        // Without the blocker, putting the old index back would fire the change signal and run
        // this handler again.
        const QSignalBlocker quiet(cmbEmpresa);
        cmbEmpresa->setCurrentIndex(previousCompanyIndex_);
        return;
    }
    const QString code = cmbEmpresa->selectedCode();
    DBQbe1->FCodEmpr = code;
    // The company query is closed and reopened so that it runs with the new parameter.
    CdsGnEmpre->Close();
    CdsGnEmpre->Params().ParamByName(QStringLiteral("PSM_COD_EMPR")).setAsSmallInt(code.toInt());
    CdsGnEmpre->Open();
    if (platform::Field* initials = CdsGnEmpre->FindField(QStringLiteral("INI_EMPR")))
        pnlEmpresa->setText(initials->AsString());
    // With gBoCondCampo set, only the query panel's company and the initials change; the session's
    // company, the Insert button and the remembered index stay as they were.
    if (gBoCondCampo)
        return;
    previousCompanyIndex_ = index;

    if (code != QLatin1String("0")) {
        gStCodEmpr = code;
        ModuleApplication::instance().setTag(code.toInt());
        // A nonzero navigatorTag_ records that choosing company "0" hid Insert. Only then is it
        // shown again, so a button that was hidden for another reason stays hidden.
        if (navigatorTag_ != 0) {
            setNavigatorButtonVisible(platform::nbInsert, true);
            navigatorTag_ = 0;
        }
        // The condition 1=0 holds for no row, so the new company starts without records until a
        // real query is made.
        DBQbe1->Vquery(QStringLiteral(" AND 1=0"));
        const QColor colour = gStCodEmpr != gStCodEmprIni ? palette().color(QPalette::ToolTipBase)
                                                          : palette().color(QPalette::Button);
        ColorearPanelesEstado(colour);
    } else {
        ModuleApplication::instance().setTag(0);
        // Visibility is recorded just once: choosing "0" again with the tag at 1 must not
        // overwrite it with the state of the button hidden here.
        if (navigatorTag_ == 0) {
            navigatorTag_ = navigatorButtonVisible(platform::nbInsert) ? 1 : 0;
            setNavigatorButtonVisible(platform::nbInsert, false);
        }
        DBQbe1->Vquery(DBQbe1->Tag() != 0 ? QStringLiteral(" AND 1=0") : QStringLiteral(" WHERE 1=0"));
    }
    // The server receives the tag set in the branch above, 0 for code "0", so this call has to
    // follow both branches.
    QVariantList company{ModuleApplication::instance().tag()};
    DCOMCnction->AppServer().AsignaEmpresa(company);
    // Taken last, after Vquery, so that the base statement belongs to the company just chosen.
    if (auto* q = dynamic_cast<QClientDataSet*>(masterDataSet()))
        gStSqlBase = q->CommandText();
}

void TfrmFormaMaestro::ColorearPanelesEstado(const QColor& color) {
    for (QLabel* panel : {Panel4, PD, pnlUsuario, pnlPrograma, pnlEmpresa}) {
        // A copy of each panel's palette is altered, which keeps its text and other colours.
        QPalette p = panel->palette();
        p.setColor(QPalette::Window, color);
        panel->setPalette(p);
    }
}

void TfrmFormaMaestro::AgregarColumnasAuditor() {
    DataSet* ds = dtsFrm->DataSet();
    if (ds != nullptr && !ds->Active())
        ds->Open();
    if (gBoAuditor && ds != nullptr) {
        QList<platform::GridColumn> columns = DBGFrm->Columns();
        // An empty column list must first be filled with the visible fields; otherwise setColumns
        // would leave a grid with the three audit columns alone.
        if (columns.isEmpty()) {
            for (const platform::Field* field : ds->Fields()) {
                if (field->Visible())
                    columns.append(columnFor(field->FieldName()));
            }
        }
        for (const char* name : {"act_usua", "act_hora", "act_esta"})
            columns.append(columnFor(QString::fromLatin1(name)));
        DBGFrm->setColumns(columns);
    }
    // Takes one cursor off the application's stack; on an empty stack it does nothing.
    QGuiApplication::restoreOverrideCursor();
}

// --- exceptions, close, destroy -------------------------------------------------------------------

void TfrmFormaMaestro::AppException(const std::exception* E) {
    // A silent abort shows nothing, as in any handler of the platform.
    if (dynamic_cast<const platform::EAbort*>(E) != nullptr)
        return;
    hostLibraries_.PGnMostrarError(quint32(winId()), windowTitle(), E);
    // Override cursors are stacked, and an exception may have skipped several restores, so the
    // loop runs until none is left.
    while (QGuiApplication::overrideCursor() != nullptr)
        QGuiApplication::restoreOverrideCursor();
}

void TfrmFormaMaestro::closeEvent(QCloseEvent* event) {
    platform::guarded([this] { FormClose(); });
    TFrmCliAncestro::closeEvent(event);
}

// Cannot veto the close: it returns nothing, and closeEvent passes the event on afterwards. A
// refusal of the colours question merely skips the saving.
void TfrmFormaMaestro::FormClose() {
    if (gBoColoresGrilla &&
        platform::MessageDlg(text(MasterFormText::GuardarColores), platform::mtConfirmation,
                             platform::mbYesNo) == platform::mrYes)
        GuardarColoresGrilla();
    try {
        QString program = gStCodProg;
        // Without a connection no exit record is attempted, so closing does not trigger a call to
        // the server.
        if (DCOMCnction->Connected())
            DCOMCnction->AppServer().ActualizarSalidas(program);
    } catch (...) {
        // the exit record is best effort
    }
}

void TfrmFormaMaestro::FormDestroy() {
    Lista.clear();
    ListaBeforePost.clear();
}

void TfrmFormaMaestro::zzz1Click() {
    // The detached process is independent of the application and stays open after it ends. The
    // result is not checked, so a missing program gives no message.
    QProcess::startDetached(QStringLiteral("gnome-calculator"), {});
}

// --- navigator ------------------------------------------------------------------------------------

void TfrmFormaMaestro::setNavigatorButtonVisible(int button, bool visible) {
    VNvgdrFrm->setButtonVisible(platform::TNavigateBtn(button), visible);
}

bool TfrmFormaMaestro::navigatorButtonVisible(int button) const {
    return VNvgdrFrm->isButtonVisible(platform::TNavigateBtn(button));
}

void TfrmFormaMaestro::setNavigatorEditEnabled(bool enabled) {
    VNvgdrFrm->setButtonEnabled(platform::nbEdit, enabled);
}
