/*
 * Converts colour values to Qt colours and to and from text. Both text directions search kNames,
 * so a name that was written reads back as the same value, and a value without a name travels as
 * hexadecimal digits. System colours become fixed RGB values in systemColor, which toQColor calls.
 */
#include "platform/ui/TColor.h"

#include <array>

namespace platform {

namespace {

struct NamedColor {
    TColor color;
    const char* name;
};

// A constant left out of this table would still be written and read, but as digits and not by
// name.
constexpr std::array kNames{
    NamedColor{clBlack, "clBlack"},         NamedColor{clMaroon, "clMaroon"},
    NamedColor{clGreen, "clGreen"},         NamedColor{clOlive, "clOlive"},
    NamedColor{clNavy, "clNavy"},           NamedColor{clPurple, "clPurple"},
    NamedColor{clTeal, "clTeal"},           NamedColor{clGray, "clGray"},
    NamedColor{clSilver, "clSilver"},       NamedColor{clRed, "clRed"},
    NamedColor{clLime, "clLime"},           NamedColor{clYellow, "clYellow"},
    NamedColor{clBlue, "clBlue"},           NamedColor{clFuchsia, "clFuchsia"},
    NamedColor{clAqua, "clAqua"},           NamedColor{clWhite, "clWhite"},
    NamedColor{clScrollBar, "clScrollBar"}, NamedColor{clBackground, "clBackground"},
    NamedColor{clWindow, "clWindow"},       NamedColor{clWindowText, "clWindowText"},
    NamedColor{clHighlight, "clHighlight"}, NamedColor{clHighlightText, "clHighlightText"},
    NamedColor{clBtnFace, "clBtnFace"},     NamedColor{clGrayText, "clGrayText"},
    NamedColor{clBtnText, "clBtnText"},     NamedColor{clInfoText, "clInfoText"},
    NamedColor{clInfoBk, "clInfoBk"},       NamedColor{clNone, "clNone"},
};

QColor systemColor(int index) {
    switch (index) {
    case 0:
        return QColor(0xC8, 0xC8, 0xC8);
    case 1:
        return QColor(0x00, 0x00, 0x00);
    case 5:
        return QColor(0xFF, 0xFF, 0xFF);
    case 8:
        return QColor(0x00, 0x00, 0x00);
    case 13:
        return QColor(0x00, 0x78, 0xD7);
    case 14:
        return QColor(0xFF, 0xFF, 0xFF);
    case 15:
        return QColor(0xF0, 0xF0, 0xF0);
    case 17:
        return QColor(0x6D, 0x6D, 0x6D);
    case 18:
        return QColor(0x00, 0x00, 0x00);
    case 23:
        return QColor(0x00, 0x00, 0x00);
    case 24:
        return QColor(0xFF, 0xFF, 0xE1);
    // An index without a case of its own gets the same grey as clBtnFace, so it still paints.
    default:
        return QColor(0xF0, 0xF0, 0xF0);
    }
}

} // namespace

QColor toQColor(TColor color) {
    // This test must come first: the top byte of clNone is 1F and not FF, so it would otherwise be
    // painted as plain white.
    if (color == clNone)
        return QColor(Qt::transparent);
    const auto u = std::uint32_t(color);
    // A top byte of FF marks a system colour and the low byte is its index: clInfoBk is FF000018,
    // which gives 24.
    if ((u & 0xFF000000u) == 0xFF000000u)
        return systemColor(int(u & 0xFF));
    // Red is the lowest byte, so clMaroon (000080) gives red 128, green 0 and blue 0.
    return QColor(int(u & 0xFF), int((u >> 8) & 0xFF), int((u >> 16) & 0xFF));
}

QString ColorToString(TColor color) {
    for (const NamedColor& n : kNames) {
        if (n.color == color)
            return QString::fromLatin1(n.name);
    }
    return QStringLiteral("$%1").arg(std::uint32_t(color), 8, 16, QLatin1Char('0')).toUpper();
}

std::optional<TColor> StringToColor(const QString& text) {
    const QString t = text.trimmed();
    for (const NamedColor& n : kNames) {
        if (t.compare(QLatin1String(n.name), Qt::CaseInsensitive) == 0)
            return n.color;
    }
    bool ok = false;
    qint64 value = 0;
    if (t.startsWith(QLatin1Char('$')))
        value = t.mid(1).toLongLong(&ok, 16);
    else if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        value = t.mid(2).toLongLong(&ok, 16);
    else
        value = t.toLongLong(&ok, 10);
    // The range admits the signed and the unsigned spelling of 32 bits: -16777211 and $FF000005
    // both give clWindow. Reading into 64 bits lets larger numbers be refused here instead of
    // losing their high bits.
    if (!ok || value < INT32_MIN || value > qint64(UINT32_MAX))
        return std::nullopt;
    return TColor(std::uint32_t(value));
}

} // namespace platform
