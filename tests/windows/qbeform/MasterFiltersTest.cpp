// The master form's saved filters and audit-date filter on the incapacity window, against the
// in-process application server on both engines, and a date typed in the query-by-example form.
#include "tests/windows/incapacity/IncapacityWindowFixture.h"

#include "tests/controls/qbeform/QStringPrinter.h"

#include "controls/qbe/TVSDBQbe.h"
#include "controls/qbeform/SavedQueries.h"
#include "controls/qbeform/TVQBE.h"
#include "controls/qbeform/TVQBEOpener.h"
#include "core/ModuleApplication.h"
#include "platform/data/Exceptions.h"
#include "platform/data/Field.h"
#include "windows/MasterFilterMessages.h"

#include <QApplication>
#include <QFile>
#include <QFrame>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

namespace {

// Runs saved filters, the audit-date filter and a typed date on the incapacity window, once for
// each backend. Expected counts come from the server by plain SQL, and shownRows then walks the
// window's dataset and confirms the company on every row. Saved filters are files kept under the
// owner name below: a test writes them first, then refreshes the window's menu, then picks an
// entry. Refused input must leave the dataset's statement as it was.
const QString kOwner = QStringLiteral("TfrmNmIncap");

// Reads the stored file itself, so that a rename can be checked byte for byte. A file that cannot
// be opened gives an empty array.
QByteArray bytesOf(const QString& name) {
    QFile f(controls::SavedQueries::folder(kOwner) + u'/' + name + QStringLiteral(".vqb"));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class MasterFiltersTest : public IncapacityWindowTest,
                          public ::testing::WithParamInterface<testsupport::Backend> {
protected:
    // The parameter is already set when the fixture is constructed, so the base class can start on
    // the right backend.
    MasterFiltersTest() : IncapacityWindowTest(GetParam()) {}

    int company() const { return ::gStCodEmpr.toInt(); }
    // The condition is appended right after "and ", so it must not be empty; pass 1=1 to count all
    // the company's rows. Values named in the condition are bound through params.
    int count(const QString& where, const QVariantMap& params = {}) const {
        return server_
            .scalar(QStringLiteral("select count(*) from nm_incap where cod_empr = %1 and ").arg(company()) +
                        where,
                    params)
            .toInt();
    }
    // Matches the exact caption and returns null when there is no such entry, which the rename
    // test uses to show that the old name is gone.
    QAction* menuItem(const QString& name) const {
        for (QAction* a : window_->PpFiltro->actions()) {
            if (a->text() == name)
                return a;
        }
        return nullptr;
    }
    //! The rows the master dataset shows, each checked against check.
    int shownRows(const std::function<void(platform::DataSet&)>& check = {}) const {
        platform::DataSet& q = dtm_->QryNmIncap;
        int rows = 0;
        // The walk starts from the first row whatever the cursor position was, and leaves the
        // dataset at its end.
        for (q.First(); !q.Eof(); q.Next()) {
            ++rows;
            EXPECT_EQ(q.FieldByName(QStringLiteral("cod_empr")).AsInteger(), company());
            if (check)
                check(q);
        }
        return rows;
    }
};

TEST_P(MasterFiltersTest, ASavedFilterIsListedAppliedRenamedDeletedAndReloadedByteForByte) {
    openWindow();
    // The largest num_dias is certain to occur in the data, so the equality filter built from it
    // finds at least one row.
    const int days =
        server_
            .scalar(QStringLiteral("select max(num_dias) from nm_incap where cod_empr = %1").arg(company()))
            .toInt();
    const int expected = count(QStringLiteral("num_dias = %1").arg(days));
    ASSERT_GT(expected, 0);
    ASSERT_GT(
        server_.scalar(QStringLiteral("select count(*) from nm_incap where cod_empr <> %1").arg(company()))
            .toInt(),
        0)
        << "another company has rows the filter must not show";
    ASSERT_TRUE(controls::SavedQueries::save(kOwner, QStringLiteral("SQL001"),
                                             {{QStringLiteral("num_dias"), QString::number(days)}},
                                             {QStringLiteral("rmt_inca - DESC")}));
    // Taken before the window uses the file, to compare with the content after the rename.
    const QByteArray saved = bytesOf(QStringLiteral("SQL001"));

    // TBtnFiltroClick brings the menu in line with the folder, so it has to follow the save; an
    // entry can be looked up only after it.
    window_->TBtnFiltroClick();
    window_->PpFiltroPopup();
    QAction* item = menuItem(QStringLiteral("SQL001"));
    ASSERT_NE(item, nullptr);
    item->trigger();
    EXPECT_EQ(shownRows([&](platform::DataSet& q) {
                  EXPECT_EQ(q.FieldByName(QStringLiteral("num_dias")).AsInteger(), days);
              }),
              expected);
    // With 3 days, for example, the text is "(num_dias=3)". The company condition comes from the
    // window, since the file holds only the num_dias pair.
    EXPECT_TRUE(dtm_->QryNmIncap.CommandText().contains(
        QStringLiteral("Where cod_empr = %1 and (num_dias=%2)").arg(company()).arg(days)))
        << dtm_->QryNmIncap.CommandText().toStdString();
    // The saved entry "rmt_inca - DESC" loses its dash on the way into the statement.
    EXPECT_TRUE(dtm_->QryNmIncap.CommandText().endsWith(QStringLiteral("ORDER BY rmt_inca DESC")));

    ASSERT_TRUE(controls::SavedQueries::rename(kOwner, QStringLiteral("SQL001"), QStringLiteral("Mis días")));
    // The rename happened on disk, outside the window, so the menu is refreshed before the names
    // are checked.
    window_->TBtnFiltroClick();
    EXPECT_EQ(menuItem(QStringLiteral("SQL001")), nullptr);
    ASSERT_NE(menuItem(QStringLiteral("Mis días")), nullptr);
    // The rename must move the file without rewriting it, under a name with a space and an accent
    // too.
    EXPECT_EQ(bytesOf(QStringLiteral("Mis días")), saved);
    window_->PpFiltroPopup();
    menuItem(QStringLiteral("Mis días"))->trigger();
    EXPECT_EQ(shownRows(), expected);

    ASSERT_TRUE(controls::SavedQueries::remove(kOwner, QStringLiteral("Mis días")));
    window_->TBtnFiltroClick();
    // An empty menu requires that this owner has no other saved filter, so the test depends on
    // starting with an empty folder.
    EXPECT_TRUE(window_->PpFiltro->actions().isEmpty());
}

TEST_P(MasterFiltersTest, AFileNeverDropsTheCompanyAndATamperedValueRunsNothing) {
    openWindow();
    const int all = count(QStringLiteral("1=1"));
    ASSERT_GT(all, 0);
    // An empty SQL section still keeps the company.
    ASSERT_TRUE(controls::SavedQueries::save(kOwner, QStringLiteral("SQL001"), {}, {}));
    // A file edited by hand: the number cell carries a condition of its own.
    ASSERT_TRUE(controls::SavedQueries::save(
        kOwner, QStringLiteral("SQL002"), {{QStringLiteral("num_dias"), QStringLiteral("0) OR (1=1")}}, {}));
    // One refresh after both saves is enough to list both entries.
    window_->TBtnFiltroClick();
    window_->PpFiltroPopup();
    menuItem(QStringLiteral("SQL001"))->trigger();
    EXPECT_EQ(shownRows(), all);

    // SQL001 has just been applied, so this is a working statement, and any change made by the
    // refused filter would show.
    const QString before = dtm_->QryNmIncap.CommandText();
    try {
        // The handler is called directly because an exception must not pass through Qt's signal
        // delivery, as it would with trigger().
        window_->MyPopupHandler(menuItem(QStringLiteral("SQL002")));
        ADD_FAILURE() << "the tampered value ran";
    } catch (const platform::Exception& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("no es válida"))) << e.message().toStdString();
    }
    // The refusal must leave the earlier result open and usable, not a closed or half-changed
    // dataset.
    EXPECT_TRUE(dtm_->QryNmIncap.Active());
    EXPECT_EQ(dtm_->QryNmIncap.CommandText(), before);

