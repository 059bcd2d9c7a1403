// A print seam for tests: records each dialog asked for and answers it from its settings; the
// preview draws the report into a PDF file the test names, so the test can read what was shown.
//
// Rules of use: constructing it installs it, destroying it restores the previous seam. Set
// printerPresent, the answers and previewPdfPath before the call under test; the printer choice
// (when accepted) turns the printer into a PDF writer on printPdfPath, so "printing" leaves a file.
#pragma once

#include "platform/report/PrintSeam.h"

#include <QPageLayout>
#include <QString>
#include <QStringList>

namespace platform {

class ScriptedPrintSeam : public PrintSeam {
public:
    //! Installs itself.
    ScriptedPrintSeam();
    //! Restores the seam it replaced.
    ~ScriptedPrintSeam() override;
    ScriptedPrintSeam(const ScriptedPrintSeam&) = delete;
    ScriptedPrintSeam& operator=(const ScriptedPrintSeam&) = delete;

    bool printerPresent = true;   //!< what hasPrinter answers
    bool acceptPrinter = true;    //!< the answer of the printer choice
    bool acceptPageSetup = true;  //!< the answer of the page set-up
    QPageLayout pageSetupLayout;  //!< page set-up: the layout the user picks (invalid: unchanged)
    QString previewPdfPath;       //!< preview: where its pages are drawn (empty: drawn nowhere)
    QString printPdfPath;         //!< accepted printer choice: the PDF file "printed"
    bool saveFromPreview = false; //!< preview: the user presses the save action once

    //! The calls received, in order: "hasPrinter", "preview", "choosePrinter", "pageSetup".
    const QStringList& calls() const { return calls_; }
    //! The page layout of the printer of the last call.
    const QPageLayout& lastLayout() const { return lastLayout_; }

    //! Answers printerPresent.
    bool hasPrinter() override;
    //! Records the call, draws into previewPdfPath, then runs save when saveFromPreview.
    void preview(QPrinter& printer, const DrawFunction& draw, const SaveFunction& save,
                 QWidget* parent) override;
    //! Records the call; accepted: the printer writes PDF to printPdfPath.
    bool choosePrinter(QPrinter& printer, QWidget* parent) override;
    //! Records the call; accepted: the printer takes pageSetupLayout when valid.
    bool pageSetup(QPrinter& printer, QWidget* parent) override;

private:
    PrintSeam* previous_ = nullptr;
    QStringList calls_;
    QPageLayout lastLayout_;
};

} // namespace platform
