// The master form's workflow hooks: flow, process and case of a window opened from a workflow task,
// the workflow panel they fill and place, the edit modes and presets of the process's fields, the
// process's file rights, dependent cases and the record condition of a flow's initial transition.
//
// Edit modes: a control the workflow locks (MOD_DATO "L") is marked, and only a marked control is
// unlocked again when the process changes; controls the workflow never locked keep whatever the
// window's own screen rules made of them.
#include "windows/TfrmFormaMaestro.h"

#include "windows/MasterFormGlobals.h"
#include "windows/workflow/TFrameWorkFlow.h"

#include "core/QClientDataSet.h"
#include "core/QDCOMConnection.h"
#include "platform/data/Exceptions.h"
#include "platform/sql/SqlQuote.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"

#include <QApplication>
#include <QBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>

using platform::DataSet;

namespace {

// Codes held in QVariant members can be empty in two ways, never assigned (invalid) or assigned
// the platform's null, and both count as null here.
bool isNull(const QVariant& v) {
    return !v.isValid() || platform::isNullValue(v);
}

bool isWholeNumber(const QString& text) {
    return TFrameWorkFlow::WFEsNumero(text);
}

QString quoted(const QString& s) {
    return platform::sqlQuoted(s);
}

// the workflow's own mark on a control it locked
constexpr const char* kLockedByWorkflow = "ptolvexWorkflowLocked";

// One row of WF_NPCAM in the form used for matching. A COD_CAMP of " cod_empl " gives field
// "COD_EMPL" and fieldNoBars "CODEMPL"; any MOD_DATO other than "L" leaves locked false.
struct FieldMode {
    QString field;       // COD_CAMP trimmed, capitals
    QString fieldNoBars; // the same without "_"
    bool locked = false; // MOD_DATO = "L"
};

// Matches by containment, so controlName must already be in capitals like the fields.
// DBEDTCOD_EMPL is found in the first pass, EDTCODEMPL only in the second, and a match with the
// bars always beats one without. Within a pass the first row in list order wins, not the longest
// name. The result points into modes and lives no longer than that list.
const FieldMode* modeFor(const QList<FieldMode>& modes, const QString& controlName) {
    for (const FieldMode& m : modes) {
        // Every string contains the empty string, so a row with a blank COD_CAMP would otherwise
        // match every control.
        if (!m.field.isEmpty() && controlName.contains(m.field))
            return &m;
    }
    for (const FieldMode& m : modes) {
        if (!m.fieldNoBars.isEmpty() && controlName.contains(m.fieldNoBars))
            return &m;
    }
    return nullptr;
}

// Takes a null mode as "not locked", so a control that no row names is still released if an
// earlier process had locked it. Grids are switched through ReadOnly and stay enabled; other
// controls are disabled.
void applyMode(QWidget* control, const FieldMode* mode) {
    const bool lock = mode != nullptr && mode->locked;
    auto* grid = qobject_cast<platform::DBGrid*>(control);
    const bool marked = control->property(kLockedByWorkflow).toBool();
    if (lock) {
        if (marked)
            return;
        // isEnabled() is also false when a parent widget is disabled, so a control inside a
        // disabled container is left unmarked and follows its container.
        const bool alreadyLocked = grid ? grid->ReadOnly() : !control->isEnabled();
        if (alreadyLocked)
            return; // the window's own rule holds it; it stays the window's to release
        if (grid)
            grid->setReadOnly(true);
        else
            control->setEnabled(false);
        control->setProperty(kLockedByWorkflow, true);
        return;
    }
    if (!marked)
        return;
    if (grid)
        grid->setReadOnly(false);
    else
        control->setEnabled(true);
    // Setting an invalid QVariant removes the dynamic property, so the control is again one the
    // workflow never touched.
    control->setProperty(kLockedByWorkflow, QVariant());
}

} // namespace

// The queries in these methods share this one dataset, and each call closes the previous result.
// Copy whatever is still needed from a row before calling anything that ends up here, such as
// SetCodProc or WFModoCampos.
void TfrmFormaMaestro::openTemporal(const QString& statement, const QVariantMap& params) {
    CdsTemporal->Close();
    CdsTemporal->setCommandText(statement);
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        CdsTemporal->Params().ParamByName(it.key()).setValue(it.value());
    CdsTemporal->Open();
}

