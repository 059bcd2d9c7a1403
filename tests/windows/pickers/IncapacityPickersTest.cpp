// The incapacity window's field pickers against the real application server over SQLite: the list each
// picker's statement yields for the demo company and employee, the states in which each one opens, the
// messages that stop a lookup, and what the work-accident and employee handlers write.
#include "tests/core/incapacity/IncapacityServer.h"
#include "tests/core/incapacity/IncapacityTestData.h"
#include "tests/core/incapacity/RecordingWindow.h"

#include "controls/vpfield/TVPField.h"
#include "core/QClientDataSet.h"
#include "core/incapacity/TDtmNmIncap.h"
#include "platform/data/Exceptions.h"
#include "platform/data/Field.h"
#include "windows/incapacity/pickers/IncapacityPickers.h"
#include "windows/incapacity/pickers/PickerMessages.h"
#include "windows/lookup/CapturaEntry.h"
#include "windows/lookup/TCaptura.h"

#include "platform/ui/ScriptedDialogs.h"

#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>

using Control = IncapacityWindow::Control;
using namespace incapacitytest;

namespace {

//! What one lookup showed: the picker, its caption, tag and titles, and the statement's rows as text.
struct Listing {
    QString picker;
    QString caption;
    // Not a tag that the cases expect, so the blank listing returned by only() cannot be taken for
    // a real one.
    qint64 tag = -1;
    QStringList titles;
    QList<QStringList> rows;
    // The excluded fields as they stood while the lookup was running, because the handler may
    // change them again before it returns.
    QStringList excluded;

