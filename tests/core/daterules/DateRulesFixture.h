// The ground of the date and extension rules' tests: the application server in-process over a fresh
// SQLite database with the demo company (no demo incapacities), a data module bound to a recording
// window with only the date and extension rules on QryNmIncap, scripted dialogs, and helpers to
// arrange earlier incapacities and to start a new or edit a saved incapacity.
//
// Rules of use: derive the test class from DateRulesTest; SetUp skips when the engine is missing.
// The other rule groups' handlers are detached, so each case sees these rules alone; the calculated
// fields the rules read (hire date, calendar type and initials) come from hireDate/calendarType/
// calendarInitials. Dialogs not scripted fail the test.
#pragma once

#include "core/incapacity/TDtmNmIncap.h"
#include "core/incapacity/rules/DateRules.h"
#include "core/incapacity/rules/ExtensionRules.h"
#include "platform/ui/ScriptedDialogs.h"
#include "tests/core/incapacity/IncapacityServer.h"
#include "tests/core/incapacity/IncapacityTestData.h"

#include <QDate>
#include <QDateTime>

#include <gtest/gtest.h>

#include <memory>

class DateRulesTest : public ::testing::Test {
protected:
    void SetUp() override {
        server_ = std::make_unique<IncapacityServer>(testsupport::clientSuiteBackend(), 0);
        if (!server_->available())
            GTEST_SKIP() << server_->error().toStdString();
        ASSERT_TRUE(server_->ready()) << server_->error().toStdString();
        QString error;
        ASSERT_TRUE(server_->connect(window_.connection, QStringLiteral("admin"), &error))
            << error.toStdString();
        dtm_ = std::make_unique<TDtmNmIncap>();
        dtm_->setWindow(&window_);
        isolateRules();
        dtm_->QryNmIncap.setSQLText(
            QStringLiteral("select * from nm_incap where cod_empr = 1 order by rmt_inca"));
        dtm_->QryNmIncap.Open();
    }
    void TearDown() override {
        if (dtm_) {
            if (dtm_->QryNmIncap.State() == platform::dsEdit ||
                dtm_->QryNmIncap.State() == platform::dsInsert)
                dtm_->QryNmIncap.Cancel();
            dtm_->setWindow(nullptr);
        }
        dialogs_.verify();
    }

public:
    // Only the rules under test, and calculated fields the test controls.
    void isolateRules() {
        platform::DataSet& rec = dtm_->QryNmIncap;
        for (const char* name :
             {"cod_empl", "nro_cont", "cod_conc", "tip_inca", "cod_enti", "cod_diag", "COD_DIAR",
              "GRU_ENFE", "IND_IREC", "NUM_IREC", "SUS_PATR", "COD_COIP", "num_reso", "num_inpr",
              "num_diat", "bas_liqu", "val_inca", "liq_100p", "des_di31", "EST_INCA", "obs_erva"}) {
            platform::Field& f = rec.FieldByName(QString::fromLatin1(name));
            f.OnValidate = nullptr;
            f.OnChange = nullptr;
        }
        DateRules::attach(*dtm_);
        rec.OnCalcFields = [this](platform::DataSet& ds) {
            ds.FieldByName(QStringLiteral("DtfFecIngr")).setValue(hireDate);
            ds.FieldByName(QStringLiteral("DtfCalNorm")).setValue(calendarType);
            ds.FieldByName(QStringLiteral("DtfIniCaln")).setValue(calendarInitials);
        };
    }

    platform::Field& field(const char* name) {
        return dtm_->QryNmIncap.FieldByName(QString::fromLatin1(name));
    }
    static QDateTime at(int y, int m, int d) { return incapacitytest::at(y, m, d); }
    QDate dateOf(const char* name) {
        return field(name).IsNull() ? QDate() : field(name).AsDateTime().toDate();
    }