// A frame that exists but is hidden still reports its height; 0 means only that no frame has been
// created.
int TfrmFormaMaestro::workflowPanelHeight() const {
    return FrameWorkFlow ? FrameWorkFlow->height() : 0;
}

// Callers check that FCodFluj is not null first, since toInt() would turn a null into flow 0. The
// flag is true only for an existing row whose REG_EXIS is exactly "S".
void TfrmFormaMaestro::readFlowRegExis() {
    openTemporal(QStringLiteral("SELECT REG_EXIS FROM WF_NFLUJ WHERE COD_FLUJ = :PCODFLUJ"),
                 {{QStringLiteral("PCODFLUJ"), FCodFluj.toInt()}});
    FWFRegExis = !CdsTemporal->IsEmpty() && CdsTemporal->Fields().value(0)->AsString() == QLatin1String("S");
}

// Set the flow before the case: the FWFRegExis read here decides whether SetCasCont keeps the case
// number or replaces it with null.
void TfrmFormaMaestro::SetCodFluj(const QVariant& Value) {
    FCodFluj = Value;
    if (isNull(Value)) {
        FWFRegExis = false;
        return;
    }
    readFlowRegExis();
}

// With both codes present the flow's flag is read again, which reopens CdsTemporal. Passing null
// only clears the process and leaves the dataset alone.
void TfrmFormaMaestro::SetCodProc(const QVariant& Value) {
    FCodProc = Value;
    if (!isNull(FCodProc) && !isNull(FCodFluj))
        readFlowRegExis();
}

QVariant TfrmFormaMaestro::GetCasCont() const {
    return FWFRegExis ? platform::nullValue() : FCasCont;
}

// Creates the frame once and leaves it hidden; later calls return at once, so the data source,
// connection and user are those in force at the first call. The detail data source takes
// precedence over dtsFrm when there is one.
void TfrmFormaMaestro::crearPanelWorkFlow() {
    if (FrameWorkFlow != nullptr)
        return;
    if (Panel2 == nullptr) {
        // under the status panels, 5 pixels apart
        Panel2 = new QWidget(this);
        Panel2->setObjectName(QStringLiteral("Panel2"));
        auto* inner = new QVBoxLayout(Panel2);
        inner->setContentsMargins(0, 5, 0, 0);
        if (auto* root = qobject_cast<QBoxLayout*>(layout())) {
            QWidget* status = findChild<QWidget*>(QStringLiteral("PnlStatus"));
            // indexOf gives -1 when the status panel is not directly in this layout, and Panel2
            // then goes to the end. With the status panel at index 2, Panel2 is inserted at 3.
            const int at = status ? root->indexOf(status) : -1;
            root->insertWidget(at < 0 ? root->count() : at + 1, Panel2);
        }
    }
    FrameWorkFlow = new TFrameWorkFlow(Panel2);
    Panel2->layout()->addWidget(FrameWorkFlow);
    FrameWorkFlow->gBoEsDeta = gDtsDetalle != nullptr;
    FrameWorkFlow->setDatasource(gDtsDetalle ? gDtsDetalle : dtsFrm);
    FrameWorkFlow->setConnection(DCOMCnction);
    FrameWorkFlow->setUsuario(gStCodUsua);
    FrameWorkFlow->setTemporal(CdsTemporal.get());
    FrameWorkFlow->hide();
}