    // Sorted and trimmed, so a comparison depends neither on the statement's order nor on the
    // padding of fixed-width columns.
    QStringList firstColumn() const {
        QStringList out;
        for (const QStringList& row : rows)
            out << row.value(0).trimmed();
        out.sort();
        return out;
    }
};

// Clicks are made by calling the handlers of pickers_, whose two lookup calls are replaced here:
// instead of opening a dialog they run the picker's statement and append a Listing to shown_.
// Tests then read shown_, the record and the recording window.
class IncapacityPickersTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so no test works without a
        // server.
        ASSERT_TRUE(server_.ready()) << server_.error().toStdString();
        QString error;
        ASSERT_TRUE(server_.connect(window_.connection, QStringLiteral("admin"), &error))
            << error.toStdString();
        dtm_.setWindow(&window_);
        // A global that one test changes, so it is reset both before and after each test.
        gBoUsuaCentral = false;
        // The object's address makes the seven names different from one another.
        for (controls::TVPField* p : {&employee_, &concept_, &diagnosis_, &entity_, &ips_, &reclass_, &atep_})
            p->setName(QStringLiteral("picker%1").arg(quintptr(p)));
        // Both hooks are asked at the moment of a click. One only shows the list, the other also
        // hands values back to the picker.
        pickers_.setShowList([this](controls::TVPField& p) { return list(p); });
        pickers_.setShowValues([this](controls::TVPField& p) { return values(p); });
        pickers_.setExcludeFields([this](const QStringList& names) { excluded_ = names; });
        pickers_.configure();
    }
    void TearDown() override {
        // A record still being edited is dropped while the window is attached, before the link to
        // it is cut below.
        if (record().State() == platform::dsEdit || record().State() == platform::dsInsert)
            record().Cancel();
        gBoUsuaCentral = false;
        dtm_.setWindow(nullptr);
        dialogs_.verify();
    }

    platform::DataSet& record() { return dtm_.QryNmIncap; }
    platform::Field& f(const char* name) { return record().FieldByName(QString::fromLatin1(name)); }

    //! A new incapacity of the company's first employee (general illness), in insert state.
    void insertValid() {
        open(dtm_);
        record().Append();
        // The handlers go by FState and not by the dataset's own state, so Append alone would not
        // be enough to open the lists limited to editing.
        dtm_.FState = platform::dsInsert;
        fillValid(dtm_);
    }

    //! Runs a statement as the lookup dialog does and answers its rows as text.
    QList<QStringList> run(const QStringList& sql) {
        // A new dataset for each statement, so neither columns nor rows of an earlier lookup can
        // be left in it.
        QClientDataSet ds;
        ds.setProviderName(QStringLiteral("DtsPTemporal"));
        ds.setCompany(0);
        ds.setQAuditFields(false);
        ds.setProvider(&window_.connection);
        // Joined with line breaks, so the last word of one line and the first of the next do not
        // run together.
        ds.setCommandText(sql.join(u'\n'));
        ds.Open();
        QList<QStringList> rows;
        for (ds.First(); !ds.Eof(); ds.Next()) {
            QStringList row;
            // Takes each column the statement yields, with or without a title, so the size of a
            // row is the statement's column count.
            for (platform::Field* field : ds.Fields())
                row << field->AsString();
            rows << row;
        }
        return rows;
    }

    // Records the picker as it stands at the moment of the lookup and answers false, like a dialog
    // that was cancelled, so the handler gets nothing to copy.
    bool list(controls::TVPField& p) {
        Listing l;
        l.picker = p.Name();
        l.caption = p.Titulo();
        l.tag = p.Tag();
        l.titles = p.Titulos();
        l.rows = run(p.SQL());
        l.excluded = excluded_;
        shown_ << l;
        return false;
    }

    // Plays a user who accepts the first row; with no rows there is nothing to accept and the
    // answer is false.
    bool values(controls::TVPField& p) {
        list(p);
        if (shown_.last().rows.isEmpty())
            return false;
        // Only as many values as there are Variables are handed over: the work-accident picker
        // lists 7 columns but names 3, so it gets the first 3.
        p.setValores(shown_.last().rows.first().mid(0, p.Variables().size()));
        return true;
    }

    // For tests that expect exactly one lookup. It must return a reference, which rules out an
    // ASSERT, so with no lookup at all it answers a blank listing and the caller's checks fail
    // without reading past the list.
    const Listing& only() {
        static const Listing none;
        EXPECT_EQ(shown_.size(), 1);
        return shown_.isEmpty() ? none : shown_.last();
    }

    platform::ScriptedDialogs dialogs_{
        [](const QString& failure) { ADD_FAILURE() << failure.toStdString(); }};
    // Members are destroyed in reverse order. The server comes first and pickers_ after the
    // window, the data module and the seven fields it refers to, so each one outlives its users.
    IncapacityServer server_{testsupport::clientSuiteBackend()};
    RecordingWindow window_;
    TDtmNmIncap dtm_;
    controls::TVPField employee_, concept_, diagnosis_, entity_, ips_, reclass_, atep_;
    // Handed to pickers_ through a function that returns this member, so the statement is asked
    // for and not fixed when pickers_ is built.
    QStringList conceptSql_{QStringLiteral("select cod_conc, nom_conc from nm_conce"),
                            QStringLiteral(" where cod_empr = 1 and cod_conc = 1050")};
    IncapacityPickers pickers_{
        dtm_, window_,
        IncapacityPickers::Pickers{employee_, concept_, diagnosis_, entity_, ips_, reclass_, atep_},
        [this] { return conceptSql_; }};
    QList<Listing> shown_;
    QStringList excluded_;
};

