// The incapacity window queried through its query-by-example button and the real form, against the
// in-process application server over the demo data.
#include "tests/windows/incapacity/IncapacityWindowFixture.h"

#include "controls/qbe/TVSDBQbe.h"
#include "controls/qbeform/TVQBE.h"
#include "controls/qbeform/TVQBEOpener.h"
#include "platform/data/Field.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"

#include <QApplication>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

#include <functional>

namespace {

// Presses the window's query button, fills in the real form and compares the rows that load with
// counts read straight from the server. The click is expected to return only once the form has
// closed, so clickQbe queues the user's part beforehand; that part finds the visible form with
// shownForm, which gives null when there is none, and types into it with typeInto. The test then
// checks both the statement sent and the rows received.
controls::TVQBE* shownForm() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* form = qobject_cast<controls::TVQBE*>(widget); form && form->isVisible())
            return form;
    }
    return nullptr;
}

// Types text into the expression cell of the field whose column is name.
bool typeInto(controls::TVQBE& form, const QString& name, const QString& text) {
    for (int row = 0; row < form.StringGrid1->rowCount(); ++row) {
        // Grid column 3 holds the database column of each row and column 1 its expression, so the
        // match is made on 3 and the text goes into 1.
        const QString column = form.StringGrid1->item(row, 3)->text();
        // The column may be bare or qualified: cod_empl matches both "cod_empl" and "A.cod_empl".
        // The dot in the suffix keeps a longer name that merely ends in the same letters from
        // matching.
        if (column.compare(name, Qt::CaseInsensitive) == 0 ||
            column.endsWith(u'.' + name, Qt::CaseInsensitive)) {
            form.StringGrid1->item(row, 1)->setText(text);
            return true;
        }
    }
    return false;
}

class IncapacityQbeTest : public IncapacityWindowTest {
protected:
    // Clicks DBQbe1; user runs on the shown form and must close it.
    void clickQbe(const std::function<void(controls::TVQBE&)>& user) {
        bool ran = false;
        // Queued before the click because Click does not return while the form is open. The
        // captured references live only until clickQbe returns, so the callback has to run inside
        // Click.
        QTimer::singleShot(0, [&] {
            controls::TVQBE* form = shownForm();
            // A failed ASSERT leaves only this lambda; ran then stays false and the check after
            // the click fails as well.
            ASSERT_NE(form, nullptr) << "the query-by-example form is not shown";
            ran = true;
            user(*form);
            // A form left open would keep Click from returning, so it is closed after the failure
            // is recorded.
            if (form->isVisible()) {
                ADD_FAILURE() << "the form stayed open";
                form->reject();
            }
        });
        window_->DBQbe1->Click();
        EXPECT_TRUE(ran);
    }
};

TEST_F(IncapacityQbeTest, AConditionOnTheEmployeeLoadsThatEmployeesIncapacities) {
    controls::TVQBEOpener::registerAsDefault(); // the module registers it the same way at load
    TfrmNmIncap& w = openWindow();
    const QString company = w.gStCodEmpr;
    // min() gives an employee who has at least one incapacity; over no rows it gives NULL, which
    // the next check reports.
    const QVariant employee = server_.scalar(
        QStringLiteral("select min(cod_empl) from nm_incap where cod_empr = %1").arg(company.toInt()));
    ASSERT_TRUE(employee.isValid() && !employee.isNull()) << "the demo data has incapacities";
    const int expected =
        server_
            .scalar(QStringLiteral("select count(*) from nm_incap where cod_empr = %1 and cod_empl = :e")
                        .arg(company.toInt()),
                    {{QStringLiteral("e"), employee}})
            .toInt();
    ASSERT_GT(expected, 0);
    const int all =
        server_
            .scalar(QStringLiteral("select count(*) from nm_incap where cod_empr = %1").arg(company.toInt()))
            .toInt();
    // If all rows belonged to one employee, an ignored condition would give the same count as an
    // applied one.
    ASSERT_GT(all, expected) << "another employee has incapacities too, so the condition shows";

    clickQbe([&](controls::TVQBE& form) {
        ASSERT_TRUE(typeInto(form, QStringLiteral("cod_empl"), employee.toString()));
        form.SpdBttnAceptar->click();
    });

    // A grid without a data source gives null here, so the comparison below fails instead of the
    // test crashing.
    platform::DataSet* grid = w.DBGFrm->DataSource() ? w.DBGFrm->DataSource()->DataSet() : nullptr;
    ASSERT_EQ(grid, &dtm_->QryNmIncap);
    ASSERT_TRUE(grid->Active());
    // The leading dot requires the column to be qualified by a table alias in the generated
    // statement.
    EXPECT_TRUE(dtm_->QryNmIncap.CommandText().contains(QStringLiteral(".cod_empl=") + employee.toString()))
        << dtm_->QryNmIncap.CommandText().toStdString();
    EXPECT_EQ(grid->RecordCount(), expected);
    // The count alone could match by chance, so each loaded row is also checked for the employee.
    for (grid->First(); !grid->Eof(); grid->Next())
        EXPECT_EQ(grid->FieldByName(QStringLiteral("cod_empl")).AsString(), employee.toString());
}

} // namespace
