/*
 * Tests the item model that presents a data set as rows and columns, and a grid that shows it.
 * Model rows count from 0 and RecNo from 1, so row 2 is record 3. Reading cells must neither move
 * the cursor nor throw, while moveToRow and setData do move it. Edits pass through the field, so
 * its validation applies, and a refusal comes back as false together with a message.
 */
#include "tests/platform/ui/EmployeeDataSet.h"

#include "platform/data/Exceptions.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSetTableModel.h"

#include <QSignalSpy>

using namespace platform;

namespace {

class DataSetTableModelTest : public EmployeeDataSetTest {
protected:
    void SetUp() override {
        EmployeeDataSetTest::SetUp();
        model.setDataSource(&source);
    }
    // An invalid QVariant turns into an empty string here, so a test that must tell a failed read
    // from an empty cell calls data() itself.
    QString cell(int row, int column) const { return model.data(model.index(row, column)).toString(); }
    DataSetTableModel model;
};

TEST_F(DataSetTableModelTest, ShowsTheVisibleFieldsWithTheirLabels) {
    field("ind_prga").setVisible(false);
    field("nom_empl").setDisplayLabel("Nombre");
    // An empty list means one column for each visible field; with ind_prga hidden, three of the
    // four remain.
    model.setColumns({}); // rebuild from the fields as they are now
    ASSERT_EQ(model.columnCount(), 3);
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), "Nombre");
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_EQ(cell(2, 1), "MARTA");
}

TEST_F(DataSetTableModelTest, AColumnListChoosesOrderAndTitles) {
    // Field names are found regardless of case, so "NOM_EMPL" binds to nom_empl. The order of the
    // list, not that of the data set, decides the column numbers.
    model.setColumns({{"NOM_EMPL", "Empleado"}, {"cod_empl", "Código"}});
    ASSERT_EQ(model.columnCount(), 2);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), "Empleado");
    EXPECT_EQ(cell(1, 0), "LUIS");
    EXPECT_EQ(cell(1, 1), "2");
    EXPECT_EQ(model.columnOfField("cod_empl", Qt::CaseSensitive), 1);
    // With a case-sensitive search the spelling has to match: "COD_EMPL" gives -1 instead of
    // column 1.
    EXPECT_EQ(model.columnOfField("COD_EMPL", Qt::CaseSensitive), -1);
}

TEST_F(DataSetTableModelTest, ReadingCellsNeverMovesTheCursorNorScrolls) {
    int scrolls = 0;
    // RecNo alone would miss a cursor that moved away and came back, so scroll events are counted
    // as well.
    employees.AfterScroll = [&](DataSet&) { ++scrolls; };
    for (int row = 0; row < model.rowCount(); ++row)
        (void)cell(row, 1);
    EXPECT_EQ(employees.RecNo(), 1);
    EXPECT_EQ(scrolls, 0);
}

TEST_F(DataSetTableModelTest, NeverThrowsFromDataWhenOnGetTextRaises) {
    // Views call data() while painting, and Qt does not support exceptions that escape from its
    // event handling. The model therefore has to turn the failure into an invalid value and count
    // it.
    field("nom_empl").OnGetText = [](Field&, QString&, bool) { throw Exception("texto roto"); };
    QVariant value;
    EXPECT_NO_THROW(value = model.data(model.index(0, 1)));
    EXPECT_FALSE(value.isValid());
    EXPECT_GT(model.readFailures(), 0);
    EXPECT_EQ(cell(0, 0), "1") << "the other columns still read";
}