// One record serves all the cases; only tip_inca changes between them, which is what moves the
// entity list from 10 and 11 for IGE to 20 and 21 for ATR.
TEST_F(IncapacityPickersTest, EachPickerListsItsCatalogueForTheDemoEmployee) {
    struct Case {
        const char* name;
        void (IncapacityPickers::*click)();
        const char* type; // tip_inca of the record
        // In sorted order, since firstColumn() sorts what it returns.
        QStringList firstColumn;
        int columns;
        // With tag 1 the lookup dialog opens the query-by-example form first; with 0 it goes
        // straight to the list.
        qint64 tag;
        const char* caption;
        // Counted apart from the columns because the two may differ: the concept picker has 3
        // titles over 2 columns.
        int titles;
    };
    const Case cases[] = {
        {"employee",
         &IncapacityPickers::VPFieldCOD_EMPLClick,
         "IGE",
         {"C00001", "C00002", "C00003"},
         5,
         1,
         PickerText::ListadoEmpleados,
         5},
        {"concept",
         &IncapacityPickers::VPFldCod_concClick,
         "IGE",
         {"1050"},
         2,
         0,
         PickerText::ListaValores,
         3},
        {"diagnosis",
         &IncapacityPickers::VPFieldcod_diarClick,
         "IGE",
         {"A09", "J06", "J18", "K35", "M54", "O80", "S62", "S93"},
         3,
         0,
         PickerText::CodigosDiagnostico,
         3},
        {"entity of a general illness",
         &IncapacityPickers::VPFldcod_entiClick,
         "IGE",
         {"10", "11"},
         2,
         0,
         PickerText::ListaValores,
         2},
        {"entity of a work accident in country 1",
         &IncapacityPickers::VPFldcod_entiClick,
         "ATR",
         {"20", "21"},
         2,
         0,
         PickerText::ListaValores,
         2},
        {"IPS",
         &IncapacityPickers::VPFldCod_CoipClick,
         "IGE",
         {"IPS001", "IPS002"},
         2,
         0,
         PickerText::ListaValores,
         2},
        {"incapacities of the contract",
         &IncapacityPickers::VPFNum_IrecClick,
         "IGE",
         {"INC-1-000001", "INC-1-000004"},
         6,
         1,
         PickerText::ListadoIncapacidades,
         6},
    };
    insertValid();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // only() demands a single listing, so those of the previous case have to go.
        shown_.clear();
        // Set before the click, because the handler reads the type when it builds the statement.
        f("tip_inca").setAsString(QString::fromLatin1(c.type));
        (pickers_.*c.click)();
        const Listing& l = only();
        EXPECT_EQ(l.firstColumn(), c.firstColumn);
        // value(0) gives an empty row when nothing was listed, so the check fails on a size of 0
        // and does not index an empty list.
        EXPECT_EQ(l.rows.value(0).size(), c.columns);
        EXPECT_EQ(l.tag, c.tag);
        EXPECT_EQ(l.caption, QString::fromUtf8(c.caption));
        EXPECT_EQ(l.titles.size(), c.titles);
    }
}

// The same type ATR that gives 20 and 21 in country 1 gives 10 and 11 here, the codes a general
// illness gets.
TEST_F(IncapacityPickersTest, AWorkAccidentListsEpsEntitiesInCountryTwo) {
    window_.company = QStringLiteral("2");
    insertValid();
    f("tip_inca").setAsString(QStringLiteral("ATR"));
    pickers_.VPFldcod_entiClick();
    EXPECT_EQ(only().firstColumn(), (QStringList{"10", "11"}));
    EXPECT_EQ(IncapacityPickers::entityKind(2, QStringLiteral("ATR")), QStringLiteral("EPS"));
    EXPECT_EQ(IncapacityPickers::entityKind(1, QStringLiteral("ATR")), QStringLiteral("ARP"));
    // Country 2 does not turn every type into EPS: EPR still asks for ARP.
    EXPECT_EQ(IncapacityPickers::entityKind(2, QStringLiteral("EPR")), QStringLiteral("ARP"));
}

