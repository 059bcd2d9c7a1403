// The field picker without a server: the parameter check and its messages, the hooking of validated
// pickers (slot limit, hooking twice, the former handlers' order) and the values let through unchecked.
#include "controls/vpfield/TVPField.h"
#include "controls/vpfield/VPFieldMessages.h"

#include "core/ModuleApplication.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/Exceptions.h"
#include "platform/ui/ScriptedDialogs.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using controls::TVPField;
using platform::FieldType;
namespace msg = controls::vpfieldmsg;

// Members are destroyed in reverse order: form goes first and deletes its child pickers while
// record, which picker() hands them, still exists, and dialogs goes last. Two string fields give
// the tests one destination that is set by default (cod_diar) and one that is free (nro_cont).
class PickerFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // The terminate request is read from one shared instance, so it is cleared both before and
        // after each test; otherwise a test that ends in termination would leave its request to
        // the next one.
        ModuleApplication::instance().reset();
        record.setName(QStringLiteral("QryNmIncap"));
        record.addField(QStringLiteral("cod_diar"), FieldType::String, 12)
            .setDisplayLabel(QStringLiteral("Diagnóstico"));
        record.addField(QStringLiteral("nro_cont"), FieldType::String, 12);
        // No provider is set: the data set is built from the fields added above, so they must be
        // declared before this call.
        record.CreateDataSet();
    }
    void TearDown() override {
        // Failures found by the script reach the test through the callback given to dialogs.
        // ADD_FAILURE only records them, so the reset below still runs.
        dialogs.verify();
        ModuleApplication::instance().reset();
    }

    // Builds a picker that passes the parameter check, so that a test has to spoil just the one
    // thing it is about. The parent, form by default, owns it. The destination has blanks around
    // it on purpose: the check has to find the field cod_diar all the same. The picker is not
    // hooked until a test calls setValidate(true).
    TVPField* picker(const QString& name, QWidget* parent = nullptr) {
        auto* p = new TVPField(parent ? parent : &form);
        p->setName(name);
        p->setDataBaseName(QStringLiteral("DBVelmor"));
        p->setDataSet(&record);
        p->setVariables({QStringLiteral("cod_diag")});
        p->setDestino({QStringLiteral(" cod_diar ")});
        return p;
    }

    platform::ScriptedDialogs dialogs{[](const QString& failure) { ADD_FAILURE() << failure.toStdString(); }};
    platform::ClientDataSet record;
    QWidget form;
};

// Inicializar() is called on filled lists, so the last check shows that it empties them and not
// that they were empty from the start.
TEST_F(PickerFixture, StartsWithTheDefaultCaptionAndEmptyLists) {
    TVPField p;
    EXPECT_EQ(p.Titulo(), QStringLiteral(" Lista de Valores "));
    EXPECT_TRUE(p.SQL().isEmpty() && p.Variables().isEmpty() && p.Destino().isEmpty());
    EXPECT_EQ(p.size(), QSize(24, 21));
    p.setSQL({QStringLiteral("select 1")});
    p.setTitulos({QStringLiteral("Uno")});
    p.Inicializar();
    EXPECT_TRUE(p.SQL().isEmpty() && p.Titulos().isEmpty());
}

// One fault for the parameter check: spoil breaks a valid picker and message gives the text
// expected for it. The message is a function so that its text is built when the test runs, not
// when the table is set up.
struct ParameterCase {
    const char* name;
    std::function<void(TVPField&)> spoil;
    std::function<QString()> message;
};

// gtest finds this overload by argument lookup when it describes a case; without it the struct
// would be printed as raw bytes.
void PrintTo(const ParameterCase& c, std::ostream* os) {
    *os << c.name;
}

class PickerParameterTest : public PickerFixture, public ::testing::WithParamInterface<ParameterCase> {};

