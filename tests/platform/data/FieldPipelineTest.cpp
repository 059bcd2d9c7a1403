// The field assignment pipeline: OnValidate sees the proposed value, a refusal stores nothing, the
// order validate -> store -> calc -> change -> notify, re-entrance, detachable handlers, conversions.
#include "platform/data/ClientDataSet.h"
#include "platform/data/DataSetObserver.h"
#include "platform/data/Messages.h"
#include "platform/data/NumberFormat.h"
#include "tests/platform/data/FakeProvider.h"

#include <gtest/gtest.h>

using namespace platform;
using platform::testing::employeePacket;

namespace {

// Writes each observer call into the same list the field handlers log to, so one comparison checks
// the order of both. The list is borrowed and must outlive the recorder.
class Recorder : public DataSetObserver {
public:
    QStringList* log;
    explicit Recorder(QStringList* l) : log(l) {}
    void recordChanged(DataSet&, Field* field) override {
        log->append(QStringLiteral("notify:") + (field ? field->FieldName() : QStringLiteral("record")));
    }
};

// Every test starts with a freshly loaded data set in browse state, so a test that assigns must
// call Edit first. The current record has the name ANA and the salary 1000, which many
// expectations rely on. The two pointers refer to fields of ds and are not owned here.
class FieldPipeline : public ::testing::Test {
protected:
    void SetUp() override {
        ds.setData(employeePacket());
        nom = &ds.FieldByName(QStringLiteral("nom_empl"));
        sal = &ds.FieldByName(QStringLiteral("sal_basi"));
    }
    ClientDataSet ds;
    Field* nom = nullptr;
    Field* sal = nullptr;
};

TEST_F(FieldPipeline, ValidateHandlerSeesTheProposedValueFromEveryRead) {
    QStringList seen;
    // The handler logs two reads, through its argument and through a lookup by name. Its write to
    // the name field then runs that field's OnChange, which logs the third.
    sal->OnValidate = [&](Field& f) {
        seen << f.AsString() << ds.FieldByName(QStringLiteral("sal_basi")).AsString();
        // A nested handler of another field reads it too.
        ds.FieldByName(QStringLiteral("nom_empl")).setAsString(QStringLiteral("X"));
    };
    nom->OnChange = [&](Field&) { seen << sal->Value().toString(); };
    ds.Edit();
    // While these handlers run the stored salary is still 1000, so a read that went past the
    // proposed value would log "1000" instead of "1234.5".
    sal->setAsFloat(1234.5);
    EXPECT_EQ(seen, (QStringList{"1234.5", "1234.5", "1234.5"}));
    EXPECT_DOUBLE_EQ(sal->AsFloat(), 1234.5);
}

TEST_F(FieldPipeline, ValidateHandlerSeesTheProposedValueInACalculatedFieldPass) {
    ds.Close();
    ClientDataSet calc;
    // The fields are declared by hand, before the data arrives, because the set needs a calculated
    // field beside the ones the packet fills.
    calc.addField(QStringLiteral("cod_empr"), FieldType::SmallInt);
    calc.addField(QStringLiteral("sal_basi"), FieldType::Float);
    calc.addField(QStringLiteral("nom_empl"), FieldType::String, 30);
    Field& doble = calc.addField(QStringLiteral("DtfDoble"), FieldType::Float, 0, FieldKind::Calculated);
    calc.OnCalcFields = [](DataSet& d) {
        d.FieldByName(QStringLiteral("DtfDoble"))
            .setAsFloat(d.FieldByName(QStringLiteral("sal_basi")).AsFloat() * 2);
    };
    QVariant seenInValidate;
    calc.FieldByName(QStringLiteral("sal_basi")).OnValidate = [&](Field&) {
        // Assigning another field recomputes the calculated fields while the value is still proposed.
        calc.FieldByName(QStringLiteral("nom_empl")).setAsString(QStringLiteral("Y"));
        seenInValidate = doble.Value();
    };
    calc.setData(employeePacket());
    calc.Edit();
    // Proposing 50 runs OnValidate, its write to the name recomputes DtfDoble as 50 * 2 = 100, and
    // that is what the handler reads. A calculation from the stored 1000 would have given 2000.
    calc.FieldByName(QStringLiteral("sal_basi")).setAsFloat(50);
    EXPECT_DOUBLE_EQ(seenInValidate.toDouble(), 100.0);
    EXPECT_DOUBLE_EQ(doble.AsFloat(), 100.0);
}

TEST_F(FieldPipeline, RefusedValueIsNotStoredButWritesElsewhereStay) {
    sal->OnValidate = [&](Field& f) {
        // This write comes before the throw, so finding CAMBIADO afterwards shows that a refusal
        // does not undo what the handler did to other fields.
        nom->setAsString(QStringLiteral("CAMBIADO"));
        if (f.AsFloat() < 0)
            throw Exception(QStringLiteral("El salario no puede ser negativo"));
    };
    bool changed = false;
    sal->OnChange = [&](Field&) { changed = true; };
    ds.Edit();
    // The handler's exception passes through the setter to the caller. The store and the change
    // handler come after validation, so the salary stays 1000 and changed stays false.
    EXPECT_THROW(sal->setAsFloat(-1), Exception);
    EXPECT_DOUBLE_EQ(sal->AsFloat(), 1000.0);
    EXPECT_EQ(nom->AsString(), QStringLiteral("CAMBIADO"));
    EXPECT_FALSE(changed);
    // After the refusal the field reads its stored value again, also from elsewhere.
    EXPECT_DOUBLE_EQ(ds.FieldByName(QStringLiteral("sal_basi")).Value().toDouble(), 1000.0);
}

TEST_F(FieldPipeline, RunsValidateStoreCalcChangeNotifyInThatOrder) {
    ds.Close();
    ClientDataSet calc;
    calc.addField(QStringLiteral("sal_basi"), FieldType::Float);
    calc.addField(QStringLiteral("DtfCalc"), FieldType::Float, 0, FieldKind::Calculated);
    QStringList log;
    Field& s = calc.FieldByName(QStringLiteral("sal_basi"));
    s.OnValidate = [&](Field&) { log << QStringLiteral("validate"); };
    calc.OnCalcFields = [&](DataSet& d) {
        // The argument is the same data set as calc, and both must report dsCalcFields during the
        // pass. If either did not, nothing would be logged and "calc:7" would be missing below.
        if (d.State() == dsCalcFields && calc.State() == dsCalcFields)
            log << QStringLiteral("calc:") + d.FieldByName(QStringLiteral("sal_basi")).AsString();
    };
    s.OnChange = [&](Field&) { log << QStringLiteral("change"); };
    Recorder recorder(&log);
    calc.addObserver(&recorder);
    calc.CreateDataSet();
    calc.Append();
    // Creating the set and appending a record may already run the calculation or notify the
    // observer. Clearing here leaves only the steps of the one assignment in the log.
    log.clear();
    s.setAsFloat(7);
    // The entry "calc:7" also proves that the calculation reads the new value, and the observer
    // comes last, after the field's own change handler.
    EXPECT_EQ(log, (QStringList{"validate", "calc:7", "change", "notify:sal_basi"}));
    // The recorder is declared after calc and so is destroyed before it. It must be removed while
    // both still exist, or calc would keep a dangling pointer.
    calc.removeObserver(&recorder);
}

TEST_F(FieldPipeline, ChangeHandlerExceptionLeavesTheValueStored) {
    sal->OnChange = [](Field&) { throw Exception(QStringLiteral("fallo")); };
    ds.Edit();
    // The exception reaches the caller, yet 77 was stored before OnChange ran. Code that catches
    // it must not assume that the old value is back.
    EXPECT_THROW(sal->setAsFloat(77), Exception);
    EXPECT_DOUBLE_EQ(sal->AsFloat(), 77.0);
}

TEST_F(FieldPipeline, EveryAssignmentRunsTheHandlersEvenWithAnUnchangedValue) {
    int validates = 0, changes = 0;
    sal->OnValidate = [&](Field&) { ++validates; };
    sal->OnChange = [&](Field&) { ++changes; };
    ds.Edit();
    // The record already holds 1000, so neither assignment alters anything. The handlers count two
    // runs each because the pipeline does not compare old and new values.
    sal->setAsFloat(1000);
    sal->setAsFloat(1000);
    EXPECT_EQ(validates, 2);
    EXPECT_EQ(changes, 2);
}

TEST_F(FieldPipeline, HandlersCanBeDetachedAndReattached) {
    int changes = 0;
    sal->OnChange = [&](Field&) { ++changes; };
    ds.Edit();
    // A plain copy of the handler is enough to restore it later. The assignment of 1 meets an
    // empty handler and is not counted, the assignment of 2 is, so the count ends at 1.
    Field::NotifyEvent saved = sal->OnChange;
    sal->OnChange = nullptr;
    sal->setAsFloat(1);
    sal->OnChange = saved;
    sal->setAsFloat(2);
    EXPECT_EQ(changes, 1);
}

TEST_F(FieldPipeline, HandlersMayDetachThemselvesWhileRunning) {
    int runs = 0;
    sal->OnChange = [&](Field& f) {
        ++runs;
        f.OnChange = nullptr; // the running handler is a copy, so this is safe
    };
    ds.Edit();
    sal->setAsFloat(1);
    sal->setAsFloat(2);
    EXPECT_EQ(runs, 1);
}

TEST_F(FieldPipeline, HandlersAreReentrant) {
    // The end-date rule shape: a change of one field sets another whose handlers set the first again.
    Field& empl = ds.FieldByName(QStringLiteral("cod_empl"));
    int depth = 0, maxDepth = 0;
    sal->OnChange = [&](Field& f) {
        ++depth;
        maxDepth = std::max(maxDepth, depth);
        // This limit ends the recursion. Without it the two handlers would go on calling each
        // other, since each round adds 1 to the salary.
        if (f.AsFloat() < 3)
            empl.setAsFloat(f.AsFloat());
        --depth;
    };
    empl.OnChange = [&](Field& f) { sal->setAsFloat(f.AsFloat() + 1); };
    ds.Edit();
    // The salary goes 0, 1, 2, 3, each step set from inside the previous change handler. That
    // nests the handler four deep; at 3 the condition fails and all the levels return.
    sal->setAsFloat(0);
    EXPECT_DOUBLE_EQ(sal->AsFloat(), 3.0);
    EXPECT_EQ(maxDepth, 4);
}

TEST_F(FieldPipeline, AssignmentOutsideEditOrInsertIsADatabaseError) {
    try {
        // The data set was loaded but never put into Edit, so the setter must throw before it
        // stores anything.
        sal->setAsFloat(5);
        FAIL() << "expected EDatabaseError";
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.message(), msg::notEditing());
    }
    EXPECT_DOUBLE_EQ(sal->AsFloat(), 1000.0);
}