TEST_F(IncapacityPickersTest, CompanyZeroListsEveryCompanyButAsksEntitiesOfCompanyZero) {
    open(dtm_); // company 1's incapacities, browsed: the first one is of type IGE
    // Changed only after the records are open, so the current one still supplies the type that the
    // entity list needs.
    window_.company = QStringLiteral("0");
    dtm_.FState = platform::dsInsert; // the three lists below open only while editing
    pickers_.VPFieldCOD_EMPLClick();
    pickers_.VPFieldcod_diarClick();
    pickers_.VPFldCod_CoipClick();
    pickers_.VPFldcod_entiClick();
    // Fatal, because the checks below index the listings in the order of the clicks.
    ASSERT_EQ(shown_.size(), 4);
    EXPECT_EQ(shown_[0].rows.size(),
              10); // three employees in companies 1 and 2, four in the scenario company
    EXPECT_EQ(shown_[1].rows.size(), 24); // eight diagnoses each
    EXPECT_EQ(shown_[2].rows.size(), 6);
    // For entities 0 is taken as a company number like any other and not as "all companies", and
    // none belong to it.
    EXPECT_TRUE(shown_[3].rows.isEmpty());
}

TEST_F(IncapacityPickersTest, OnlyACentralUserInOrganisationModeSeesRetiredContractsWithTheirState) {
    ASSERT_TRUE(server_.exec(
        QStringLiteral("update nm_contr set ind_acti = 'R' where cod_empr = 1 and nro_cont = 'C00002'")));
    ASSERT_TRUE(server_.exec(
        QStringLiteral("update nm_contr set ind_acti = 'I' where cod_empr = 1 and nro_cont = 'C00003'")));
    dtm_.FState = platform::dsInsert;
    struct Case {
        const char* name;
        const char* mode;
        bool central;
        QStringList contracts;
        int columns;
    };
    const Case cases[] = {
        {"central user outside organisation mode", "N", true, {"C00001"}, 5},
        {"other user in organisation mode", "S", false, {"C00001"}, 5},
        {"central user in organisation mode", "S", true, {"C00001", "C00002"}, 6},
        {"the same user after a change to a company without organisation mode", "N", true, {"C00001"}, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        shown_.clear();
        // Set on the data module between clicks, with no new call to configure, so the handler has
        // to build statement and titles afresh each time.
        dtm_.gStValQorb = QString::fromLatin1(c.mode);
        gBoUsuaCentral = c.central;
        pickers_.VPFieldCOD_EMPLClick();
        const Listing& l = only();
        EXPECT_EQ(l.firstColumn(), c.contracts);
        EXPECT_EQ(l.rows.value(0).size(), c.columns);
        // Titles must grow and shrink with the columns, or they would stand over the wrong ones.
        EXPECT_EQ(l.titles.size(), c.columns);
    }
    // After going from 6 back to 5 titles the last one must be the usual one, with nothing left of
    // the extra column.
    EXPECT_EQ(shown_.last().titles.last(), QString::fromUtf8("Código Interno"));
}

// The first four clicks do nothing at all while browsing, without a message or an exception. The
// other three must still list rows, so both groups are clicked in the same state.
TEST_F(IncapacityPickersTest, WhileBrowsingOnlyTheConceptEntityAndReclassificationListsOpen) {
    open(dtm_);
    dtm_.FState = platform::dsBrowse;
    pickers_.VPFieldCOD_EMPLClick();
    pickers_.VPFieldcod_diarClick();
    pickers_.VPFldCod_CoipClick();
    pickers_.VPFldAtepClick();
    // Checked before the remaining clicks, so a list opened too early cannot be counted among the
    // three expected ones.
    EXPECT_TRUE(shown_.isEmpty());
    pickers_.VPFldCod_concClick();
    pickers_.VPFldcod_entiClick();
    pickers_.VPFNum_IrecClick();
    ASSERT_EQ(shown_.size(), 3);
    EXPECT_EQ(shown_[0].firstColumn(), QStringList{QStringLiteral("1050")}); // the window's concept statement
    EXPECT_FALSE(shown_[1].rows.isEmpty());
    EXPECT_FALSE(shown_[2].rows.isEmpty());
}

// The record is appended but not filled, so each handler meets a missing value. It must raise its
// message before any statement runs.
TEST_F(IncapacityPickersTest, LookupsThatLackTheirRecordValuesRaiseBeforeTheList) {
    open(dtm_);
    record().Append();
    dtm_.FState = platform::dsInsert;
    struct Case {
        const char* name;
        void (IncapacityPickers::*click)();
        const char* message;
    };
    const Case cases[] = {
        {"entity without a type", &IncapacityPickers::VPFldcod_entiClick, PickerText::TipoNoSeleccionado},
        {"reclassification without an employee", &IncapacityPickers::VPFNum_IrecClick,
         PickerText::SeleccionarEmpleado},
        {"work accident without an employee", &IncapacityPickers::VPFldAtepClick,
         PickerText::SeleccionarEmpleado},
    };
    // Makes sure the type is missing for the first case, whatever a new record starts with.
    f("tip_inca").Clear();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            (pickers_.*c.click)();
            ADD_FAILURE() << "nothing raised";
        } catch (const platform::Exception& e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.message));
        }
    }
    // One check for the three cases together: no handler may have opened its list before raising.
    EXPECT_TRUE(shown_.isEmpty());
}

