/*
 * Opens the query-by-example form through its button and checks the SQL text that reaches a fake
 * provider. Each test sets up the button, then hands clickAnd() a function that plays the user: it
 * types into the field grid, presses a button of the form and leaves the form closed. What was
 * typed becomes conditions added to the dataset's command, and the dataset runs again with them.
 * The fixture owns the provider, the dataset and the button, and its set-up empties the list of
 * statements, so what a test finds there comes from its own clicks.
 */
#include "tests/controls/FakeProvider.h"
#include "tests/controls/qbeform/QStringPrinter.h"

#include "controls/codelists/TVsCmbCodigo.h"
#include "controls/qbe/ExampleFormOpener.h"
#include "controls/qbe/TVSDBQbe.h"
#include "controls/qbeform/Messages.h"
#include "controls/qbeform/TVQBE.h"
#include "controls/qbeform/TVQBEOpener.h"
#include "platform/data/ClientDataSet.h"
#include "platform/ui/ScriptedDialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

using controls::ExampleFormOpener;
using controls::TVQBE;
using controls::TVQBEOpener;
using controls::TVSDBQbe;
using controls_test::column;
using controls_test::FakeProvider;
using platform::FieldType;
namespace msg = controls::qbeform::msg;

namespace {

// The form shown by the button, once it is on screen.
TVQBE* shownForm() {
    // The button creates the form itself and hands out no pointer, so the form is searched among
    // the application's windows. The visibility check passes over a form that is already closed
    // but not yet destroyed.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* form = qobject_cast<TVQBE*>(widget); form && form->isVisible())
            return form;
    }
    return nullptr;
}

// The row of the field grid for a field name (column 3).
int rowOf(TVQBE& form, const QString& name) {
    // Names are compared without regard to case because the tests write NUM_DIAS while the packet
    // declares num_dias.
    for (int row = 0; row < form.StringGrid1->rowCount(); ++row) {
        if (form.StringGrid1->item(row, 3)->text().compare(name, Qt::CaseInsensitive) == 0)
            return row;
    }
    ADD_FAILURE() << "no row for " << name.toStdString();
    return -1;
}

// Replaces the whole text of the value cell (column 1). For an unknown field rowOf() has already
// recorded the failure, so nothing is written.
void type(TVQBE& form, const QString& name, const QString& text) {
    const int row = rowOf(form, name);
    if (row >= 0)
        form.StringGrid1->item(row, 1)->setText(text);
}

class TVQBEFormTest : public ::testing::Test {
protected:
    // Order matters here: the packet must be filled before Open(), and the dataset must be open
    // before the button receives it.
    void SetUp() override {
        TVQBEOpener::registerAsDefault();
        provider.packet.fields = {
            column("cod_empr", FieldType::Integer), column("cod_empl", FieldType::Integer),
            column("num_dias", FieldType::Integer), column("nom_empl", FieldType::String, 40),
            column("fec_desd", FieldType::Date),    column("obs_inca", FieldType::Memo)};
        provider.packet.rows = {{5, 77, 3, QStringLiteral("ANA"), QDateTime(QDate(2024, 1, 2), QTime(0, 0)),
                                 QStringLiteral("x")}};
        cds.setProvider(&provider);
        cds.setProviderName(QStringLiteral("DtsPNmIncap"));
        cds.setCommandText(QStringLiteral("SELECT * FROM NM_INCAP"));
        cds.Open();
        // Drops what opening the dataset sent, so that an empty list later proves that the form
        // ran nothing.
        provider.statements.clear();
        button.setDataset(&cds);
        // The company code becomes the leading condition COD_EMPR = 5 of the expected statements;
        // a test that clears it gets none.
        button.FCodEmpr = QStringLiteral("5");
    }

    // Clicks the button; the user's part runs once the form is shown (it must close the form).
    void clickAnd(const std::function<void(TVQBE&)>& user) {
        // Stays false when the form never appears, which would otherwise let a test pass without
        // running its user part.
        bool ran = false;
        // Must be scheduled before Click(), which returns only after the form closes. The zero
        // timer fires inside the form's own event loop, while Click() is still waiting.
        QTimer::singleShot(0, [&] {
            TVQBE* form = shownForm();
            // A fatal assertion leaves only this lambda, not the test; the check of ran after
            // Click() then fails as well.
            ASSERT_NE(form, nullptr);
            ran = true;
            user(*form);
            // A form left open would keep Click() from returning and hang the test binary, so it
            // is reported and closed here. This also covers a user part that stopped early at a
            // failed assertion.
            if (form->isVisible()) {
                ADD_FAILURE() << "the form stayed open";
                form->reject();
            }
        });
        button.Click();
        EXPECT_TRUE(ran);
    }

