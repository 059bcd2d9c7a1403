// The two database engines a server test runs on, and a fresh, empty database of each.
//
// Rules of use: parameterise server tests with TEST_P over allBackends() (INSTANTIATE_TEST_SUITE_P
// with testing::ValuesIn(testsupport::allBackends()) and backendName as the name generator).
// freshDatabase() gives an empty database (a new SQLite file in a temporary folder, or a new
// database in the shared PostgreSQL cluster); a PostgreSQL test skips when the cluster cannot run.
#pragma once

#include "appserver/DatabaseConfig.h"

#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace testsupport {

enum class Backend { SQLite, PostgreSQL };

//! Both engines.
std::vector<Backend> allBackends();
//! "SQLite" / "PostgreSQL" for test names.
std::string backendName(const testing::TestParamInfo<Backend>& info);
//! The engine of the server a client-side suite talks to: PostgreSQL when PTOLVEX_TEST_ENGINE is
//! "postgresql", SQLite otherwise. ptolvex_add_test(... BOTH_ENGINES) runs such a suite once per engine.
Backend clientSuiteBackend();

//! An empty database of one engine, removed with the object (SQLite) or left to the cluster.
class FreshDatabase {
public:
    //! Creates it; available() is false (with reason()) when the engine cannot run here.
    FreshDatabase(Backend backend, const QString& name);
    bool available() const { return available_; }
    const QString& reason() const { return reason_; }
    const appserver::DatabaseConfig& config() const { return config_; }
    //! The folder of this database's scratch files (exists for both engines).
    QString scratchFolder() const { return folder_.path(); }

private:
    QTemporaryDir folder_;
    appserver::DatabaseConfig config_;
    bool available_ = false;
    QString reason_;
};

} // namespace testsupport
