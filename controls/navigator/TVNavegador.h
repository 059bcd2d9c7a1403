// The suite's data navigator: the platform's navigator bar with Spanish hints, the suite's own glyphs
// and buttons of a fixed 24 x 18 size, placed left to right in the navigator's order.
//
// Rules of use: it adds no properties and no events; bind it, show or hide its buttons and change its
// hints as on the platform's navigator. Hints set after construction (a form's own hint list) replace
// the suite's by position. The two update buttons have no glyph (their glyph names hold a blank, and
// no resource is named so).
#pragma once

#include "platform/ui/DBNavigator.h"

#include <QString>

namespace controls {

class TVNavegador : public platform::DBNavigator {
    Q_OBJECT
public:
    //! Width and height of every button.
    static constexpr int buttonWidth = 24;
    static constexpr int buttonHeight = 18;

    //! A navigator with the suite's hints and glyphs, bound to no data source.
    explicit TVNavegador(QWidget* parent = nullptr);

    //! The glyph name of a button ("PRIMERO" .. "CANCELAR CAMBIOS"); its resource is "dbn_" + that name.
    static QString glyphName(platform::TNavigateBtn button);
};

} // namespace controls
