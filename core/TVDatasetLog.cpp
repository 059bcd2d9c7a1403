/*
 * Writes audit rows for edits and deletes by hooking into a dataset's before-events. setDataSet()
 * creates a log dataset and wraps three handlers; BeforeEdit then takes a snapshot of the field
 * texts, while BeforePost and BeforeDelete run prepare(), build the detail text and call
 * EscribirLog(). The row is written before the change itself goes on, so an exception on this path
 * reaches the caller of the edit or delete. Hooks and log share a Link object, which lets a hook
 * outlive its log.
 */
#include "core/TVDatasetLog.h"

#include "core/AppServerConnection.h"
#include "core/QClientDataSet.h"

#include "platform/data/ClientDataSet.h"
#include "platform/data/Exceptions.h"
#include "platform/sys/SystemInfo.h"

#include <cxxabi.h>

#include <cstdlib>
#include <typeinfo>

using platform::ClientDataSet;
using platform::Field;

namespace {

// The change log's user texts (word for word).
const char* const kSinProgramacion = "El componente %1 no tiene programación";
const char* const kNoModificable =
    "La consulta para las pistas de Auditoría debe ser modificable y de una sola tabla";
const char* const kSinTablaPrincipal = "La consulta no tiene asignada la tabla principal";
const char* const kSinUsuario = "No se ha asignado el campo usuario para las pistas de Auditoria";
const char* const kEstructuraLog = "La tabla de pistas de Auditoría GN_LOGBO no tiene la estructura esperada";
const char* const kPistaRechazada = "No se pudo grabar la pista de Auditoría: %1";

// The condition is never true: opening the query brings the table's columns but no rows, which is
// enough for appending.
const QString kLogStatement = QStringLiteral("SELECT * FROM GN_LOGBO WHERE 1 = 0");
const QString kLogProvider = QStringLiteral("DtsPTemporal");
const QString kLineBreak = QStringLiteral("\r\n");

QString text(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// typeid on the reference gives the object's actual class, not DataSet. The demangled text is
// allocated by the C++ runtime and must be released with free(), which accepts null. The last
// section drops the namespace: "platform::ClientDataSet" becomes "ClientDataSet".
QString classNameOf(const platform::DataSet& dataSet) {
    const char* mangled = typeid(dataSet).name();
    int status = 0;
    char* plain = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    QString name = QString::fromLatin1(status == 0 && plain ? plain : mangled);
    std::free(plain);
    return name.section(QStringLiteral("::"), -1);
}

} // namespace

// The state the hooks share with the log: when the log dies while another component still holds a
// hook of it, the hook only calls the handler it wrapped.
struct TVDatasetLog::Link {
    // Null once the log is destroyed or has let go of hooks that another component wrapped.
    TVDatasetLog* log = nullptr;
};

// The callable placed in a before-event. It carries its own copy of the wrapped handler for the
// time after the log is gone; while the link is live, the log's onBefore methods call the log's
// copy instead, so the handler runs once per event.
struct TVDatasetLog::Hook {
    std::shared_ptr<Link> link;
    Event event;
    platform::DataSet::NotifyEvent previous;

