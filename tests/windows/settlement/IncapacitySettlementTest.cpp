// The incapacity window's base and value buttons against the real application server over SQLite: what
// each button sends, which calls it makes, what it writes back, the editing flags and the messages.
#include "tests/windows/settlement/SettlementServer.h"

#include "core/incapacity/TDtmNmIncap.h"
#include "platform/data/Exceptions.h"
#include "platform/data/Field.h"
#include "platform/data/FieldType.h"
#include "platform/data/ValueConvert.h"
#include "tests/core/incapacity/IncapacityTestData.h"
#include "tests/core/incapacity/RecordingWindow.h"
#include "windows/incapacity/settlement/IncapacitySettlement.h"
#include "windows/incapacity/settlement/SettlementMessages.h"

#include <gtest/gtest.h>

using Control = IncapacityWindow::Control;
using Reply = SettlementServer::Reply;

namespace {

// Presses the base and value buttons of IncapacitySettlement on a demo incapacity and checks the
// calls sent, the fields written, the editing flags and the errors raised. SetUp connects the
// recording window to the test server, opens the data and remembers the base and value stored for
// incapacity 1. A test then calls edit() to prepare the record and clear the recordings, may
// script a reply with answer(), and calls a click handler. Without a scripted reply the server
// calculates for itself, so its results can be compared with the stored ones.
const QStringList kBaseThenValue{QStringLiteral("CalculoBase"), QStringLiteral("CalculoValor")};
// Expected when the record already has a base: the base is not asked for again.
const QStringList kValueOnly{QStringLiteral("CalculoValor")};

class IncapacitySettlementTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server_.ready()) << server_.error().toStdString();
        ASSERT_TRUE(server_.connect(window_.connection));
        dtm_.setWindow(&window_);
        incapacitytest::open(dtm_);
        ASSERT_TRUE(record().Locate(QStringLiteral("rmt_inca"), 1));
        // Read before any test changes the fields; these are the results that the server is
        // expected to find again.
        stored_ = {f("bas_liqu").AsFloat(), f("val_inca").AsFloat()};
        // A stored zero could not be told from a field the button left untouched, so both must be
        // above 0.
        ASSERT_GT(stored_.first, 0);
        ASSERT_GT(stored_.second, 0);
        gBoUsuaCentral = false;
    }
    void TearDown() override {
        // Tests may end in the middle of an edit or an insert; what is pending is dropped while
        // the window is still attached.
        if (record().State() == platform::dsEdit || record().State() == platform::dsInsert)
            record().Cancel();
        dtm_.setWindow(nullptr);
    }

    platform::DataSet& record() { return dtm_.QryNmIncap; }
    platform::Field& f(const char* name) { return record().FieldByName(QString::fromLatin1(name)); }

    //! Puts the demo's first incapacity in edit state with the given base and value.
    void edit(double base, double value) {
        record().Edit();
        // FState is set by hand to agree with the record's own state; the insert test does the
        // same with dsInsert.
        dtm_.FState = platform::dsEdit;
        f("bas_liqu").setAsFloat(base);
        f("val_inca").setAsFloat(value);
        // Cleared last, so that focus changes and calls caused by the preparation do not count as
        // the button's.
        window_.forget();
        server_.clear();
    }

    SettlementServer server_;
    RecordingWindow window_;
    TDtmNmIncap dtm_;
    // Built from dtm_ and window_, so it has to be declared after both.
    IncapacitySettlement settlement_{dtm_, window_};
    // Base first, value second.
    std::pair<double, double> stored_;
};

TEST_F(IncapacitySettlementTest, ValueButtonAsksForTheBaseFirstOnlyWhenTheBaseIsZero) {
    // The demo stored the server's own base and value: cleared, the buttons find them again.
    edit(0, 0);
    settlement_.SpB6val_incaClick();
    EXPECT_EQ(server_.calls(), kBaseThenValue);
    EXPECT_DOUBLE_EQ(f("bas_liqu").AsFloat(), stored_.first);
    EXPECT_DOUBLE_EQ(f("val_inca").AsFloat(), stored_.second);
    // Must hold before the second call's arguments are indexed below.
    ASSERT_EQ(server_.arguments().size(), 2);
    EXPECT_DOUBLE_EQ(server_.arguments()[1].value(3).toDouble(), stored_.first); // the new base travels

    // With a base of 150000 the value button goes straight to CalculoValor and leaves that base as
    // it is, even though it differs from the stored one.
    f("bas_liqu").setAsFloat(150000);
    server_.clear();
    settlement_.SpB6val_incaClick();
    EXPECT_EQ(server_.calls(), kValueOnly);
    EXPECT_DOUBLE_EQ(f("bas_liqu").AsFloat(), 150000);
}

