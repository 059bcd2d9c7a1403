/*
 * Looks up the current row's code by position; sorting is off because moved rows would lose their
 * codes.
 */
#include "controls/codelists/TVsListCodigo.h"

namespace controls {

TVsListCodigo::TVsListCodigo(QWidget* parent) : QListWidget(parent) {
    setSortingEnabled(false);
}

QString TVsListCodigo::selectedCode() const {
    const int row = currentRow();
    return row >= 0 && row < codigos_.size() ? codigos_.at(row) : QString();
}

} // namespace controls
