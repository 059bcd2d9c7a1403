// Databases for the schema and method tests: a fresh database of either engine (tests/support) with
// the schema created and the demo data filled.
//
// Rules of use: TEST_P fixtures take a testsupport::Backend parameter (kBothEngines, engineLabel);
// DemoDatabaseTest gives each test its own database; a PostgreSQL test skips when the shared
// cluster cannot run here.
#pragma once

#include "appserver/Database.h"
#include "appserver/demo/DemoData.h"
#include "tests/support/TestBackend.h"

#include <gtest/gtest.h>

#include <QUuid>

#include <memory>

namespace testdb {

using appserver::Database;
using testsupport::Backend;

inline const auto kBothEngines = ::testing::ValuesIn(testsupport::allBackends());
inline std::string engineLabel(const ::testing::TestParamInfo<Backend>& info) {
    return testsupport::backendName(info);
}

//! The demo password the tests use.
inline QString demoPassword() {
    return QStringLiteral("clave-de-prueba-1");
}

//! A fresh database of the engine, opened; schema and demo data on request.
class Fresh {
public:
    explicit Fresh(Backend backend)
        : fresh_(backend, QStringLiteral("t_") + QUuid::createUuid().toString(QUuid::Id128).left(16)) {}
    //! Opens it; false with skipReason set when the engine cannot run here, error otherwise.
    bool open(QString* error, QString* skipReason) {
        if (!fresh_.available()) {
            *skipReason = QStringLiteral("engine not available: ") + fresh_.reason();
            return false;
        }
        static int counter = 0;
        db_ = Database::open(fresh_.config(), QStringLiteral("schema-test-%1").arg(++counter), error);
        return db_ != nullptr;
    }
    //! Creates the schema; false with the error.
    bool createSchema(QString* error) {
        const appserver::SqlOutcome r = db_->createSchema();
        *error = r.error;
        return r.ok;
    }
    //! Fills the demo data with the test password.
    bool fillDemo(QString* error, QVariantMap options = {}) {
        options.insert(QStringLiteral("password"), demoPassword());
        return appserver::DemoData::fill(*db_, options, error);
    }
    Database& db() { return *db_; }
    //! Where the database is (to open more connections to it).
    const appserver::DatabaseConfig& config() const { return fresh_.config(); }

private:
    testsupport::FreshDatabase fresh_;
    std::unique_ptr<Database> db_;
};

//! Base fixture: a fresh database of the parameter's engine with the schema and the demo data.
class DemoDatabaseTest : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override {
        fresh_ = std::make_unique<Fresh>(GetParam());
        QString error, skip;
        if (!fresh_->open(&error, &skip)) {
            if (!skip.isEmpty()) {
                GTEST_SKIP() << skip.toStdString();
            }
            FAIL() << error.toStdString();
        }
        ASSERT_TRUE(fresh_->createSchema(&error)) << error.toStdString();
        ASSERT_TRUE(fresh_->fillDemo(&error)) << error.toStdString();
    }
    Database& db() { return fresh_->db(); }

    std::unique_ptr<Fresh> fresh_;
};

} // namespace testdb