// Without the exclusion the entity would be offered in the query form that this picker's tag 1
// brings up.
TEST_F(IncapacityPickersTest, TheReclassificationListHidesTheEntityFromQueryByExampleDuringTheLookupOnly) {
    insertValid();
    // A leftover from before the click: the handler must replace it, since only COD_ENTI may be
    // seen during the lookup, and must leave the list empty afterwards.
    excluded_ = {QStringLiteral("LEFT_OVER")};
    pickers_.VPFNum_IrecClick();
    EXPECT_EQ(only().excluded, QStringList{QStringLiteral("COD_ENTI")});
    EXPECT_TRUE(excluded_.isEmpty());
}

TEST_F(IncapacityPickersTest, RecordValuesEnterTheStatementsAsLiterals) {
    // A contract number that would widen the condition if it were pasted as it stands.
    const QStringList sql =
        IncapacityPickers::reclassificationStatement(1, firstEmployee(), QStringLiteral("C00001' OR '1'='1"));
    // The whole text, quotes included, is compared as one contract number, and no contract has it.
    EXPECT_TRUE(run(sql).isEmpty());
    // The plain number gives the same two incapacities as the catalogue test, so the empty result
    // above comes from the value and not from a statement that finds nothing.
    EXPECT_EQ(run(IncapacityPickers::reclassificationStatement(1, firstEmployee(), firstContract())).size(),
              2);
}

// Goes through values(), which accepts the first row. The handler must then put the result both in
// the data module's variables and in the record's fields.
TEST_F(IncapacityPickersTest, ChoosingAnActiveWorkAccidentRecordWritesItsValues) {
    // Each row beyond the first differs in one condition: 8 is the same employee's but inactive, 9
    // is active but belongs to another employee. Only 7 may be listed.
    ASSERT_TRUE(server_.exec(QStringLiteral(
        "insert into so_epact (cod_empr, rmt_acci, cod_empl, nro_cont, num_form, fec_atep, est_regi) values "
        "(1, 7, 1001000, 'C00001', 'F-77', '2026-03-01 00:00:00', 'A'), "
        "(1, 8, 1001000, 'C00001', 'F-88', '2026-02-01 00:00:00', 'I'), "
        "(1, 9, 1001001, 'C00002', 'F-99', '2026-02-01 00:00:00', 'A')")));
    insertValid();
    pickers_.VPFldAtepClick();
    const Listing& l = only();
    ASSERT_EQ(l.rows.size(), 1);
    EXPECT_EQ(l.rows.first().size(), 7);
    EXPECT_EQ(dtm_.gInRmtAcci, 7);
    EXPECT_EQ(dtm_.gStNroForm, QStringLiteral("F-77"));
    EXPECT_EQ(f("DtfRmtAcci").AsInteger(), 7);
    EXPECT_EQ(f("DtfNumForm").AsString(), QStringLiteral("F-77"));
    // Only the day is compared; the time of day is left out.
    EXPECT_EQ(f("DtfFecAtep").AsDateTime().toDate(), QDate(2026, 3, 1));
}

