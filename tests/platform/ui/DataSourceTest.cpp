/*
 * Tests the data source that stands between a data set and the links used by controls. It passes
 * on state, data and update events in a fixed order; a link asks through it for edit state, hears
 * of changes to its own field and is asked for its value at Post. A disabled source, or one whose
 * data set has been destroyed, must look inactive to its links.
 */
#include "tests/platform/ui/EmployeeDataSet.h"

#include "platform/ui/FieldDataLink.h"

using namespace platform;

namespace {

QString stateName(TDataSetState s) {
    switch (s) {
    case dsInactive:
        return "inactive";
    case dsBrowse:
        return "browse";
    case dsEdit:
        return "edit";
    case dsInsert:
        return "insert";
    default:
        return "other";
    }
}

class DataSourceTest : public EmployeeDataSetTest {
protected:
    // Starts logging the source's events. A data event with a null field means that the whole
    // record may have changed and is logged as "-"; otherwise the field's name is logged.
    void record() {
        source.OnStateChange = [this](DataSource& s) { events << "state " + stateName(s.State()); };
        source.OnDataChange = [this](DataSource&, Field* f) {
            events << "data " + (f ? f->FieldName() : QString("-"));
        };
        source.OnUpdateData = [this](DataSource&) { events << "update"; };
    }
    QStringList events;
};

TEST_F(DataSourceTest, RaisesStateAndDataEventsInTheFrameworkOrder) {
    // Detaching and closing before record() gives the log a known start. Attaching the closed data
    // set adds no entry, as the source was inactive already.
    source.setDataSet(nullptr);
    employees.Close();
    record();
    source.setDataSet(&employees);
    open(3);
    employees.Next();
    employees.Edit();
    field("nom_empl").setAsString("LUISA");
    employees.Post();
    employees.Close();

    // In the Post line "update" comes before "state browse", because controls have to write their
    // values while the record can still be edited.
    const QStringList expected{"state browse",  "data -",                 // opened
                               "data -",                                  // Next
                               "state edit",    "data -",                 // Edit
                               "data nom_empl",                           // the assignment
                               "update",        "state browse", "data -", // Post
                               "state inactive"};
    EXPECT_EQ(events, expected);
}

TEST_F(DataSourceTest, AutoEditPutsABrowsingDataSetIntoEditForALink) {
    FieldDataLink link;
    link.setDataSource(&source);
    link.setFieldName("nom_empl");
    ASSERT_NE(link.Field(), nullptr);

    EXPECT_TRUE(link.Edit());
    EXPECT_EQ(employees.State(), dsEdit);
    EXPECT_TRUE(link.Editing());
}

TEST_F(DataSourceTest, WithoutAutoEditALinkCannotStartEditing) {
    source.setAutoEdit(false);
    FieldDataLink link;
    link.setDataSource(&source);
    link.setFieldName("nom_empl");

    EXPECT_FALSE(link.Edit());
    EXPECT_EQ(employees.State(), dsBrowse);
    // Turning AutoEdit off blocks the link's own request, not the data set: once Edit is called
    // directly, the link reports that it is editing.
    employees.Edit();
    EXPECT_TRUE(link.Editing());
}

TEST_F(DataSourceTest, ALinkToAReadOnlyOrCalculatedFieldNeverStartsEditing) {
    FieldDataLink link;
    link.setDataSource(&source);
    link.setFieldName("nom_empl");
    // AutoEdit is left on here, so the refusal comes from the field's own flag.
    field("nom_empl").setReadOnly(true);
    EXPECT_FALSE(link.CanModify());
    EXPECT_FALSE(link.Edit());
    EXPECT_EQ(employees.State(), dsBrowse);
}

TEST_F(DataSourceTest, AFieldLinkFollowsItsFieldOnlyAndIsWrittenWhenThePostAsks) {
    FieldDataLink link;
    int shown = 0;
    link.OnDataChange = [&] { ++shown; };
    link.OnUpdateData = [&] { link.Field()->setAsString("NUEVO"); };
    link.setDataSource(&source);
    link.setFieldName("nom_empl");
    shown = 0;

    employees.Edit();
    // Linking and entering edit state both announce a change of the whole record, which reaches
    // the link as well. The counter is cleared again so that just the assignments below are
    // counted.
    shown = 0;
    field("ind_prga").setAsString("N");
    EXPECT_EQ(shown, 0) << "another field changed";
    field("nom_empl").setAsString("OTRO");
    EXPECT_EQ(shown, 1);

    // Marks the link as holding an unsaved value. Post then asks it to write, so "NUEVO" replaces
    // the assigned "OTRO" and the mark is cleared.
    link.Modified();
    employees.Post();
    EXPECT_EQ(field("nom_empl").AsString(), "NUEVO");
    EXPECT_FALSE(link.IsModified());
}

TEST_F(DataSourceTest, ADisabledSourceLooksInactiveToItsLinks) {
    FieldDataLink link;
    link.setDataSource(&source);
    link.setFieldName("nom_empl");
    ASSERT_TRUE(link.Active());

    // The data set itself stays open; the source merely hides it. Enabling it again brings the
    // field back without setting its name anew.
    source.setEnabled(false);
    EXPECT_FALSE(link.Active());
    EXPECT_EQ(link.Field(), nullptr);
    EXPECT_EQ(source.State(), dsInactive);
    source.setEnabled(true);
    EXPECT_TRUE(link.Active());
    EXPECT_NE(link.Field(), nullptr);
}

TEST_F(DataSourceTest, ForgetsADataSetThatDiesFirst) {
    // The data set is owned through a pointer so that it can be destroyed while the source still
    // refers to it. The source has to drop its own pointer then, or the calls after reset() would
    // use freed memory.
    auto other = std::make_unique<ClientDataSet>();
    other->CreateDataSet();
    DataSource s;
    FieldDataLink link;
    link.setDataSource(&s);
    s.setDataSet(other.get());
    EXPECT_EQ(s.State(), dsBrowse);
    other.reset();
    EXPECT_EQ(s.DataSet(), nullptr);
    EXPECT_EQ(s.State(), dsInactive);
    EXPECT_FALSE(link.Active());
}

} // namespace
