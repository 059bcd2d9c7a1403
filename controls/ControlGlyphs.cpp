#include "controls/ControlGlyphs.h"

#include <QFile>
#include <QPixmap>

// The resource file is compiled into the static library; registering it from here keeps the linker
// from dropping it.
static void registerControlGlyphs() {
    static const bool registered = [] {
        Q_INIT_RESOURCE(ControlGlyphs);
        return true;
    }();
    (void)registered;
}

namespace controls {

QString ControlGlyphs::resourcePath(const QString& name) {
    return QStringLiteral(":/controls/glyphs/") + name.toLower() + QStringLiteral(".png");
}

bool ControlGlyphs::exists(const QString& name) {
    registerControlGlyphs();
    return !name.isEmpty() && QFile::exists(resourcePath(name));
}

QIcon ControlGlyphs::glyph(const QString& name) {
    if (!exists(name))
        return {};
    const QPixmap strip(resourcePath(name));
    if (strip.isNull())
        return {};
    const int half = strip.width() / 2;
    QIcon icon;
    icon.addPixmap(strip.copy(0, 0, half, strip.height()), QIcon::Normal);
    icon.addPixmap(strip.copy(half, 0, half, strip.height()), QIcon::Disabled);
    return icon;
}

} // namespace controls
