// One rendering pass of a BandReport on a paged device (or into a text sink): the page flow, the
// group breaks, the totals and the drawing of each element with QPainter.
//
// Rules of use: internal to BandReport::render (create, run once, drop). Millimetres of the report
// become device pixels here; fonts keep their point sizes through the device's resolution.
#pragma once

#include "platform/report/BandReport.h"
#include "platform/report/ReportTextSink.h"

#include <QFont>
#include <QHash>
#include <QPainter>

#include <deque>
#include <vector>

class QPagedPaintDevice;

namespace platform {

class Field;

class BandRenderer {
public:
    //! A pass of report on device.
    BandRenderer(BandReport& report, QPagedPaintDevice& device);
    //! A pass of report that hands the texts of each printed band to sink (nothing is drawn; pages
    //! break by the report's page layout).
    BandRenderer(BandReport& report, ReportTextSink& sink);

    //! Draws the whole report; raises what a handler or a field lookup raises (painter closed first).
    RenderResult run(const BandReport::ProgressCallback& progress);

private:
    struct Total {
        double sum = 0;
        int count = 0;
    };

    std::vector<int> orderedRows();
    void collectBands();
    void resolveFields();
    Field* fieldOf(const ReportElement& element);

    void startPage();
    void finishPage(bool last);
    void newPage();
    bool printBand(ReportBand& band, bool checkFit = true);
    void drawBand(ReportBand& band, double topMm);
    void drawElement(const ReportElement& element, double bandTopMm);
    QString elementText(const ReportElement& element);
    QString fieldText(const ReportElement& element);
    void drawFrame(const QRectF& rect, const ReportFrame& frame);
    const QFont& fontFor(const ReportFont& font);
    double footerHeightMm() const;
    void accumulateTotals();
    void resetGroupTotals();

    BandReport& report_;
    QPagedPaintDevice* device_ = nullptr;
    ReportTextSink* sink_ = nullptr;
    QPainter painter_;
    double pixelsPerMm_ = 1;
    double pageHeightMm_ = 0;
    double yMm_ = 0;
    int details_ = 0;
    QDateTime printTime_;

    std::vector<ReportBand*> titles_, pageHeaders_, columnHeaders_, groupHeaders_, details_Bands_, summaries_,
        pageFooters_;
    QHash<const ReportElement*, Field*> fields_;
    QHash<const ReportElement*, Total> totals_;
    struct FontEntry {
        ReportFont font;
        QFont qfont;
    };
    std::deque<FontEntry> fonts_; // stable addresses: currentFont_ points into it
    const QFont* currentFont_ = nullptr;
};

} // namespace platform
