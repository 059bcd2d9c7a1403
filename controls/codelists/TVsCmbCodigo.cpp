/*
 * Looks up the selected item's code by position, so codes must follow the item order.
 */
#include "controls/codelists/TVsCmbCodigo.h"

namespace controls {

TVsCmbCodigo::TVsCmbCodigo(QWidget* parent) : QComboBox(parent) {}

QString TVsCmbCodigo::selectedCode() const {
    const int index = currentIndex();
    return index >= 0 && index < codigos_.size() ? codigos_.at(index) : QString();
}

} // namespace controls
