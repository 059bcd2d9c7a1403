/*
 * Stores a dataset pointer together with a trimmed snapshot of its command text.
 */
#include "windows/TVDatasetToExportItem.h"

#include "platform/data/ClientDataSet.h"

void TVDatasetToExportItem::setDataSet(platform::ClientDataSet* value) {
    FDataSet = value;
    FSQLInicial = value ? value->CommandText().trimmed() : QString();
}