    //! A new incapacity of the demo company's first employee, concept and type set, no dates yet.
    void beginNew(int conceptCode = 1050, const QString& type = QStringLiteral("IGE")) {
        dtm_->QryNmIncap.Append();
        dtm_->FState = platform::dsInsert;
        field("cod_empl").setAsFloat(incapacitytest::firstEmployee());
        field("nro_cont").setAsString(incapacitytest::firstContract());
        field("cod_conc").setAsInteger(conceptCode);
        field("tip_inca").setAsString(type);
        field("GRU_ENFE").setAsString(QStringLiteral("RES"));
        field("COD_DIAR").setAsString(QStringLiteral("J06"));
        field("num_reso").setAsString(QStringLiteral("T-NEW"));
    }

    //! Writes an incapacity of the first employee straight into the database.
    bool addIncapacity(int rmt, QDate from, QDate to, const QVariant& numDiat,
                       const QString& type = QStringLiteral("IGE"), int conceptCode = 1050,
                       const QVariant& numInpr = platform::nullValue(),
                       const QString& group = QStringLiteral("RES"), double base = 1300000) {
        const bool ok = server_->exec(
            QStringLiteral(
                "insert into nm_incap (cod_empr, rmt_inca, cod_empl, nro_cont, cod_conc, ind_prga, ind_pago, "
                "num_reso, num_inpr, num_dias, num_diat, tip_inca, fec_desd, fec_hast, bas_liqu, val_inca, "
                "cod_enti, fec_inic, cod_diar, gru_enfe, est_inca, act_usua, act_hora, act_esta) values (1, "
                ":rmt, :empl, :cont, :conc, 'N', 'S', :reso, :inpr, :dias, :diat, :tipo, :desd, :hast, "
                ":base, "
                "1000, 10, :desd, 'J06', :grupo, 'A', 'admin', :desd, 'A')"),
            {{QStringLiteral("rmt"), rmt},
             {QStringLiteral("empl"), incapacitytest::firstEmployee()},
             {QStringLiteral("cont"), incapacitytest::firstContract()},
             {QStringLiteral("conc"), conceptCode},
             {QStringLiteral("reso"), QStringLiteral("R-%1").arg(rmt)},
             {QStringLiteral("inpr"), numInpr},
             {QStringLiteral("dias"), from.daysTo(to) + 1},
             {QStringLiteral("diat"), numDiat},
             {QStringLiteral("tipo"), type},
             {QStringLiteral("desd"), QDateTime(from, QTime(0, 0))},
             {QStringLiteral("hast"), QDateTime(to, QTime(0, 0))},
             {QStringLiteral("base"), base},
             {QStringLiteral("grupo"), group}});
        EXPECT_TRUE(ok) << server_->error().toStdString();
        return ok;
    }

    //! Reopens the record set and edits the incapacity rmt (FState dsEdit).
    void editSaved(int rmt) {
        dtm_->QryNmIncap.Close();
        dtm_->QryNmIncap.Open();
        ASSERT_TRUE(dtm_->QryNmIncap.Locate(QStringLiteral("rmt_inca"), rmt));
        dtm_->QryNmIncap.Edit();
        dtm_->FState = platform::dsEdit;
    }

    //! Runs the assignment and returns the refusal's text (empty when it was accepted).
    template <typename Assignment> static QString refusalOf(Assignment assignment) {
        try {
            assignment();
        } catch (const platform::Exception& e) {
            return e.message();
        }
        return {};
    }

    DateRules& dateRules() { return *DateRules::of(*dtm_); }
    ExtensionRules& extensionRules() { return *ExtensionRules::of(*dtm_); }

    QVariant hireDate = QDateTime(QDate(2018, 1, 15), QTime(0, 0));
    QVariant calendarType = 1;
    QVariant calendarInitials = QStringLiteral("N");

    platform::ScriptedDialogs dialogs_{[](const QString& m) { ADD_FAILURE() << m.toStdString(); }};
    std::unique_ptr<IncapacityServer> server_;
    RecordingWindow window_;
    std::unique_ptr<TDtmNmIncap> dtm_;
};