TEST_F(DataSetTableModelTest, NeverThrowsFromDataWhenACalculatedFieldRaises) {
    ClientDataSet calc;
    calc.addField("cod_empl", FieldType::Integer);
    calc.addField("doble", FieldType::Integer, 0, FieldKind::Calculated);
    calc.OnCalcFields = [](DataSet& ds) {
        // Only record 2 fails, so its neighbours show that one broken row does not spoil the
        // others: record 3 still yields 3 * 2 = 6.
        if (ds.FieldByName("cod_empl").AsInteger() == 2)
            throw EDatabaseError("cálculo roto");
        ds.FieldByName("doble").setAsInteger(ds.FieldByName("cod_empl").AsInteger() * 2);
    };
    DataPacket packet;
    // The packet carries just the stored field; "doble" exists only as a field of the data set and
    // is filled by OnCalcFields.
    packet.fields = {fieldDef("cod_empl", FieldType::Integer)};
    packet.rows = {{1}, {2}, {3}};
    ASSERT_NO_THROW(calc.setData(packet));
    DataSource s;
    s.setDataSet(&calc);
    DataSetTableModel m;
    m.setDataSource(&s);
    ASSERT_EQ(m.columnCount(), 2);
    // A view asks for more than the text of a cell, so the other roles must withstand the broken
    // record too.
    for (int role : {int(Qt::DisplayRole), int(Qt::EditRole), int(Qt::TextAlignmentRole)}) {
        for (int row = 0; row < 3; ++row)
            EXPECT_NO_THROW((void)m.data(m.index(row, 1), role)) << "row " << row;
    }
    EXPECT_EQ(m.data(m.index(2, 1)).toString(), "6");
}

TEST_F(DataSetTableModelTest, CurrentRowFollowsTheDataSetsCursor) {
    QSignalSpy spy(&model, &DataSetTableModel::currentRowChanged);
    employees.Last();
    employees.Prior();
    // Extra signals are allowed, so the check reads from the end: Last reports row 2, then Prior
    // reports row 1. The assertion also keeps the index size() - 2 from going below zero.
    ASSERT_GE(spy.size(), 2);
    EXPECT_EQ(spy.at(spy.size() - 2).at(0).toInt(), 2);
    EXPECT_EQ(spy.last().at(0).toInt(), 1);
    EXPECT_EQ(model.currentRow(), 1);
    EXPECT_TRUE(model.moveToRow(0));
    EXPECT_EQ(employees.RecNo(), 1);
}

TEST_F(DataSetTableModelTest, EditingACellGoesThroughTheFieldAndARefusalReachesTheHandler) {
    field("nom_empl").OnValidate = [](Field& f) {
        if (f.AsString().isEmpty())
            throw EDatabaseError("El nombre es obligatorio");
    };
    ASSERT_TRUE(model.flags(model.index(1, 1)) & Qt::ItemIsEditable);
    // Writing to row 1 first moves the cursor to record 2 and puts it into edit state; the value
    // is then in the field but not yet posted.
    EXPECT_TRUE(model.setData(model.index(1, 1), "LUCAS"));
    EXPECT_EQ(employees.RecNo(), 2);
    EXPECT_EQ(employees.State(), dsEdit);
    EXPECT_EQ(field("nom_empl").AsString(), "LUCAS");

    dialogs->expectMessage("El nombre es obligatorio");
    EXPECT_FALSE(model.setData(model.index(1, 1), ""));
    // The field keeps the unposted "LUCAS" from the first edit; the refusal does not take it back
    // to "LUIS".
    EXPECT_EQ(field("nom_empl").AsString(), "LUCAS");
}

TEST_F(DataSetTableModelTest, InsertingShowsTheNewRowAndTheIndicator) {
    employees.Append();
    EXPECT_EQ(model.rowCount(), 4);
    // The vertical header marks the record being inserted with "*". The row is counted before it
    // is posted, so the count goes from 3 to 4 and back after Cancel.
    EXPECT_EQ(model.headerData(model.currentRow(), Qt::Vertical).toString(), "*");
    employees.Cancel();
    EXPECT_EQ(model.rowCount(), 3);
}

TEST_F(DataSetTableModelTest, GridSelectionFollowsAndMovesTheCursor) {
    DBGrid grid;
    grid.setDataSource(&source);
    employees.Last();
    EXPECT_EQ(grid.currentIndex().row(), 2);
    // The row of the new index moves the cursor to record 1, and its column decides which field is
    // selected.
    grid.setCurrentIndex(grid.model()->index(0, 1));
    EXPECT_EQ(employees.RecNo(), 1);
    EXPECT_EQ(grid.SelectedField(), &field("nom_empl"));
}

} // namespace
