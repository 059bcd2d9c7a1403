/*
 * Builds the elements of a band and finds them again by name. The typed helpers each fill a local
 * element, leave the settings they do not take at their defaults, and pass it to add(), the one
 * place where elements enter the list. The reference that comes back is the stored element, so a
 * caller can go on to set things such as wordWrap or a frame.
 */
#include "platform/report/ReportBand.h"

#include <utility>

namespace platform {

ReportBand::ReportBand(QString name, BandKind kind, double heightMm)
    : name_(std::move(name)), kind_(kind), heightMm_(heightMm) {}

ReportElement& ReportBand::add(ReportElement element) {
    // The element is moved into its own heap block; growing the vector moves only the pointers, so
    // references handed out earlier stay valid.
    elements_.push_back(std::make_unique<ReportElement>(std::move(element)));
    return *elements_.back();
}

ReportElement& ReportBand::addLabel(const QString& name, const QString& text, QRectF rectMm, ReportFont font,
                                    Qt::Alignment alignment) {
    ReportElement element;
    element.name = name;
    element.kind = ElementKind::Label;
    element.text = text;
    element.rectMm = rectMm;
    element.font = std::move(font);
    element.alignment = alignment;
    return add(std::move(element));
}

ReportElement& ReportBand::addField(const QString& name, const QString& fieldName, QRectF rectMm,
                                    ReportFont font, Qt::Alignment alignment, const QString& displayFormat) {
    ReportElement element;
    element.name = name;
    element.kind = ElementKind::DataField;
    element.fieldName = fieldName;
    element.rectMm = rectMm;
    element.font = std::move(font);
    element.alignment = alignment;
    element.displayFormat = displayFormat;
    return add(std::move(element));
}

ReportElement& ReportBand::addSystemData(const QString& name, SystemDataKind kind, QRectF rectMm,
                                         ReportFont font, Qt::Alignment alignment) {
    ReportElement element;
    element.name = name;
    element.kind = ElementKind::SystemData;
    // The text stays empty here; a caller wanting words before the value sets text on the returned
    // element.
    element.systemData = kind;
    element.rectMm = rectMm;
    element.font = std::move(font);
    element.alignment = alignment;
    return add(std::move(element));
}

ReportElement& ReportBand::addTotal(const QString& name, TotalKind kind, const QString& fieldName,
                                    TotalScope scope, QRectF rectMm, ReportFont font, Qt::Alignment alignment,
                                    const QString& displayFormat) {
    ReportElement element;
    element.name = name;
    element.kind = ElementKind::Total;
    element.totalKind = kind;
    element.fieldName = fieldName;
    element.totalScope = scope;
    element.rectMm = rectMm;
    element.font = std::move(font);
    element.alignment = alignment;
    element.displayFormat = displayFormat;
    return add(std::move(element));
}

ReportElement& ReportBand::addLine(const QString& name, QRectF rectMm, double widthMm) {
    ReportElement element;
    element.name = name;
    element.kind = ElementKind::Line;
    element.rectMm = rectMm;
    // The thickness of the line travels in the frame's width. The four edge flags stay false, so
    // frame.any() is still false for a line.
    element.frame.widthMm = widthMm;
    return add(std::move(element));
}

ReportElement* ReportBand::findElement(const QString& name) const {
    for (const auto& element : elements_) {
        // Case does not matter, so "qrlbltotal" finds "QRLblTotal". Names are not checked when
        // added; with duplicates the element added first wins.
        if (element->name.compare(name, Qt::CaseInsensitive) == 0)
            return element.get();
    }
    return nullptr;
}

} // namespace platform