// Runs in a fixed order: store the case, clear the process, release old locks, fill the panel from
// the flow or the task, apply the new process's locks, then read its file rights. Without
// FExisPCasCont the call changes nothing.
void TfrmFormaMaestro::SetCasCont(const QVariant& Value) {
    if (!FExisPCasCont)
        return;
    FCasCont = FWFRegExis ? platform::nullValue() : Value;
    SetCodProc(platform::nullValue());
    // Where WF_NPCAM has no rows for flow 0 and process 0, the mode list is empty and every
    // control marked by the previous process is released before the new one is applied.
    if (DCOMCnction->Connected())
        WFModoCampos(0, 0);

    const auto fillBoxes = [this](const QString& flow, const QString& flowName, const QString& process,
                                  const QString& processName) {
        FrameWorkFlow->WEdtCodFluj->setText(flow);
        FrameWorkFlow->WEdtNomFluj->setText(flowName);
        FrameWorkFlow->WEdtCodProc->setText(process);
        FrameWorkFlow->WEdtNomProc->setText(processName);
    };
    const QString taskStatement =
        QStringLiteral("SELECT A.COD_FLUJ, A.COD_PROC, B.NOM_FLUJ, C.NOM_PROC, A.OBS_ERVA FROM WF_NTARE A "
                       "JOIN WF_NFLUJ B ON A.COD_FLUJ = B.COD_FLUJ "
                       "JOIN WF_NPROC C ON A.COD_FLUJ = C.COD_FLUJ AND A.COD_PROC = C.COD_PROC WHERE "
                       "A.CAS_CONT = :PCASCONT");

    if (!isNull(FCodFluj)) {
        if (FrameWorkFlow)
            FrameWorkFlow->hide();
        crearPanelWorkFlow();
        QVariant rowFlow;
        QVariant rowProcess;
        // A null or zero case has no task yet, so the process shown is the one the flow's initial
        // transition (TIP_TRAN "I") starts from, COD_PROO. An existing case shows the process its
        // task is in.
        if (isNull(FCasCont) || FCasCont.toLongLong() == 0) {
            openTemporal(
                QStringLiteral("SELECT A.COD_FLUJ, A.NOM_FLUJ, B.COD_PROO, C.NOM_PROC FROM WF_NFLUJ A "
                               "JOIN WF_NTRAN B ON A.COD_FLUJ = B.COD_FLUJ "
                               "JOIN WF_NPROC C ON B.COD_FLUJ = C.COD_FLUJ AND B.COD_PROO = C.COD_PROC "
                               "WHERE A.COD_FLUJ = :PCODFLUJ AND B.TIP_TRAN = 'I'"),
                {{QStringLiteral("PCODFLUJ"), FCodFluj.toInt()}});
            const bool has = !CdsTemporal->IsEmpty();
            // Returns an empty text when there is no row, so the boxes are cleared and do not keep
            // the flow and process of an earlier case.
            const auto value = [&](const char* name) {
                return has ? CdsTemporal->FieldByName(QString::fromLatin1(name)).AsString() : QString();
            };
            fillBoxes(value("COD_FLUJ"), value("NOM_FLUJ"), value("COD_PROO"), value("NOM_PROC"));
            if (has) {
                // Kept in locals because WFModoCampos reopens CdsTemporal and the row is gone by
                // then.
                rowFlow = CdsTemporal->FieldByName(QStringLiteral("COD_FLUJ")).Value();
                rowProcess = CdsTemporal->FieldByName(QStringLiteral("COD_PROO")).Value();
            }
        } else {
            openTemporal(taskStatement, {{QStringLiteral("PCASCONT"), FCasCont.toInt()}});
            const bool has = !CdsTemporal->IsEmpty();
            const auto value = [&](const char* name) {
                return has ? CdsTemporal->FieldByName(QString::fromLatin1(name)).AsString() : QString();
            };
            FrameWorkFlow->setObservaciones(value("OBS_ERVA"));
            fillBoxes(value("COD_FLUJ"), value("NOM_FLUJ"), value("COD_PROC"), value("NOM_PROC"));
            if (has) {
                rowFlow = CdsTemporal->FieldByName(QStringLiteral("COD_FLUJ")).Value();
                rowProcess = CdsTemporal->FieldByName(QStringLiteral("COD_PROC")).Value();
            }
        }
        FrameWorkFlow->setCasCont(FCasCont);
        FrameWorkFlow->setExisteFlujo(FWFRegExis);
        FrameWorkFlow->setEmpleado(FWFCodEmpl);
        FrameWorkFlow->setCodFluj(FCodFluj);
        if (!isNull(rowFlow) && !isNull(rowProcess))
            WFModoCampos(rowFlow.toInt(), rowProcess.toInt());
        // If the box holds no whole number, FCodProc stays null from the reset at the start, and
        // the frame receives that null.
        if (isWholeNumber(FrameWorkFlow->WEdtCodProc->text()))
            SetCodProc(FrameWorkFlow->WEdtCodProc->text().trimmed().toInt());
        FrameWorkFlow->setCodProc(FCodProc);
        FrameWorkFlow->WFCargarProcesos(qint16(FCodFluj.toInt()));
        FrameWorkFlow->show();
    } else {
        if (FrameWorkFlow)
            FrameWorkFlow->hide();
        // No flow was given but the case exists, so flow and process come from its task row.
        // FCodFluj itself stays null; the process list and the edit modes therefore use the row's
        // values.
        if (!isNull(FCasCont) && FCasCont.toLongLong() != 0) {
            // A case that is not null here means FWFRegExis was false, so Value and FCasCont are
            // the same number.
            openTemporal(taskStatement, {{QStringLiteral("PCASCONT"), Value.toInt()}});
            if (!CdsTemporal->IsEmpty()) {
                crearPanelWorkFlow();
                FrameWorkFlow->setObservaciones(
                    CdsTemporal->FieldByName(QStringLiteral("OBS_ERVA")).AsString());
                fillBoxes(CdsTemporal->FieldByName(QStringLiteral("COD_FLUJ")).AsString(),
                          CdsTemporal->FieldByName(QStringLiteral("NOM_FLUJ")).AsString(),
                          CdsTemporal->FieldByName(QStringLiteral("COD_PROC")).AsString(),
                          CdsTemporal->FieldByName(QStringLiteral("NOM_PROC")).AsString());
                const int rowFlow = CdsTemporal->FieldByName(QStringLiteral("COD_FLUJ")).AsInteger();
                FrameWorkFlow->setCodFluj(FCodFluj);
                FrameWorkFlow->setCasCont(FCasCont);
                FrameWorkFlow->setExisteFlujo(FWFRegExis);
                FrameWorkFlow->setEmpleado(FWFCodEmpl);
                FrameWorkFlow->WFCargarProcesos(qint16(rowFlow));
                WFModoCampos(FrameWorkFlow->WEdtCodFluj->text().trimmed().toInt(),
                             FrameWorkFlow->WEdtCodProc->text().trimmed().toInt());
                FrameWorkFlow->show();
                if (isWholeNumber(FrameWorkFlow->WEdtCodProc->text()))
                    SetCodProc(FrameWorkFlow->WEdtCodProc->text().trimmed().toInt());
                FrameWorkFlow->setCodProc(FCodProc);
            }
        }
    }

    // The boxes are the common source for both branches above, because FCodFluj is null when only
    // the case was given.
    if (FrameWorkFlow && isWholeNumber(FrameWorkFlow->WEdtCodFluj->text()) &&
        isWholeNumber(FrameWorkFlow->WEdtCodProc->text())) {
        bool documento = false;
        WFPermisosArchivo(FrameWorkFlow->WEdtCodFluj->text().trimmed().toInt(),
                          FrameWorkFlow->WEdtCodProc->text().trimmed().toInt(), documento, FWFVerFile,
                          FWFLecFile, FWFCarFile, FWFEliFile);
        FrameWorkFlow->WBtnVerDocu->setVisible(documento);
        FrameWorkFlow->WBtnAdjuntos->setVisible(FWFVerFile);
        FrameWorkFlow->setFileRights(FWFVerFile, FWFLecFile, FWFCarFile, FWFEliFile);
    }
}

