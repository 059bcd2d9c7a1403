// TVDatasetToExportList: the datasets registered to be exported with their details, in order.
//
// Rules of use: the list owns its items and frees them when it dies; a dataset is listed at most once
// (Add of a listed dataset adds nothing and answers its index). The module keeps one instance, created by
// TFrmCliAncestro::ExportarConDetalle_Agregar.
#pragma once

#include "platform/data/DataSet.h"
#include "windows/TVDatasetToExportItem.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class TVDatasetToExportList {
public:
    //! Adds an item for aDataset (title trimmed) and answers its index; a listed dataset is not added
    //! again and its index is answered.
    int Add(platform::ClientDataSet* aDataset, const QString& aTitulo,
            platform::DataSet::NotifyEvent aOnBeforeExport);
    //! The index of aDataset's item, or -1.
    int IndexOf(const platform::ClientDataSet* aDataset) const;
    //! The non-blank entries of Extra, trimmed, then every item's title, trimmed, in list order.
    QStringList Titulos(const QStringList& Extra) const;
    //! Removes and frees the item at index (nothing when out of range).
    void removeAt(int index);
    //! The number of items.
    int Count() const { return int(items_.size()); }
    //! The item at index (0 <= index < Count()).
    TVDatasetToExportItem& Items(int index) { return *items_.at(std::size_t(index)); }

private:
    std::vector<std::unique_ptr<TVDatasetToExportItem>> items_;
};
