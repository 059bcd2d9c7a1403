/*
 * Sets the cod_empl index through a pointer dynamic_cast, whose null result skips other datasets.
 */
#include "windows/report/VerOrd.h"

#include "platform/data/ClientDataSet.h"

void VerOrd(platform::DataSet& DataSet) {
    if (auto* client = dynamic_cast<platform::ClientDataSet*>(&DataSet))
        client->setIndexFieldNames(QStringLiteral("cod_empl"));
}
