/*
 * Checks controls that pair each visible text with a code by position: a plain combo, a plain list
 * and a combo bound to a dataset field. For the bound one, records go from a fake provider through
 * a client dataset and a data source to the box, which selects the item at the position of the
 * field's code. A choice goes the other way: it puts the dataset in edit at once, but the code
 * reaches the field only on Post or when the focus leaves. Until then Escape can drop it.
 */
#include "FakeProvider.h"

#include "controls/Messages.h"
#include "controls/codelists/TDBCmbCodigoBox.h"
#include "controls/codelists/TVsCmbCodigo.h"
#include "controls/codelists/TVsListCodigo.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/Exceptions.h"
#include "platform/data/Field.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/ExceptionGuard.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

using controls::TDBCmbCodigoBox;
using controls::TVsCmbCodigo;
using controls::TVsListCodigo;
using controls_test::column;
using controls_test::FakeProvider;
using platform::FieldType;

namespace {

TEST(TVsCmbCodigo, KeepsItsOwnCopyOfTheCodes) {
    TVsCmbCodigo combo;
    QStringList source = {QStringLiteral("1"), QStringLiteral("2")};
    combo.addItems({QStringLiteral("Velmor Demo"), QStringLiteral("Otra")});
    combo.setCodigos(source);
    // Changing the source list after the call must not reach the combo, or its codes would no
    // longer line up with its texts.
    source[0] = QStringLiteral("9");
    source.append(QStringLiteral("3"));
    EXPECT_EQ(combo.Codigos(), QStringList({QStringLiteral("1"), QStringLiteral("2")}));
    // Goes from code to text by position: "2" is at index 1, which is "Otra". With no item
    // selected the code is empty.
    combo.setCurrentIndex(int(combo.Codigos().indexOf(QStringLiteral("2"))));
    EXPECT_EQ(combo.currentText(), QStringLiteral("Otra"));
    EXPECT_EQ(combo.selectedCode(), QStringLiteral("2"));
    combo.setCurrentIndex(-1);
    EXPECT_EQ(combo.selectedCode(), QString());
}

TEST(TVsListCodigo, PairsEachItemWithItsCodeWithoutSorting) {
    TVsListCodigo list;
    // The texts are deliberately out of alphabetical order. If the list sorted them, row 1 would
    // show "Zeta" while still answering the code "A".
    list.addItems({QStringLiteral("Zeta"), QStringLiteral("Alfa")});
    list.Codigos() << QStringLiteral("Z") << QStringLiteral("A");
    list.setCurrentRow(1);
    EXPECT_EQ(list.item(0)->text(), QStringLiteral("Zeta"));
    EXPECT_EQ(list.selectedCode(), QStringLiteral("A"));
}

class TDBCmbCodigoBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        provider.packet.fields = {column("cod_nota", FieldType::Integer),
                                  column("pri_nota", FieldType::String, 1)};
        // The code "1" is at position 1 of the codes set below, so the first record shows "Media".
        // The "9" of the second record is in no list and serves the case of an unknown code.
        provider.packet.rows = {{1, QStringLiteral("1")}, {2, QStringLiteral("9")}};
        cds.setProvider(&provider);
        cds.setProviderName(QStringLiteral("DtsPGnNotas"));
        cds.Open();
        source.setDataSet(&cds);
        box.setItems({QStringLiteral("Alta"), QStringLiteral("Media"), QStringLiteral("Baja")});
        box.setCodigos({QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2")});
        box.setDataSource(&source);
        box.setDataField(QStringLiteral("pri_nota"));
    }

    // What the user does when choosing item index in the drop-down.
    void choose(int index) {
        box.setCurrentIndex(index);
        // Qt sends activated only for a user's action, not for setCurrentIndex, so the signal is
        // emitted by hand. Without it the box would not learn of a choice.
        emit box.activated(index);
    }

    QString stored() const { return cds.FieldByName(QStringLiteral("pri_nota")).AsString(); }

    // Members are destroyed in reverse order, so the box goes before the data source, the dataset
    // and the provider it depends on.
    FakeProvider provider;
    platform::ClientDataSet cds;
    platform::DataSource source;
    TDBCmbCodigoBox box;
};

TEST_F(TDBCmbCodigoBoxTest, ShowsTheItemOfTheFieldsCodeAndPostsTheChosenCode) {
    EXPECT_EQ(box.currentText(), QStringLiteral("Media"));
    choose(2);
    EXPECT_EQ(cds.State(), platform::dsEdit);
    cds.Post();
    EXPECT_EQ(stored(), QStringLiteral("2"));
}

TEST_F(TDBCmbCodigoBoxTest, ShowsNoSelectionForACodeNotAmongTheCodes) {
    cds.Next();
    EXPECT_EQ(box.currentIndex(), -1);
    // An edit elsewhere leaves the unknown code as it is.
    cds.Edit();
    // Changes another field of the same record: the Post must not let the box write its missing
    // selection over the "9".
    cds.FieldByName(QStringLiteral("cod_nota")).setAsInteger(3);
    cds.Post();
    EXPECT_EQ(stored(), QStringLiteral("9"));
    // A change through the control without choosing an item writes the empty text.
    box.lineEdit()->clear();
    // clear() changes the text from code, for which Qt does not send textEdited; the signal stands
    // in for the user's typing. It must also start the edit, as no Edit() precedes the Post.
    emit box.lineEdit()->textEdited(QString());
    cds.Post();
    EXPECT_EQ(stored(), QString());
}

TEST_F(TDBCmbCodigoBoxTest, ReselectsAtOnceWhenTheCodesAreReplaced) {
    // The field still holds "1", which moves from position 1 to position 0, so the text changes
    // from "Media" to "Alta" with no change in the data.
    box.setCodigos({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
    EXPECT_EQ(box.currentText(), QStringLiteral("Alta"));
    box.setItems({QStringLiteral("Uno"), QStringLiteral("Dos"), QStringLiteral("Tres")});
    EXPECT_EQ(box.currentText(), QStringLiteral("Uno"));
}

TEST_F(TDBCmbCodigoBoxTest, UndoesAChoiceWhileTheDatasetCannotBeEdited) {
    cds.setReadOnly(true);
    // The box has already moved to "Baja" when the dataset declines to edit, so it must go back to
    // the item of the stored code.
    choose(2);
    EXPECT_EQ(cds.State(), platform::dsBrowse);
    EXPECT_EQ(box.currentText(), QStringLiteral("Media"));
    EXPECT_EQ(stored(), QStringLiteral("1"));
}

TEST_F(TDBCmbCodigoBoxTest, DropsThePendingChoiceOnEscape) {
    choose(0);
    box.setFocus();
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(&box, &escape);
    EXPECT_EQ(box.currentText(), QStringLiteral("Media"));
    // Posting after Escape shows that the choice was really dropped and not just hidden from view.
    cds.Post();
    EXPECT_EQ(stored(), QStringLiteral("1"));
}

TEST_F(TDBCmbCodigoBoxTest, KeepsTheEditPartReadOnlyWhileNotEditing) {
    EXPECT_TRUE(box.lineEdit()->isReadOnly());
    cds.Edit();
    EXPECT_FALSE(box.lineEdit()->isReadOnly());
    cds.Cancel();
    EXPECT_TRUE(box.lineEdit()->isReadOnly());
}

TEST_F(TDBCmbCodigoBoxTest, RefusesTheSimpleStyleWhileItsDataSourceIsFixed) {
    box.setDataSourceFixed(true);
    // Written as a try block because the message is checked too. After the refusal another style
    // must still be accepted, and the selection must survive the change.
    try {
        box.setStyle(controls::csSimple);
        FAIL() << "the simple style was accepted";
    } catch (const platform::EDatabaseError& e) {
        EXPECT_EQ(e.message(), controls::msg::valorNoAsignado());
    }
    box.setStyle(controls::csDropDownList);
    EXPECT_EQ(box.Style(), controls::csDropDownList);
    EXPECT_EQ(box.currentText(), QStringLiteral("Media"));
}

TEST_F(TDBCmbCodigoBoxTest, ReportsAValueRefusedOnLeavingAndKeepsTheRecordInEdit) {
    QStringList reported;
    // The refusal arises inside an event, so it arrives at this handler and not at the test. The
    // handler refers to the local list, so the previous one must be put back before the test ends.
    const auto previous = platform::ExceptionGuard::setHandler([&](const std::exception* e) {
        const auto* pe = dynamic_cast<const platform::Exception*>(e);
        reported.append(pe ? pe->message() : QStringLiteral("?"));
    });
    cds.FieldByName(QStringLiteral("pri_nota")).OnValidate = [](platform::Field& f) {
        if (f.AsString() == QStringLiteral("2"))
            throw platform::EDatabaseError(QStringLiteral("Prioridad no permitida"));
    };
    choose(2);
    QFocusEvent leave(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(&box, &leave);
    platform::ExceptionGuard::setHandler(previous);
    EXPECT_EQ(reported, QStringList({QStringLiteral("Prioridad no permitida")}));
    // The field keeps "1" and the record stays in edit, so the user can correct the choice.
    EXPECT_EQ(cds.State(), platform::dsEdit);
    EXPECT_EQ(stored(), QStringLiteral("1"));
}

TEST_F(TDBCmbCodigoBoxTest, DropsCharactersTheFieldDoesNotAcceptAndEditsOnOthers) {
    TDBCmbCodigoBox numeric;
    numeric.setItems({QStringLiteral("Uno"), QStringLiteral("Dos")});
    numeric.setCodigos({QStringLiteral("1"), QStringLiteral("2")});
    numeric.setDataSource(&source);
    numeric.setDataField(QStringLiteral("cod_nota"));
    EXPECT_EQ(numeric.currentText(), QStringLiteral("Uno"));
    // The box is bound to an integer field: a letter is dropped without starting an edit, while
    // the digit 2 is accepted and starts one.
    QTest::keyClick(&numeric, Qt::Key_X);
    EXPECT_EQ(cds.State(), platform::dsBrowse);
    EXPECT_EQ(numeric.currentText(), QStringLiteral("Uno"));
    QTest::keyClick(&numeric, Qt::Key_2);
    EXPECT_EQ(cds.State(), platform::dsEdit);
}

TEST_F(TDBCmbCodigoBoxTest, ForgetsADataSourceThatIsFreed) {
    auto other = std::make_unique<platform::DataSource>();
    other->setDataSet(&cds);
    box.setDataSource(other.get());
    // The data source is freed while the box still refers to it. The box must drop both the source
    // and the field, even though the dataset itself is still open.
    other.reset();
    EXPECT_EQ(box.DataSource(), nullptr);
    EXPECT_EQ(box.Field(), nullptr);
}

} // namespace
