/*
 * Exercises the data-bound check box, radio group, combo box, label and image, mostly on the
 * shared employee data set. A control is linked through setDataSource and setDataField; then
 * either the data set is moved and the control read, or the control is operated and the field
 * read. The check box keeps a click pending until UpdateRecord collects it, and the radio group
 * tests call it too before reading, whereas the combo box has written its field right after the
 * key press. A refused choice must leave the field as it was.
 */
#include "tests/platform/ui/EmployeeDataSet.h"

#include "platform/data/Exceptions.h"
#include "platform/ui/DBCheckBox.h"
#include "platform/ui/DBComboBox.h"
#include "platform/ui/DBImage.h"
#include "platform/ui/DBRadioGroup.h"
#include "platform/ui/DBText.h"

#include <QBuffer>
#include <QImage>
#include <QRadioButton>
#include <QTest>

using namespace platform;

namespace {

class ChoiceControlsTest : public EmployeeDataSetTest {};

TEST_F(ChoiceControlsTest, CheckBoxShowsAndWritesItsCheckedAndUncheckedValues) {
    DBCheckBox box;
    box.setValueChecked("S");
    box.setValueUnchecked("N");
    box.setDataSource(&source);
    box.setDataField("ind_prga");
    QStringList clicks;
    box.OnClick = [&](QWidget&) { clicks << field("ind_prga").AsString(); };

    EXPECT_TRUE(box.Checked()); // ANA: "S"
    employees.Next();
    EXPECT_FALSE(box.Checked()); // LUIS: "N"

    box.click();
    EXPECT_EQ(employees.State(), dsEdit);
    EXPECT_EQ(clicks, QStringList({"N"})) << "OnClick runs before the field is written";
    // UpdateRecord makes the linked controls hand over their pending values, the step that Post
    // otherwise triggers.
    employees.UpdateRecord();
    EXPECT_EQ(field("ind_prga").AsString(), "S") << "the field is written with the record";
}

TEST_F(ChoiceControlsTest, CheckBoxAndRadioGroupLeaveTheFieldAloneWhenTheirClickHandlerRefuses) {
    // LUIS starts at "N", so an accepted click would check the box and store "S"; a refused one
    // shows as an unchecked box and an unchanged field.
    employees.Next(); // LUIS: ind_prga "N"
    DBCheckBox box;
    box.setValueChecked("S");
    box.setValueUnchecked("N");
    box.setDataSource(&source);
    box.setDataField("ind_prga");
    // This counter tells the two cases below apart: it stays 0 after the refused click and reaches
    // 1 when the handler stores "S". A 2 would mean that UpdateRecord wrote the value a second
    // time.
    int validations = 0;
    field("ind_prga").OnValidate = [&](Field&) { ++validations; };
    box.OnClick = [&](QWidget&) { throw Exception("Fecha Desde No Válida"); };
    // The expectation has to be scripted before the click, because the message is shown and
    // answered while click() runs.
    dialogs->expectMessageContaining("Fecha Desde No Válida");
    box.click();
    employees.UpdateRecord();
    EXPECT_FALSE(box.Checked());
    EXPECT_EQ(field("ind_prga").AsString(), "N");
    EXPECT_EQ(validations, 0) << "the field's rules never saw the refused click";

    // a handler that stores the state itself: the field's rules run once, not again with the record
    box.OnClick = [&](QWidget&) { field("ind_prga").setAsString("S"); };
    box.click();
    employees.UpdateRecord();
    EXPECT_EQ(field("ind_prga").AsString(), "S");
    EXPECT_EQ(validations, 1);

    DBRadioGroup group;
    group.setItems({"Activa", "Inactiva", "Anulada"});
    group.setValues({"A", "I", "X"});
    group.setDataSource(&source);
    group.setDataField("est_inca");
    const QString before = field("est_inca").AsString();
    group.OnClick = [&](QWidget&) { throw Exception("no"); };
    dialogs->expectMessageContaining("no");
    auto buttons = group.findChildren<QRadioButton*>();
    ASSERT_EQ(buttons.size(), 3);
    // The cursor is still on LUIS, whose est_inca is "I". The third button stands for "X", so a
    // write that slipped through would change the field and be noticed.
    QTest::mouseClick(buttons[2], Qt::LeftButton);
    employees.UpdateRecord();
    EXPECT_EQ(field("est_inca").AsString(), before);
}

TEST_F(ChoiceControlsTest, CheckBoxDoesNotToggleWhenTheFieldCannotBeModified) {
    DBCheckBox box;
    box.setValueChecked("S");
    box.setValueUnchecked("N");
    box.setDataSource(&source);
    box.setDataField("ind_prga");
    // The control is read-only here, not the field. ANA holds "S", so the box must still be
    // checked after the click and no edit may have begun.
    box.setReadOnly(true);
    box.click();
    EXPECT_TRUE(box.Checked());
    EXPECT_EQ(employees.State(), dsBrowse);
}

TEST_F(ChoiceControlsTest, RadioGroupSelectsByValueAndWritesTheChosenValue) {
    DBRadioGroup group;
    // Items are the captions and Values the codes, paired by position: index 1 shows "Inactiva"
    // and stands for "I".
    group.setItems({"Activa", "Inactiva", "Anulada"});
    group.setValues({"A", "I", "X"});
    group.setDataSource(&source);
    group.setDataField("est_inca");

    struct Case {
        int row;
        int index;
    };
    // Records 1 to 3 hold "A", "I" and "X", which select index 0, 1 and 2.
    for (const Case c : {Case{1, 0}, Case{2, 1}, Case{3, 2}}) {
        employees.setRecNo(c.row);
        EXPECT_EQ(group.ItemIndex(), c.index) << "row " << c.row;
    }
    employees.Edit();
    field("est_inca").setAsString("Z");
    EXPECT_EQ(group.ItemIndex(), -1) << "a value not among the values selects nothing";

    auto buttons = group.findChildren<QRadioButton*>();
    ASSERT_EQ(buttons.size(), 3);
    // The click starts from no selection, with "Z" in the field, so the "I" found afterwards can
    // have come from this button alone.
    QTest::mouseClick(buttons[1], Qt::LeftButton);
    employees.UpdateRecord();
    EXPECT_EQ(field("est_inca").AsString(), "I");
}

TEST_F(ChoiceControlsTest, ComboSelectsByCodeAndWritesTheCodeOfTheChosenItem) {
    DBComboBox combo;
    combo.setItems({"Activa", "Inactiva", "Anulada"});
    combo.setValues({"A", "I", "X"});
    combo.setDataSource(&source);
    combo.setDataField("est_inca");
    EXPECT_EQ(combo.ItemIndex(), 0);
    employees.Next();
    EXPECT_EQ(combo.currentText(), "Inactiva");

    combo.setFocus();
    // LUIS has "I" at index 1, so one Down reaches index 2 and stores its code "X", with no
    // UpdateRecord call needed.
    QTest::keyClick(&combo, Qt::Key_Down);
    EXPECT_EQ(employees.State(), dsEdit);
    EXPECT_EQ(field("est_inca").AsString(), "X");
}

TEST_F(ChoiceControlsTest, ComboShowsTheFieldAgainWhenTheChoiceIsRefused) {
    DBComboBox combo;
    combo.setItems({"Activa", "Inactiva", "Anulada"});
    combo.setValues({"A", "I", "X"});
    combo.setDataSource(&source);
    combo.setDataField("est_inca");
    // This validator refuses whatever it is given. Down from "A" tries to store "I", the message
    // appears, and the combo must go back to index 0 instead of showing a choice that was not
    // stored.
    field("est_inca").OnValidate = [](Field&) { throw EDatabaseError("Estado no permitido"); };
    dialogs->expectMessage("Estado no permitido");

    QTest::keyClick(&combo, Qt::Key_Down);
    EXPECT_EQ(field("est_inca").AsString(), "A");
    EXPECT_EQ(combo.ItemIndex(), 0);
}

TEST_F(ChoiceControlsTest, LabelShowsTheDisplayTextOfItsField) {
    DBText label;
    // AsString reads the stored value without passing through OnGetText, so the handler can call
    // it without recursion. The prefix affects the displayed text and not the data.
    field("nom_empl").OnGetText = [](Field& f, QString& text, bool) { text = "Sr(a). " + f.AsString(); };
    label.setDataSource(&source);
    label.setDataField("nom_empl");
    EXPECT_EQ(label.Caption(), "Sr(a). ANA");
    employees.Last();
    EXPECT_EQ(label.Caption(), "Sr(a). MARTA");
}

TEST_F(ChoiceControlsTest, ImageShowsAPictureAndNothingForBytesThatAreNone) {
    ClientDataSet pictures;
    DataPacket packet;
    packet.fields = {fieldDef("foto", FieldType::Blob)};
    // A small PNG is encoded in memory, so no image file is needed. The first row gets these bytes
    // and the second gets plain text, which the view must treat as no picture.
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    packet.rows = {{png}, {QByteArray("no es una imagen")}};
    pictures.setData(packet);
    DataSource s;
    s.setDataSet(&pictures);
    DBImage view;
    view.setDataSource(&s);
    view.setDataField("foto");
    EXPECT_TRUE(view.hasPicture());
    pictures.Next();
    EXPECT_FALSE(view.hasPicture());
}

} // namespace