// The message is scripted before the check because the dialog appears inside the call. The size is
// asserted, not just expected, since first() must not be called on an empty list.
TEST_P(PickerParameterTest, ShowsTheFirstFaultAndAnswersFalse) {
    TVPField* p = picker(QStringLiteral("VPFieldcod_diar"));
    GetParam().spoil(*p);
    dialogs.expectMessage(GetParam().message());
    EXPECT_FALSE(p->ValidarParametros());
    ASSERT_EQ(dialogs.requests().size(), 1);
    EXPECT_EQ(dialogs.requests().first().type, platform::mtError);
}

const QString kName = QStringLiteral("VPFieldcod_diar");

INSTANTIATE_TEST_SUITE_P(
    Faults, PickerParameterTest,
    ::testing::Values(
        ParameterCase{"BlankDataBaseName", [](TVPField& p) { p.setDataBaseName(QStringLiteral("  ")); },
                      [] { return msg::faltaBaseDatos(kName); }},
        ParameterCase{"NoDataSet", [](TVPField& p) { p.setDataSet(nullptr); },
                      [] { return msg::faltaQueryDestino(kName); }},
        ParameterCase{"ThreeVariablesTwoDestinations",
                      [](TVPField& p) {
                          // Both destinations exist in record, so only the counts, 3 against 2,
                          // can cause the message.
                          p.setVariables({"a", "b", "c"});
                          p.setDestino({"cod_diar", "nro_cont"});
                      },
                      [] { return msg::conteoDistinto(kName); }},
        ParameterCase{"BothListsEmpty",
                      [](TVPField& p) {
                          // Two empty lists have equal counts, 0 and 0, so a comparison of counts
                          // alone would let this case pass.
                          p.setVariables({});
                          p.setDestino({});
                      },
                      [] { return msg::camposNoDefinidos(kName); }},
        ParameterCase{"UnknownDestination", [](TVPField& p) { p.setDestino({QStringLiteral(" cod_xxxx ")}); },
                      [] {
                          // The message names the field without the blanks it was given with,
                          // followed by the name of the data set searched.
                          return msg::campoNoEncontrado(kName, QStringLiteral("cod_xxxx"),
                                                        QStringLiteral("QryNmIncap"));
                      }},
        ParameterCase{"AliasWithAPoint", [](TVPField& p) { p.setAliasField(QStringLiteral(" a.b ")); },
                      [] { return msg::aliasConPunto(kName); }}),
    [](const ::testing::TestParamInfo<ParameterCase>& info) { return std::string(info.param.name); });

TEST_F(PickerFixture, AcceptsAGoodParameterSetWithAnAliasOfOneName) {
    TVPField* p = picker(QStringLiteral("VPFieldcod_diar"));
    p->setAliasField(QStringLiteral(" a "));
    EXPECT_TRUE(p->ValidarParametros());
}

// Thirty slots are available, numbered from 1. Fields f1 to f30 get their slot number as Tag, f31
// keeps 0, and the message carries the limit of 30, not the number of pickers found.
TEST_F(PickerFixture, TheThirtyFirstValidatedPickerShowsTheLimitAndTerminates) {
    platform::ClientDataSet many;
    many.setName(QStringLiteral("QryMuchos"));
    for (int i = 1; i <= 31; ++i)
        many.addField(QStringLiteral("f%1").arg(i), FieldType::String, 10);
    many.CreateDataSet();
    for (int i = 1; i <= 31; ++i) {
        TVPField* p = picker(QStringLiteral("VP%1").arg(i));
        p->setDataSet(&many);
        p->setDestino({QStringLiteral("f%1").arg(i)});
        p->setValidate(true);
    }
    // A picker that is not validated takes no slot and its field is left alone, which the last
    // check confirms through the Tag of nro_cont.
    picker(QStringLiteral("NotValidated"))->setDestino({QStringLiteral("nro_cont")});
    dialogs.expectMessage(msg::maximoComponentes(30));

    TVPField::Conectar_Eventos({&form});

    EXPECT_TRUE(ModuleApplication::instance().terminateRequested());
    EXPECT_EQ(many.FieldByName(QStringLiteral("f30")).Tag(), 30);
    EXPECT_EQ(many.FieldByName(QStringLiteral("f31")).Tag(), 0) << "the thirty-first field is not hooked";
    // Slot 30 holding VP30 shows that slots are given out in the order in which the pickers were
    // created.
    EXPECT_EQ(TVPField::pickerInSlot(30)->Name(), QStringLiteral("VP30"));
    EXPECT_EQ(record.FieldByName(QStringLiteral("nro_cont")).Tag(), 0);
}

