/*
 * Checks colour values against their text form in both directions, and their conversion to QColor.
 */
#include "platform/ui/TColor.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(TColorTest, WritesAndReadsTheFrameworksColourTexts) {
    struct Case {
        TColor color;
        const char* text;
    };
    // The last row fixes the byte order: red 0x00, green 0x80 and blue 0xFF give "$00FF8000", blue
    // first. The grey row would pass in either order.
    const Case cases[] = {{clInfoBk, "clInfoBk"},
                          {clSilver, "clSilver"},
                          {clWindow, "clWindow"},
                          {RGB(0xE9, 0xE9, 0xE9), "$00E9E9E9"},
                          {RGB(0x00, 0x80, 0xFF), "$00FF8000"}};
    for (const Case& c : cases) {
        EXPECT_EQ(ColorToString(c.color), c.text);
        EXPECT_EQ(StringToColor(c.text), c.color) << c.text;
    }
    EXPECT_EQ(StringToColor("rojo"), std::nullopt);
}

TEST(TColorTest, PaintsPlainAndSystemColours) {
    EXPECT_EQ(toQColor(RGB(0xE9, 0xE9, 0xE9)), QColor(0xE9, 0xE9, 0xE9));
    EXPECT_EQ(toQColor(clRed), QColor(Qt::red));
    EXPECT_EQ(toQColor(clInfoBk), QColor(0xFF, 0xFF, 0xE1));
}
