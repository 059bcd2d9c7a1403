// The ground of the field-rule tests: the application server in-process on SQLite with the demo data,
// a data module bound to a recording window on a logged-in connection, the company's incapacities
// open, the concepts of the user set, and every question answered by a script.
//
// Rules of use: derive the test class from FieldRulesTest; arrange rows with sql() before the rule
// runs; append()/edit() start an insert or an edit and mirror the state into FState as the window does;
// expectRefusal() runs an assignment and returns the Spanish message it raised (empty when none).
#pragma once

#include "core/incapacity/TDtmNmIncap.h"
#include "platform/data/Exceptions.h"
#include "platform/ui/ScriptedDialogs.h"
#include "tests/core/incapacity/IncapacityServer.h"
#include "tests/core/incapacity/IncapacityTestData.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

class FieldRulesTest : public ::testing::Test {
protected:
    void SetUp() override {
        server_ = std::make_unique<IncapacityServer>(testsupport::clientSuiteBackend());
        if (!server_->available())
            GTEST_SKIP() << server_->error().toStdString();
        ASSERT_TRUE(server_->ready()) << server_->error().toStdString();
        QString error;
        ASSERT_TRUE(server_->connect(window_.connection, QStringLiteral("admin"), &error))
            << error.toStdString();
        dtm_.setWindow(&window_);
    }
    void TearDown() override {
        if (dtm_.QryNmIncap.Active() && dtm_.QryNmIncap.State() != platform::dsBrowse)
            dtm_.QryNmIncap.Cancel();
        dtm_.setWindow(nullptr);
        dialogs_.verify();
    }

    //! Opens the record set and the concepts of the window's company (company: window's gStCodEmpr).
    void openCompany(int company = 1, const QString& user = QStringLiteral("admin")) {
        window_.company = QString::number(company);
        window_.user = user;
        dtm_.GenerarSQLConceptos(user);
        incapacitytest::open(dtm_);
    }
    //! Runs a statement on the database directly (between requests).
    void sql(const QString& text) {
        ASSERT_TRUE(server_->exec(text)) << server_->error().toStdString() << " in " << text.toStdString();
    }

    void append() {
        dtm_.QryNmIncap.Append();
        dtm_.FState = platform::dsInsert;
    }
    //! Edits the stored incapacity of that number.
    void edit(int rmtInca) {
        ASSERT_TRUE(dtm_.QryNmIncap.Locate(QStringLiteral("rmt_inca"), rmtInca));
        (void)field("DtfNmbConce")
            .AsString(); // the grid shows the row (its first computation) before the edit
        dtm_.QryNmIncap.Edit();
        dtm_.FState = platform::dsEdit;
    }

    //! A text as a calculated field of that size keeps it.
    static QString fitted(const QString& text, int size) { return text.left(size); }

    platform::Field& field(const char* name) {
        return dtm_.QryNmIncap.FieldByName(QString::fromLatin1(name));
    }

    //! The message the assignment raised, or empty.
    static QString refusalOf(const std::function<void()>& assign) {
        try {
            assign();
        } catch (const platform::Exception& e) {
            return e.message();
        }
        return {};
    }

    std::string properties() { return IncapacityServer::sessionProperties(window_.connection).toStdString(); }

    std::unique_ptr<IncapacityServer> server_;
    platform::ScriptedDialogs dialogs_{
        [](const QString& failure) { ADD_FAILURE() << failure.toStdString(); }};
    RecordingWindow window_;
    TDtmNmIncap dtm_;
};
