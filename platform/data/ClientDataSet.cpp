/*
 * Loads records from a provider or a handed-in packet, tracks what was changed since, and sends
 * those changes back as one delta. Changed and inserted records stay in the record store and carry
 * a status and a sequence number, while deleted ones move to deleted_; changeLog() merges both
 * into one ordered list. ApplyUpdates builds the delta from that list, commits what the server
 * accepted and passes each rejection to reconcile, until one aborts. The provider reports errors
 * and assigned values by position in the list, so log and delta must be built from the same state.
 */
#include "platform/data/ClientDataSet.h"

#include "platform/data/Messages.h"
#include "platform/data/ValueConvert.h"

#include <algorithm>
#include <map>

namespace platform {

// One pending change. The record is not owned: it belongs to the record store or to deleted_, so
// an entry is usable only while the record lives there.
struct ClientDataSet::LogEntry {
    DataRecord* record = nullptr;
    UpdateKind kind = UpdateKind::Modify;
};

namespace {

// Compares two column values for the delta and for merging. Two empty values are equal whatever
// their variant types, and an empty one never equals a filled one.
bool sameValue(const QVariant& a, const QVariant& b) {
    const bool ea = ValueConvert::isEmpty(a);
    const bool eb = ValueConvert::isEmpty(b);
    if (ea || eb)
        return ea == eb;
    return a == b;
}

} // namespace

ClientDataSet::ClientDataSet() = default;

ClientDataSet::~ClientDataSet() = default;

void ClientDataSet::setCommandText(const QString& text) {
    commandText_ = text;
    params_.parseSql(text);
}

// Closes before storing the packet, then Open picks it up in InternalOpen, where it takes
// precedence over the provider.
void ClientDataSet::setData(DataPacket packet) {
    Close();
    pendingData_ = std::make_unique<DataPacket>(std::move(packet));
    Open();
}

void ClientDataSet::CreateDataSet() {
    Close();
    DataPacket packet;
    for (Field* f : Fields()) {
        // Calculated fields hold no stored data, so they get no column in the packet.
        if (f->Calculated())
            continue;
        FieldDef def;
        def.name = f->FieldName();
        def.type = f->DataType();
        def.size = f->Size();
        def.required = f->Required();
        def.readOnly = f->ReadOnly();
        def.providerFlags = f->ProviderFlags();
        packet.fields.append(def);
    }
    pendingData_ = std::make_unique<DataPacket>(std::move(packet));
    Open();
}

void ClientDataSet::EmptyDataSet() {
    checkActive();
    // Pending deletes go too, otherwise the next ApplyUpdates would still send them.
    deleted_.clear();
    clearRecords();
}

void ClientDataSet::InternalOpen() {
    DataPacket packet;
    if (pendingData_) {
        packet = std::move(*pendingData_);
        // The packet serves one open only: a later Close and Open asks the provider, or throws
        // when there is none.
        pendingData_.reset();
    } else if (provider_) {
        packet = provider_->getRecords(providerName_, commandText_, params_.toParamList());
    } else {
        throw EDatabaseError(msg::missingProvider());
    }
    // The key fields are copied out before loadPacket takes the packet over.
    keyFields_ = packet.keyFields;
    buildIndexDefs(keyFields_);
    deleted_.clear();
    loadPacket(std::move(packet));
    if (!indexFieldNames_.isEmpty()) {
        sortStore(indexFieldNames_);
        setCursorSilently(0);
    }
}

// On a closed dataset the names are only stored, and InternalOpen sorts by them. Blank names on an
// open one leave the present order until the next load.
void ClientDataSet::setIndexFieldNames(const QString& names) {
    indexFieldNames_ = names;
    if (!Active() || names.trimmed().isEmpty())
        return;
    CheckBrowseMode();
    sortStore(names);
    notifyDataSetChanged();
}

void ClientDataSet::InternalClose() {
    deleted_.clear();
    indexDefs_.clear();
    DataSet::InternalClose();
}

void ClientDataSet::Refresh() {
    checkActive();
    // Settles an open edit first, so that a record posted by it counts as a change in the test
    // below.
    CheckBrowseMode();
    if (ChangeCount() > 0)
        throw EDatabaseError(msg::mustApplyBeforeRefresh());
    if (!provider_) {
        Resync();
        return;
    }
    // Remember the current record by its key (or its position) to stand on it again, without
    // scroll events: a refresh is not a move.
    QVariantList keyValues;
    // RecNo counts from 1 and the cursor position from 0: record 5 is position 4.
    const int position = RecNo() - 1;
    if (currentRecord()) {
        for (const QString& k : keyFields_) {
            if (Field* f = FindField(k))
                keyValues.append(f->Value());
        }
    }
    // Fetched before any member changes, so a provider that throws leaves records and key fields
    // as they were.
    DataPacket packet = provider_->getRecords(providerName_, commandText_, params_.toParamList());
    const QStringList oldKeys = keyFields_;
    keyFields_ = packet.keyFields;
    buildIndexDefs(keyFields_);
    loadPacket(std::move(packet));
    sortStore(indexFieldNames_);
    // The old key is usable only if every key field gave a value and the new packet has the same
    // key fields; a key field missing from the dataset makes keyValues too short.
    const bool sameKeys = !keyValues.isEmpty() && keyValues.size() == oldKeys.size() && oldKeys == keyFields_;
    // A single key is looked up as a plain value, a composite one such as cod_empl;fec_desd as a
    // list of two values.
    const QVariant key = keyValues.size() == 1 ? keyValues.front() : QVariant(keyValues);
    // When the key can't be used or its record is gone, the cursor falls back to the old position.
    if (!sameKeys || !positionSilently(keyFields_.join(QLatin1Char(';')), key))
        setCursorSilently(position);
    notifyDataSetChanged();
}

void ClientDataSet::InternalDelete() {
    DataSet::InternalDelete();
}

// Takes ownership of a record that left the store. A record modified earlier and then deleted
// becomes one delete with a new sequence number, so it sorts at the time of the deletion.
void ClientDataSet::recordRemoved(std::unique_ptr<DataRecord> record) {
    if (!record || record->status == usInserted)
        return; // never reached the server: nothing to log
    record->status = usDeleted;
    record->changeSeq = nextChangeSeq();
    record->calc.reset();
    deleted_.push_back(std::move(record));
}

void ClientDataSet::buildIndexDefs(const QStringList& keyFields) {
    indexDefs_.clear();
    if (keyFields.isEmpty())
        return;
    indexDefs_.append(
        IndexDef{QStringLiteral("PRIMARY_KEY"), keyFields.join(QLatin1Char(';')), ixPrimary | ixUnique});
}

// Falls back in steps: the table set by hand, the origin table of the first key field that has
// one, then that of any first field that has one, else an empty text.
QString ClientDataSet::updateTableName() const {
    if (!updateTableName_.isEmpty())
        return updateTableName_;
    for (const QString& key : keyFields_) {
        for (const FieldDef& def : FieldDefs()) {
            if (def.name.compare(key, Qt::CaseInsensitive) == 0 && !def.originTable.isEmpty())
                return def.originTable;
        }
    }
    for (const FieldDef& def : FieldDefs()) {
        if (!def.originTable.isEmpty())
            return def.originTable;
    }
    return {};
}

// --- change log -----------------------------------------------------------------------------------

std::vector<ClientDataSet::LogEntry> ClientDataSet::changeLog() const {
    std::vector<LogEntry> log;
    for (const auto& r : allRecords()) {
        if (r->status == usModified)
            log.push_back({r.get(), UpdateKind::Modify});
        else if (r->status == usInserted)
            log.push_back({r.get(), UpdateKind::Insert});
    }
    for (const auto& r : deleted_)
        log.push_back({r.get(), UpdateKind::Delete});
    // Store order is not change order, so the list is sorted by sequence number: the server gets
    // the changes in the order they were made.
    std::sort(log.begin(), log.end(),
              [](const LogEntry& a, const LogEntry& b) { return a.record->changeSeq < b.record->changeSeq; });
    return log;
}

qint64 ClientDataSet::ChangeCount() const {
    qint64 count = qint64(deleted_.size());
    for (const auto& r : allRecords()) {
        if (r->status != usUnmodified)
            ++count;
    }
    return count;
}

TUpdateStatus ClientDataSet::UpdateStatus() const {
    // A record being inserted counts as inserted even before it is posted.
    if (State() == dsInsert)
        return usInserted;
    const DataRecord* record = currentRecord();
    return record ? record->status : usUnmodified;
}

Delta ClientDataSet::buildDelta() const {
    Delta delta;
    delta.tableName = updateTableName();
    delta.keyFields = keyFields_;
    delta.fields = FieldDefs();
    for (FieldDef& def : delta.fields) {
        // A persistent field's settings (provider flags above all) are the dataset's word on the column.
        if (Field* f = FindField(def.name); f && !f->Calculated()) {
            def.providerFlags = f->ProviderFlags();
            def.required = f->Required();
        }
    }
    for (const LogEntry& e : changeLog()) {
        DeltaRecord d;
        d.kind = e.kind;
        const DataRecord& r = *e.record;
        switch (e.kind) {
        case UpdateKind::Modify: {
            d.oldValues = r.originalValues();
            const QVector<QVariant> values = r.values();
            d.newValues.resize(values.size());
            for (int i = 0; i < values.size(); ++i) {
                const QVariant& old = i < d.oldValues.size() ? d.oldValues[i] : QVariant();
                // An unchanged column stays an invalid variant, and one that was emptied gets
                // nullValue(), so the two can be told apart. Old (5, B, x) and new (5, A, empty)
                // give (invalid, A, nullValue()).
                if (!sameValue(old, values[i]))
                    d.newValues[i] = ValueConvert::isEmpty(values[i]) ? nullValue() : values[i];
            }
            break;
        }
        case UpdateKind::Insert:
            d.newValues = r.values();
            // An insert has no old values to compare with, so every column is sent and unset ones
            // become explicit nulls.
            for (QVariant& v : d.newValues) {
                if (!v.isValid())
                    v = nullValue();
            }
            break;
        case UpdateKind::Delete:
            d.oldValues = r.originalValues();
            break;
        }
        delta.records.append(std::move(d));
    }
    return delta;
}

// Turns an accepted change into the new base. Assigned values are written before commitValues, so
// they become original values too and don't show up as a change in the next delta.
void ClientDataSet::commitApplied(DataRecord& record, const AssignedValues* assigned) {
    if (assigned)
        assignByName(record, assigned->values);
    record.commitValues();
    record.status = usUnmodified;
    record.changeSeq = 0;
    record.calc.reset();
}

// Undoes one change. With deletedSlot the record argument is not used: ownership moves back to the
// store and the slot is left null for the caller to erase. Without it, an inserted record is taken
// out and a modified one returns to its stored values.
void ClientDataSet::revertRecord(DataRecord* record, std::unique_ptr<DataRecord>* deletedSlot) {
    if (deletedSlot) {
        std::unique_ptr<DataRecord> owned = std::move(*deletedSlot);
        owned->edited.reset(); // back to the stored values, as read
        owned->status = usUnmodified;
        owned->changeSeq = 0;
        // Read before removedAt is reset, since restoreRecord needs the old place.
        const int position = owned->removedAt;
        owned->removedAt = -1;
        restoreRecord(std::move(owned), position);
        return;
    }
    if (record->status == usInserted) {
        takeRecord(record);
        return;
    }
    record->edited.reset();
    record->status = usUnmodified;
    record->changeSeq = 0;
    record->calc.reset();
    reloadBuffer(*record);
}

// Asks the handler what to do with one rejected change and carries it out. Without a handler the
// action stays raSkip, so the record remains in the log for the next apply.
void ClientDataSet::reconcile(const LogEntry& entry, const ApplyError& error, bool& aborted) {
    EReconcileError exception(error.message, error.code, error.detail);
    TReconcileAction action = raSkip;
    // A deleted record is not in the store, so the cursor can only be moved for inserts and
    // modifications.
    if (entry.kind != UpdateKind::Delete && State() == dsBrowse)
        gotoRecord(entry.record);
    if (OnReconcileError) {
        // Called through a copy, so a handler that reassigns OnReconcileError doesn't destroy the
        // function while it runs.
        const ReconcileErrorEvent handler = OnReconcileError;
        handler(*this, exception, entry.kind, action);
    }
    auto deletedSlot = std::find_if(deleted_.begin(), deleted_.end(),
                                    [&](const auto& d) { return d.get() == entry.record; });
    std::unique_ptr<DataRecord>* slot = deletedSlot == deleted_.end() ? nullptr : &*deletedSlot;
    switch (action) {
    case raSkip:
    case raCorrect:
        break;
    case raAbort:
        aborted = true;
        break;
    case raMerge:
        // The server's row becomes the base: columns not changed here take its values.
        if (!error.currentValues.isEmpty() && entry.kind == UpdateKind::Modify) {
            DataRecord& r = *entry.record;
            // Taken before stored is replaced, because the loop needs the old base to see which
            // columns changed here. With base 10 and server 12, a local 10 becomes 12 and a local
            // 11 stays 11.
            const QVector<QVariant> base = r.originalValues();
            QVector<QVariant> values = r.values();
            for (int i = 0; i < values.size() && i < error.currentValues.size(); ++i) {
                if (i < base.size() && sameValue(base[i], values[i]))
                    values[i] = error.currentValues[i];
            }
            // The status stays modified, so the record is sent again, now with the server's row as
            // its old values.
            r.stored = CompactRow(error.currentValues);
            r.setValues(std::move(values));
            r.calc.reset();
            reloadBuffer(r);
        }
        break;
    case raCancel:
        revertRecord(entry.record, slot);
        break;
    case raRefresh:
        if (error.currentValues.isEmpty()) {
            // Gone on the server: the record goes here too.
            if (slot)
                slot->reset();
            else
                takeRecord(entry.record);
        } else {
            // A refused delete first returns to the store; the record object stays the same, so
            // entry.record is still valid below.
            if (slot)
                revertRecord(entry.record, slot);
            DataRecord& r = *entry.record;
            r.stored = CompactRow(error.currentValues);
            r.edited.reset();
            r.status = usUnmodified;
            r.changeSeq = 0;
            r.calc.reset();
            reloadBuffer(r);
        }
        break;
    }
    // Erases the null slots that a revert or reset above left behind.
    deleted_.erase(std::remove(deleted_.begin(), deleted_.end(), nullptr), deleted_.end());
}

int ClientDataSet::ApplyUpdates(int maxErrors) {
    checkActive();
    CheckBrowseMode();
    const std::vector<LogEntry> log = changeLog();
    if (log.empty())
        return 0;
    if (!provider_)
        throw EDatabaseError(msg::missingProvider());
    const Delta delta = buildDelta();
    // A transport failure throws from here and leaves the whole log as it was.
    const ApplyResult result = provider_->applyUpdates(providerName_, commandText_, delta, maxErrors);

    // Errors with an index outside the log are not reconciled below but still count here.
    const int errorCount = std::max(result.errorCount, int(result.errors.size()));
    // With maxErrors 0 one error means a rollback, with 2 it takes three, and a negative limit
    // never rolls back.
    const bool rolledBack = maxErrors >= 0 && errorCount > maxErrors;
    std::map<int, const ApplyError*> errors;
    for (const ApplyError& e : result.errors) {
        if (e.recordIndex >= 0 && e.recordIndex < int(log.size()))
            errors.emplace(e.recordIndex, &e);
    }
    std::map<int, const AssignedValues*> assigned;
    for (const AssignedValues& a : result.assigned)
        assigned.emplace(a.recordIndex, &a);

    // After a rollback no record is committed, so the accepted ones stay in the log as well.
    if (!rolledBack) {
        std::vector<DataRecord*> appliedDeletes;
        for (int i = 0; i < int(log.size()); ++i) {
            if (errors.count(i))
                continue;
            if (log[size_t(i)].kind == UpdateKind::Delete) {
                appliedDeletes.push_back(log[size_t(i)].record);
                continue;
            }
            const auto a = assigned.find(i);
            commitApplied(*log[size_t(i)].record, a == assigned.end() ? nullptr : a->second);
        }
        deleted_.erase(std::remove_if(deleted_.begin(), deleted_.end(),
                                      [&](const auto& d) {
                                          return std::find(appliedDeletes.begin(), appliedDeletes.end(),
                                                           d.get()) != appliedDeletes.end();
                                      }),
                       deleted_.end());
    }

    bool aborted = false;
    // The map is ordered by index, so rejections are handled in log order; after an abort the rest
    // stay pending.
    for (const auto& [index, error] : errors) {
        if (aborted)
            break;
        reconcile(log[size_t(index)], *error, aborted);
    }
    notifyDataSetChanged();
    return errorCount;
}

void ClientDataSet::CancelUpdates() {
    checkActive();
    if (State() == dsEdit || State() == dsInsert)
        Cancel();
    std::vector<LogEntry> log = changeLog();
    // Newest first, because each removedAt fits the store as it was at that deletion. From A B C
    // D, deleting B and then C gives position 1 twice; restoring C and then B rebuilds the order,
    // the other way round gives A C B D.
    for (auto it = log.rbegin(); it != log.rend(); ++it) {
        if (it->kind == UpdateKind::Delete) {
            auto slot = std::find_if(deleted_.begin(), deleted_.end(),
                                     [&](const auto& d) { return d.get() == it->record; });
            if (slot != deleted_.end())
                revertRecord(nullptr, &*slot);
            continue;
        }
        revertRecord(it->record, nullptr);
    }
    // The slots were only emptied in the loop, so that deleted_ did not shift while it was
    // searched.
    deleted_.clear();
    rebuildView();
    notifyDataSetChanged();
}

} // namespace platform