    // Answers message boxes from a script, so no test waits for a person; a deviation from the
    // script becomes a test failure.
    platform::ScriptedDialogs dialogs{[](const QString& failure) { ADD_FAILURE() << failure.toStdString(); }};
    // Members are destroyed in reverse order: the button goes before the dataset it points to, and
    // the dataset before its provider.
    FakeProvider provider;
    platform::ClientDataSet cds;
    TVSDBQbe button;
};

TEST_F(TVQBEFormTest, IsTheDefaultFormOfTheButton) {
    EXPECT_NE(std::dynamic_pointer_cast<TVQBEOpener>(ExampleFormOpener::defaultOpener()), nullptr);
}

// A number is compared with = and without quotes. Text holding % becomes a LIKE with UPPER on both
// sides, and its quote is doubled: O'NEIL% turns into 'O''NEIL%'.
TEST_F(TVQBEFormTest, RerunsTheDatasetWithTheConditionsTyped) {
    clickAnd([](TVQBE& form) {
        type(form, QStringLiteral("NUM_DIAS"), QStringLiteral("3"));
        type(form, QStringLiteral("NOM_EMPL"), QStringLiteral("O'NEIL%"));
        form.SpdBttnAceptar->click();
    });
    EXPECT_EQ(provider.last(),
              QStringLiteral("SELECT * FROM NM_INCAP WHERE COD_EMPR = 5 and (NM_INCAP.num_dias=3) "
                             "and (UPPER(NM_INCAP.nom_empl) like UPPER('O''NEIL%'))"));
    EXPECT_TRUE(cds.Active());
}

// With no company there is no condition to extend, so the form's own text opens with a lower-case
// where and two spaces. The comparison is exact, spacing included.
TEST_F(TVQBEFormTest, OpensWithWhereWithoutACompany) {
    button.FCodEmpr.clear();
    clickAnd([](TVQBE& form) {
        type(form, QStringLiteral("COD_EMPL"), QStringLiteral("77"));
        form.SpdBttnAceptar->click();
    });
    EXPECT_EQ(provider.last(), QStringLiteral("SELECT * FROM NM_INCAP where  (NM_INCAP.cod_empl=77)"));
}

TEST_F(TVQBEFormTest, ShowsTheOfferedFieldsWithTheirLabelsAndTypes) {
    button.setFormatoFecha(QStringLiteral("dd/mm/yyyy"));
    clickAnd([](TVQBE& form) {
        // The packet has six columns but the grid five rows, so one column is not offered for
        // querying.
        ASSERT_EQ(form.StringGrid1->rowCount(), 5);
        const int row = rowOf(form, QStringLiteral("FEC_DESD"));
        ASSERT_GE(row, 0);
        EXPECT_EQ(form.StringGrid1->item(row, 2)->text(), QStringLiteral("D"));
        // An untouched date row shows the date format as a placeholder instead of an empty cell.
        EXPECT_EQ(form.StringGrid1->item(row, 1)->text(), QStringLiteral("dd/mm/yyyy"));
        EXPECT_EQ(form.VsCmbCodigo1->Codigos(), msg::operatorCodes());
        form.reject();
    });
}

