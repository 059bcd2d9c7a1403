/*
 * Keeps one process-wide pointer to the seam in place and falls back to a widget seam, built on
 * first use, while that pointer is null.
 */
#include "platform/report/PrintSeam.h"

#include "platform/report/WidgetPrintSeam.h"

namespace platform {

namespace {

PrintSeam*& installed() {
    static PrintSeam* seam = nullptr;
    return seam;
}

} // namespace

PrintSeam& PrintSeam::current() {
    static WidgetPrintSeam widgets;
    PrintSeam* seam = installed();
    return seam ? *seam : widgets;
}

PrintSeam* PrintSeam::install(PrintSeam* seam) {
    PrintSeam* previous = installed();
    installed() = seam;
    return previous;
}

} // namespace platform
