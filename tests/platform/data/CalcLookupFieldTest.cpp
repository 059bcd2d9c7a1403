// Calculated fields computed lazily per record read, lookup fields, persistent field matching.
#include "platform/data/ClientDataSet.h"
#include "tests/platform/data/FakeProvider.h"

#include <gtest/gtest.h>

using namespace platform;
using platform::testing::employeePacket;

namespace {

// Exercises a client dataset whose five fields are defined in code before the data arrives: three
// are read from the packet, one is calculated by OnCalcFields and one is looked up in a second
// dataset. SetUp() defines the fields and the handler, fills the list of companies and loads the
// employees last, so a test starts on the first record with computations at 0. That counter shows
// when the handler ran, which is how lazy, cached and repeated computation are told apart.
class CalcFields : public ::testing::Test {
protected:
    void SetUp() override {
        ds.addField(QStringLiteral("COD_EMPL"), FieldType::Float)
            .setDisplayLabel(QStringLiteral("Identificación"));
        ds.addField(QStringLiteral("cod_empr"), FieldType::SmallInt);
        ds.addField(QStringLiteral("sal_basi"), FieldType::Float);
        ds.addField(QStringLiteral("DtfDoble"), FieldType::Float, 0, FieldKind::Calculated).setReadOnly(true);
        Field& empresa =
            ds.addField(QStringLiteral("DtfNmbEmpresa"), FieldType::String, 10, FieldKind::Lookup);
        empresa.setKeyFields(QStringLiteral("cod_empr"));
        empresa.setLookupDataSet(&companies);
        empresa.setLookupKeyFields(QStringLiteral("COD_EMPR"));
        empresa.setLookupResultField(QStringLiteral("INI_EMPR"));
        ds.OnCalcFields = [this](DataSet& d) {
            ++computations;
            EXPECT_EQ(d.State(), dsCalcFields);
            EXPECT_TRUE(d.FieldByName(QStringLiteral("DtfDoble")).IsNull())
                << "the calculated part starts empty";
            d.FieldByName(QStringLiteral("DtfDoble"))
                .setAsFloat(d.FieldByName(QStringLiteral("sal_basi")).AsFloat() * 2);
        };
        DataPacket c;
        FieldDef code;
        code.name = QStringLiteral("COD_EMPR");
        code.type = FieldType::SmallInt;
        FieldDef initials;
        initials.name = QStringLiteral("INI_EMPR");
        initials.size = 10;
        c.fields = {code, initials};
        // Company 0, the one of employee 300, is left out so that a lookup without a match can be
        // tested.
        c.rows = {{1, QStringLiteral("UNO")}, {2, QStringLiteral("DOS")}};
        companies.setData(c);
        // Comes after the field definitions because setData() opens the dataset and matches them
        // with the packet's columns.
        ds.setData(employeePacket());
    }
    // Declared before ds and so destroyed after it, since the lookup field of ds was given a
    // pointer to this dataset.
    ClientDataSet companies;
    ClientDataSet ds;
    int computations = 0;
};

TEST_F(CalcFields, PersistentFieldsAreMatchedByNameAndKeepTheirDefinition) {
    EXPECT_EQ(ds.FieldCount(), 5);
    EXPECT_EQ(ds.Fields().at(0)->FieldName(), QStringLiteral("COD_EMPL"));
    // The field was defined as "COD_EMPL" and is found as "cod_empl": names match without regard
    // to case.
    EXPECT_EQ(ds.FieldByName(QStringLiteral("cod_empl")).DisplayLabel(), QStringLiteral("Identificación"));
    EXPECT_DOUBLE_EQ(ds.FieldByName(QStringLiteral("cod_empl")).AsFloat(), 100.0);
    EXPECT_EQ(ds.FindField(QStringLiteral("nom_empl")), nullptr)
        << "columns without a persistent field get none";
}

TEST_F(CalcFields, AreComputedOnlyForTheRecordsRead) {
    EXPECT_EQ(computations, 0) << "opening computes nothing";
    for (ds.First(); !ds.Eof(); ds.Next()) {
    }
    EXPECT_EQ(computations, 0) << "scrolling without reading a calculated field computes nothing";
    ds.First();
    EXPECT_DOUBLE_EQ(ds.FieldByName(QStringLiteral("DtfDoble")).AsFloat(), 2000.0);
    EXPECT_DOUBLE_EQ(ds.FieldByName(QStringLiteral("DtfDoble")).AsFloat(), 2000.0);
    EXPECT_EQ(computations, 1) << "the value is cached per record";
    // Rows count from 0 and RecNo() from 1, so row 3 is the fourth record: a salary of 4000 gives
    // 8000, while the cursor stays on record 1.
    EXPECT_DOUBLE_EQ(ds.valueAtRow(3, ds.FieldByName(QStringLiteral("DtfDoble"))).toDouble(), 8000.0);
    EXPECT_EQ(computations, 2);
    EXPECT_EQ(ds.RecNo(), 1) << "a grid read does not move the cursor";
}

TEST_F(CalcFields, AreRecomputedWhenTheRecordChanges) {
    Field& doble = ds.FieldByName(QStringLiteral("DtfDoble"));
    EXPECT_DOUBLE_EQ(doble.AsFloat(), 2000.0);
    ds.Edit();
    // The salary goes from 1000 to 10, so the cached 2000 no longer holds and the field gives 10 *
    // 2 = 20.
    ds.FieldByName(QStringLiteral("sal_basi")).setAsFloat(10);
    EXPECT_DOUBLE_EQ(doble.AsFloat(), 20.0) << "AutoCalcFields recomputes while editing";
    ds.Post();
    EXPECT_DOUBLE_EQ(doble.AsFloat(), 20.0);
}

TEST_F(CalcFields, WithoutAutoCalcFieldsAnEditKeepsTheOldCalculatedValue) {
    Field& doble = ds.FieldByName(QStringLiteral("DtfDoble"));
    EXPECT_DOUBLE_EQ(doble.AsFloat(), 2000.0);
    // The read above has already cached 2000, which is the value that stays although the salary
    // becomes 10.
    ds.setAutoCalcFields(false);
    ds.Edit();
    ds.FieldByName(QStringLiteral("sal_basi")).setAsFloat(10);
    EXPECT_DOUBLE_EQ(doble.AsFloat(), 2000.0);
}

TEST_F(CalcFields, DataFieldsCannotBeSetDuringTheComputation) {
    // The exception raised inside the handler passes through to whoever reads the calculated
    // field.
    ds.OnCalcFields = [](DataSet& d) { d.FieldByName(QStringLiteral("sal_basi")).setAsFloat(1); };
    EXPECT_THROW(ds.FieldByName(QStringLiteral("DtfDoble")).Value(), EDatabaseError);
    ds.OnCalcFields = [](DataSet& d) { d.FieldByName(QStringLiteral("DtfDoble")).setAsFloat(5); };
    EXPECT_DOUBLE_EQ(ds.FieldByName(QStringLiteral("DtfDoble")).AsFloat(), 5.0)
        << "a failed computation is not cached";
}

TEST_F(CalcFields, LookupFieldShowsTheValueOfTheLookupDataSet) {
    Field& empresa = ds.FieldByName(QStringLiteral("DtfNmbEmpresa"));
    EXPECT_EQ(empresa.AsString(), QStringLiteral("UNO"));
    // The same Field follows the cursor: employee 400 belongs to company 2, hence "DOS".
    ds.Locate(QStringLiteral("cod_empl"), 400);
    EXPECT_EQ(empresa.AsString(), QStringLiteral("DOS"));
    ds.Locate(QStringLiteral("cod_empl"), 300);
    EXPECT_TRUE(empresa.IsNull()) << "company 0 is not in the list";
    EXPECT_EQ(companies.RecNo(), 1) << "the lookup does not move the lookup dataset";
}

TEST_F(CalcFields, GridRowsIncludeTheRecordBeingInsertedAndTheEditBuffer) {
    Field& empl = ds.FieldByName(QStringLiteral("cod_empl"));
    ds.setRecNo(2);
    // The new record goes in before record 2, so it takes row 1 and moves employee 200 to row 2;
    // with the five stored records that makes six rows.
    ds.Insert();
    empl.setAsFloat(150);
    EXPECT_EQ(ds.rowCount(), 6);
    EXPECT_EQ(ds.currentRow(), 1);
    EXPECT_DOUBLE_EQ(ds.valueAtRow(0, empl).toDouble(), 100.0);
    EXPECT_DOUBLE_EQ(ds.valueAtRow(1, empl).toDouble(), 150.0);
    EXPECT_DOUBLE_EQ(ds.valueAtRow(2, empl).toDouble(), 200.0);
    EXPECT_EQ(ds.displayTextAtRow(5, empl), QStringLiteral("500"));
    // Row 6 lies past the last row, 5, and reads as null instead of raising.
    EXPECT_TRUE(isNullValue(ds.valueAtRow(6, empl)));
    ds.Cancel();
    // Cancel() took the new row away, so row 1 is employee 200 again and shows the 201 of the edit
    // buffer before any Post().
    ds.Edit();
    empl.setAsFloat(201);
    EXPECT_DOUBLE_EQ(ds.valueAtRow(1, empl).toDouble(), 201.0);
}

TEST_F(CalcFields, MissingPersistentColumnFailsTheOpen) {
    ClientDataSet other;
    other.addField(QStringLiteral("no_existe"), FieldType::Integer);
    EXPECT_THROW(other.setData(employeePacket()), EDatabaseError);
    EXPECT_FALSE(other.Active());
}

} // namespace