TEST_F(IncapacitySettlementTest, BaseButtonWritesTheServersBaseAndZeroForANullOne) {
    edit(0, 0);
    settlement_.SpBCalculaBasebas_liquClick();
    EXPECT_EQ(server_.calls(), QStringList{QStringLiteral("CalculoBase")});
    EXPECT_DOUBLE_EQ(f("bas_liqu").AsFloat(), stored_.first);
    // The same eleven arguments that baseArguments builds; value(0) gives an empty list, and so a
    // plain failure, if no call was made.
    EXPECT_EQ(server_.arguments().value(0).size(), 11);

    // A reply holds the success flag and then the outputs: for CalculoBase the base and the error
    // text. A null base in a successful reply must end up as 0, not as Null.
    server_.answer(QStringLiteral("CalculoBase"), Reply{true, {platform::nullValue(), QString()}});
    settlement_.SpBCalculaBasebas_liquClick();
    EXPECT_FALSE(f("bas_liqu").IsNull());
    EXPECT_DOUBLE_EQ(f("bas_liqu").AsFloat(), 0);
}

TEST_F(IncapacitySettlementTest, ValueObservationReplacesObsErvaOnlyWhenNotNull) {
    edit(150000, 0);
    f("obs_erva").setAsString(QStringLiteral("ANTES"));
    // CalculoValor has three outputs: the value, the observation and the error text. The null in
    // the middle means there is nothing to say, so the text ANTES stays.
    server_.answer(QStringLiteral("CalculoValor"), Reply{true, {1234.0, platform::nullValue(), QString()}});
    settlement_.SpB6val_incaClick();
    EXPECT_EQ(f("obs_erva").AsString().trimmed(), QStringLiteral("ANTES"));
    EXPECT_DOUBLE_EQ(f("val_inca").AsFloat(), 1234);

    server_.answer(QStringLiteral("CalculoValor"),
                   Reply{true, {platform::nullValue(), QStringLiteral("DESCARTA DIA 31"), QString()}});
    settlement_.SpB6val_incaClick();
    // This observation takes the place of the old text altogether, whereas the notes in the next
    // test are joined to it.
    EXPECT_EQ(f("obs_erva").AsString().trimmed(), QStringLiteral("DESCARTA DIA 31"));
    EXPECT_DOUBLE_EQ(f("val_inca").AsFloat(), 0); // a null value writes 0
}

TEST_F(IncapacitySettlementTest, TheSettlementNoteJoinsTheClerksObservationsAndReplacesOnlyAnEarlierNote) {
    edit(150000, 0);
    f("obs_erva").setAsString(QStringLiteral("RESOLUCION 123 DEL 2 DE MARZO"));
    const QString first = QStringLiteral("Liquidación: 10 días a cargo de la entidad al 66,67 %.");
    server_.answer(QStringLiteral("CalculoValor"), Reply{true, {1234.0, first, QString()}});
    settlement_.SpB6val_incaClick();
    // The clerk's text stays in front, with one blank between it and the note.
    EXPECT_EQ(f("obs_erva").AsString().trimmed(), QStringLiteral("RESOLUCION 123 DEL 2 DE MARZO ") + first);

    const QString second = QStringLiteral("Liquidación: 12 días a cargo de la entidad al 66,67 %.");
    // The field now holds the clerk's text plus the 10-day note. The second note must push out the
    // first and nothing else; plain appending would leave both the 10-day and the 12-day sentence.
    server_.answer(QStringLiteral("CalculoValor"), Reply{true, {1500.0, second, QString()}});
    settlement_.SpB6val_incaClick();
    EXPECT_EQ(f("obs_erva").AsString().trimmed(), QStringLiteral("RESOLUCION 123 DEL 2 DE MARZO ") + second);
}

