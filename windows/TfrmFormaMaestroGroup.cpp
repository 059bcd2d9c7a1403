// The master form's group delete and group update: record by record through the master dataset
// (every record passes the dataset's hooks and change log), or in one statement on the server, whose
// audit row the server writes in the statement's own transaction.
#include "windows/TfrmFormaMaestro.h"

#include "controls/groupupdate/TFrmGnUpdate.h"
#include "core/QClientDataSet.h"
#include "core/QDCOMConnection.h"
#include "platform/data/Exceptions.h"
#include "platform/data/Field.h"
#include "platform/data/Params.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/Dialogs.h"
#include "windows/MasterFormGlobals.h"

#include <QApplication>
#include <QProgressDialog>

using platform::DataSet;

namespace {

// Four handlers cover two actions, delete and update, by two routes. The record route walks the
// open master and stops at the first failure, leaving the records already processed as they are.
// The server route derives one statement from the master's command text, adds its values, sends it
// through EjecutarSQL and closes the master, whose rows no longer match the server. Each handler
// tests the permission and asks for confirmation before it changes data. The updates also fill
// Lista from a dialog, and it is the source of the new values.
const char* const SinPermisoBorrado = "Usuario No Tiene Permiso De Borrado";
const char* const SinPermisoActualiza = "Usuario No Tiene Permiso De Actualización en Grupo";
const char* const BorrarSeleccionRegistro = "Realmente Desea Borrar Toda La Selección ?";
const char* const BorrarSeleccion = "Realmente Desea Borrar Toda La Selección?";
const char* const ActualizarSeleccion = "Realmente Desea Actualizar Toda La Selección?";
const char* const ErrorBorrar = "Error al borrar los Registros seleccionados: \r";
const char* const ErrorActualizar = "Error al actualizar los Registros seleccionados: \r";
const char* const NoPosibleActualizar = "No fue posible actualizar la selección: \r";
const char* const Interrumpido =
    "Operación interrumpida: se procesaron %1 de %2 registros; los demás quedaron sin cambios.";
// %1 is the count done, %2 the total, %3 the position of the failed record and %4 the reason.
const char* const FalloRegistro =
    "Se procesaron %1 de %2 registros; el registro %3 no se pudo procesar y quedó sin cambios:\r%4";
const char* const Borrando = "Borrando registros...";
const char* const Actualizando = "Actualizando registros...";

// The texts hold accented letters, so they have to be decoded as UTF-8.
QString t(const char* s) {
    return QString::fromUtf8(s);
}

// A platform exception hands over its text as a QString; the bytes of any other are read as UTF-8.
QString messageOf(const std::exception& e) {
    if (const auto* p = dynamic_cast<const platform::Exception*>(&e))
        return p->message();
    return QString::fromUtf8(e.what());
}

// The wait cursor of an operation, back to the default in every case.
struct WaitCursor {
    // Qt keeps override cursors on a stack, so each push needs exactly one pop. The destructor
    // also pops when an exception leaves the scope.
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

// Progress over the records of a group operation; cancelling takes effect between records.
class GroupProgress {
public:
    GroupProgress(QWidget* parent, const QString& label, int total)
        : dialog_(label, t("Cancelar"), 0, total, parent) {
        dialog_.setWindowModality(Qt::WindowModal);
        // Operations that finish within 400 ms show no dialog.
        dialog_.setMinimumDuration(400);
        dialog_.setValue(0);
    }
    //! Records done so far; false once the user cancelled.
    bool step(int done) {
        // If more records go by than were counted at the start, the range grows with them instead
        // of being overrun.
        if (dialog_.maximum() < done)
            dialog_.setMaximum(done);
        // For a modal dialog setValue also processes pending events, which is how a click on
        // Cancel gets in; the flag is therefore read after it.
        dialog_.setValue(done);
        return !dialog_.wasCanceled();
    }

private:
    QProgressDialog dialog_;
};

} // namespace

// Collects the master's parameters by name, so a statement derived from its query can be given the
// same values. If a name occurs twice the later value stays; without a client dataset the map is
// empty.
QVariantMap TfrmFormaMaestro::masterQueryParams() const {
    QVariantMap params;
    if (auto* q = dynamic_cast<QClientDataSet*>(dtsFrm->DataSet())) {
        for (int i = 0; i < q->Params().Count(); ++i)
            params.insert(q->Params().Items(i).Name(), q->Params().Items(i).Value());
    }
    return params;
}

void TfrmFormaMaestro::GenerarSqlBorrado(QStringList& pStSql) {
    auto* q = dynamic_cast<QClientDataSet*>(dtsFrm->DataSet());
    if (!q) {
        pStSql.append(QStringLiteral(" DELETE "));
        return;
    }
    // The source is the current command text, so a filter set on the master is part of what the
    // delete is derived from.
    controls::GenerarSqlBorrado(q->CommandText(), pStSql);
}

// Builds the audit argument of EjecutarSQL: operation "D" on table T gives {"D", "T"}. When no
// table is found the list is empty.
QVariantList TfrmFormaMaestro::RegistrarLogGrupo(const QString& SqlText, const QString& Operacion) const {
    const QString table = controls::AuditTable(SqlText, Operacion);
    if (table.isEmpty())
        return {};
    return {Operacion, table};
}

void TfrmFormaMaestro::LogRegistro1Click() {
    if (gStPermBorrado == QLatin1String("N")) {
        platform::MessageDlg(t(SinPermisoBorrado), platform::mtWarning, platform::mbOK);
        return;
    }
    if (platform::MessageDlg(t(BorrarSeleccionRegistro), platform::mtConfirmation,
                             platform::mbOK | platform::mbNo) != platform::mrOk)
        return;
    DataSet* master = dtsFrm->DataSet();
    if (!master || !master->Active())
        return;
    // Counted before the loop, because the dataset shrinks with each delete and the messages need
    // the starting figure.
    const int total = master->RecordCount();
    GroupProgress progress(this, t(Borrando), total);
    int done = 0;
    // There is no Next here: after a delete the dataset already stands on the following record,
    // and moving on would skip every other one.
    while (!master->Eof() && !master->IsEmpty()) {
        // Asked before the record is touched: cancelling with 3 of 10 done leaves the fourth in
        // place and reports 3 of 10.
        if (!progress.step(done)) {
            platform::informationMessage(t(Interrumpido).arg(done).arg(total), windowTitle());
            return;
        }
        try {
            master->Delete(); // the per-record question, the workflow guard, the change log, the apply
        } catch (const platform::EAbort&) {
            return; // the user refused this record: the loop ends here
        } catch (const std::exception& e) {
            // A failure can leave the record in an edit state; it is cancelled first so that the
            // master is usable when the error is shown. With 3 done out of 10, the message names
            // record 4.
            if (master->State() != platform::dsBrowse)
                master->Cancel();
            throw platform::Exception(t(FalloRegistro).arg(done).arg(total).arg(done + 1).arg(messageOf(e)));
        }
        ++done;
    }
    // Reaching the maximum makes the progress dialog reset and close.
    progress.step(total);
}

void TfrmFormaMaestro::LogGeneral1Click() {
    if (gStPermBorrado == QLatin1String("N")) {
        platform::MessageBox(t(SinPermisoBorrado), windowTitle(), platform::MB_OK | platform::MB_ICONWARNING);
        return;
    }
    QStringList lines;
    GenerarSqlBorrado(lines);
    if (platform::MessageBox(t(BorrarSeleccion), windowTitle(),
                             platform::MB_YESNO | platform::MB_ICONQUESTION) != platform::IDYES)
        return;
    const QString statement = lines.join(QLatin1Char('\n')).trimmed();
    // The first element is the statement itself; the values it needs follow in the same list.
    QVariantList in{statement};
    in += controls::StatementValues(statement, masterQueryParams());
    QVariantList out;
    QString error;
    {
        WaitCursor wait;
        // A result of 1 means failure, with the server's text in error. The throw leaves the
        // master open, since the close below is then not reached.
        if (DCOMCnction->AppServer().EjecutarSQL(in, out, error,
                                                 RegistrarLogGrupo(statement, QStringLiteral("D"))) == 1)
            throw platform::Exception(t(ErrorBorrar) + error);
    }
    if (DataSet* master = dtsFrm->DataSet())
        master->Close();
}

void TfrmFormaMaestro::LogRegistro2Click() {
    auto* q = dynamic_cast<QClientDataSet*>(dtsFrm->DataSet());
    // A comma in the table part, as in "FROM A, B", means that the query draws on several tables.
    // Such a query is refused with the same message as a missing permission.
    if (gStPermActualiza == QLatin1String("N") ||
        (q && controls::PartirSelect(q->CommandText()).tablePart.contains(QLatin1Char(',')))) {
        platform::MessageBox(t(SinPermisoActualiza), windowTitle(),
                             platform::MB_OK | platform::MB_ICONWARNING);
        return;
    }
    controls::TFrmGnUpdate dialog(this);
    QString changes;
    // The dialog fills both Lista and changes. Here changes only tells whether there is anything
    // to do.
    if (!dialog.FboGn_EstructurarCambios(Lista, changes, false))
        return;
    if (platform::MessageBox(t(ActualizarSeleccion), windowTitle(),
                             platform::MB_OKCANCEL | platform::MB_ICONQUESTION) != platform::IDOK)
        return;
    DataSet* master = dtsFrm->DataSet();
    if (changes.isEmpty() || !master || !master->Active())
        return;
    // the confirmed values come from the structure, field by field: a value may hold any character
    struct Change {
        // The field belongs to the master and stays usable only while the master is open; the item
        // is a copy, independent of Lista.
        platform::Field* field;
        controls::TArregloCampos item;
    };
    QList<Change> fields;
    for (const controls::TArregloCampos& item : Lista) {
        // An empty value means "leave this column alone", so this route cannot blank a column.
        // Columns that the master lacks are skipped below.
        if (item.lStValoCampo.isEmpty())
            continue;
        if (platform::Field* f = master->FindField(item.lStNombCampo))
            fields.append({f, item});
    }
    QList<QVariant> values; // read once, before any record changes: a bad value changes nothing
    // Keeps values[i] in step with fields[i], which the loop below relies on. An item without a
    // type keeps its raw text, to be converted by the field itself; a typed one is converted here.
    for (const Change& c : fields)
        values.append(c.item.lStTipoCampo.isEmpty() ? QVariant(c.item.lStValoCampo)
                                                    : controls::ItemValue(c.item));

    // Lets the closed dialogs disappear from the screen before the long loop starts.
    QApplication::processEvents();
    const int total = master->RecordCount();
    GroupProgress progress(this, t(Actualizando), total);
    int done = 0;
    // Keeps the grid from following the cursor through every record.
    master->DisableControls();
    struct Enable {
        DataSet* ds;
        // Runs on each way out, whether normal end, cancel, abort or error; a missed call would
        // leave the grid frozen.
        ~Enable() { ds->EnableControls(); }
    } enable{master};
    // The whole selection is meant, so the walk starts at the top wherever the user's cursor
    // stood.
    master->First();
    while (!master->Eof()) {
        if (!progress.step(done)) {
            platform::informationMessage(t(Interrumpido).arg(done).arg(total), windowTitle());
            return;
        }
        try {
            master->Edit();
            for (int i = 0; i < fields.size(); ++i) {
                if (fields[i].item.lStTipoCampo.isEmpty())
                    fields[i].field->setAsString(values[i].toString());
                else
                    fields[i].field->setValue(values[i]);
            }
            master->Post(); // the hooks, the change log and the apply of this record
        } catch (const std::exception& e) {
            // This must precede both exits below: an abort ends quietly and other errors are
            // reported, but neither may leave the record half edited.
            if (master->State() != platform::dsBrowse)
                master->Cancel(); // the record in hand keeps its values
            if (dynamic_cast<const platform::EAbort*>(&e))
                return;
            throw platform::Exception(t(FalloRegistro).arg(done).arg(total).arg(done + 1).arg(messageOf(e)));
        }
        ++done;
        // Unlike a delete, posting stays on the same record, so the loop has to move on itself.
        master->Next();
    }
    progress.step(total);
}

void TfrmFormaMaestro::LogGeneral2Click() {
    if (gStPermActualiza == QLatin1String("N")) {
        platform::MessageBox(t(SinPermisoActualiza), windowTitle(),
                             platform::MB_OK | platform::MB_ICONWARNING);
        return;
    }
    auto* q = dynamic_cast<QClientDataSet*>(dtsFrm->DataSet());
    if (!q)
        return;
    controls::TFrmGnUpdate dialog(this);
    QString statement;
    if (!dialog.FboGn_EstructurarUpdate(Lista, q->CommandText(), statement, false))
        return;
    if (platform::MessageBox(t(ActualizarSeleccion), windowTitle(),
                             platform::MB_OKCANCEL | platform::MB_ICONQUESTION) != platform::IDOK)
        return;
    statement = statement.trimmed();
    // Declared outside the try so that the catch can add the server's text to the message.
    QString error;
    try {
        // Later inserts replace earlier ones of the same name: the query's parameters come first,
        // then the values from the dialog, then the three audit stamps, which therefore win.
        QVariantMap values = masterQueryParams();
        const QVariantMap own = controls::UpdateValues(Lista);
        for (auto it = own.constBegin(); it != own.constEnd(); ++it)
            values.insert(it.key(), it.value());
        values.insert(QStringLiteral("PST_COD_USUA"), gStCodUsua);
        // The time comes from the server, so the stamp does not depend on this workstation's
        // clock.
        values.insert(QStringLiteral("PDT_ACT_HORA"), DCOMCnction->AppServer().BuscarFechaServidor());
        values.insert(QStringLiteral("PST_ACT_ESTA"), QStringLiteral("A"));
        QVariantList in{statement};
        in += controls::StatementValues(statement, values);
        QVariantList out;
        // Lives inside the try, so the normal cursor is back before the catch builds its message.
        WaitCursor wait;
        if (DCOMCnction->AppServer().EjecutarSQL(in, out, error,
                                                 RegistrarLogGrupo(statement, QStringLiteral("E"))) == 1)
            throw platform::Exception(t(ErrorActualizar) + error);
    } catch (const std::exception& e) {
        // Covers the whole preparation as well: a failure to fetch the server's time or to convert
        // a value gets the same heading as a failed statement.
        throw platform::Exception(t(NoPosibleActualizar) + error + QLatin1Char('\r') + messageOf(e));
    }
    // Done only after success; after an error the user keeps the open selection.
    q->Close();
}
