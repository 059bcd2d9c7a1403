/*
 * Exercises saved queries as .vqb files with an [SQL] and an [ORDER] section, first through the
 * SavedQueries functions and then through the TVQBE form that uses them. Each test works in its
 * own temporary home, named by VELMOR_HOME, so that variable has to be set before a folder is
 * asked for. The helpers write and read the files directly, which lets a test check what is on
 * disk apart from what load and list report. The last test opens the form from its button and
 * drives it from a timer callback while the button's Click is still running.
 */
#include "tests/controls/FakeProvider.h"
#include "tests/controls/qbeform/QStringPrinter.h"

#include "controls/qbe/TVSDBQbe.h"
#include "controls/qbeform/Messages.h"
#include "controls/qbeform/SavedQueries.h"
#include "controls/qbeform/TVQBE.h"
#include "controls/qbeform/TVQBEOpener.h"
#include "platform/data/ClientDataSet.h"
#include "platform/sys/IniFile.h"
#include "platform/ui/ScriptedDialogs.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

using controls::SavedQueries;
using controls::TVQBE;

namespace {

// Must stay equal to the name of the window class declared below: the form test writes files under
// this owner and expects the form opened from that window to list them.
const QString kOwner = QStringLiteral("TfrmPrueba");

// googletest builds a new fixture for each test, so no query saved by one test is seen by the
// next.
class SavedQueriesTest : public ::testing::Test {
protected:
    // A fatal failure here skips the test body, so no test goes on to write files without a valid
    // temporary folder.
    void SetUp() override {
        ASSERT_TRUE(home.isValid());
        qputenv("VELMOR_HOME", home.path().toUtf8());
    }
    // Runs before the fixture's members are destroyed, so the variable is gone by the time the
    // folder it names is deleted.
    void TearDown() override { qunsetenv("VELMOR_HOME"); }

    // Joins the name as given, without the checks that rename and remove make, so tests should
    // pass plain names.
    QString file(const QString& name) const {
        return SavedQueries::folder(kOwner) + u'/' + name + QStringLiteral(".vqb");
    }

