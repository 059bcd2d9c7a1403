// TVDatasetToExportItem: one dataset registered to be exported with its details: its title, its
// statement as it was registered, the dataset and the handler to run before it is exported.
//
// Rules of use: a plain object owned by TVDatasetToExportList; it does not own the dataset. Setting
// DataSet also sets SQLInicial to the dataset's command text, trimmed.
#pragma once

#include "platform/data/DataSet.h"

#include <QString>

namespace platform {
class ClientDataSet;
}

class TVDatasetToExportItem {
public:
    //! The title shown for the dataset.
    const QString& Titulo() const { return FTitulo; }
    //! Sets the title.
    void setTitulo(const QString& value) { FTitulo = value; }
    //! The statement of the dataset when it was registered.
    const QString& SQLInicial() const { return FSQLInicial; }
    //! Sets the registered statement.
    void setSQLInicial(const QString& value) { FSQLInicial = value; }
    //! The dataset (not owned).
    platform::ClientDataSet* DataSet() const { return FDataSet; }
    //! Stores the dataset and sets SQLInicial to its command text, trimmed (empty for no dataset).
    void setDataSet(platform::ClientDataSet* value);
    //! The handler run before the dataset is exported.
    const platform::DataSet::NotifyEvent& OnBeforeExport() const { return FOnBeforeExport; }
    //! Sets the handler run before the dataset is exported.
    void setOnBeforeExport(platform::DataSet::NotifyEvent value) { FOnBeforeExport = std::move(value); }

private:
    QString FTitulo;
    QString FSQLInicial;
    platform::ClientDataSet* FDataSet = nullptr;
    platform::DataSet::NotifyEvent FOnBeforeExport;
};
