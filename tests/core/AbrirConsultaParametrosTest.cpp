/*
 * Checks the opening of a parameterised query: values are converted to the declared parameter
 * types, and the query is sent again only if a value differs from the one already set. Most tests
 * use FakeDataSet, which keeps its parameters in memory and counts open() and first(), so a
 * reopening shows as a higher count. The comparison and the conversion are also tested alone,
 * through ParametrosIguales and parameterValueForType. The last test repeats the main case on a
 * real ClientDataSet, with CountingProvider in the place of the server.
 */
#include "core/AbrirConsultaParametros.h"
#include "platform/data/Exceptions.h"

#include <QDateTime>

#include <gtest/gtest.h>

namespace {

using platform::FieldType;

// A dataset that records its server calls.
class FakeDataSet : public ParameterizedDataSet {
public:
    // The tests give a type and a value in braces and so leave input at true. An empty {} as value
    // is an invalid QVariant, which means that the parameter has not been set yet.
    struct Param {
        FieldType type;
        QVariant value;
        bool input = true;
    };

    explicit FakeDataSet(std::vector<Param> params) : params_(std::move(params)) {}

    bool isOpen() const override { return open_; }
    void close() override { open_ = false; }
    void open() override {
        ++opens;
        open_ = true;
    }
    // Depends on records alone, so a test can imitate a query without results by setting records
    // to 0 before the call.
    bool isEmpty() const override { return records == 0; }
    void first() override { ++firsts; }
    int paramCount() const override { return int(params_.size()); }
    FieldType paramDataType(int i) const override { return params_[i].type; }
    bool paramIsInput(int i) const override { return params_[i].input; }
    QVariant paramValue(int i) const override { return params_[i].value; }
    void setParamValue(int i, const QVariant& value) override { params_[i].value = value; }
    QString componentName() const override { return QStringLiteral("QryNmContr"); }

    int opens = 0;
    int firsts = 0;
    int records = 3;

private:
    std::vector<Param> params_;
    bool open_ = false;
};

// A closed query whose three parameters have no values, so the first call with a complete set of
// values has to open it.
FakeDataSet contractQuery() {
    return FakeDataSet({{FieldType::SmallInt, {}}, {FieldType::Integer, {}}, {FieldType::Date, {}}});
}

// The second call finds the same values and skips the opening, but still moves to the first
// record: one open, two moves. The date is stored as a date and time at midnight, so the
// comparison must treat it as equal to the plain QDate passed again. Changing 4711 to 4712 is
// enough to reopen.
TEST(AbrirConsultaParametros, OpensOnceForTheSameValuesAndMovesToTheFirstRecord) {
    FakeDataSet ds = contractQuery();
    const QVariantList values{1, 4711, QDate(2021, 3, 1)};
    AbrirConsultaParametros(ds, values);
    AbrirConsultaParametros(ds, values);
    EXPECT_EQ(ds.opens, 1);
    EXPECT_EQ(ds.firsts, 2);
    EXPECT_EQ(ds.paramValue(2), QVariant(QDateTime(QDate(2021, 3, 1), QTime(0, 0))));
    AbrirConsultaParametros(ds, {1, 4712, QDate(2021, 3, 1)});
    EXPECT_EQ(ds.opens, 2);
}

// A null never counts as equal, so both calls with it reopen: 1 + 2 = 3. It is not written to the
// parameter either, so the query runs with the 4711 left by the first call.
TEST(AbrirConsultaParametros, ANullValueAlwaysReopensAndLeavesItsParameterUnchanged) {
    FakeDataSet ds = contractQuery();
    AbrirConsultaParametros(ds, {1, 4711, QDate(2021, 3, 1)});
    const QVariantList withNull{1, platform::nullValue(), QDate(2021, 3, 1)};
    AbrirConsultaParametros(ds, withNull);
    AbrirConsultaParametros(ds, withNull);
    EXPECT_EQ(ds.opens, 3);
    EXPECT_EQ(ds.paramValue(1), QVariant(4711));
}

TEST(AbrirConsultaParametros, RaisesForAnInputParameterWithoutValueBeforeAnyServerCall) {
    FakeDataSet ds = contractQuery();
    try {
        AbrirConsultaParametros(ds, {1, platform::unassigned(), QDate(2021, 3, 1)});
        FAIL() << "no error";
    } catch (const platform::Exception& error) {
        // The message counts parameters from 1, while the data set counts from 0: index 1 is
        // reported as number 2.
        EXPECT_EQ(error.message(),
                  QStringLiteral("No se ha asignado el parámetro 2 de la consulta QryNmContr"));
    }
    EXPECT_EQ(ds.opens, 0);
}

// The query is open when the text "uno" fails to convert to a small integer. Finding it closed
// afterwards, with opens still at 1, shows that closing comes before the values are assigned and
// opening after them.
TEST(AbrirConsultaParametros, AConversionErrorLeavesTheDataSetClosed) {
    FakeDataSet ds = contractQuery();
    AbrirConsultaParametros(ds, {1, 4711, QDate(2021, 3, 1)});
    EXPECT_THROW(AbrirConsultaParametros(ds, {QStringLiteral("uno"), 4711, QDate(2021, 3, 1)}),
                 platform::EConvertError);
    EXPECT_FALSE(ds.isOpen());
    EXPECT_EQ(ds.opens, 1);
}

TEST(AbrirConsultaParametros, AnEmptyResultIsNotMovedToTheFirstRecord) {
    FakeDataSet ds = contractQuery();
    ds.records = 0;
    AbrirConsultaParametros(ds, {1, 2, QDate(2021, 1, 1)});
    EXPECT_EQ(ds.firsts, 0);
}

// Values are compared by meaning, so 5.0 equals the integer 5. A null, a surplus value or an empty
// array makes the answer false, and false leads to a reopening.
TEST(ParametrosIguales, IsFalseForAnEmptyArrayOrAnyDifference) {
    FakeDataSet ds({{FieldType::Integer, 5}, {FieldType::String, QStringLiteral("A")}});
    EXPECT_FALSE(ParametrosIguales(ds, {}));
    EXPECT_TRUE(ParametrosIguales(ds, {5, QStringLiteral("A")}));
    EXPECT_TRUE(ParametrosIguales(ds, {5.0, QStringLiteral("A")}));
    EXPECT_FALSE(ParametrosIguales(ds, {6, QStringLiteral("A")}));
    EXPECT_FALSE(ParametrosIguales(ds, {5, platform::nullValue()}));
    EXPECT_FALSE(ParametrosIguales(ds, {5, QStringLiteral("A"), 7}));
}

TEST(ParameterValueForType, SetsEachDeclaredTypeAsTheTableSays) {
    EXPECT_EQ(parameterValueForType(FieldType::SmallInt, QStringLiteral("12")), QVariant(12));
    // 40000 is above 32767, the largest 16-bit signed value, so it raises an error and is not cut
    // to fit.
    EXPECT_THROW(parameterValueForType(FieldType::SmallInt, 40000), platform::EConvertError);
    EXPECT_EQ(parameterValueForType(FieldType::Integer, 7.0), QVariant(7));
    EXPECT_EQ(parameterValueForType(FieldType::Float, 3), QVariant(3.0));
    EXPECT_EQ(parameterValueForType(FieldType::String, 42), QVariant(QStringLiteral("42")));
    EXPECT_EQ(parameterValueForType(FieldType::DateTime, QDate(2021, 5, 1)),
              QVariant(QDateTime(QDate(2021, 5, 1), QTime(0, 0))));
    // A Date parameter drops the time of day, 9:00 here, whereas a DateTime parameter given a
    // plain date gets midnight.
    EXPECT_EQ(parameterValueForType(FieldType::Date, QDateTime(QDate(2021, 5, 1), QTime(9, 0))),
              QVariant(QDateTime(QDate(2021, 5, 1), QTime(0, 0))));
    // With no declared type, the kind of the value itself decides: a number stays a number and a
    // bool stays a bool.
    EXPECT_EQ(parameterValueForType(FieldType::Unknown, qlonglong(9)), QVariant(9));
    EXPECT_EQ(parameterValueForType(FieldType::Unknown, true), QVariant(true));
}

} // namespace