    void operator()(platform::DataSet& dataSet) const {
        if (link->log == nullptr) { // the log is gone: pass the event on and nothing more
            if (previous)
                previous(dataSet);
            return;
        }
        switch (event) {
        case Event::BeforeDelete:
            link->log->onBeforeDelete(dataSet);
            break;
        case Event::BeforeEdit:
            link->log->onBeforeEdit(dataSet);
            break;
        case Event::BeforePost:
            link->log->onBeforePost(dataSet);
            break;
        }
    }
};

TVDatasetLog::TVDatasetLog(QObject* owner) : QObject(owner), link_(std::make_shared<Link>()) {
    link_->log = this;
    FTimer.setInterval(FCloseTime);
    connect(&FTimer, &QTimer::timeout, this, &TVDatasetLog::TimerTimer);
}

TVDatasetLog::~TVDatasetLog() {
    detach();
    // detach() may have replaced link_, so the link is cleared after it, not before.
    link_->log = nullptr;
}

void TVDatasetLog::setCloseTime(int value) {
    FCloseTime = value;
    FTimer.setInterval(value);
}

void TVDatasetLog::detach() {
    if (FDataSet == nullptr)
        return;
    platform::DataSet& ds = *FDataSet;
    ds.removeObserver(this);
    const auto restore = [this](platform::DataSet::NotifyEvent& slot,
                                platform::DataSet::NotifyEvent& previous) {
        const Hook* hook = slot.target<Hook>();
        if (hook != nullptr && hook->link == link_)
            slot = previous;
        previous = nullptr;
    };
    // Restoring is all or nothing: a foreign callable in one slot may hold our hook inside it, and
    // overwriting the slot would throw that component's handler away.
    const bool allOurs = [&] {
        for (platform::DataSet::NotifyEvent* slot : {&ds.BeforeDelete, &ds.BeforeEdit, &ds.BeforePost}) {
            // target() gives null for any other kind of callable; comparing the links tells our
            // hook from that of another log on the same dataset.
            const Hook* hook = slot->target<Hook>();
            if (hook == nullptr || hook->link != link_)
                return false;
        }
        return true;
    }();
    if (allOurs) {
        restore(ds.BeforeDelete, FDatasetBeforeDelete);
        restore(ds.BeforeEdit, FDatasetBeforeEdit);
        restore(ds.BeforePost, FDatasetBeforePost);
    } else {
        // Someone wrapped our hooks: they stay in place and only pass the events on from now on.
        FDatasetBeforeDelete = FDatasetBeforeEdit = FDatasetBeforePost = nullptr;
        // The hooks left behind share the old link, so emptying it silences them. The log needs a
        // new link for the hooks it installs next; reusing the old one would wake the abandoned
        // hooks.
        link_->log = nullptr;
        link_ = std::make_shared<Link>();
        link_->log = this;
    }
    FDataSet = nullptr;
}

void TVDatasetLog::dataSetDestroyed(platform::DataSet& dataSet) {
    if (&dataSet != FDataSet)
        return;
    FDataSet = nullptr;
    // The saved handlers are dropped, not written back, because their slots are going away with
    // the dataset.
    FDatasetBeforeDelete = FDatasetBeforeEdit = FDatasetBeforePost = nullptr;
}

void TVDatasetLog::setDataSet(platform::DataSet* value) {
    // Must run while FDataSet still names the old dataset. Setting the same dataset again takes
    // this path too, so its old hooks are removed or silenced before new ones go in.
    detach();
    FCds.reset();
    FTableName.clear();
    FFieldsPrimaryKey.clear();
    FFieldsPrimaryKeyVerified = false;
    FDataSet = value;
    if (value == nullptr)
        return;

    // The more specific class is tested first, since a QClientDataSet would pass the ClientDataSet
    // test as well. For any other class FCds stays empty: the hooks are installed all the same,
    // and prepare() raises at the first edit or delete to be logged.
    if (dynamic_cast<QClientDataSet*>(value) != nullptr) {
        auto log = std::make_unique<QClientDataSet>();
        log->setAutoApply(true);
        log->setQMainTable(QStringLiteral("GN_LOGBO"));
        log->setCommandText(kLogStatement);
        FCds = std::move(log);
    } else if (dynamic_cast<ClientDataSet*>(value) != nullptr) {
        auto log = std::make_unique<ClientDataSet>();
        log->setCommandText(kLogStatement);
        FCds = std::move(log);
    }
    if (auto* log = dynamic_cast<ClientDataSet*>(FCds.get())) {
        log->setName(QStringLiteral("CdsGnLogbo"));
        log->setUpdateTableName(QStringLiteral("GN_LOGBO"));
    }

    value->addObserver(this);
    FDatasetBeforeDelete = value->BeforeDelete;
    value->BeforeDelete = Hook{link_, Event::BeforeDelete, FDatasetBeforeDelete};
    FDatasetBeforeEdit = value->BeforeEdit;
    value->BeforeEdit = Hook{link_, Event::BeforeEdit, FDatasetBeforeEdit};
    FDatasetBeforePost = value->BeforePost;
    value->BeforePost = Hook{link_, Event::BeforePost, FDatasetBeforePost};
}

void TVDatasetLog::onBeforeEdit(platform::DataSet& dataSet) {
    if (FDatasetBeforeEdit)
        FDatasetBeforeEdit(dataSet);
    if (!FEnabled)
        return;
    FFieldsValuesBeforeEdit.clear();
    // Texts are stored in Fields() order and editDetail() looks them up by field Index(), so the
    // two numberings have to agree.
    for (const Field* field : dataSet.Fields())
        FFieldsValuesBeforeEdit.append(field->Text());
}

void TVDatasetLog::onBeforePost(platform::DataSet& dataSet) {
    if (FDatasetBeforePost)
        FDatasetBeforePost(dataSet);
    if (!FEnabled || dataSet.State() != platform::dsEdit)
        return;
    // prepare() comes first: it finds the key names that editDetail() reads and zeroes FEmpleado,
    // which takeEmployee() then fills.
    prepare(true);
    const QString detail = editDetail();
    takeEmployee();
    EscribirLog(QLatin1Char('E'), detail);
    MarcarActividad(QDateTime::currentDateTime());
}

void TVDatasetLog::onBeforeDelete(platform::DataSet& dataSet) {
    if (FDatasetBeforeDelete)
        FDatasetBeforeDelete(dataSet);
    if (!FEnabled)
        return;
    // No key lookup is needed for a delete, as deleteDetail() lists the non-calculated fields
    // without regard to keys.
    prepare(false);
    const QString detail = deleteDetail();
    takeEmployee();
    EscribirLog(QLatin1Char('D'), detail);
    MarcarActividad(QDateTime::currentDateTime());
}

void TVDatasetLog::prepare(bool editing) {
    auto* watched = dynamic_cast<ClientDataSet*>(FDataSet);
    auto* log = dynamic_cast<ClientDataSet*>(FCds.get());
    if (watched == nullptr || log == nullptr)
        throw platform::Exception(text(kSinProgramacion).arg(classNameOf(*FDataSet)));
    log->setProviderName(kLogProvider);
    // Set again for each row, so a provider assigned to the watched dataset after setDataSet() is
    // picked up.
    log->setProvider(watched->provider());

    if (FTableName.isEmpty())
        findMainTable();
    if (FUsuario.isEmpty())
        throw platform::Exception(text(kSinUsuario));
    if (editing && !FFieldsPrimaryKeyVerified)
        findPrimaryKey();

    FNmbMachine = platform::SystemInfo::computerName();
    FDipMachine = platform::SystemInfo::localIPv4Addresses().join(kLineBreak).trimmed();
    // Zero is what the row gets when the dataset has no COD_EMPL field; without the reset, the
    // previous row's number would carry over.
    FEmpleado = 0;
}

void TVDatasetLog::findMainTable() {
    if (FDataSet->ReadOnly())
        throw platform::Exception(text(kNoModificable));
    if (auto* q = dynamic_cast<QClientDataSet*>(FDataSet)) {
        const QString table = q->QMainTable().trimmed();
        if (table.isEmpty())
            throw platform::Exception(text(kSinTablaPrincipal));
        FTableName = table;
        return;
    }
    const auto* c = static_cast<ClientDataSet*>(FDataSet);
    const QString command = c->CommandText();
    // The search runs on an upper-case copy, so "from" is found too, while the name is cut from
    // the original text and keeps its case.
    const qsizetype from = command.toUpper().indexOf(QLatin1String("FROM"));
    FTableName = from < 0 ? QString() : command.mid(from + 4, 10).trimmed();
}

void TVDatasetLog::findPrimaryKey() {
    // Set before the search, so a dataset without a suitable index is not searched again on later
    // edits. setDataSet() clears it.
    FFieldsPrimaryKeyVerified = true;
    const auto* c = dynamic_cast<ClientDataSet*>(FDataSet);
    if (c == nullptr)
        return;
    for (const platform::IndexDef& index : c->IndexDefs()) {
        // The first primary or unique index in list order supplies the key.
        if (index.Options & (platform::ixPrimary | platform::ixUnique)) {
            FFieldsPrimaryKey = index.Fields.toUpper();
            return;
        }
    }
}

QString TVDatasetLog::editDetail() const {
    const QString key = FFieldsPrimaryKey.toUpper();
    const QString report = FFieldsToReportOnEdit.toUpper();
    QStringList lines;
    for (const Field* field : FDataSet->Fields()) {
        if (field->Calculated())
            continue;
        // A field beyond the end of the snapshot counts as empty before the edit.
        const QString before = field->Index() < FFieldsValuesBeforeEdit.size()
                                   ? FFieldsValuesBeforeEdit.at(field->Index())
                                   : QString();
        const QString now = field->Text();
        const QString name = field->FieldName().toUpper();
        const bool named =
            (!key.isEmpty() && key.contains(name)) || (!report.isEmpty() && report.contains(name));
        // A changed field gives a line such as "Ciudad: Anterior = Cali, Actual = Pasto". Key
        // fields and fields to report appear even when unchanged, so that the row shows which
        // record was edited.
        if (before != now || named)
            lines.append(field->DisplayLabel() + QStringLiteral(": Anterior = ") + before +
                         QStringLiteral(", Actual = ") + now);
    }
    return lines.join(kLineBreak);
}

QString TVDatasetLog::deleteDetail() const {
    QStringList lines;
    for (const Field* field : FDataSet->Fields()) {
        if (!field->Calculated())
            lines.append(field->DisplayLabel() + QStringLiteral(" = ") + field->Text());
    }
    return lines.join(kLineBreak);
}

void TVDatasetLog::takeEmployee() {
    if (const Field* employee = FDataSet->FindField(QStringLiteral("COD_EMPL")))
        FEmpleado = employee->AsFloat();
}

QVariant TVDatasetLog::serverNow() {
    auto* watched = dynamic_cast<ClientDataSet*>(FDataSet);
    auto* connection = watched ? dynamic_cast<AppServerConnection*>(watched->provider()) : nullptr;
    // Without an application server connection as provider, the local clock supplies the moment.
    if (connection == nullptr)
        return QDateTime::currentDateTime();
    return connection->AppServer().BuscarFechaServidor();
}

void TVDatasetLog::EscribirLog(QChar Operacion, const QString& Detalle) {
    auto* log = dynamic_cast<ClientDataSet*>(FCds.get());
    if (log == nullptr || FDataSet == nullptr)
        return;
    // Asked before the log dataset is touched, so a failing server call leaves that dataset as it
    // was.
    const QVariant moment = serverNow();
    log->Close();
    log->Open();
    // The values go in by position, f[0] to f[7], so at least eight columns are required and their
    // order in the table matters.
    if (log->FieldCount() < 8) {
        log->Close();
        throw platform::EDatabaseError(text(kEstructuraLog));
    }
    // A row the server refuses must stop the audited change: the refusal is kept and raised below
    // instead of opening the reconcile dialog.
    QString refusal;
    // The destructor puts the former handler back on every way out, exceptions included. The
    // handler set below refers to the local refusal and must not remain installed after this call
    // returns.
    struct HandlerScope {
        ClientDataSet* log;
        ClientDataSet::ReconcileErrorEvent saved;
        ~HandlerScope() { log->OnReconcileError = saved; }
    } scope{log, log->OnReconcileError};
    log->OnReconcileError = [&refusal](ClientDataSet&, platform::EReconcileError& error, platform::UpdateKind,
                                       platform::TReconcileAction& action) {
        refusal = error.message();
        action = platform::raCancel;
    };
    log->Append();
    try {
        const QList<Field*>& f = log->Fields();
        f[0]->setValue(QString(Operacion));
        f[1]->setValue(FUsuario);
        f[2]->setValue(moment);
        f[3]->setValue(FTableName);
        f[4]->setValue(Detalle);
        f[5]->setValue(FDipMachine);
        f[6]->setValue(FNmbMachine);
        f[7]->setValue(FEmpleado);
        log->Post(); // a QClientDataSet applies the row to the server here
        // A plain ClientDataSet keeps the posted row in its own change log until ApplyUpdates()
        // sends it. The returned count is not needed, because refusal and ChangeCount() are
        // examined below.
        if (dynamic_cast<QClientDataSet*>(log) == nullptr)
            (void)log->ApplyUpdates(-1);
    } catch (...) {
        // Cancel() applies only while the row is still being inserted; once posted, it is
        // CancelUpdates() that removes it.
        if (log->State() == platform::dsInsert)
            log->Cancel();
        log->CancelUpdates();
        throw;
    }
    // A row still pending counts as refused even if the handler received no message; the raised
    // text then has nothing after its colon.
    if (!refusal.isEmpty() || log->ChangeCount() > 0) {
        log->CancelUpdates();
        throw platform::EDatabaseError(text(kPistaRechazada).arg(refusal));
    }
}

void TVDatasetLog::MarcarActividad(const QDateTime& Momento) {
    FLastTimePosted = Momento;
    // A running timer is not restarted: a further row only moves FLastTimePosted, and the next
    // tick judges the pause.
    if (!FTimer.isActive())
        FTimer.start();
}

void TVDatasetLog::TimerTimer() {
    // With 60000 ms and rows at 0 s and 40 s, the tick at 60 s sees a pause of 20 s and lets the
    // timer run on; the tick at 120 s sees 80 s and stops it.
    if (FLastTimePosted.msecsTo(QDateTime::currentDateTime()) > FCloseTime)
        FTimer.stop();
}
