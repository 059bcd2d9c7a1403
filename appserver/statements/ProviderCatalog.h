// The provider list of the server: every dataset of the incapacity module and of the master form.
//
// Rules of use: ProviderCatalog.cpp registers the list at start-up (Registration). definitions()
// answers it for tests. A provider without main table only reads; NM_INCAP's providers number
// rmt_inca per company on insert.
#pragma once

#include "appserver/ProviderRegistry.h"

#include <QList>
#include <QStringList>

namespace appserver {

class ProviderCatalog {
public:
    //! The dataset names of the incapacity data module, in declaration order.
    static const QStringList& incapacityDatasets();
    //! Provider name of a dataset: "DtsP" + the name without "Qry" or "Cds", with the fixed exceptions.
    static QString providerName(const QString& dataset);
    //! Every provider definition.
    static QList<ProviderDef> definitions();
};

} // namespace appserver
