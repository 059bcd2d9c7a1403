/*
 * Dresses the platform's navigator bar for the suite: the constructor sets the hints first, then
 * gives each button its size, glyph and tooltip.
 */
#include "controls/navigator/TVNavegador.h"

#include "controls/ControlGlyphs.h"
#include "controls/Messages.h"

#include <QLayout>
#include <QToolButton>

namespace controls {

// The table is indexed by the enum value, so its order must follow TNavigateBtn. The index is not
// range-checked.
QString TVNavegador::glyphName(platform::TNavigateBtn button) {
    static const char* const names[platform::kNavigateButtonCount] = {
        "PRIMERO", "ANTERIOR", "PROXIMO",  "ULTIMO",    "INSERTAR",        "BORRAR",
        "EDITAR",  "APLICAR",  "CANCELAR", "REFRESCAR", "APLICAR CAMBIOS", "CANCELAR CAMBIOS"};
    return QString::fromLatin1(names[button]);
}

TVNavegador::TVNavegador(QWidget* parent) : platform::DBNavigator(parent) {
    setHints(msg::navigatorHints());
    // The buttons stand packed from the left edge, whatever the navigator's width.
    if (layout())
        layout()->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    const QSize size(buttonWidth, buttonHeight);
    setButtonSize(size);
    for (int i = 0; i < platform::kNavigateButtonCount; ++i) {
        const auto which = platform::TNavigateBtn(i);
        QToolButton* b = button(which);
        b->setEnabled(true);
        setGlyph(which, ControlGlyphs::glyph(QStringLiteral("dbn_") + glyphName(which)));
        // Leaves 2 pixels on each side: a 24 x 18 button gets a 20 x 14 icon.
        b->setIconSize(QSize(buttonWidth - 4, buttonHeight - 4));
        // value(i) gives an empty tooltip when the hint list is shorter than the buttons.
        b->setToolTip(Hints().value(i));
    }
}

} // namespace controls
