// One horizontal band of a banded report (title, page header, column header, group header/footer,
// detail, summary, page footer) with its elements and its BeforePrint handler.
//
// Rules of use: created and owned by BandReport (addBand); elements are added with the helpers and
// keep their address while the band lives. A group header names its key field: a new group starts
// at every change of that field's value between consecutive rows; its footer is the band given to
// setFooter. BeforePrint runs each time the band is about to print and may set printBand false to
// skip it this time; it may change the band's elements (label texts) but not add or remove them.
#pragma once

#include "platform/report/ReportElement.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace platform {

//! The role of a band in the page flow.
enum class BandKind {
    Title,
    PageHeader,
    ColumnHeader,
    GroupHeader,
    Detail,
    GroupFooter,
    Summary,
    PageFooter
};

class ReportBand {
public:
    //! BeforePrint(band, printBand): runs before every print of the band.
    using BeforePrintEvent = std::function<void(ReportBand& band, bool& printBand)>;

    //! A band of a kind and height (millimetres).
    ReportBand(QString name, BandKind kind, double heightMm);

    //! The component name ("DetailBand1").
    const QString& name() const { return name_; }
    //! The role of the band.
    BandKind kind() const { return kind_; }
    //! Height in millimetres.
    double heightMm() const { return heightMm_; }
    //! Sets the height in millimetres.
    void setHeightMm(double value) { heightMm_ = value; }
    //! Whether the band prints at all (default true).
    bool enabled() const { return enabled_; }
    //! Sets enabled.
    void setEnabled(bool value) { enabled_ = value; }
    //! Lines around the band.
    const ReportFrame& frame() const { return frame_; }
    //! Sets the band's frame.
    void setFrame(const ReportFrame& frame) { frame_ = frame; }

    //! Group headers: the key field of the group (the expression "dataset.field" names its field).
    const QString& groupKey() const { return groupKey_; }
    //! Sets the group key field.
    void setGroupKey(const QString& fieldName) { groupKey_ = fieldName; }
    //! Group headers: start a new page for every group but the first (default false).
    bool forceNewPage() const { return forceNewPage_; }
    //! Sets forceNewPage.
    void setForceNewPage(bool value) { forceNewPage_ = value; }
    //! Group headers: the footer band of the group (not owned; nullptr: none).
    ReportBand* footer() const { return footer_; }
    //! Sets the footer band of this group header.
    void setFooter(ReportBand* footer) { footer_ = footer; }

    //! Adds an element (a copy) and returns it.
    ReportElement& add(ReportElement element);
    //! Adds a label.
    ReportElement& addLabel(const QString& name, const QString& text, QRectF rectMm, ReportFont font = {},
                            Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter);
    //! Adds a data field of the report's dataset.
    ReportElement& addField(const QString& name, const QString& fieldName, QRectF rectMm,
                            ReportFont font = {}, Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter,
                            const QString& displayFormat = {});
    //! Adds a system datum.
    ReportElement& addSystemData(const QString& name, SystemDataKind kind, QRectF rectMm,
                                 ReportFont font = {},
                                 Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter);
    //! Adds a total (Count ignores fieldName).
    ReportElement& addTotal(const QString& name, TotalKind kind, const QString& fieldName, TotalScope scope,
                            QRectF rectMm, ReportFont font = {},
                            Qt::Alignment alignment = Qt::AlignRight | Qt::AlignVCenter,
                            const QString& displayFormat = {});
    //! Adds a horizontal line.
    ReportElement& addLine(const QString& name, QRectF rectMm, double widthMm = 0.3);

    //! The elements in drawing order.
    const std::vector<std::unique_ptr<ReportElement>>& elements() const { return elements_; }
    //! The element of that name or nullptr.
    ReportElement* findElement(const QString& name) const;

    BeforePrintEvent BeforePrint; //!< before every print of the band

private:
    QString name_;
    BandKind kind_;
    double heightMm_;
    bool enabled_ = true;
    ReportFrame frame_;
    QString groupKey_;
    bool forceNewPage_ = false;
    ReportBand* footer_ = nullptr;
    std::vector<std::unique_ptr<ReportElement>> elements_;
};

} // namespace platform