TEST_F(IncapacitySettlementTest, RefusedBaseRaisesTheServersTextAndWritesNothing) {
    // The contract disappears from the database: the server refuses with its own text.
    ASSERT_TRUE(server_.exec(QStringLiteral("update nm_contr set nro_cont = 'X00001' where cod_empr = 1 and "
                                            "nro_cont = 'C00001'")));
    edit(777, 0);
    // A try block instead of EXPECT_THROW, because the text of the exception is checked as well.
    try {
        settlement_.SpBCalculaBasebas_liquClick();
        FAIL() << "the refused base raised nothing";
    } catch (const platform::Exception& e) {
        // Format f with 0 decimals writes the employee number in full; the default format keeps
        // six digits and would turn 1234567 into 1.23457e+06.
        EXPECT_EQ(e.message(), QStringLiteral("No existe el contrato C00001 del empleado %1 en la empresa 1.")
                                   .arg(QString::number(f("cod_empl").AsFloat(), 'f', 0)));
    }
    // The base put in by edit() must survive the refusal, so nothing may be written before the
    // reply has been checked.
    EXPECT_DOUBLE_EQ(f("bas_liqu").AsFloat(), 777);
    EXPECT_TRUE(record().AutoCalcFields()); // calculated fields follow the next change again

    // A refusal without a text still tells the user what failed.
    server_.answer(QStringLiteral("CalculoBase"), Reply{false, {platform::nullValue(), QString()}});
    try {
        settlement_.SpBCalculaBasebas_liquClick();
        FAIL() << "the refused base raised nothing";
    } catch (const platform::Exception& e) {
        EXPECT_EQ(e.message(), QString::fromUtf8(SettlementText::BaseNoCalculada));
    }
}

TEST_F(IncapacitySettlementTest, ValueButtonIgnoresARefusedFirstBaseAndRaisesTheValueRefusal) {
    edit(0, 0);
    // The refusal of this first base must not surface. The value is requested anyway, and it is
    // that call's own text that the user gets.
    server_.answer(QStringLiteral("CalculoBase"),
                   Reply{false, {platform::nullValue(), QStringLiteral("sin base")}});
    server_.answer(
        QStringLiteral("CalculoValor"),
        Reply{false, {platform::nullValue(), platform::nullValue(), QStringLiteral("Base en cero")}});
    try {
        settlement_.SpB6val_incaClick();
        FAIL() << "the refused value raised nothing";
    } catch (const platform::Exception& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Base en cero"));
    }
    EXPECT_EQ(server_.calls(), kBaseThenValue);
    // Position 3 of the value call is the base; it is still 0 because the refused call wrote none.
    EXPECT_DOUBLE_EQ(server_.arguments()[1].value(3).toDouble(), 0);
    EXPECT_DOUBLE_EQ(f("val_inca").AsFloat(), 0);
}