TEST_F(FieldPipeline, ReadOnlyFieldRefusesAssignment) {
    sal->setReadOnly(true);
    // Edit comes first so that the refusal can only be due to the read-only flag and not to the
    // browse state.
    ds.Edit();
    EXPECT_THROW(sal->setAsFloat(5), EDatabaseError);
}

TEST_F(FieldPipeline, TextIsTruncatedToTheFieldSize) {
    ds.Edit();
    // The text has 40 characters and the field holds 30. The surplus is cut off without an
    // exception, so callers get no sign of the loss.
    nom->setAsString(QString(40, QLatin1Char('x')));
    EXPECT_EQ(nom->AsString().size(), 30);
}

TEST_F(FieldPipeline, ClearMakesTheFieldNull) {
    ds.Edit();
    sal->Clear();
    EXPECT_TRUE(sal->IsNull());
    EXPECT_TRUE(isNullValue(sal->Value()));
    // A Null reads as 0.0 through AsFloat, so only IsNull can tell it from a salary that really is
    // zero.
    EXPECT_DOUBLE_EQ(sal->AsFloat(), 0.0);
}

TEST_F(FieldPipeline, OldValueKeepsTheValueAsReadUntilApplied) {
    ds.Edit();
    sal->setAsFloat(9);
    EXPECT_DOUBLE_EQ(sal->OldValue().toDouble(), 1000.0);
    // Post ends the edit but does not make 9 the new old value. OldValue still answers 1000, the
    // value that came with the packet.
    ds.Post();
    EXPECT_DOUBLE_EQ(sal->OldValue().toDouble(), 1000.0);
    EXPECT_DOUBLE_EQ(sal->AsFloat(), 9.0);
}