    // A name that would leave the folder reads nothing.
    QAction outside(QStringLiteral("../../TfrmOtra/SQL001"));
    // The handler takes the file name from the action's text, so an action built here, outside the
    // menu, is enough to try this name.
    EXPECT_THROW(window_->MyPopupHandler(&outside), platform::Exception);
    EXPECT_EQ(dtm_->QryNmIncap.CommandText(), before);
}

TEST_P(MasterFiltersTest, TheAuditDateFilterSelectsTheDaysOfTheRangeOnTheEngine) {
    openWindow();
    const QVariant first = server_.scalar(
        QStringLiteral("select min(rmt_inca) from nm_incap where cod_empr = %1").arg(company()));
    const QVariant last = server_.scalar(
        QStringLiteral("select max(rmt_inca) from nm_incap where cod_empr = %1").arg(company()));
    // The two rows must differ, or the second of the updates below would overwrite the first one's
    // time.
    ASSERT_NE(first, last);
    // Every row is first moved to 2023, well outside the range, so only the two rows marked next
    // can decide the result.
    ASSERT_TRUE(server_.sql(QStringLiteral("update nm_incap set act_hora = :h"),
                            {{QStringLiteral("h"), QDateTime(QDate(2023, 1, 1), QTime(8, 0))}}));
    // The last minute of the final day must be found; comparing with 31/03/2024 at midnight would
    // lose it.
    ASSERT_TRUE(server_.sql(
        QStringLiteral("update nm_incap set act_hora = :h where rmt_inca = :r"),
        {{QStringLiteral("h"), QDateTime(QDate(2024, 3, 31), QTime(23, 59))}, {QStringLiteral("r"), first}}));
    // The first instant after the range must be left out. With the row above, this puts the bound
    // upper limit later than 23:59 on 31 March and no later than 00:00 on 1 April.
    ASSERT_TRUE(server_.sql(
        QStringLiteral("update nm_incap set act_hora = :h where rmt_inca = :r"),
        {{QStringLiteral("h"), QDateTime(QDate(2024, 4, 1), QTime(0, 0))}, {QStringLiteral("r"), last}}));

    window_->SpFiltroFechaClick();
    // isVisibleTo asks whether the panel would show within the window, so the answer does not
    // depend on the window itself being on screen.
    ASSERT_TRUE(window_->PnlFecFilt->isVisibleTo(window_.get()));
    auto* start = window_->PnlFecFilt->findChild<QLineEdit*>(QStringLiteral("EdtFecIfil"));
    auto* end = window_->PnlFecFilt->findChild<QLineEdit*>(QStringLiteral("EdtFecFfil"));
    ASSERT_TRUE(start && end);
    // The panel opens with today's date in the start field, written day first.
    EXPECT_EQ(start->text(), QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));

    // Start after end: refused before the dataset is touched.
    start->setText(QStringLiteral("31/03/2024"));
    end->setText(QStringLiteral("01/03/2024"));
    const QString before = dtm_->QryNmIncap.CommandText();
    try {
        // Called directly, so the exception reaches this try block.
        window_->SpFecFiltrClick();
        ADD_FAILURE() << "inconsistent dates were applied";
    } catch (const platform::Exception& e) {
        EXPECT_EQ(e.message(), MasterFilterMessages::fechasInconsistentes());
    }
    EXPECT_EQ(dtm_->QryNmIncap.CommandText(), before);

    // The panel is still usable after the refusal, so the same fields are corrected and applied
    // again.
    start->setText(QStringLiteral("01/03/2024"));
    end->setText(QStringLiteral("31/03/2024"));
    window_->SpFecFiltrClick();
    // The dates stay as parameters, so the text is the same on every engine. The double space
    // comes from the base's own trailing space, kept by the split, plus the one placed before
    // WHERE.
    EXPECT_EQ(
        dtm_->QryNmIncap.CommandText(),
        QStringLiteral("select * from nm_incap  WHERE COD_EMPR = :P_COD_EMPR AND ACT_HORA >= :P_FEC_INIC AND "
                       "ACT_HORA < :P_FEC_FINA ORDER BY ACT_HORA"));
    // Only the row stamped 31 March 23:59 may remain; the count of one also relies on rmt_inca
    // being unique within the company.
    EXPECT_EQ(shownRows([&](platform::DataSet& q) {
                  EXPECT_EQ(q.FieldByName(QStringLiteral("rmt_inca")).AsVariant(), first);
              }),
              1);
    // The panel closes once the filter has been applied.
    EXPECT_FALSE(window_->PnlFecFilt->isVisibleTo(window_.get()));
}