// The faulty picker is created first, yet the good one gets slot 1: a picker that fails the check
// uses up no slot and does not stop the loop over the others.
TEST_F(PickerFixture, AFaultyValidatedPickerTerminatesAndTheOthersAreStillHooked) {
    TVPField* bad = picker(QStringLiteral("Malo"));
    bad->setDataBaseName(QString());
    bad->setValidate(true);
    TVPField* good = picker(QStringLiteral("Bueno"));
    good->setDestino({QStringLiteral("nro_cont")});
    good->setValidate(true);
    dialogs.expectMessage(msg::faltaBaseDatos(QStringLiteral("Malo")));

    TVPField::Conectar_Eventos({&form});

    EXPECT_TRUE(ModuleApplication::instance().terminateRequested());
    EXPECT_EQ(record.FieldByName(QStringLiteral("nro_cont")).Tag(), 1);
    EXPECT_EQ(TVPField::slotsInUse(), 1);
}

// The former handlers run from the check, in order, before the value is stored; hooking twice chains
// them once.
TEST_F(PickerFixture, HookingTwiceRunsTheFormerHandlersOnceInOrder) {
    platform::Field& field = record.FieldByName(QStringLiteral("cod_diar"));
    QStringList events;
    // Both handlers must be set before the hooking, since they are the former handlers that it has
    // to take over.
    field.OnValidate = [&](platform::Field& f) { events << QStringLiteral("validate:") + f.AsString(); };
    field.OnChange = [&](platform::Field&) { events << QStringLiteral("change"); };
    TVPField* p = picker(QStringLiteral("VPFieldcod_diar"));
    p->setValidate(true);

    TVPField::Conectar_Eventos({&form});
    TVPField::Conectar_Eventos({&form});
    EXPECT_FALSE(field.OnChange) << "the former change handler runs from the check only";

    record.Insert();
    field.Clear(); // an empty value is not looked up
    // Added after Clear() returns, so its place at the end of the list proves that both handlers
    // ran inside that call. Had the second hooking chained the handlers again, they would be
    // listed twice.
    events << QStringLiteral("stored");
    EXPECT_EQ(events,
              (QStringList{QStringLiteral("validate:"), QStringLiteral("change"), QStringLiteral("stored")}));
    EXPECT_TRUE(p->LookUpValue().isEmpty());
}

TEST_F(PickerFixture, ATagAboveOneThousandRunsOnlyTheChainedHandlersOfItsSlot) {
    platform::Field& field = record.FieldByName(QStringLiteral("cod_diar"));
    int former = 0;
    field.OnValidate = [&](platform::Field&) { ++former; };
    TVPField* p = picker(QStringLiteral("VPFieldcod_diar"));
    p->setValidate(true);
    TVPField::Conectar_Eventos({&form});
    ASSERT_EQ(field.Tag(), 1);

    record.Insert();
    // 1001 is 1000 plus slot 1. The chained handler of that slot still runs, so former becomes 1,
    // but the value ZZZ is accepted without a lookup. The plain slot number is put back
    // afterwards.
    field.setTag(1001);
    field.setAsString(QStringLiteral("ZZZ")); // no server: a lookup would fail loudly
    field.setTag(1);
    EXPECT_EQ(former, 1);
    EXPECT_EQ(field.AsString(), QStringLiteral("ZZZ"));
}

} // namespace
