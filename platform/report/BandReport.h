// A banded report (the report engine's report component): page set-up, the bands in print order,
// the dataset whose rows feed the detail band, and its rendering on any paged device (a printer,
// a PDF file, the print preview).
//
// Rules of use:
// - Build it once: page settings, then addBand for each band (the kinds may come in any order;
//   several group headers nest in the order added, each with its footer), then setDataSet.
// - render() reads the rows with DataSet::rowCount()/valueAtRow(): it never moves the dataset's
//   cursor and raises no scroll events. Rows print in the dataset's order, or ordered by
//   rowOrderField (a stable sort) when one is set, which a grouping needs.
// - Page flow: the page header (on page 1 only when firstPageHeader), the title band (page 1), the
//   column headers; group headers at every change of their key, details, group footers after the
//   group's last row, the summary at the end; the page footer at the bottom of every page (on the
//   last only when lastPageFooter). A band that does not fit starts a new page.
// - With no rows and printIfEmpty false nothing is drawn (the result says printed = false).
// - BeforePrint handlers may read the printed row through rowValue()/fieldAtRow(); raising from a
//   handler ends the rendering and the exception leaves render() (the painter is closed first).
// - Not thread-safe: the user-interface thread.
#pragma once

#include "platform/report/RenderResult.h"
#include "platform/report/ReportBand.h"

#include <QDateTime>
#include <QMarginsF>
#include <QPageLayout>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

class QPagedPaintDevice;
class QPrinter;

namespace platform {

class DataSet;
class Field;
class ReportTextSink;

class BandReport {
public:
    //! progress(done, total): called while the details print; answer false to cancel.
    using ProgressCallback = std::function<bool(int done, int total)>;

    //! Letter, portrait, 10 mm margins, no bands.
    BandReport();
    ~BandReport();
    BandReport(const BandReport&) = delete;
    BandReport& operator=(const BandReport&) = delete;

    // --- page -------------------------------------------------------------------------------------
    //! The page size, orientation and margins (millimetres).
    const QPageLayout& pageLayout() const { return pageLayout_; }
    //! Replaces the page layout (the page set-up dialog's answer).
    void setPageLayout(const QPageLayout& layout) { pageLayout_ = layout; }
    //! Sets the paper size.
    void setPageSize(QPageSize::PageSizeId size);
    //! Sets portrait or landscape.
    void setOrientation(QPageLayout::Orientation orientation);
    //! Sets the margins in millimetres.
    void setMarginsMm(const QMarginsF& margins);
    //! Width of the printable area in millimetres (page width minus margins).
    double printableWidthMm() const;
    //! Copies the page layout into printer and sets its unit to millimetres.
    void applyPageLayout(QPrinter& printer) const;

    // --- content ----------------------------------------------------------------------------------
    //! The report title (system datum ReportTitle; also the PDF title).
    const QString& title() const { return title_; }
    //! Sets the title.
    void setTitle(const QString& title) { title_ = title; }
    //! The dataset of the detail rows (not owned; nullptr: one pass without details).
    DataSet* dataSet() const { return dataSet_; }
    //! Sets the dataset.
    void setDataSet(DataSet* dataSet) { dataSet_ = dataSet; }
    //! Rows print ordered by this field (stable); empty: the dataset's order.
    const QString& rowOrderField() const { return rowOrderField_; }
    //! Sets rowOrderField.
    void setRowOrderField(const QString& fieldName) { rowOrderField_ = fieldName; }
    //! Print the frame bands even without rows (default false).
    bool printIfEmpty() const { return printIfEmpty_; }
    //! Sets printIfEmpty.
    void setPrintIfEmpty(bool value) { printIfEmpty_ = value; }
    //! The page header prints on the first page (default true).
    bool firstPageHeader() const { return firstPageHeader_; }
    //! Sets firstPageHeader.
    void setFirstPageHeader(bool value) { firstPageHeader_ = value; }
    //! The page footer prints on the last page (default true).
    bool lastPageFooter() const { return lastPageFooter_; }
    //! Sets lastPageFooter.
    void setLastPageFooter(bool value) { lastPageFooter_ = value; }
    //! Qt format of the system datum Date (default "dd/MM/yyyy").
    const QString& dateFormat() const { return dateFormat_; }
    //! Sets the date format.
    void setDateFormat(const QString& format) { dateFormat_ = format; }
    //! The moment printed as date and time: the start of each rendering unless fixed here.
    void setFixedPrintTime(const QDateTime& when) { fixedPrintTime_ = when; }

    //! Adds a band (owned) and returns it.
    ReportBand& addBand(const QString& name, BandKind kind, double heightMm);
    //! The bands in the order added.
    const std::vector<std::unique_ptr<ReportBand>>& bands() const { return bands_; }
    //! The band of that name or nullptr.
    ReportBand* findBand(const QString& name) const;
    //! The element of that name in any band, or nullptr.
    ReportElement* findElement(const QString& name) const;

    // --- during a rendering (BeforePrint handlers) ------------------------------------------------
    //! The dataset row being printed (0-based), -1 outside the details.
    int printedRow() const { return printedRow_; }
    //! The value of fieldName at the printed row (Null outside the details); EDatabaseError when
    //! the dataset has no such field.
    QVariant rowValue(const QString& fieldName) const;
    //! The page being drawn (1-based; 0 outside a rendering).
    int pageNumber() const { return pageNumber_; }

    // --- output -----------------------------------------------------------------------------------
    //! Draws the report on device (a printer or a PDF writer already set up; its page layout is used).
    RenderResult render(QPagedPaintDevice& device, const ProgressCallback& progress = {});
    //! Writes the report to a PDF file with this report's page layout (QPrinter in PDF format).
    RenderResult renderToPdf(const QString& path, const ProgressCallback& progress = {});
    //! Runs the page flow into sink instead of a device (the text exports).
    RenderResult renderText(ReportTextSink& sink, const ProgressCallback& progress = {});

private:
    friend class BandRenderer;

    QPageLayout pageLayout_;
    QString title_;
    DataSet* dataSet_ = nullptr;
    QString rowOrderField_;
    bool printIfEmpty_ = false;
    bool firstPageHeader_ = true;
    bool lastPageFooter_ = true;
    QString dateFormat_ = QStringLiteral("dd/MM/yyyy");
    QDateTime fixedPrintTime_;
    std::vector<std::unique_ptr<ReportBand>> bands_;
    int printedRow_ = -1;
    int pageNumber_ = 0;
};

} // namespace platform
