// The date button and its calendar under the offscreen platform: a date picked in the calendar goes
// into the bound field (or into an expression of the query-by-example form), a cancelled choice
// changes nothing.
#include "tests/controls/FakeProvider.h"

#include "controls/datebutton/SessionDateFormat.h"
#include "controls/datebutton/TVelmorDate.h"
#include "controls/datebutton/TVsFecha.h"
#include "controls/qbeform/TVQBE.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/Field.h"
#include "platform/ui/DataSource.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QLocale>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

using controls::SessionDateFormat;
using controls::TVelmorDate;
using controls::TVsFecha;

// Runs user on the calendar once it is shown.
void onCalendar(const std::function<void(TVelmorDate&)>& user, bool* ran) {
    // Call this before the click that opens the calendar. The zero timer waits in the queue until
    // the calendar's own event loop runs, so the action happens while click() is still blocked.
    // The function is captured by copy because the caller's temporary is gone by then; ran is a
    // plain pointer, so the flag must outlive the timer.
    QTimer::singleShot(0, [user, ran] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            // The cast gives null for other top-level widgets such as the test window, and the
            // visibility check skips a calendar that exists but is not on screen.
            if (auto* calendar = qobject_cast<TVelmorDate*>(w); calendar && calendar->isVisible()) {
                *ran = true;
                user(*calendar);
                // Stop at the first match: the action may close widgets, so the rest of the list
                // is not touched afterwards.
                return;
            }
        }
        // Reached only when no visible calendar was found. ran then stays false and the caller's
        // ASSERT_TRUE(ran) ends the test.
        ADD_FAILURE() << "the calendar is not shown";
    });
}

void pick(TVelmorDate& calendar, const QDate& date) {
    // The date is selected before the accept button is clicked, since the click ends the choice
    // with whatever is selected then.
    calendar.Calendario->setSelectedDate(date);
    calendar.BtnAceptar->click();
}

class DateButtonTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The format is shared static state, so each test sets it again and does not depend on
        // what ran before.
        SessionDateFormat::set(QStringLiteral("dd/mm/yyyy"));
        provider.packet.fields = {controls_test::column("cod_empl", platform::FieldType::Integer),
                                  controls_test::column("fec_desd", platform::FieldType::DateTime)};
        // One record dated 5 March 2024 at midnight; the tests below compare against this starting
        // date.
        provider.packet.rows = {{7, QDateTime(QDate(2024, 3, 5), QTime(0, 0))}};
        // The provider, its name and the command are in place before Open, and the button is bound
        // once the source has its dataset.
        cds.setProvider(&provider);
        cds.setProviderName(QStringLiteral("DtsPNmIncap"));
        cds.setCommandText(QStringLiteral("SELECT * FROM NM_INCAP"));
        cds.Open();
        source.setDataSet(&cds);
        button.setDataSource(&source);
        button.setDatField(QStringLiteral("fec_desd"));
    }

    QDate fieldDate() const {
        return cds.FieldByName(QStringLiteral("fec_desd")).AsVariant().toDateTime().date();
    }

    // Members are destroyed in reverse order, so the button goes before the window, source,
    // dataset and provider it depends on. Being destroyed first, it also leaves its parent window,
    // which would otherwise delete a member object.
    controls_test::FakeProvider provider;
    platform::ClientDataSet cds;
    platform::DataSource source;
    QWidget window;
    TVsFecha button{&window};
};

TEST_F(DateButtonTest, ThePickedDateGoesIntoTheFieldAndTheCalendarStartsOnIt) {
    bool ran = false;
    QDate shown;
    QString locale;
    onCalendar(
        [&](TVelmorDate& calendar) {
            shown = calendar.Calendario->selectedDate();
            // Read while the calendar is open; "enero" for month 1 shows that it speaks Spanish.
            locale = calendar.Calendario->locale().monthName(1);
            pick(calendar, QDate(2024, 3, 20));
        },
        &ran);
    button.click();
    ASSERT_TRUE(ran);
    EXPECT_EQ(shown, QDate(2024, 3, 5));
    EXPECT_EQ(locale, QStringLiteral("enero"));
    // The dataset is left in edit state: the pick changes the field but does not post the record.
    EXPECT_EQ(cds.State(), platform::dsEdit);
    EXPECT_EQ(fieldDate(), QDate(2024, 3, 20));
    // The same date as text in the session format: 2024-03-20 under dd/mm/yyyy is 20/03/2024.
    EXPECT_EQ(button.Fecha(), QStringLiteral("20/03/2024"));
}

