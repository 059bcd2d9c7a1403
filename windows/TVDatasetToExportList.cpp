/*
 * Keeps registered datasets in insertion order and finds them by pointer; indexes answered earlier
 * shift down when removeAt takes out an item before them.
 */
#include "windows/TVDatasetToExportList.h"

int TVDatasetToExportList::Add(platform::ClientDataSet* aDataset, const QString& aTitulo,
                               platform::DataSet::NotifyEvent aOnBeforeExport) {
    const int existing = IndexOf(aDataset);
    if (existing >= 0)
        return existing;
    auto item = std::make_unique<TVDatasetToExportItem>();
    item->setTitulo(aTitulo.trimmed());
    // The command text is captured at this moment; later changes to the dataset's statement do not
    // reach SQLInicial.
    item->setDataSet(aDataset);
    item->setOnBeforeExport(std::move(aOnBeforeExport));
    items_.push_back(std::move(item));
    return int(items_.size()) - 1;
}

int TVDatasetToExportList::IndexOf(const platform::ClientDataSet* aDataset) const {
    for (std::size_t i = 0; i < items_.size(); ++i) {
        if (items_[i]->DataSet() == aDataset)
            return int(i);
    }
    return -1;
}

QStringList TVDatasetToExportList::Titulos(const QStringList& Extra) const {
    QStringList titles;
    for (const QString& entry : Extra) {
        if (!entry.trimmed().isEmpty())
            titles.append(entry.trimmed());
    }
    // Blank item titles are kept, unlike blank Extra entries: with Extra {"A", " "}, item 0 lands
    // at position 1.
    for (const auto& item : items_)
        titles.append(item->Titulo().trimmed());
    return titles;
}

void TVDatasetToExportList::removeAt(int index) {
    if (index < 0 || index >= Count())
        return;
    items_.erase(items_.begin() + index);
}