TEST_F(IncapacitySettlementTest, ModificarTellsWhetherTheEditedRecordHadNoBaseOrValue) {
    struct Case {
        const char* name;
        double base;
        double value;
        bool valueButton;
        bool expected;
    };
    // The base button gives True only when base and value are both zero: 0 and 0 pass, 0 and 5000
    // or 9000 and 0 do not. The value button looks at the value alone, so a base of 150000 does
    // not stop it from giving True.
    const Case cases[] = {
        {"base button, no base or value", 0, 0, false, true},
        {"base button, record with a value", 0, 5000, false, false},
        {"base button, record with a base", 9000, 0, false, false},
        {"value button, no value", 150000, 0, true, true},
        {"value button, record with a value", 150000, 5000, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        edit(c.base, c.value);
        // Starts from the opposite value, so a handler that leaves the flag alone cannot pass.
        dtm_.gBoModificar = !c.expected;
        if (c.valueButton)
            settlement_.SpB6val_incaClick();
        else
            settlement_.SpBCalculaBasebas_liquClick();
        EXPECT_EQ(dtm_.gBoModificar, c.expected);
        // The flag is kept in two places, in the data module and on the server's side of the
        // connection, and both must agree.
        EXPECT_EQ(SettlementServer::modificar(window_.connection), QVariant(c.expected));
        // Back to the stored record, so the next case can call Edit() afresh.
        record().Cancel();
    }
}

TEST_F(IncapacitySettlementTest, ValueButtonClearsModificarWhenTheValueComesBackZero) {
    edit(150000, 0);
    // The record had no value, which by the cases above would give True; a calculated value of 0
    // has to turn the flag to False all the same.
    server_.answer(QStringLiteral("CalculoValor"), Reply{true, {0.0, platform::nullValue(), QString()}});
    settlement_.SpB6val_incaClick();
    EXPECT_FALSE(dtm_.gBoModificar);
    EXPECT_EQ(SettlementServer::modificar(window_.connection), QVariant(false));
}

TEST_F(IncapacitySettlementTest, InsertStateLeavesTheEditingFlagsAlone) {
    record().Append();
    dtm_.FState = platform::dsInsert;
    incapacitytest::fillValid(dtm_);
    // A zero base makes the final check meaningful: it becomes positive only if the calculation
    // really ran.
    f("bas_liqu").setAsFloat(0);
    server_.clear();
    // Both copies of the flag start as True, so a False written to either one would be seen.
    dtm_.gBoModificar = true;
    dtm_.putModificar(true);
    settlement_
        .SpBCalculaBasebas_liquClick(); // a record with a base and no value in edit state would put False
    EXPECT_TRUE(dtm_.gBoModificar);
    EXPECT_EQ(SettlementServer::modificar(window_.connection), QVariant(true));
    EXPECT_GT(f("bas_liqu").AsFloat(), 0);
}

TEST_F(IncapacitySettlementTest, OrganisationModeDisablesTheEditsAgainAfterEachCalculation) {
    // N leaves the edits enabled after a calculation, S disables them again; the same steps run
    // for both.
    for (const char* mode : {"N", "S"}) {
        SCOPED_TRACE(mode);
        const bool organisation = QLatin1String(mode) == QLatin1String("S");
        dtm_.gStValQorb = QString::fromLatin1(mode);
        edit(0, 0);
        settlement_.SpBCalculaBasebas_liquClick();
        EXPECT_EQ(window_.enabled(Control::DBEbas_liqu), !organisation);
        // Needed before first(), which must not be called on an empty list.
        ASSERT_FALSE(window_.focused.isEmpty());
        EXPECT_EQ(window_.focused.first(), Control::DBEbas_liqu);

        window_.forget();
        // The base was filled by the previous click, so this one is about the value edit, which
        // must be the single control focused.
        settlement_.SpB6val_incaClick();
        EXPECT_EQ(window_.enabled(Control::DBEval_inca), !organisation);
        EXPECT_EQ(window_.focused, QList<Control>{Control::DBEval_inca});

        // also after a refused base
        window_.forget();
        server_.answer(QStringLiteral("CalculoBase"),
                       Reply{false, {platform::nullValue(), QStringLiteral("no")}});
        // The exception leaves the handler, yet the edit must end in the state its mode asks for,
        // so that step has to run on the error path too.
        EXPECT_THROW(settlement_.SpBCalculaBasebas_liquClick(), platform::Exception);
        EXPECT_EQ(window_.enabled(Control::DBEbas_liqu), !organisation);
        record().Cancel();
    }
}

TEST_F(IncapacitySettlementTest, TheValueEditIsNotFocusedAgainWhenItIsActive) {
    // The check is supplied from outside, so the test can claim that the edit is active without a
    // real window.
    settlement_.setValueEditActiveCheck([] { return true; });
    edit(150000, 0);
    settlement_.SpB6val_incaClick();
    EXPECT_TRUE(window_.focused.isEmpty());
}

TEST_F(IncapacitySettlementTest, EmptyFieldsTravelAsNullToTheBaseAndConvertedToTheValue) {
    // A new record with little more than the company filled in, which is how empty fields get into
    // the argument lists.
    record().Append();
    f("cod_empr").setAsInteger(1);
    // The second argument comes back as the last element, position 10.
    const QVariantList base = IncapacitySettlement::baseArguments(record(), true);
    ASSERT_EQ(base.size(), 11);
    for (int i : {1, 2, 3, 4, 6, 7}) // fec_inic (5) and ind_prga (8) have defaults in a new record
        EXPECT_TRUE(platform::ValueConvert::isEmpty(base[i])) << i;
    EXPECT_EQ(base[0].toInt(), 1);
    EXPECT_EQ(base[9], QVariant(0));
    EXPECT_EQ(base[10], QVariant(true));

    const QVariantList value = IncapacitySettlement::valueArguments(record());
    ASSERT_EQ(value.size(), 13);
    // Unlike the base call, the value call sends no nulls here: an empty number becomes 0, an
    // empty text an empty string, and an empty date 30 December 1899, the zero day of TDateTime.
    EXPECT_EQ(value[1], QVariant(0.0));
    EXPECT_EQ(value[2], QVariant(QString()));
    EXPECT_EQ(value[5], QVariant(0));
    EXPECT_EQ(value[7].toDateTime().date(), QDate(1899, 12, 30));
    EXPECT_EQ(value[12], QVariant(false));
}

} // namespace
