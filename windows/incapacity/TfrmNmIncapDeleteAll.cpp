// The incapacity window's delete-all ("Borrado en Grupo" / "Log Registro"): every record of the master
// dataset after one question, each delete audited by a temporary change log; and the grid-column lookup
// of the screen rules.
#include "windows/incapacity/TfrmNmIncap.h"

#include "core/QClientDataSet.h"
#include "core/TVDatasetLog.h"
#include "core/incapacity/TDtmNmIncap.h"
#include "windows/MasterFormGlobals.h"
#include "windows/MasterFormMessages.h"
#include "windows/incapacity/IncapacityWindowMessages.h"

#include "platform/data/Exceptions.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/Dialogs.h"

#include <memory>

using platform::DataSet;

namespace {

QString text(const char* utf8) {
    return QString::fromUtf8(utf8);
}

} // namespace

qint16 TfrmNmIncap::NumCol(const QString& FieldName) {
    const platform::DataSetTableModel& model = DBGFrm->tableModel();
    const QList<platform::GridColumn>& shown = model.shownColumns();
    posi = -1;
    for (int i = 0; i < shown.size(); ++i) {
        // once bound, a column carries its field's own name (letter case included)
        const platform::Field* field = model.fieldAt(i);
        const QString name = field != nullptr ? field->FieldName() : shown.at(i).FieldName;
        if (name == FieldName) {
            posi = qint16(i);
            break;
        }
    }
    return posi;
}

// The single delete's workflow-task guard, without its confirmation: a record whose workflow case still
// has a task in WF_NTARE is not deleted, and the operation stops there.
void TfrmNmIncap::workflowTaskGuard(DataSet& DataSet) {
    (void)DataSet;
    const QVariant caseNumber = CasCont();
    if (!caseNumber.isValid() || platform::isNullValue(caseNumber) || caseNumber.toLongLong() <= 0)
        return;
    QClientDataSet& tasks = *TfrmFormaMaestro::CdsTemporal;
    tasks.Close();
    tasks.setCommandText(QStringLiteral(" SELECT *  FROM WF_NTARE  WHERE CAS_CONT =:PCASCONT "));
    tasks.Params().ParamByName(QStringLiteral("PCASCONT")).setAsInteger(caseNumber.toInt());
    tasks.Open();
    if (tasks.RecordCount() < 1)
        return;
    platform::MessageBox(text(MasterFormText::TareaFlujo), QString(),
                         platform::MB_OK | platform::MB_ICONERROR);
    throw platform::EAbort();
}

void TfrmNmIncap::deleteAllRecords(DataSet& DataSet) {
    // The question names the whole selection: start at its first record.
    DataSet.First();
    while (!DataSet.IsEmpty() && !DataSet.Eof()) {
        const int before = DataSet.RecordCount();
        DataSet.Delete();
        if (DataSet.RecordCount() >= before)
            break; // the server kept the record (its rejection was answered): stop instead of asking again
    }
}

void TfrmNmIncap::deleteSelection() {
    if (::gStPermBorrado == QLatin1String("N")) {
        platform::MessageDlg(text(IncapacityWindowText::SinPermisoBorrado), platform::mtWarning,
                             platform::mbOK);
        return;
    }
    if (platform::MessageBox(text(IncapacityWindowText::BorrarSeleccion),
                             text(IncapacityWindowText::CaptionIncapacidades),
                             platform::MB_YESNO | platform::MB_ICONQUESTION) != platform::IDYES)
        return;
    deleteAllRecords(master());
}

void TfrmNmIncap::BtnLogBorRegistro() {
    QClientDataSet& q = master();
    // The permanent log lets go first: the dataset's handlers are then the data module's own and the
    // master form's delete hook, which the end of the operation puts back for the log to wrap again.
    VDtstLgFrm->setDataSet(nullptr);
    const DataSet::NotifyEvent ownBeforeEdit = q.BeforeEdit;
    const DataSet::NotifyEvent ownBeforePost = q.BeforePost;
    const DataSet::NotifyEvent masterBeforeDelete = q.BeforeDelete;

    auto log = std::make_unique<TVDatasetLog>(this);
    log->setObjectName(QStringLiteral("VDtstLgBorrado"));
    // During the loop no per-record question, but the workflow-task guard and the dataset's own handler.
    q.BeforeDelete = [this](DataSet& ds) {
        workflowTaskGuard(ds);
        if (gSavedBeforeDelete)
            gSavedBeforeDelete(ds);
    };
    const auto restore = [&] {
        log.reset();
        q.BeforeEdit = ownBeforeEdit;
        q.BeforePost = ownBeforePost;
        q.BeforeDelete = masterBeforeDelete
                             ? masterBeforeDelete
                             : DataSet::NotifyEvent([this](DataSet& ds) { BeforeDeleteMaestro(ds); });
        VDtstLgFrm->setDataSet(&q);
        VDtstLgFrm->setEnabled(true);
        VDtstLgFrm->setUsuario(::gStCodUsua);
    };
    try {
        log->setUsuario(gStCodUsua);
        log->setDataSet(&q);
        log->setEnabled(true);
        deleteSelection();
    } catch (...) {
        restore();
        throw;
    }
    restore();
}