TEST_P(MasterFiltersTest, ADateTypedInTheQueryFormFindsItsRows) {
    // Registered before the window opens, so that its query button brings up the real form.
    controls::TVQBEOpener::registerAsDefault();
    openWindow();
    const QVariant from = server_.scalar(
        QStringLiteral("select min(fec_desd) from nm_incap where cod_empr = %1").arg(company()));
    ASSERT_TRUE(from.isValid() && !from.isNull());
    // The minimum may arrive as a date or as text. In the text case the first ten characters are
    // the date, as in "2024-03-31" from "2024-03-31 00:00:00".
    const QDate date = from.toDateTime().isValid()
                           ? from.toDateTime().date()
                           : QDate::fromString(from.toString().left(10), QStringLiteral("yyyy-MM-dd"));
    ASSERT_TRUE(date.isValid()) << from.toString().toStdString();
    // Binding midnight counts the rows whose fec_desd carries no time of day, which is what a date
    // typed alone should find.
    const int expected =
        count(QStringLiteral("fec_desd = :d"), {{QStringLiteral("d"), QDateTime(date, QTime(0, 0))}});
    ASSERT_GT(expected, 0);

    bool ran = false;
    // Queued before the click for the same reason as in any modal dialog: Click returns only after
    // the form closes, and ran must be set by then.
    QTimer::singleShot(0, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* form = qobject_cast<controls::TVQBE*>(w);
            if (!form || !form->isVisible())
                continue;
            ran = true;
            for (int row = 0; row < form->StringGrid1->rowCount(); ++row) {
                // Comparing the end of the name accepts the column with or without a table alias.
                if (form->StringGrid1->item(row, 3)->text().endsWith(QStringLiteral("fec_desd"),
                                                                     Qt::CaseInsensitive))
                    form->StringGrid1->item(row, 1)->setText(date.toString(QStringLiteral("dd/MM/yyyy")));
            }
            form->SpdBttnAceptar->click();
            // If accepting did not close the form, it is rejected so that the click can return and
            // the row count can report the failure.
            if (form->isVisible())
                form->reject();
        }
    });
    window_->DBQbe1->Click();
    // Without this, a form that never appeared would leave the rows from opening the window to be
    // counted as the result.
    ASSERT_TRUE(ran);
    EXPECT_EQ(shownRows(), expected) << dtm_->QryNmIncap.CommandText().toStdString();
}

// Each test runs once per available entry of allBackends, with the backend's name in the test's
// name.
INSTANTIATE_TEST_SUITE_P(Engines, MasterFiltersTest, ::testing::ValuesIn(testsupport::allBackends()),
                         testsupport::backendName);

} // namespace