TEST_F(TVQBEFormTest, BuildsAnOperatorExpressionFromTheOperatorList) {
    button.setFormatoFecha(QStringLiteral("dd/mm/yyyy"));
    clickAnd([](TVQBE& form) {
        // Operators are written into the current cell, so the cell has to be selected before one
        // is chosen.
        form.StringGrid1->setCurrentCell(rowOf(form, QStringLiteral("NUM_DIAS")), 1);
        form.VsCmbCodigo1->setCurrentIndex(3);
        form.chooseOperator(3); // ">= "
        QTableWidgetItem* cell = form.StringGrid1->currentItem();
        cell->setText(cell->text() + QStringLiteral("2"));
        // The cell grows from ">= 2" to ">= 2 and NUM_DIAS < 9". On accepting, the leading
        // operator gets the qualified column in front, and the column name typed by hand is
        // qualified too.
        form.appendOperator(13); // " and "
        cell->setText(cell->text() + QStringLiteral("NUM_DIAS < 9"));
        form.SpdBttnAceptar->click();
    });
    EXPECT_EQ(provider.last(), QStringLiteral("SELECT * FROM NM_INCAP WHERE COD_EMPR = 5 and "
                                              "(NM_INCAP.num_dias >= 2 and NM_INCAP.num_dias < 9)"));
}

// The direction is taken when a field is added: num_dias keeps DESC although RdAsc is checked
// afterwards. The order of adding is the order of the sort.
TEST_F(TVQBEFormTest, SortsByTheChosenFields) {
    clickAnd([](TVQBE& form) {
        type(form, QStringLiteral("NUM_DIAS"), QStringLiteral("3"));
        form.StringGrid1->setCurrentCell(rowOf(form, QStringLiteral("NUM_DIAS")), 1);
        form.RdDesc->setChecked(true);
        form.SpdBtnCriterio->click();
        form.SpdBtnCriterio->click(); // the same field only once
        form.StringGrid1->setCurrentCell(rowOf(form, QStringLiteral("COD_EMPL")), 1);
        form.RdAsc->setChecked(true);
        form.SpdBtnCriterio->click();
        EXPECT_EQ(form.ListBoxO->count(), 2);
        form.SpdBttnAceptar->click();
    });
    EXPECT_EQ(provider.last(),
              QStringLiteral("SELECT * FROM NM_INCAP WHERE COD_EMPR = 5 and (NM_INCAP.num_dias=3) "
                             "order by NM_INCAP.num_dias DESC,NM_INCAP.cod_empl ASC"));
}

TEST_F(TVQBEFormTest, AcceptsWithEnter) {
    clickAnd([](TVQBE& form) {
        type(form, QStringLiteral("NUM_DIAS"), QStringLiteral("3"));
        // The key goes to the form itself and must have the same effect as the accept button.
        QTest::keyClick(&form, Qt::Key_Return);
    });
    EXPECT_EQ(provider.last(),
              QStringLiteral("SELECT * FROM NM_INCAP WHERE COD_EMPR = 5 and (NM_INCAP.num_dias=3)"));
}

TEST_F(TVQBEFormTest, LeavesTheDatasetAsItWasWhenCancelled) {
    clickAnd([](TVQBE& form) {
        type(form, QStringLiteral("NUM_DIAS"), QStringLiteral("3"));
        form.SpdBttnCancelar->click();
    });
    EXPECT_TRUE(provider.statements.isEmpty());
    EXPECT_TRUE(cds.Active());
}

// The button carries the expressions from one showing to the next. The cell must show 3 as it was
// typed, not the condition built from it.
TEST_F(TVQBEFormTest, ReopensWithTheExpressionsTypedBefore) {
    clickAnd([](TVQBE& form) {
        type(form, QStringLiteral("NUM_DIAS"), QStringLiteral("3"));
        form.SpdBttnAceptar->click();
    });
    clickAnd([](TVQBE& form) {
        EXPECT_EQ(form.StringGrid1->item(rowOf(form, QStringLiteral("NUM_DIAS")), 1)->text(),
                  QStringLiteral("3"));
        form.reject();
    });
}

// The two answers are used in order: No for the first click, which runs nothing, and Yes for the
// second, which queries with the company condition alone.
TEST_F(TVQBEFormTest, AsksBeforeQueryingAllRecordsAndStaysOpenOnNo) {
    dialogs.expectMessage(msg::consultaTodos(), platform::mrNo);
    dialogs.expectMessage(msg::consultaTodos(), platform::mrYes);
    clickAnd([this](TVQBE& form) {
        form.SpdBttnAceptar->click();
        EXPECT_TRUE(form.isVisible());
        EXPECT_TRUE(provider.statements.isEmpty());
        form.SpdBttnAceptar->click();
    });
    EXPECT_EQ(provider.last(), QStringLiteral("SELECT * FROM NM_INCAP WHERE COD_EMPR = 5"));
}

