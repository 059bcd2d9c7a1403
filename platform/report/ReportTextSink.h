// The receiver of a report rendered as text: the pages and, for every band printed, the texts of its
// elements left to right. Text exports (plain text, HTML, CSV) are written through it.
//
// Rules of use: BandReport::renderText drives it from the same page flow as the printed report;
// implementations only collect or write; they must not change the report.
#pragma once

#include "platform/report/ReportBand.h"

#include <QString>

#include <vector>

namespace platform {

class ReportTextSink {
public:
    //! The text of one element as it would print.
    struct Text {
        const ReportElement* element = nullptr; //!< the element (position, alignment)
        QString text;                           //!< its printed text
    };

    virtual ~ReportTextSink() = default;
    //! A new page starts (1-based).
    virtual void pageStarted(int page) = 0;
    //! band printed at topMm of the page with its non-empty texts, ordered by their left edge.
    virtual void bandPrinted(const ReportBand& band, double topMm, const std::vector<Text>& texts) = 0;
};

} // namespace platform