TEST_F(FieldPipeline, GetAndSetTextHandlersReplaceTheTextConversion) {
    // The flag is true when DisplayText asks and false when Text asks, which is what the two
    // prefixes show. AsString gives the raw value and does not come back into this handler.
    nom->OnGetText = [](Field& f, QString& text, bool display) {
        text = (display ? "D:" : "E:") + f.AsString();
    };
    // The handler takes over the whole assignment, so it has to store the value itself. It uses
    // setAsString, which does not run OnSetText again.
    nom->OnSetText = [](Field& f, const QString& text) { f.setAsString(text.toUpper()); };
    EXPECT_EQ(nom->DisplayText(), QStringLiteral("D:ANA"));
    EXPECT_EQ(nom->Text(), QStringLiteral("E:ANA"));
    ds.Edit();
    nom->setText(QStringLiteral("luz"));
    EXPECT_EQ(nom->AsString(), QStringLiteral("LUZ"));
}

// One text assigned to a new field of the given type. The expected value is compared only when the
// conversion should succeed.
struct ConversionCase {
    FieldType type;
    const char* text;
    bool fails;
    QVariant expected;
};

class FieldConversion : public ::testing::TestWithParam<ConversionCase> {};

TEST_P(FieldConversion, SetAsStringConvertsOrRaisesConvertError) {
    const ConversionCase& c = GetParam();
    ClientDataSet ds;
    Field& f = ds.addField(QStringLiteral("campo"), c.type, 20);
    ds.CreateDataSet();
    ds.Append();
    if (c.fails) {
        EXPECT_THROW(f.setAsString(QString::fromUtf8(c.text)), EConvertError);
        // The appended record started with a Null here, and the failed conversion must leave it
        // so.
        EXPECT_TRUE(f.IsNull());
        return;
    }
    f.setAsString(QString::fromUtf8(c.text));
    EXPECT_EQ(f.Value(), c.expected);
}

