/*
 * Checks a data grid's cell colours, its title links and the look of a title under the mouse. Four
 * records feed the grid through a DataSource, and the dataset's cursor drives two things: the row
 * painted in the focus colour and the record from which a link condition takes its value.
 * CrearVinculos ties field names to program lines, and a plain right click on such a title starts
 * the program with the condition as its last argument. The starter is replaced by one that records
 * the command.
 */
#include "controls/grid/TVelmorDBgrid.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/Field.h"
#include "platform/sys/DesktopOpener.h"
#include "platform/ui/DataSource.h"

#include <QHeaderView>
#include <QTest>

#include <gtest/gtest.h>

using controls::TVelmorDBgrid;
using namespace platform;

namespace {

class TVelmorDBgridTest : public ::testing::Test {
protected:
    void SetUp() override {
        DataPacket packet;
        auto def = [](const char* name, FieldType type, int size) {
            FieldDef d;
            d.name = QString::fromLatin1(name);
            d.type = type;
            d.size = size;
            return d;
        };
        // Column numbers in the tests follow this order: 0 is cod_empr, 1 is cod_empl and 2 is
        // nom_empl.
        packet.fields = {def("cod_empr", FieldType::SmallInt, 0), def("cod_empl", FieldType::Integer, 0),
                         def("nom_empl", FieldType::String, 20)};
        // cod_empl runs from 100 to 103 and the name ends in the same i, so the record behind a
        // condition can be recognised; the apostrophe tests the quoting.
        for (int i = 0; i < 4; ++i)
            packet.rows.append({7, 100 + i, QStringLiteral("O'NEIL %1").arg(i)});
        data.setData(packet);
        source.setDataSet(&data);
        grid.setDataSource(&source);
        grid.resize(400, 200);
        platform::DesktopOpener::setProgramStarter([this](const QString& program, const QStringList& args) {
            started << (QStringList{program} + args);
            return SysResult::success();
        });
    }
    void TearDown() override {
        platform::DesktopOpener::reset();
        grid.setDataSource(nullptr);
    }

