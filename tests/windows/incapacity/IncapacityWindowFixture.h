// The incapacity window on its data module, logged in on the in-process application server over a fresh
// database with the demo data: the ground of the window's set-up, screen-rule and delete-all tests.
//
// Rules of use: the fixture gives every test a fresh server, suite folder (VELMOR_HOME), session values
// and scripted dialogs; openWindow() stores the host's login values, creates the data module and the
// window and runs the set-up; sql() changes the database directly (before the window reads it);
// loadCompanyRows() opens the master query on the company's incapacities.
#pragma once

#include "appserver/Database.h"
#include "appserver/demo/DemoData.h"
#include "core/ModuleApplication.h"
#include "core/QClientDataSet.h"
#include "core/TDatosSesion.h"
#include "core/incapacity/TDtmNmIncap.h"
#include "tests/support/ServerFixture.h"
#include "tests/support/TestBackend.h"
#include "windows/MasterFormGlobals.h"
#include "windows/incapacity/TfrmNmIncap.h"

#include "controls/codelists/TVsCmbCodigo.h"
#include "platform/ui/ScriptedDialogs.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

class IncapacityServer {
public:
    static QString password() { return QStringLiteral("clave-incapacidad-1"); }

    explicit IncapacityServer(testsupport::Backend backend = testsupport::clientSuiteBackend()) {
        static int counter = 0;
        ++counter;
        name_ = QStringLiteral("incapacity_window_%1").arg(counter);
        database_ = std::make_unique<testsupport::FreshDatabase>(backend, name_);
        if (!database_->available()) {
            error_ = database_->reason();
            return;
        }
        auto db = appserver::Database::open(database_->config(), name_ + QStringLiteral("-setup"), &error_);
        if (!db)
            return;
        const appserver::SqlOutcome schema = db->createSchema();
        if (!schema.ok) {
            error_ = schema.error;
            return;
        }
        if (!appserver::DemoData::fill(*db,
                                       {{QStringLiteral("password"), password()},
                                        {QStringLiteral("employees"), 3},
                                        {QStringLiteral("incapacities"), 4}},
                                       &error_))
            return;
        db.reset();
        server_ = std::make_unique<testsupport::ServerFixture>(database_->config());
        ready_ = server_->start(&error_);
    }

    bool ready() const { return ready_; }
    const QString& error() const { return error_; }
    //! "127.0.0.1:<port>", the connection's computer name.
    QString computerName() const { return QStringLiteral("127.0.0.1:%1").arg(server_->port()); }

    //! Runs one statement on the database directly; false with the error as a test failure.
    bool sql(const QString& statement, const QVariantMap& params = {}) const {
        QString error;
        auto db = appserver::Database::open(database_->config(), name_ + QStringLiteral("-direct"), &error);
        if (!db) {
            ADD_FAILURE() << error.toStdString();
            return false;
        }
        const appserver::SqlOutcome outcome = db->exec(statement, params);
        if (!outcome.ok)
            ADD_FAILURE() << outcome.error.toStdString() << " in " << statement.toStdString();
        return outcome.ok;
    }

    //! The first column of the first row of a query (invalid when none).
    QVariant scalar(const QString& statement, const QVariantMap& params = {}) const {
        QString error;
        auto db = appserver::Database::open(database_->config(), name_ + QStringLiteral("-direct"), &error);
        if (!db)
            return {};
        const appserver::SqlOutcome outcome = db->exec(statement, params);
        if (!outcome.ok || outcome.rows.isEmpty() || outcome.rows.first().isEmpty())
            return {};
        return outcome.rows.first().first();
    }

private:
    QString name_;
    std::unique_ptr<testsupport::FreshDatabase> database_;
    std::unique_ptr<testsupport::ServerFixture> server_;
    bool ready_ = false;
    QString error_;
};

class IncapacityWindowTest : public ::testing::Test {
protected:
    explicit IncapacityWindowTest(testsupport::Backend backend = testsupport::clientSuiteBackend())
        : server_(backend) {}

    void SetUp() override {
        ASSERT_TRUE(home_.isValid());
        qputenv("VELMOR_HOME", home_.path().toUtf8());
        ASSERT_TRUE(server_.ready()) << server_.error().toStdString();
        resetMasterFormGlobals();
        ModuleApplication::instance().reset();
        TDatosSesion::instance().clear();
    }

    void TearDown() override {
        window_.reset();
        dtm_.reset();
        dialogs_.verify();
        resetMasterFormGlobals();
        qunsetenv("VELMOR_HOME");
    }

    //! Stores the host's values as the load does, creates the data module and the window, runs the set-up.
    TfrmNmIncap& openWindow(const QString& user = QStringLiteral("admin"),
                            const QString& rights = QStringLiteral("1DSSSSSSSSS0"),
                            const QString& condition = {}) {
        TDatosSesion::instance().storeLoginValues(QStringLiteral("DCOM"), QString(), server_.computerName(),
                                                  user, IncapacityServer::password(), rights, condition,
                                                  QStringLiteral("1.0;2026-12-27"));
        dtm_ = std::make_unique<TDtmNmIncap>();
        window_ = std::make_unique<TfrmNmIncap>(*dtm_);
        window_->runSetUp();
        return *window_;
    }

    //! Re-runs the master query on every incapacity of the current company (the user's query).
    void loadCompanyRows() {
        QClientDataSet& q = dtm_->QryNmIncap;
        q.Close();
        q.setCommandText(QStringLiteral("select * from nm_incap where cod_empr = %1 order by rmt_inca")
                             .arg(::gStCodEmpr.toInt()));
        q.Open();
    }

    //! Chooses a company in the combo as the user does.
    void chooseCompany(const QString& code) {
        const int index = int(window_->cmbEmpresa->Codigos().indexOf(code));
        ASSERT_GE(index, 0) << code.toStdString();
        window_->cmbEmpresa->setCurrentIndex(index);
        window_->cmbEmpresaChange();
    }

    QTemporaryDir home_;
    IncapacityServer server_;
    platform::ScriptedDialogs dialogs_{
        [](const QString& failure) { ADD_FAILURE() << failure.toStdString(); }};
    std::unique_ptr<TDtmNmIncap> dtm_;
    std::unique_ptr<TfrmNmIncap> window_;
};
