// Self-registration of the server's parts (methods, providers, demo filler) from their own sources.
//
// Rules of use: in a source file of appserver/ define one file-scope object
//     static const appserver::Registration registerLogin([](appserver::ServerParts& parts) {
//         parts.methods.add("ProgramLogin", &programLogin, appserver::MethodAccess::AnySession);
//     });
// Every hook runs once, in an unspecified order, when a server's registries are filled
// (Registration::applyAll, called by AppServer). appserver_lib is a shared library, so every such
// object is linked in. Hooks only register; they must not touch a database.
#pragma once

#include "appserver/MethodRegistry.h"
#include "appserver/ProviderRegistry.h"

#include <QString>
#include <QVariantMap>

#include <functional>

namespace appserver {

class Database;

//! Fills a database with demo data; options: "employees", "incapacities" (scale) and whatever
//! the filler documents. Returns false with a technical error text on failure.
using DemoFiller = std::function<bool(Database& db, const QVariantMap& options, QString* error)>;

//! What a registration hook fills.
struct ServerParts {
    MethodRegistry& methods;
    ProviderRegistry& providers;
    DemoFiller& demoFiller; //!< set by the demo data generator (empty when there is none)
};

class Registration {
public:
    using Hook = void (*)(ServerParts& parts);
    //! Records a hook (call only through a file-scope object).
    explicit Registration(Hook hook);
    //! Runs every recorded hook on the parts.
    static void applyAll(ServerParts& parts);
};

} // namespace appserver