// Both the point and the comma are taken as decimal separators, and dates are read day first.
// 70000 is a number but exceeds the 16-bit maximum of 32767, and 31 February has the right shape
// but does not exist, so both fail. An empty text is no error: it stores Null.
INSTANTIATE_TEST_SUITE_P(Types, FieldConversion,
                         ::testing::Values(ConversionCase{FieldType::Integer, "42", false, QVariant(42)},
                                           ConversionCase{FieldType::Integer, "4x2", true, {}},
                                           ConversionCase{FieldType::SmallInt, "70000", true, {}},
                                           ConversionCase{FieldType::Float, "3.25", false, QVariant(3.25)},
                                           ConversionCase{FieldType::Float, "3,25", false, QVariant(3.25)},
                                           ConversionCase{FieldType::Float, "tres", true, {}},
                                           ConversionCase{FieldType::Date, "15/03/2020", false,
                                                          QVariant(QDate(2020, 3, 15).startOfDay())},
                                           ConversionCase{FieldType::DateTime, "31/02/2020", true, {}},
                                           ConversionCase{FieldType::Boolean, "S", false, QVariant(true)},
                                           ConversionCase{FieldType::Boolean, "quizas", true, {}},
                                           ConversionCase{FieldType::Integer, "", false, nullValue()}));

TEST(FieldConversionMessages, ConvertErrorCarriesTheSpanishText) {
    ClientDataSet ds;
    Field& f = ds.addField(QStringLiteral("num_dias"), FieldType::Integer);
    ds.CreateDataSet();
    ds.Append();
    try {
        f.setAsString(QStringLiteral("abc"));
        FAIL();
    } catch (const EConvertError& e) {
        // The message is built from the rejected text, so the user sees what was typed.
        EXPECT_EQ(e.message(), msg::notAnInteger(QStringLiteral("abc")));
    }
}

TEST(FieldValues, DateFieldsStoreQDateTimeAndAnswerTDateTime) {
    ClientDataSet ds;
    Field& f = ds.addField(QStringLiteral("fec_desd"), FieldType::DateTime);
    ds.CreateDataSet();
    ds.Append();
    // Half a day added to midnight is noon, which is the 12:00 expected from the stored QDateTime.
    f.setAsDateTime(TDateTime::encodeDate(2021, 1, 31) + 0.5);
    EXPECT_EQ(f.Value().typeId(), QMetaType::QDateTime);
    EXPECT_EQ(f.Value().toDateTime(), QDateTime(QDate(2021, 1, 31), QTime(12, 0)));
    EXPECT_DOUBLE_EQ(f.AsDateTime().value(), TDateTime::encodeDate(2021, 1, 31).value() + 0.5);
    EXPECT_EQ(f.AsString(), QStringLiteral("31/01/2021 12:00:00"));
}

} // namespace

namespace {

// A display format changes what the clerk sees, in the session's locale, never what is stored, edited
// or sent.
TEST_F(FieldPipeline, ADisplayFormatShowsTheNumberInTheSessionLocaleAndOnlyThere) {
    NumberFormat::setLocale(QLocale(QLocale::Spanish, QLocale::Colombia));
    // The comma and the point of the mask mark the grouping and the decimals, while the locale
    // supplies the characters. Colombian Spanish groups with points and uses a decimal comma, so
    // 6000000 shows as 6.000.000,00.
    sal->setDisplayFormat(QStringLiteral("#,##0.00"));
    ds.Edit();
    sal->setAsFloat(6000000);
    EXPECT_EQ(sal->DisplayText(), QStringLiteral("6.000.000,00"));
    EXPECT_EQ(sal->Text(), sal->AsString()) << "editing keeps the plain number";
    EXPECT_DOUBLE_EQ(sal->Value().toDouble(), 6000000);
    sal->setAsFloat(1234.5);
    EXPECT_EQ(ds.displayTextAtRow(ds.currentRow(), *sal), QStringLiteral("1.234,50")) << "the grid's text";
    // A Null shows as empty text, not as "0,00", even with a mask set.
    sal->setValue(nullValue());
    EXPECT_EQ(sal->DisplayText(), QString());
    nom->setDisplayFormat(QStringLiteral("#,##0.00"));
    nom->setAsString(QStringLiteral("1500"));
    EXPECT_EQ(nom->DisplayText(), QStringLiteral("1500")) << "text fields ignore a number mask";
    ds.Cancel();
}

} // namespace