    // Creates the folder on demand and replaces any file of that name. The text goes out as UTF-8
    // with its line ends untouched. A failed assertion returns from this helper only; the calling
    // test continues.
    void write(const QString& name, const QString& text) const {
        ASSERT_TRUE(QDir().mkpath(SavedQueries::folder(kOwner)));
        QFile f(file(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.toUtf8());
    }

    // Gives a null string when the file can't be opened. QString compares null and empty as equal,
    // so a missing file and an empty one look the same to EXPECT_EQ.
    QString read(const QString& name) const {
        QFile f(file(name));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    // Deletes the folder and everything saved in it when the fixture is destroyed.
    QTemporaryDir home;
};

// The folder is never created here, and a missing folder counts as an empty list. Numbers are
// padded to three digits but not cut: 1 gives SQL001 and 1234 keeps all four.
TEST_F(SavedQueriesTest, ListsNothingWithoutAFolder) {
    EXPECT_TRUE(SavedQueries::list(kOwner).isEmpty());
    EXPECT_EQ(SavedQueries::nameFor(1), QStringLiteral("SQL001"));
    EXPECT_EQ(SavedQueries::nameFor(1234), QStringLiteral("SQL1234"));
}

// A line break inside a value would end the INI entry early, so " > 3\r\nand < 9 " is trimmed and
// its break turned into one space, giving "> 3 and < 9".
TEST_F(SavedQueriesTest, SavesTheNonEmptyExpressionsOnOneLineAndTheSortItems) {
    ASSERT_TRUE(SavedQueries::save(kOwner, QStringLiteral("SQL001"),
                                   {{QStringLiteral("NUM_DIAS"), QStringLiteral(" > 3\r\nand < 9 ")},
                                    {QStringLiteral("NOM_EMPL"), QString()}},
                                   {QStringLiteral("NUM_DIAS - DESC")}));
    platform::IniFile ini(file(QStringLiteral("SQL001")));
    EXPECT_EQ(ini.ReadString(QStringLiteral("SQL"), QStringLiteral("NUM_DIAS")),
              QStringLiteral("> 3 and < 9"));
    // Asks for the key itself, since an empty expression must leave no entry at all rather than an
    // empty one.
    EXPECT_FALSE(ini.ValueExists(QStringLiteral("SQL"), QStringLiteral("NOM_EMPL")));
    EXPECT_EQ(ini.ReadString(QStringLiteral("ORDER"), QStringLiteral("0")),
              QStringLiteral("NUM_DIAS - DESC"));
    EXPECT_EQ(SavedQueries::list(kOwner), QStringList{QStringLiteral("SQL001")});
}

// The expressions come back in the order of the columns asked for, one for each, so NOM_EMPL gets
// an empty string although the file lacks it.
TEST_F(SavedQueriesTest, LoadingEmptiesColumnsWithoutKeysAndRewritesAnUnfilledDateMask) {
    write(QStringLiteral("SQL001"),
          QStringLiteral("[SQL]\nNUM_DIAS=3\nFEC_DESD=dd/mm/yyyy\n[ORDER]\n0=NUM_DIAS - ASC\n"));
    const SavedQueries::Loaded loaded =
        SavedQueries::load(kOwner, QStringLiteral("SQL001"),
                           {{QStringLiteral("NUM_DIAS"), QStringLiteral("I")},
                            {QStringLiteral("FEC_DESD"), QStringLiteral("D")},
                            {QStringLiteral("NOM_EMPL"), QStringLiteral("S")}},
                           QStringLiteral("yyyy-mm-dd"), u'-');
    // With '-' as separator the stored dd/mm/yyyy is returned as it stands.
    EXPECT_EQ(loaded.expressions,
              (QStringList{QStringLiteral("3"), QStringLiteral("dd/mm/yyyy"), QString()}));
    EXPECT_EQ(loaded.sortItems, QStringList{QStringLiteral("NUM_DIAS - ASC")});

    // The same file loaded with '/' as separator: now the stored text is recognized as an unfilled
    // mask and replaced by the current one, yyyy-mm-dd.
    const SavedQueries::Loaded slash = SavedQueries::load(kOwner, QStringLiteral("SQL001"),
                                                          {{QStringLiteral("FEC_DESD"), QStringLiteral("D")}},
                                                          QStringLiteral("yyyy-mm-dd"), u'/');
    EXPECT_EQ(slash.expressions, QStringList{QStringLiteral("yyyy-mm-dd")});
}

// The second save has fewer sort items and another column, so a merge would leave NUM_DIAS and the
// entry 1=B - DESC behind. Comparing the whole file text catches either.
TEST_F(SavedQueriesTest, ASaveOverAnOlderFileLeavesNothingOfIt) {
    ASSERT_TRUE(SavedQueries::save(kOwner, QStringLiteral("SQL001"),
                                   {{QStringLiteral("NUM_DIAS"), QStringLiteral("3")}},
                                   {QStringLiteral("A - ASC"), QStringLiteral("B - DESC")}));
    ASSERT_TRUE(SavedQueries::save(kOwner, QStringLiteral("SQL001"),
                                   {{QStringLiteral("NOM_EMPL"), QStringLiteral("ANA")}},
                                   {QStringLiteral("C - ASC")}));
    EXPECT_EQ(read(QStringLiteral("SQL001")), QStringLiteral("[SQL]\nNOM_EMPL=ANA\n[ORDER]\n0=C - ASC\n"));
    EXPECT_EQ(SavedQueries::list(kOwner), QStringList{QStringLiteral("SQL001")})
        << "no temporary file is left";
}

// The gap at 2 is not reused: with 1 and 3 present the next is 4. A name without a number, like
// "Mis días", doesn't count.
TEST_F(SavedQueriesTest, ANewQueryTakesTheNumberAfterTheHighest) {
    EXPECT_EQ(SavedQueries::nextName(kOwner), QStringLiteral("SQL001"));
    write(QStringLiteral("SQL001"), QStringLiteral("[SQL]\n"));
    write(QStringLiteral("SQL003"), QStringLiteral("[SQL]\n"));
    write(QStringLiteral("Mis días"), QStringLiteral("[SQL]\n"));
    EXPECT_EQ(SavedQueries::nextName(kOwner), QStringLiteral("SQL004"));
}

// The refused renames must leave SQL001 in place, because the valid rename further down starts
// from it. That one also shows that outer spaces are trimmed before the name is used, which is why
// a name of blanks alone is refused.
TEST_F(SavedQueriesTest, RefusesNamesThatLeaveTheFolder) {
    write(QStringLiteral("SQL001"), QStringLiteral("[SQL]\n"));
    for (const QString& bad :
         {QStringLiteral("../fuera"), QStringLiteral(".."), QStringLiteral("a\\b"), QStringLiteral(" ")})
        EXPECT_FALSE(SavedQueries::rename(kOwner, QStringLiteral("SQL001"), bad)) << bad.toStdString();
    EXPECT_FALSE(SavedQueries::remove(kOwner, QStringLiteral("../SQL001")));
    EXPECT_TRUE(SavedQueries::rename(kOwner, QStringLiteral("SQL001"), QStringLiteral(" Mis días ")));
    EXPECT_EQ(SavedQueries::list(kOwner), QStringList{QStringLiteral("Mis días")});
    EXPECT_TRUE(SavedQueries::remove(kOwner, QStringLiteral("Mis días")));
    EXPECT_TRUE(SavedQueries::list(kOwner).isEmpty());
}

// The window that owns the button names the folder.
class TfrmPrueba : public QWidget {
    Q_OBJECT
};

// The starting files leave a gap at 2, so the new query can only be SQL004 if the form counts from
// the highest number and not from the two rows in its list.
TEST_F(SavedQueriesTest, TheFormSavesANewQueryAfterTheLastNumberAndLoadsItBack) {
    write(QStringLiteral("SQL001"), QStringLiteral("[SQL]\nnum_dias=7\n"));
    write(QStringLiteral("SQL003"), QStringLiteral("[SQL]\n"));
    platform::ScriptedDialogs dialogs{[](const QString& failure) { ADD_FAILURE() << failure.toStdString(); }};
    controls::TVQBEOpener::registerAsDefault();
    // Declared before the data set that keeps a pointer to it, so it is destroyed after it.
    controls_test::FakeProvider provider;
    provider.packet.fields = {controls_test::column("cod_empl", platform::FieldType::Integer),
                              controls_test::column("num_dias", platform::FieldType::Integer)};
    platform::ClientDataSet cds;
    cds.setProvider(&provider);
    cds.setProviderName(QStringLiteral("DtsPNmIncap"));
    cds.setCommandText(QStringLiteral("SELECT * FROM NM_INCAP"));
    cds.Open();
    TfrmPrueba window;
    // The window is the Qt parent and deletes the button; no delete is needed here.
    auto* button = new controls::TVSDBQbe(&window);
    button->setDataset(&cds);

    // Set only once the form has been found. Without the check after Click, a callback that never
    // ran would let the test pass with nothing verified.
    bool ran = false;
    // Has to be queued before Click, which doesn't return until the form closes; the callback then
    // runs in the form's own event loop.
    QTimer::singleShot(0, [&] {
        TVQBE* form = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            form = form ? form : qobject_cast<TVQBE*>(w);
        ASSERT_NE(form, nullptr);
        ran = true;
        EXPECT_EQ(form->consultas(), 2);
        // Grid rows follow the data set's columns, so row 0 is cod_empl and row 1 is num_dias;
        // column 1 holds the typed expression.
        form->StringGrid1->item(0, 1)->setText(QStringLiteral("77"));
        form->SpdBttnNueva->click(); // written into SQL004: SQL003 is another query
        EXPECT_EQ(form->consultas(), 3);
        EXPECT_EQ(form->LstVwConsulta->item(2)->text(), QStringLiteral("SQL004"));
        // Blanks the cell so that the 77 found later can only have come from the saved file.
        form->StringGrid1->item(0, 1)->setText(QString());
        form->LstVwConsulta->clearSelection();
        form->SpdBttnSiguiente->click(); // nothing selected: the first, SQL001
        EXPECT_EQ(form->LstVwConsulta->currentRow(), 0);
        EXPECT_EQ(form->LstVwConsulta->item(0)->data(Qt::UserRole).toInt(), 1)
            << "marked as the current query";
        EXPECT_EQ(form->StringGrid1->item(0, 1)->text(), QString()); // cod_empl has no key
        EXPECT_EQ(form->StringGrid1->item(1, 1)->text(), QStringLiteral("7"));
        // From row 0 the two clicks pass SQL003 and stop at SQL004, and the current mark leaves
        // row 0 with them.
        form->SpdBttnSiguiente->click();
        form->SpdBttnSiguiente->click(); // SQL004
        EXPECT_EQ(form->StringGrid1->item(0, 1)->text(), QStringLiteral("77"));
        EXPECT_EQ(form->LstVwConsulta->item(0)->data(Qt::UserRole).toInt(), 0);
        // A rename onto another query's name fails: the list keeps showing what is on disk.
        dialogs.expectMessage(controls::qbeform::msg::consultaNoRenombrada(QStringLiteral("SQL001")));
        QListWidgetItem* first = form->LstVwConsulta->item(0);
        // Stands in for the user's double click, after which the setText below acts as the
        // finished edit. The expected message has to be registered before that edit.
        Q_EMIT form->LstVwConsulta->itemDoubleClicked(first);
        first->setText(QStringLiteral("SQL003"));
        EXPECT_EQ(first->text(), QStringLiteral("SQL001"));
        EXPECT_EQ(
            controls::SavedQueries::list(kOwner),
            (QStringList{QStringLiteral("SQL001"), QStringLiteral("SQL003"), QStringLiteral("SQL004")}));
        // Closes the form, which lets the Click that opened it return.
        form->reject();
    });
    button->Click();
    EXPECT_TRUE(ran);
    EXPECT_EQ(read(QStringLiteral("SQL003")), QStringLiteral("[SQL]\n")) << "the older query is untouched";
    // Confirms on disk that the value typed in the grid went to the new file under its column's
    // name.
    platform::IniFile ini(file(QStringLiteral("SQL004")));
    EXPECT_EQ(ini.ReadString(QStringLiteral("SQL"), QStringLiteral("cod_empl")), QStringLiteral("77"));
}

} // namespace

#include "SavedQueriesTest.moc"