// The flag is set by hand in place of the employee rule. The click must then cancel the insert,
// clear the flag for the next lookup and free the date controls.
TEST_F(IncapacityPickersTest, ABackedOutRetiredContractCancelsTheNewRecord) {
    insertValid();
    // Disabled first, so finding both controls enabled at the end is the handler's work and not
    // their starting state.
    window_.setControlEnabled(Control::DBEfec_inic, false);
    window_.setControlEnabled(Control::VsFechafec_inic, false);
    dtm_.gBoCancel = true; // as the employee rule leaves it when the user declines the contract
    pickers_.VPFieldCOD_EMPLClick();
    EXPECT_EQ(record().State(), platform::dsBrowse);
    EXPECT_FALSE(dtm_.gBoCancel);
    EXPECT_TRUE(window_.enabled(Control::DBEfec_inic));
    EXPECT_TRUE(window_.enabled(Control::VsFechafec_inic));
}

TEST_F(IncapacityPickersTest, ConfigureGivesEveryPickerTheRecordTheConnectionAndItsColumns) {
    for (controls::TVPField* p : {&employee_, &concept_, &diagnosis_, &entity_, &ips_, &reclass_, &atep_}) {
        SCOPED_TRACE(p->Titulo().toStdString());
        EXPECT_EQ(p->DataSet(), &dtm_.QryNmIncap);
        EXPECT_EQ(p->Servidor(), &window_.connection);
        EXPECT_EQ(p->DataBaseName(), QStringLiteral("DBVelmor"));
        // Columns and destinations are paired by position, so their counts must agree. The
        // work-accident picker is the exception: it names 3 columns and no destination, because
        // its handler writes the values itself.
        EXPECT_EQ(p->Variables().size(), p == &atep_ ? 3 : p->Destino().size());
    }
    EXPECT_EQ(employee_.Destino(),
              (QStringList{"nro_cont", "cod_empl", "DtfApeEmpl", "DtfNomEmpl", "DtfCodInte"}));
    EXPECT_EQ(diagnosis_.Destino(), (QStringList{"COD_DIAR", "DtfNmbDiagnostico"}));
    EXPECT_EQ(reclass_.Destino(), (QStringList{"NUM_IREC", "NUM_DIAS", "FEC_DESD", "FEC_HAST", "FEC_INIC"}));
    EXPECT_TRUE(atep_.Destino().isEmpty());
    EXPECT_EQ(atep_.toolTip(), QStringLiteral("22"));
}

// The one test here that goes through the real dialog, from the click to the copied fields.
TEST_F(IncapacityPickersTest, ADiagnosisChosenInTheLookupDialogIsCopiedIntoTheRecord) {
    insertValid();
    // A second set of handlers over the same picker objects, without the replaced lookup calls, so
    // its click opens the dialog.
    IncapacityPickers real(
        dtm_, window_,
        IncapacityPickers::Pickers{employee_, concept_, diagnosis_, entity_, ips_, reclass_, atep_},
        [this] { return conceptSql_; });
    real.configure();
    int rows = -1;
    // Queued before the click, which does not return until the dialog closes. Capturing by
    // reference works because the lambda runs while this function is still waiting.
    QTimer::singleShot(0, [&] {
        TCaptura& d = captura();
        rows = d.CdsTmp->RecordCount();
        if (d.CdsTmp->Locate(QStringLiteral("COD_DIAG"), QStringLiteral("K35")))
            d.BitBtnAceptar->click();
        // If K35 is not found or the accept does not close the dialog, this ends the modal loop
        // and the checks below fail.
        if (d.isVisible())
            d.reject();
    });
    real.VPFieldcod_diarClick();
    EXPECT_EQ(rows, 8);
    // Trimmed because the code may come back padded to the width of its column.
    EXPECT_EQ(f("COD_DIAR").AsString().trimmed(), QStringLiteral("K35"));
    EXPECT_EQ(f("DtfNmbDiagnostico").AsString(), QStringLiteral("Apendicitis aguda"));
}

} // namespace
