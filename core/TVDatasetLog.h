// TVDatasetLog (unit VDatasetLog): the change log that writes one audit row into GN_LOGBO for every
// posted edit and every delete of the dataset it watches.
//
// Rules of use:
// - setDataSet() wraps the dataset's BeforeDelete, BeforeEdit and BeforePost: each hook calls the
//   handler that was there before first (a handler that raises stops the hook, so a refused edit or
//   delete writes no row), then, while Enabled, writes the row. Inserts are never logged.
// - Set Usuario before the first row; the rows of a client dataset go through the provider
//   "DtsPTemporal" of the watched dataset's connection, stamped with the server's clock
//   ("BuscarFechaServidor"); the watched dataset must be a modifiable one-table query with a main table.
// - Pointing the log at another dataset, or freeing it, gives the previous dataset back the three
//   handlers it had before, unless another component wrapped them meanwhile: then the hooks stay and
//   only call the handlers they wrapped (they write nothing more). A dataset freed first is forgotten.
// - The messages of the preparation are raised as platform exceptions from inside the before-events.
#pragma once

#include "platform/data/DataSet.h"
#include "platform/data/DataSetObserver.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <memory>

namespace platform {
class ClientDataSet;
}

class TVDatasetLog : public QObject, private platform::DataSetObserver {
    Q_OBJECT
public:
    //! A log without dataset: Enabled, CloseTime 60000.
    explicit TVDatasetLog(QObject* owner = nullptr);
    //! Gives the watched dataset its handlers back.
    ~TVDatasetLog() override;

    //! The watched dataset (nullptr when unattached).
    platform::DataSet* DataSet() const { return FDataSet; }
    //! Watches value (nullptr detaches): restores the previous dataset's handlers, creates the log
    //! dataset of the matching kind and installs the three hooks.
    virtual void setDataSet(platform::DataSet* value);

    //! The user code written into every row.
    const QString& Usuario() const { return FUsuario; }
    //! Sets Usuario.
    void setUsuario(const QString& value) { FUsuario = value; }
    //! While false nothing is written (the hooks still call the previous handlers).
    bool Enabled() const { return FEnabled; }
    //! Sets Enabled.
    void setEnabled(bool value) { FEnabled = value; }
    //! Milliseconds without a row after which the idle timer stops.
    int CloseTime() const { return FCloseTime; }
    //! Sets CloseTime (also the timer's interval).
    void setCloseTime(int value);
    //! Field names always reported on edit (matched as upper-case substrings).
    const QString& FieldsToReportOnEdit() const { return FFieldsToReportOnEdit; }
    //! Sets FieldsToReportOnEdit.
    void setFieldsToReportOnEdit(const QString& value) { FFieldsToReportOnEdit = value; }

    //! Writes one audit row: operation letter ("E", "D") and detail text.
    void EscribirLog(QChar Operacion, const QString& Detalle);
    //! Remembers the moment of the last row and starts the idle timer.
    void MarcarActividad(const QDateTime& Momento);
    //! True while the idle timer runs.
    bool timerActive() const { return FTimer.isActive(); }
    //! The log dataset on GN_LOGBO (nullptr before a dataset is set).
    platform::DataSet* logDataSet() const { return FCds.get(); }

    //! The idle timer's tick: stops the timer after CloseTime without a row.
    void TimerTimer();

private:
    struct Link;
    struct Hook;
    enum class Event { BeforeDelete, BeforeEdit, BeforePost };

    void detach();
    void onBeforeEdit(platform::DataSet& dataSet);
    void onBeforePost(platform::DataSet& dataSet);
    void onBeforeDelete(platform::DataSet& dataSet);
    void prepare(bool editing);
    void findMainTable();
    void findPrimaryKey();
    QString editDetail() const;
    QString deleteDetail() const;
    void takeEmployee();
    QVariant serverNow();
    void dataSetDestroyed(platform::DataSet& dataSet) override;

    platform::DataSet* FDataSet = nullptr;
    QString FUsuario;
    std::unique_ptr<platform::DataSet> FCds;
    QString FTableName;
    double FEmpleado = 0;
    QString FDipMachine;
    QString FNmbMachine;
    platform::DataSet::NotifyEvent FDatasetBeforeDelete;
    platform::DataSet::NotifyEvent FDatasetBeforeEdit;
    platform::DataSet::NotifyEvent FDatasetBeforePost;
    QStringList FFieldsValuesBeforeEdit;
    bool FEnabled = true;
    QTimer FTimer;
    int FCloseTime = 60000;
    QDateTime FLastTimePosted;
    QString FFieldsPrimaryKey;
    bool FFieldsPrimaryKeyVerified = false;
    QString FFieldsToReportOnEdit;
    std::shared_ptr<Link> link_;
};