TEST_F(DateButtonTest, ACancelledChoiceLeavesTheFieldAndAnswersUnknown) {
    bool ran = false;
    onCalendar([](TVelmorDate& calendar) { calendar.BtnCerrar->click(); }, &ran);
    button.click();
    ASSERT_TRUE(ran);
    EXPECT_EQ(button.Fecha(), TVelmorDate::unknown());
    // Still browsing, so the cancel did not even start an edit.
    EXPECT_EQ(cds.State(), platform::dsBrowse);
    EXPECT_EQ(fieldDate(), QDate(2024, 3, 5));
}

TEST_F(DateButtonTest, ASourceThatMayNotEditOnItsOwnReceivesNothingWhileBrowsing) {
    // Without auto-edit the source does not take a browsing dataset into edit, so the field keeps
    // 5 March while the button itself still answers 01/04/2024.
    source.setAutoEdit(false);
    bool ran = false;
    onCalendar([](TVelmorDate& calendar) { pick(calendar, QDate(2024, 4, 1)); }, &ran);
    button.click();
    ASSERT_TRUE(ran);
    EXPECT_EQ(fieldDate(), QDate(2024, 3, 5));
    EXPECT_EQ(button.Fecha(), QStringLiteral("01/04/2024"));
}

TEST(UnboundDateButton, StartsAtTodayAfterACancelAndOnAnUnreadableText) {
    SessionDateFormat::set(QStringLiteral("dd/mm/yyyy"));
    TVsFecha button;
    // Two starts that hold no date: the answer left by a cancelled choice, and a text of the right
    // shape whose month 31 does not exist.
    for (const QString& start : {TVelmorDate::unknown(), QStringLiteral("31/31/2020")}) {
        button.setFecha(start);
        bool ran = false;
        QDate shown;
        onCalendar(
            [&](TVelmorDate& calendar) {
                shown = calendar.Calendario->selectedDate();
                // Rejecting closes the dialog so that click() can return; the date it showed has
                // already been taken.
                calendar.reject();
            },
            &ran);
        button.click();
        ASSERT_TRUE(ran);
        EXPECT_EQ(shown, QDate::currentDate()) << start.toStdString();
    }
}

TEST(QbeFormDateRows, ThePickedDateReplacesThePlaceholderInTheFormsFormat) {
    SessionDateFormat::set(QStringLiteral("dd/mm/yyyy"));
    controls::TVQBE form;
    form.StringGrid1->setRowCount(1);
    // Column 1 is the value cell that receives the date and it starts empty. The table takes
    // ownership of each item.
    for (int c = 0; c < 4; ++c)
        form.StringGrid1->setItem(0, c, new QTableWidgetItem(QStringList{"Fecha", "", "D", "fec_desd"}[c]));
    bool ran = false;
    onCalendar([](TVelmorDate& calendar) { pick(calendar, QDate(2025, 1, 6)); }, &ran);
    form.pickDate(0);
    ASSERT_TRUE(ran);
    EXPECT_EQ(form.StringGrid1->item(0, 1)->text(), QStringLiteral("06/01/2025"));
    form.StringGrid1->item(0, 1)->setText(QStringLiteral("between"));
    // Called directly, with no calendar. Text already in the cell is kept and the date follows it
    // in quotes, so "between" becomes "between '07/01/2025'", while the empty cell above received
    // the bare date.
    form.putPickedDate(0, QStringLiteral("07/01/2025"));
    EXPECT_EQ(form.StringGrid1->item(0, 1)->text(), QStringLiteral("between '07/01/2025'"));
}

} // namespace
