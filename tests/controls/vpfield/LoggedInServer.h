// The demo application server in-process with one connection logged in as the demo administrator,
// one per database engine, shared by the tests of one binary (the pickers' and the lookup dialog's
// server tests).
//
// Rules of use: derive the fixture from LoggedInServerTest and call useBackend() (default SQLite)
// before LoggedInServerTest::SetUp(); the server of an engine starts on first use and stops with the
// binary's test environment. SetUp skips the test when the engine cannot run here (PostgreSQL) and
// fails it when the server does not start. connection() is logged in on company 1.
#pragma once

#include "tests/windows/DemoServer.h"

#include "core/QDCOMConnection.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

class LoggedInServerTest : public ::testing::Test {
protected:
    static void TearDownTestSuite() { servers().clear(); }

    void useBackend(testsupport::Backend backend) { backend_ = backend; }

    void SetUp() override {
        Entry& e = entry(backend_);
        if (!e.server->available())
            GTEST_SKIP() << e.server->error().toStdString();
        ASSERT_TRUE(e.server->ready()) << e.server->error().toStdString();
        ASSERT_TRUE(e.loggedIn) << e.loginError.toStdString();
        connection_ = e.connection.get();
    }

    QDCOMConnection& connection() { return *connection_; }

private:
    struct Entry {
        std::unique_ptr<DemoServer> server;
        std::unique_ptr<QDCOMConnection> connection;
        bool loggedIn = false;
        QString loginError;
    };

    static std::map<testsupport::Backend, Entry>& servers() {
        static std::map<testsupport::Backend, Entry> all;
        return all;
    }

    static Entry& entry(testsupport::Backend backend) {
        Entry& e = servers()[backend];
        if (e.server)
            return e;
        e.server = std::make_unique<DemoServer>(backend);
        if (!e.server->ready())
            return e;
        e.connection = std::make_unique<QDCOMConnection>();
        e.server->connect(*e.connection);
        QVariantList out;
        e.loggedIn = DemoServer::logIn(*e.connection, QStringLiteral("admin"), out, e.loginError) == 0;
        return e;
    }

    testsupport::Backend backend_ = testsupport::clientSuiteBackend();
    QDCOMConnection* connection_ = nullptr;
};
