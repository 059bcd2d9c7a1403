/*
 * Keeps one process-wide opener in a function-local static, built on first use, which setDefault
 * replaces and defaultOpener returns as a shared pointer.
 */
#include "controls/qbe/ExampleFormOpener.h"

namespace controls {

namespace {
std::shared_ptr<ExampleFormOpener>& slot() {
    static std::shared_ptr<ExampleFormOpener> opener;
    return opener;
}
} // namespace

void ExampleFormOpener::setDefault(std::shared_ptr<ExampleFormOpener> opener) {
    slot() = std::move(opener);
}

std::shared_ptr<ExampleFormOpener> ExampleFormOpener::defaultOpener() {
    return slot();
}

} // namespace controls
