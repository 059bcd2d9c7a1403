// The framework's colour values (TColor): an RGB colour as $00BBGGRR or a system colour such as
// clWindow or clInfoBk, their text form ("clInfoBk", "$00E9E9E9") and their Qt colour.
//
// Rules of use: data-aware controls take TColor for their Color (background) property; RGB(r, g, b)
// builds a plain colour. System colours keep their identity (ColorToString(clInfoBk) is "clInfoBk") and
// are turned into Qt colours of the classic Windows scheme only when painted (toQColor).
#pragma once

#include <QColor>
#include <QString>

#include <cstdint>
#include <optional>

namespace platform {

using TColor = std::int32_t;

constexpr TColor clSystemColor = TColor(0xFF000000u);
constexpr TColor clScrollBar = clSystemColor | 0;
constexpr TColor clBackground = clSystemColor | 1;
constexpr TColor clWindow = clSystemColor | 5;
constexpr TColor clWindowText = clSystemColor | 8;
constexpr TColor clHighlight = clSystemColor | 13;
constexpr TColor clHighlightText = clSystemColor | 14;
constexpr TColor clBtnFace = clSystemColor | 15;
constexpr TColor clGrayText = clSystemColor | 17;
constexpr TColor clBtnText = clSystemColor | 18;
constexpr TColor clInfoText = clSystemColor | 23;
constexpr TColor clInfoBk = clSystemColor | 24;
constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clOlive = 0x008080;
constexpr TColor clNavy = 0x800000;
constexpr TColor clPurple = 0x800080;
constexpr TColor clTeal = 0x808000;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clFuchsia = 0xFF00FF;
constexpr TColor clAqua = 0xFFFF00;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clNone = 0x1FFFFFFF;

//! A plain colour from its red, green and blue parts (the framework's RGB: $00BBGGRR).
constexpr TColor RGB(int r, int g, int b) {
    return TColor((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}

//! The Qt colour painted for a TColor (system colours of the classic Windows scheme).
QColor toQColor(TColor color);
//! The text form: a constant name ("clInfoBk", "clSilver") or "$" and eight hexadecimal digits.
QString ColorToString(TColor color);
//! The colour of a text of ColorToString (also a decimal number); nullopt when it is none.
std::optional<TColor> StringToColor(const QString& text);

} // namespace platform