// Here an empty form gets a refusal instead of the question about all records. Only the first
// click may show it, since a single message is scripted.
TEST_F(TVQBEFormTest, KeepsARestrictedFormOpenUntilAnExpressionIsTyped) {
    button.setRestingir(true);
    button.setFormatoFecha(QStringLiteral("dd/mm/yyyy")); // the untouched date placeholder is no expression
    dialogs.expectMessage(msg::queryRestringido());
    clickAnd([](TVQBE& form) {
        form.SpdBttnAceptar->click();
        EXPECT_TRUE(form.isVisible());
        type(form, QStringLiteral("COD_EMPL"), QStringLiteral("77"));
        form.SpdBttnAceptar->click();
    });
    EXPECT_EQ(provider.last(),
              QStringLiteral("SELECT * FROM NM_INCAP WHERE COD_EMPR = 5 and (NM_INCAP.cod_empl=77)"));
}

TEST_F(TVQBEFormTest, FiltersByTheCheckedContractStatesWithoutAsking) {
    button.setPermiteFiltro(true);
    clickAnd([](TVQBE& form) {
        form.CBIndActiI->setChecked(true);
        form.CBIndActiA->setChecked(true);
        form.SpeedButton1->click();
    });
    EXPECT_TRUE(provider.last().contains(QStringLiteral("AND NM_CONTR.IND_ACTI in ('A','I')")))
        << provider.last().toStdString();
}

// The checked box enables its grid, but with no values in it the statement gains no contract
// condition. No message is scripted, so the question about all records is not expected either.
TEST_F(TVQBEFormTest, DropsAContractFilterWithoutValues) {
    button.setPermiteFiltro(true);
    clickAnd([](TVQBE& form) {
        form.CBAdicContr->setChecked(true);
        EXPECT_TRUE(form.SGAdicContr->isEnabled());
        form.SpdBttnAceptar->click();
    });
    EXPECT_EQ(provider.last(), QStringLiteral("SELECT * FROM NM_INCAP WHERE COD_EMPR = 5"));
}

TEST_F(TVQBEFormTest, EmptiesEverythingOnLimpiar) {
    button.setFormatoFecha(QStringLiteral("dd/mm/yyyy"));
    button.setPermiteFiltro(true);
    clickAnd([](TVQBE& form) {
        type(form, QStringLiteral("NUM_DIAS"), QStringLiteral("3"));
        type(form, QStringLiteral("FEC_DESD"), QStringLiteral("01/02/2024"));
        form.CBIndActiA->setChecked(true);
        // Clearing leaves the form open, which is why the test has to reject it at the end. The
        // date row returns to its placeholder, the number row to empty text.
        form.SpdBttnLimpiar->click();
        EXPECT_EQ(form.StringGrid1->item(rowOf(form, QStringLiteral("NUM_DIAS")), 1)->text(), QString());
        EXPECT_EQ(form.StringGrid1->item(rowOf(form, QStringLiteral("FEC_DESD")), 1)->text(),
                  QStringLiteral("dd/mm/yyyy"));
        EXPECT_FALSE(form.CBIndActiA->isChecked());
        form.reject();
    });
}

TEST_F(TVQBEFormTest, KeepsTheFormOpenOnAValueItsFieldCannotTakeAndRunsNothing) {
    // Only a part of the message is matched, so the rest of its wording may change.
    dialogs.expectMessageContaining(QStringLiteral("no es válida"));
    clickAnd([this](TVQBE& form) {
        type(form, QStringLiteral("NUM_DIAS"), QStringLiteral("0) OR (1=1"));
        form.SpdBttnAceptar->click();
        EXPECT_TRUE(form.isVisible());
        EXPECT_TRUE(provider.statements.isEmpty());
        // Zero is a value and not an empty expression: it yields num_dias=0.
        type(form, QStringLiteral("NUM_DIAS"), QStringLiteral("0"));
        form.SpdBttnAceptar->click();
    });
    EXPECT_EQ(provider.last(),
              QStringLiteral("SELECT * FROM NM_INCAP WHERE COD_EMPR = 5 and (NM_INCAP.num_dias=0)"));
}

} // namespace
