// The framework's client dataset (TClientDataSet): records held in memory, loaded from a named
// provider through IProvider, with a change log of every post and delete until ApplyUpdates sends
// them as a Delta, and per-record rejections reconciled through OnReconcileError.
//
// Rules of use:
// - Set provider (setProvider, not owned), ProviderName, CommandText (re-parses Params) and the
//   parameter values, then Open. setData opens on a packet without a provider.
// - Every post and delete goes into the change log (ChangeCount); ApplyUpdates(maxErrors) sends the
//   log; applied records leave it with the values the server assigned written into the record and
//   its original values; a rejected record stays in it (see TReconcileAction); a thrown apply (the
//   transport failed) keeps the whole log, so the next apply sends it again.
// - Apply contract with the provider: every record not listed in ApplyResult::errors was applied,
//   except when maxErrors >= 0 and errorCount > maxErrors: then the provider rolled back and nothing
//   was applied.
// - Subclasses may hook Post (call the inherited one first), InternalDelete and setCommandText.
#pragma once

#include "platform/data/DataPacket.h"
#include "platform/data/DataSet.h"
#include "platform/data/IndexDef.h"
#include "platform/data/Params.h"

#include <QList>
#include <QString>

#include <functional>

namespace platform {

class ClientDataSet : public DataSet {
public:
    //! OnReconcileError: dataSet stands on the rejected record (when it is visible); kind is the change
    //! the server refused; set action (default raSkip).
    using ReconcileErrorEvent = std::function<void(ClientDataSet& dataSet, EReconcileError& error,
                                                   UpdateKind kind, TReconcileAction& action)>;

    ClientDataSet();
    ~ClientDataSet() override;

    // --- statement and provider -----------------------------------------------------------------
    //! The provider's name on the server.
    const QString& ProviderName() const { return providerName_; }
    //! Sets ProviderName.
    void setProviderName(const QString& name) { providerName_ = name; }
    //! The statement sent to the provider (empty: the provider's own).
    const QString& CommandText() const { return commandText_; }
    //! Sets the statement and re-parses Params (keeping values of names that stay).
    virtual void setCommandText(const QString& text);
    //! The statement's parameters.
    platform::Params& Params() { return params_; }
    //! The statement's parameters.
    const platform::Params& Params() const { return params_; }
    //! Reloads from the provider, keeping the cursor on the same key; EDatabaseError with changes pending.
    void Refresh() override;
    //! The transport (not owned; nullptr: none).
    IProvider* provider() const { return provider_; }
    //! Sets the transport.
    void setProvider(IProvider* provider) { provider_ = provider; }
    //! Opens on the given packet without asking a provider (closes first).
    void setData(DataPacket packet);
    //! Opens an empty dataset with the persistent fields (the framework's CreateDataSet).
    void CreateDataSet();
    //! Removes every record without logging changes (the framework's EmptyDataSet).
    void EmptyDataSet();
    //! The table the delta is applied to: the one set, else the origin table of the first key field.
    QString updateTableName() const;
    //! Sets the table the delta goes to.
    void setUpdateTableName(const QString& table) { updateTableName_ = table; }

    // --- change log -----------------------------------------------------------------------------
    //! Number of changed, inserted and deleted records not yet applied.
    qint64 ChangeCount() const;
    //! Sends the change log to the provider; answers the number of records rejected.
    virtual int ApplyUpdates(int maxErrors);
    //! Undoes every change not yet applied.
    void CancelUpdates();
    //! The status of the current record.
    TUpdateStatus UpdateStatus() const;
    //! The change log as a delta (what ApplyUpdates sends).
    Delta buildDelta() const;
    //! Index definitions (the primary key from the provider's key fields).
    const QList<IndexDef>& IndexDefs() const { return indexDefs_; }
    //! The fields the records are ordered by ("cod_empl;fec_desd"; empty: the provider's order).
    const QString& IndexFieldNames() const { return indexFieldNames_; }
    //! Orders the records by those fields, ascending, now and at every open and refresh; the cursor
    //! stays on its record and the data sources show the new order. Records posted later keep the
    //! place they were posted at until the next open, refresh or setIndexFieldNames.
    void setIndexFieldNames(const QString& names);

    //! Rejected records of ApplyUpdates.
    ReconcileErrorEvent OnReconcileError;

protected:
    void InternalOpen() override;
    void InternalClose() override;
    void InternalDelete() override;
    void recordRemoved(std::unique_ptr<DataRecord> record) override;

private:
    struct LogEntry;
    std::vector<LogEntry> changeLog() const;
    void commitApplied(DataRecord& record, const AssignedValues* assigned);
    void reconcile(const LogEntry& entry, const ApplyError& error, bool& aborted);
    void revertRecord(DataRecord* record, std::unique_ptr<DataRecord>* deletedSlot);
    void buildIndexDefs(const QStringList& keyFields);

    QString providerName_;
    QString commandText_;
    QString updateTableName_;
    platform::Params params_;
    IProvider* provider_ = nullptr;
    QList<IndexDef> indexDefs_;
    QString indexFieldNames_;
    QStringList keyFields_;
    std::vector<std::unique_ptr<DataRecord>> deleted_; // deleted records not yet applied
    std::unique_ptr<DataPacket> pendingData_;          // setData before InternalOpen
};

} // namespace platform
