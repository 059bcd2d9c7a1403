// A throw-away PostgreSQL 15 cluster for tests and benchmarks: initdb in a temporary folder owned by
// the postgres user, a free port on 127.0.0.1, started once per process and removed at exit.
//
// Rules of use: PostgresCluster::shared() starts the cluster on first use and keeps it for the whole
// test binary (stopped and deleted at process exit); createDatabase() gives each test its own
// database. When the machine has no PostgreSQL, available() is false and error() says why (tests
// then skip). The cluster trusts local connections: never use it for real data. Each database is
// owned by ownerRole(), a login role with CREATEROLE that is not a superuser, and config() connects
// as that role, as the server does in production; the tools of runTool() connect as "postgres".
#pragma once

#include "appserver/DatabaseConfig.h"

#include <QString>
#include <QStringList>

namespace testsupport {

class PostgresCluster {
public:
    //! The process-wide cluster (started on first call).
    static PostgresCluster& shared();
    //! Stops the shared cluster if it was ever started (the test main calls it before exit).
    static void stopShared();
    //! Starts a cluster with extra server settings ("-c name=value" pairs); false with error text.
    bool start(const QStringList& settings = {});
    //! Stops the cluster and removes its folder.
    void stop();
    ~PostgresCluster();

    //! True while the cluster runs.
    bool available() const { return running_; }
    //! Why the cluster is not available.
    const QString& error() const { return error_; }
    //! The port the cluster listens on (127.0.0.1).
    int port() const { return port_; }
    //! The cluster's folder.
    const QString& folder() const { return folder_; }
    //! The folder of the PostgreSQL programs (initdb, pg_ctl, pgbench, psql).
    static QString binFolder();

    //! Creates a fresh database (dropping one of that name first); false with error text.
    bool createDatabase(const QString& name, QString* error = nullptr);
    //! The login role that owns the test databases (CREATEROLE, not a superuser).
    static QString ownerRole();
    //! A configuration for the server to reach a database of this cluster, as its owner.
    appserver::DatabaseConfig config(const QString& database) const;
    //! Runs a program of binFolder() as the cluster's owner; answers its exit code (output in *output).
    int runTool(const QString& program, const QStringList& arguments, QString* output = nullptr) const;

private:
    bool running_ = false;
    QString error_;
    QString folder_;
    int port_ = 0;
};

//! A free TCP port on 127.0.0.1 (closed again, so a race is possible but unlikely).
int freeLocalPort();

} // namespace testsupport
