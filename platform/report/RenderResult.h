// What one rendering of a banded report produced: pages, detail rows, whether it printed at all and
// whether the user cancelled it.
//
// Rules of use: a plain value returned by BandReport::render and BandReport::renderToPdf; check
// printed before telling the user a report was produced (an empty dataset prints nothing).
#pragma once

#include <QString>

namespace platform {

struct [[nodiscard]] RenderResult {
    bool printed = false;   //!< at least one page was drawn
    bool cancelled = false; //!< the progress callback asked to stop
    int pages = 0;          //!< pages drawn
    int details = 0;        //!< detail rows printed
    QString error;          //!< why nothing could be drawn (the output could not be opened); empty otherwise

    //! True when the rendering ran to its end without an error (an empty report included).
    bool ok() const { return error.isEmpty() && !cancelled; }
};

} // namespace platform