// Loads the process's rows into a list first, then walks the named child widgets of all top-level
// windows in the application, not just this form. Calling it for another process both locks and
// releases, so no separate unlock is needed between processes.
void TfrmFormaMaestro::WFModoCampos(int CodFluj, int CodProc) {
    openTemporal(
        QStringLiteral(
            "SELECT COD_CAMP, MOD_DATO FROM WF_NPCAM WHERE COD_FLUJ = :PCODFLUJ AND COD_PROC = :PCODPROC"),
        {{QStringLiteral("PCODFLUJ"), CodFluj}, {QStringLiteral("PCODPROC"), CodProc}});
    QList<FieldMode> modes;
    for (CdsTemporal->First(); !CdsTemporal->Eof(); CdsTemporal->Next()) {
        FieldMode m;
        m.field = CdsTemporal->FieldByName(QStringLiteral("COD_CAMP")).AsString().trimmed().toUpper();
        m.fieldNoBars = QString(m.field).remove(QLatin1Char('_'));
        m.locked = CdsTemporal->FieldByName(QStringLiteral("MOD_DATO")).AsString() == QLatin1String("L");
        modes.append(m);
    }
    for (QWidget* form : QApplication::topLevelWidgets()) {
        for (QWidget* control : form->findChildren<QWidget*>()) {
            const QString name = control->objectName().toUpper();
            // An unnamed control can match no field, and so can never have been marked either.
            if (name.isEmpty())
                continue;
            // Called even when modeFor finds nothing, since that is how controls locked by the
            // previous process are released.
            applyMode(control, modeFor(modes, name));
        }
    }
}

