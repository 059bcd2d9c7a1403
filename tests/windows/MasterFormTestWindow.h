// A maintenance window on TfrmFormaMaestro over a small master dataset (the demo incapacities), and
// the fixture that logs it in on the in-process application server: the ground of the master form's
// tests.
//
// Rules of use: the fixture gives every test a fresh server, suite folder (VELMOR_HOME), session
// values and scripted dialogs; setUpWindow() stores the host's login values and runs the set-up.
#pragma once

#include "core/ModuleApplication.h"
#include "core/QClientDataSet.h"
#include "core/TDatosSesion.h"
#include "tests/windows/DemoServer.h"
#include "windows/MasterFormGlobals.h"
#include "windows/TfrmFormaMaestro.h"

#include "controls/qbe/TVSDBQbe.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/ScriptedDialogs.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

class TestMasterWindow : public TfrmFormaMaestro {
public:
    explicit TestMasterWindow(QStringList persistentFields = {}) {
        master.setName(QStringLiteral("QryNmIncap"));
        master.setProvider(DCOMCnction);
        master.setProviderName(QStringLiteral("DtsPNmIncap"));
        master.setQMainTable(QStringLiteral("NM_INCAP"));
        master.setSQLText(QStringLiteral("select * from nm_incap"));
        for (const QString& name : persistentFields)
            master.addField(name,
                            name == QLatin1String("obs_erva") || name == QLatin1String("act_usua") ||
                                    name == QLatin1String("act_esta") || name == QLatin1String("tip_inca")
                                ? platform::FieldType::String
                                : platform::FieldType::Integer,
                            name == QLatin1String("obs_erva") ? 200 : 8);
    }

    QClientDataSet master;

protected:
    void FormCreate() override {
        dtsFrm->setDataSet(&master);
        DBQbe1->setDataset(&master);
        gStCodProg = QStringLiteral("VPtolvex");
        TfrmFormaMaestro::FormCreate();
    }
};

class MasterFormTest : public ::testing::Test {
protected:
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
        dialogs_.verify();
        resetMasterFormGlobals();
        qunsetenv("VELMOR_HOME");
    }

    //! Stores the host's values as the load does and runs the set-up of a new window.
    TestMasterWindow& setUpWindow(const QString& user, const QString& rights, const QString& condition = {},
                                  QStringList persistentFields = {},
                                  const QString& password = DemoServer::password()) {
        TDatosSesion::instance().storeLoginValues(QStringLiteral("DCOM"), QString(), server_.computerName(),
                                                  user, password, rights, condition,
                                                  QStringLiteral("1.0;2026-12-27"));
        window_ = std::make_unique<TestMasterWindow>(std::move(persistentFields));
        window_->runSetUp();
        return *window_;
    }

    //! The admin's window with company 1's incapacities open in the grid.
    TestMasterWindow& adminWindowWithRows() {
        TestMasterWindow& w = setUpWindow(QStringLiteral("admin"), QStringLiteral("1DSSSSSSSSS0"));
        w.master.Close();
        w.master.setCommandText(
            QStringLiteral("select * from nm_incap where cod_empr = 1 order by rmt_inca"));
        w.master.Open();
        return w;
    }

    QTemporaryDir home_;
    DemoServer server_;
    platform::ScriptedDialogs dialogs_{
        [](const QString& failure) { ADD_FAILURE() << failure.toStdString(); }};
    std::unique_ptr<TestMasterWindow> window_;
};
