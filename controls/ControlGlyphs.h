// The glyphs of the suite's buttons, by the names of the bitmap resources they stand for.
//
// Rules of use: a glyph resource is a PNG strip of two images side by side, the normal and the
// disabled one (glyphs/ holds them and the program that draws them). Names are not case-sensitive,
// as resource names were not: "DBN_PRIMERO" and "dbn_primero" are one glyph. A name without a
// resource gives a null icon (the button then shows no glyph).
#pragma once

#include <QIcon>
#include <QString>

namespace controls {

class ControlGlyphs {
public:
    ControlGlyphs() = delete;

    //! The two-image glyph named name as an icon (normal and disabled modes); null when none exists.
    static QIcon glyph(const QString& name);
    //! True when a glyph resource of that name exists.
    static bool exists(const QString& name);
    //! The resource path a glyph name maps to.
    static QString resourcePath(const QString& name);
};

} // namespace controls