// Writes preset values into the current record, and only while the dataset is in edit or insert
// state. For a new case the process comes from FCodFluj and FCodProc, and nothing is written if
// either is null; for an existing case it is looked up through the task, whatever those members
// hold.
void TfrmFormaMaestro::WFValoresCampos() {
    DataSet* ds = dtsFrm->DataSet();
    if (ds == nullptr)
        return;
    const bool editing = ds->State() == platform::dsEdit || ds->State() == platform::dsInsert;
    if (!editing)
        return;
    const bool newCase = isNull(FCasCont) || FCasCont.toLongLong() <= 0;
    if (newCase) {
        if (isNull(FCodFluj) || isNull(FCodProc))
            return;
        // Done before the presets, so a preset row for COD_EMPL overrides the employee.
        if (platform::Field* employee = ds->FindField(QStringLiteral("COD_EMPL"));
            employee && !isNull(FWFCodEmpl))
            employee->setValue(FWFCodEmpl);
        openTemporal(
            QStringLiteral("SELECT COD_CAMP, CAL_VRMT, CAM_VRMT FROM WF_NPCAM WHERE COD_FLUJ = :PCODFLUJ "
                           "AND COD_PROC = :PCODPROC"),
            {{QStringLiteral("PCODFLUJ"), FCodFluj.toInt()}, {QStringLiteral("PCODPROC"), FCodProc.toInt()}});
    } else {
        openTemporal(
            QStringLiteral(
                "SELECT B.COD_CAMP, B.CAL_VRMT, B.CAM_VRMT FROM WF_NTARE A JOIN WF_NPCAM B "
                "ON A.COD_FLUJ = B.COD_FLUJ AND A.COD_PROC = B.COD_PROC WHERE A.CAS_CONT = :PCASCONT"),
            {{QStringLiteral("PCASCONT"), FCasCont.toInt()}});
    }
    for (CdsTemporal->First(); !CdsTemporal->Eof(); CdsTemporal->Next()) {
        const QString value = CdsTemporal->FieldByName(QStringLiteral("CAM_VRMT")).AsString();
        // Only rows with CAL_VRMT "F" carry a value to copy. An empty CAM_VRMT is skipped so that
        // it does not blank a field already filled in.
        if (CdsTemporal->FieldByName(QStringLiteral("CAL_VRMT")).AsString() != QLatin1String("F") ||
            value.isEmpty())
            continue;
        if (platform::Field* field =
                ds->FindField(CdsTemporal->FieldByName(QStringLiteral("COD_CAMP")).AsString().trimmed()))
            field->setAsString(value);
    }
}

// All five outputs are assigned on every call, and without a row for the process they are all
// false. A right needs exactly "S"; Documento needs only a COD_TDOC that is not null.
void TfrmFormaMaestro::WFPermisosArchivo(int CodFluj, int CodProc, bool& Documento, bool& VerFile,
                                         bool& LecFile, bool& CarFile, bool& EliFile) {
    openTemporal(QStringLiteral("SELECT COD_TDOC, VER_FILE, LEC_FILE, CAR_FILE, ELI_FILE FROM WF_NPROC "
                                "WHERE COD_FLUJ = :PCODFLUJ AND COD_PROC = :PCODPROC"),
                 {{QStringLiteral("PCODFLUJ"), CodFluj}, {QStringLiteral("PCODPROC"), CodProc}});
    const bool has = !CdsTemporal->IsEmpty();
    const auto flag = [&](const char* name) {
        return has && CdsTemporal->FieldByName(QString::fromLatin1(name)).AsString() == QLatin1String("S");
    };
    Documento = has && !CdsTemporal->FieldByName(QStringLiteral("COD_TDOC")).IsNull();
    VerFile = flag("VER_FILE");
    LecFile = flag("LEC_FILE");
    CarFile = flag("CAR_FILE");
    EliFile = flag("ELI_FILE");
    CdsTemporal->Close();
}

