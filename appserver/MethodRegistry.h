// The late-bound methods of the server, by name.
//
// Rules of use: fill the registry once at start-up (see Registration.h), before the server
// serves; afterwards it is only read (from any thread). A handler receives the calling session, this
// thread's database and the call's arguments; it may change any argument (by-reference arguments
// travel back to the client) and returns the method's result (an unassigned QVariant for none).
// It reports a failure the method's contract answers as a value in its result or arguments; a
// failure that aborts the call is thrown as ServerError (ServerError::method("Spanish text")).
// Names are matched case-insensitively, as late binding does.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

namespace appserver {

class Session;
class Database;

//! Who may call a method.
enum class MethodAccess {
    AnySession, //!< any open session (the log-in itself, Set_Appserver, ...)
    LoggedIn,   //!< only a session whose log-in succeeded
};

class MethodRegistry {
public:
    using Handler = std::function<QVariant(Session& session, Database& db, QVariantList& args)>;

    struct Method {
        QString name;
        Handler handler;
        MethodAccess access = MethodAccess::LoggedIn;
    };

    //! Registers (or replaces) a method.
    void add(const QString& name, Handler handler, MethodAccess access = MethodAccess::LoggedIn);
    //! The method of that name, or nullptr.
    const Method* find(const QString& name) const;
    //! Names of every method, sorted.
    QStringList names() const;

private:
    QHash<QString, Method> methods_; // key: lower-case name
};

} // namespace appserver
