/*
 * Checks the navigator's buttons as a user sees them: tooltips, glyphs and positions. Each test
 * creates its own TVNavegador and reads the buttons back by their TNavigateBtn index.
 */
#include "controls/navigator/TVNavegador.h"
#include "controls/Messages.h"

#include <QLayout>
#include <QToolButton>

#include <gtest/gtest.h>

using controls::TVNavegador;
using platform::TNavigateBtn;

namespace {

TEST(TVNavegador, ShowsTheSpanishHintsOnEveryButton) {
    TVNavegador navigator;
    EXPECT_EQ(navigator.Hints(), controls::msg::navigatorHints());
    for (int i = 0; i < platform::kNavigateButtonCount; ++i)
        EXPECT_EQ(navigator.button(TNavigateBtn(i))->toolTip(), controls::msg::navigatorHints().at(i)) << i;
    EXPECT_EQ(navigator.button(platform::nbLast)->toolTip(), QStringLiteral("Último Registro"));
}

TEST(TVNavegador, GivesTheFirstTenButtonsTheirGlyphsAndTheUpdateButtonsNone) {
    TVNavegador navigator;
    for (int i = 0; i < platform::kNavigateButtonCount; ++i) {
        const QIcon icon = navigator.button(TNavigateBtn(i))->icon();
        EXPECT_EQ(icon.isNull(), i >= platform::nbApplyUpdates)
            << TVNavegador::glyphName(TNavigateBtn(i)).toStdString();
    }
    const QIcon first = navigator.button(platform::nbFirst)->icon();
    // Both pixmaps are taken at the icon's own first size, so a difference lies in the picture and
    // not in the scaling.
    const QSize size = first.availableSizes().value(0);
    // Two images: the disabled one is not the normal one.
    EXPECT_NE(first.pixmap(size, QIcon::Normal).toImage(), first.pixmap(size, QIcon::Disabled).toImage());
}

TEST(TVNavegador, PlacesButtonsOf24By18LeftToRight) {
    TVNavegador navigator;
    // Bit i shows button i, and a mask of n bits is (1 << n) - 1, for example 7 for three. With
    // none hidden, button i starts at 24 * i.
    navigator.setVisibleButtons((1u << platform::kNavigateButtonCount) - 1);
    // The widget is not shown here, so the layout has to be activated by hand before the geometry
    // is read.
    navigator.layout()->activate();
    for (int i = 0; i < platform::kNavigateButtonCount; ++i) {
        const QRect r = navigator.button(TNavigateBtn(i))->geometry();
        EXPECT_EQ(r, QRect(24 * i, 0, 24, 18)) << i;
    }
}

TEST(TVNavegador, LetsAFormsOwnHintsTakePrecedence) {
    TVNavegador navigator;
    // The list is shorter than the row of buttons: the two given hints replace the first two, and
    // nbNext keeps its default.
    navigator.setHints({QStringLiteral("Ir al primero"), QStringLiteral("Volver")});
    EXPECT_EQ(navigator.button(platform::nbFirst)->toolTip(), QStringLiteral("Ir al primero"));
    EXPECT_EQ(navigator.button(platform::nbPrior)->toolTip(), QStringLiteral("Volver"));
    EXPECT_EQ(navigator.button(platform::nbNext)->toolTip(), QStringLiteral("Siguiente"));
}

} // namespace