// Returns the first row's case, with 0 standing for "no dependent case", so callers must test for
// 0 before using the result as a case number.
int TfrmFormaMaestro::WFCasoDependiente(int CasDepe) {
    openTemporal(QStringLiteral("SELECT CAS_CONT FROM WF_NTARX WHERE CAS_DEPE = :PCASDEPE"),
                 {{QStringLiteral("PCASDEPE"), CasDepe}});
    return CdsTemporal->IsEmpty() ? 0 : CdsTemporal->Fields().value(0)->AsInteger();
}

// Builds a condition that starts with " AND ", to be appended to an existing WHERE. The employee
// number is what follows the third "=" in Texto: "A=1;B=2;C=57" gives 57. With fewer than three
// signs the whole text is taken, so a bare "57" also works. Text that is not an integer throws
// before Hay or Condicion is touched.
void TfrmFormaMaestro::WFCondicionTransicion(const QString& Texto, bool& Hay, QString& Condicion) {
    qsizetype at = -1;
    for (int i = 0; i < 3; ++i) {
        at = Texto.indexOf(QLatin1Char('='), at + 1);
        // Without this break the next search would begin at position 0 again and find the first
        // "=" a second time.
        if (at < 0)
            break;
    }
    const QString employeeText = (at < 0 ? Texto : Texto.mid(at + 1)).trimmed();
    bool ok = false;
    const qlonglong employee = employeeText.toLongLong(&ok);
    if (!ok)
        throw platform::EConvertError(QStringLiteral("'%1' no es un valor entero válido").arg(employeeText));

    openTemporal(
        QStringLiteral("SELECT B.COD_CAMP, B.TIP_VALO, B.VAL_VALO FROM WF_NTRAN A JOIN WF_NTREG B "
                       "ON A.COD_FLUJ = B.COD_FLUJ AND A.COD_PROO = B.COD_PROO AND A.COD_PROD = B.COD_PROD "
                       "WHERE A.COD_FLUJ = :PCODFLUJ AND A.TIP_TRAN = 'I'"),
        {{QStringLiteral("PCODFLUJ"), isNull(FCodFluj) ? 0 : FCodFluj.toInt()}});
    // Hay is true as soon as the initial transition has any row, even if none is of type "E"; the
    // condition then filters by employee alone. With no rows, " AND 1=0" makes the caller's query
    // return nothing. The employee is written from the parsed number, not from the text received.
    Hay = !CdsTemporal->IsEmpty();
    Condicion =
        Hay ? QStringLiteral(" AND COD_EMPL = ") + QString::number(employee) : QStringLiteral(" AND 1=0");
    // a column name goes into the statement as it stands: only a plain identifier may
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    for (CdsTemporal->First(); !CdsTemporal->Eof(); CdsTemporal->Next()) {
        if (CdsTemporal->FieldByName(QStringLiteral("TIP_VALO")).AsString() != QLatin1String("E"))
            continue;
        const QString column = CdsTemporal->FieldByName(QStringLiteral("COD_CAMP")).AsString().trimmed();
        if (!identifier.match(column).hasMatch())
            throw platform::EDatabaseError(QStringLiteral("Campo de WF_NTREG no válido: %1").arg(column));
        // A comma in the value turns the comparison into a list. For employee 57 and column
        // EST_ADO with value "A,B" the result is " AND COD_EMPL = 57 AND EST_ADO IN (...)", with A
        // and B quoted separately inside the brackets; the value "A" would give EST_ADO = and the
        // quoted A.
        const QString value = CdsTemporal->FieldByName(QStringLiteral("VAL_VALO")).AsString();
        Condicion += QStringLiteral(" AND ") + column;
        if (!value.contains(QLatin1Char(','))) {
            Condicion += QStringLiteral(" = ") + quoted(value);
            continue;
        }
        QStringList parts;
        // The parts are neither trimmed nor filtered: "A, B" yields "A" and " B" with its leading
        // space, and "A,,B" yields an empty part in the middle.
        for (const QString& part : value.split(QLatin1Char(',')))
            parts.append(quoted(part));
        Condicion += QStringLiteral(" IN (") + parts.join(QLatin1Char(',')) + QLatin1Char(')');
    }
}
