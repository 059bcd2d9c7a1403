// The user's ways out of a banded report: the print preview, printing (or a PDF file when no printer
// exists), saving to PDF and the page set-up, with a progress box on long listings.
//
// Rules of use: modal calls on the user-interface thread. The dialogs go through PrintSeam::current()
// and, for file names, through the platform's dialog seam (Dialogs.h). A rendering that cannot write
// its output raises platform::Exception with the Spanish text (the caller's exception handler shows
// it); an empty report shows and prints nothing. The progress box appears only for more than
// progressThreshold() rows and never on the offscreen platform (tests).
#pragma once

#include "platform/report/BandReport.h"

#include <QString>

class QWidget;

namespace platform {

class ReportOutput {
public:
    //! Shows the print preview of report (nothing when it would print nothing).
    static void preview(BandReport& report, QWidget* parent = nullptr);
    //! Prints report on the printer the user chooses; without any printer, tells the user and asks for
    //! a PDF file name instead. Answers what was rendered (printed false when cancelled or empty).
    static RenderResult print(BandReport& report, QWidget* parent = nullptr);
    //! Writes report to the PDF file at path, with the progress box.
    static RenderResult saveToPdf(BandReport& report, const QString& path, QWidget* parent = nullptr);
    //! Asks for a PDF file name and writes report there; printed false when cancelled.
    static RenderResult saveToPdfAsked(BandReport& report, QWidget* parent = nullptr);
    //! The preview's save: asks for a file (PDF, text, HTML or CSV by its filter and extension) and
    //! writes report there; printed false when cancelled.
    static RenderResult saveAsked(BandReport& report, QWidget* parent = nullptr);
    //! The page set-up dialog over report's page layout; true (and the layout replaced) when accepted.
    static bool pageSetup(BandReport& report, QWidget* parent = nullptr);

    //! Rows above which the progress box shows (default 500).
    static int progressThreshold();
    //! Sets progressThreshold.
    static void setProgressThreshold(int rows);
};

} // namespace platform