    ClientDataSet data;
    DataSource source;
    TVelmorDBgrid grid;
    QList<QStringList> started;
};

TEST_F(TVelmorDBgridTest, RowsAlternateByRecordNumberAndTheCurrentRowTakesTheFocusColour) {
    data.First(); // record 1 is current
    // Rows count from 0 and records from 1, so row 1 is record 2 and takes the colour for even
    // records.
    EXPECT_EQ(grid.cellColor(0, 1), grid.ColorFoco());
    EXPECT_EQ(grid.cellTextColor(0, 1).value<QColor>(), toQColor(clHighlightText));
    EXPECT_EQ(grid.cellColor(1, 1), clInfoBk); // record 2: even
    EXPECT_EQ(grid.cellColor(2, 1), clWhite);  // record 3: odd
    // An invalid QVariant means that the grid sets no text colour of its own for this cell.
    EXPECT_FALSE(grid.cellTextColor(2, 1).isValid());
    data.Next();
    // Record 1 has lost the cursor and falls back to the colour for odd records, while the focus
    // colour has moved to row 1.
    EXPECT_EQ(grid.cellColor(0, 1), clWhite);
    EXPECT_EQ(grid.cellColor(1, 1), clHighlight);
}

TEST_F(TVelmorDBgridTest, AGreyColumnKeepsItsColourOnEveryRowWithWindowTextOnTheCurrentOne) {
    data.First();
    // A column set to clGray outranks both the alternating colours and the focus colour, and on
    // the current row its text is clWindowText instead of clHighlightText.
    grid.tableModel().setColumnColor(2, clGray);
    for (int row = 0; row < 4; ++row)
        EXPECT_EQ(grid.cellColor(row, 2), clGray) << row;
    EXPECT_EQ(grid.cellTextColor(0, 2).value<QColor>(), toQColor(clWindowText));
    // the painted background is the model's, so the view shows what cellColor says
    EXPECT_EQ(grid.model()->data(grid.model()->index(1, 2), Qt::BackgroundRole).value<QColor>(),
              toQColor(clGray));
}

TEST_F(TVelmorDBgridTest, EstablecerColoresSetsOneColourByLetterOrAllOfThemWithG) {
    grid.EstablecerColores(false, QLatin1Char('A'), int(clYellow));
    grid.EstablecerColores(false, QLatin1Char('B'), int(clAqua));
    grid.EstablecerColores(false, QLatin1Char('F'), int(clRed));
    grid.EstablecerColores(false, QLatin1Char('Z'), int(clLime)); // no such item: nothing changes
    EXPECT_EQ(grid.ColorFilaA(), clYellow);
    EXPECT_EQ(grid.ColorFilaB(), clAqua);
    EXPECT_EQ(grid.ColorFoco(), clRed);
    // With G the value argument is empty and plays no part: true gives both row colours clInfoBk
    // and leaves the red focus colour, false sets all three, to clWhite, clInfoBk and clHighlight.
    grid.EstablecerColores(true, QLatin1Char('G'), QVariant());
    EXPECT_EQ(grid.ColorFilaA(), clInfoBk);
    EXPECT_EQ(grid.ColorFilaB(), clInfoBk);
    EXPECT_EQ(grid.ColorFoco(), clRed);
    grid.EstablecerColores(false, QLatin1Char('G'), QVariant());
    EXPECT_EQ(grid.ColorFilaA(), clWhite);
    EXPECT_EQ(grid.ColorFilaB(), clInfoBk);
    EXPECT_EQ(grid.ColorFoco(), clHighlight);
}

TEST_F(TVelmorDBgridTest, LinksNeedAsManyTargetsAsFieldsAndBuildTheirConditionFromTheCurrentRecord) {
    // One field against two targets: the mismatch creates no link at all, not even for the first
    // pair.
    grid.CrearVinculos({QStringLiteral("cod_empl")}, {QStringLiteral("/opt/a"), QStringLiteral("/opt/b")});
    EXPECT_TRUE(grid.linkedFields().isEmpty());
    grid.CrearVinculos({QStringLiteral("cod_empl"), QStringLiteral("nom_empl")},
                       {QStringLiteral("/opt/velmor/VBiEmple"), QStringLiteral("/opt/velmor/VNmEmple X")});
    data.First();
    // An integer is written bare, while text is compared in upper case on both sides with its
    // apostrophe doubled.
    EXPECT_EQ(grid.linkCondition(1), QStringLiteral("AND cod_empl=100"));
    EXPECT_EQ(grid.linkCondition(2), QStringLiteral("AND UPPER(nom_empl) = UPPER ('O''NEIL 0')"));
}

TEST_F(TVelmorDBgridTest, OnlyARightClickAloneOnALinkedTitleOpensItsTarget) {
    grid.CrearVinculos({QStringLiteral("nom_empl")}, {QStringLiteral("/opt/velmor/VNmEmple X")});
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    data.First();
    // A header view receives its mouse events on its viewport, so the clicks go there.
    // sectionViewportPosition gives the left edge of a section, and 5 pixels more land inside it.
    QWidget* titles = grid.horizontalHeader()->viewport();
    const QPoint linked(grid.horizontalHeader()->sectionViewportPosition(2) + 5, 5);
    const QPoint other(grid.horizontalHeader()->sectionViewportPosition(1) + 5, 5);

    // Three clicks that must start nothing: the wrong button, a modifier held down, and a title
    // without a link.
    QTest::mouseClick(titles, Qt::LeftButton, Qt::NoModifier, linked);
    QTest::mouseClick(titles, Qt::RightButton, Qt::ShiftModifier, linked);
    QTest::mouseClick(titles, Qt::RightButton, Qt::NoModifier, other);
    EXPECT_TRUE(started.isEmpty());
    // a data cell is no title
    QTest::mouseClick(grid.viewport(), Qt::RightButton, Qt::NoModifier, QPoint(linked.x(), 5));
    EXPECT_TRUE(started.isEmpty());

    QTest::mouseClick(titles, Qt::RightButton, Qt::NoModifier, linked);
    ASSERT_EQ(started.size(), 1);
    EXPECT_EQ(started.first(), (QStringList{QStringLiteral("/opt/velmor/VNmEmple"), QStringLiteral("X"),
                                            QStringLiteral("AND UPPER(nom_empl) = UPPER ('O''NEIL 0')")}));
}

TEST_F(TVelmorDBgridTest, ALinkedTitleTurnsBlueBoldAndUnderlinedUnderTheMouse) {
    grid.CrearVinculos({QStringLiteral("nom_empl")}, {QStringLiteral("/opt/velmor/VNmEmple")});
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    QWidget* titles = grid.horizontalHeader()->viewport();
    QTest::mouseMove(titles, QPoint(grid.horizontalHeader()->sectionViewportPosition(2) + 5, 5));
    // The event is also sent by hand with no button down, so the hover state is up to date when
    // sendEvent returns and does not depend on the platform's cursor.
    QMouseEvent move(QEvent::MouseMove, QPointF(grid.horizontalHeader()->sectionViewportPosition(2) + 5, 5),
                     QPointF(), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(titles, &move);
    EXPECT_EQ(grid.hoveredTitle(), 2);
    const QFont linkedFont = grid.model()->headerData(2, Qt::Horizontal, Qt::FontRole).value<QFont>();
    EXPECT_TRUE(linkedFont.bold() && linkedFont.underline());
    EXPECT_EQ(grid.model()->headerData(2, Qt::Horizontal, Qt::ForegroundRole).value<QColor>(),
              toQColor(clBlue));
    // Bold alone is not the sign of a link: a title without one is bold too, but not underlined.
    const QFont otherFont = grid.model()->headerData(1, Qt::Horizontal, Qt::FontRole).value<QFont>();
    EXPECT_TRUE(otherFont.bold() && !otherFont.underline());
}

} // namespace