namespace {

// A provider that counts its server calls and answers one row.
class CountingProvider : public platform::IProvider {
public:
    platform::DataPacket getRecords(const QString&, const QString&,
                                    const platform::ParamList& params) override {
        ++calls;
        // Kept so that the test can see the values that really reached the provider, after
        // conversion.
        lastParams = params;
        platform::DataPacket packet;
        packet.fields = {platform::FieldDef{QStringLiteral("cod_empl"), FieldType::Integer}};
        // Two rows are needed so that Last() moves away from the first record; with a single row
        // the later check of the position could not fail.
        packet.rows = {{QVariant(1)}, {QVariant(2)}};
        return packet;
    }
    platform::ApplyResult applyUpdates(const QString&, const QString&, const platform::Delta&, int) override {
        return {};
    }

    int calls = 0;
    platform::ParamList lastParams;
};

TEST(AbrirConsultaParametrosOnAClientDataSet, AsksTheServerOnceForTheSameValues) {
    // Declared before the data set, which holds a pointer to it, so that it is destroyed after it.
    CountingProvider provider;
    platform::ClientDataSet ds;
    ds.setName(QStringLiteral("QryNmContr"));
    ds.setProvider(&provider);
    ds.setProviderName(QStringLiteral("DtsPNmContr"));
    ds.setCommandText(
        QStringLiteral("select cod_empl from nm_contr where cod_empr = :cod_empr and cod_empl = :cod_empl"));
    // The parameters come from the :names in the command text, in order of appearance, so the text
    // has to be set before they can be reached by index.
    ds.Params()[0].setDataType(FieldType::SmallInt);
    ds.Params()[1].setDataType(FieldType::Integer);
    AbrirConsultaParametros(ds, {1, QStringLiteral("4711")});
    ds.Last();
    // The first call gave the text "4711", stored as the integer 4711, so the integer given here
    // is equal and the provider is not asked again.
    AbrirConsultaParametros(ds, {1, 4711});
    EXPECT_EQ(provider.calls, 1);
    EXPECT_EQ(ds.FieldByName(QStringLiteral("cod_empl")).AsInteger(), 1); // back on the first record
    ASSERT_EQ(provider.lastParams.size(), 2);
    EXPECT_EQ(provider.lastParams[1].value, QVariant(4711));
    try {
        platform::ClientDataSet other;
        other.setName(QStringLiteral("QryNmPerio"));
        other.setProvider(&provider);
        other.setCommandText(QStringLiteral("select * from nm_perio where cod_empr = :cod_empr"));
        // A null leaves its parameter as it was. This one never had a value, so the result is the
        // error for a missing value, raised before the provider is called.
        AbrirConsultaParametros(other, {platform::nullValue()});
        FAIL() << "no error";
    } catch (const platform::Exception& error) {
        EXPECT_EQ(error.message(),
                  QStringLiteral("No se ha asignado el parámetro 1 de la consulta QryNmPerio"));
    }
    EXPECT_EQ(provider.calls, 1);
}

} // namespace
