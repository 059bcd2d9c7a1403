/*
 * Renders a banded report row by row, either painting on a paged device or handing each band's
 * texts to a sink. The pass sorts the bands by kind, orders the dataset's rows, then prints group
 * footers, group headers and detail bands for each row, adding to the totals after the details.
 * Band printing goes through printBand(), which may break the page and so print the page's own
 * bands in between. The current row and page number live in the report object, so every text
 * lookup depends on when they are changed.
 */
#include "platform/report/BandRenderer.h"

#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/report/ReportFormat.h"

#include <QPagedPaintDevice>

#include <algorithm>

namespace platform {

namespace {

// Orders two key values: numbers by value, everything else by text; Null first.
bool keyLess(const QVariant& a, const QVariant& b) {
    // An invalid QVariant counts as Null, and two Nulls are equal because neither is less than the
    // other.
    const bool aNull = !a.isValid() || a.isNull();
    const bool bNull = !b.isValid() || b.isNull();
    if (aNull || bNull)
        return aNull && !bNull;
    bool aNumber = false;
    bool bNumber = false;
    const double x = a.toDouble(&aNumber);
    const double y = b.toDouble(&bNumber);
    // Text that converts to a number also compares by value, so "9" sorts before "10", while plain
    // text order would put "10" first.
    if (aNumber && bNumber)
        return x < y;
    return a.toString() < b.toString();
}

// Equality comes from keyLess(), so group breaks agree with the row order: the integer 7 and the
// text "7" fall in one group, and so do two Nulls.
bool sameKey(const QVariant& a, const QVariant& b) {
    return !keyLess(a, b) && !keyLess(b, a);
}

} // namespace

// Each constructor sets just one of device_ and sink_, and the rest of the class tests these
// pointers to choose between painting and reporting text.
BandRenderer::BandRenderer(BandReport& report, QPagedPaintDevice& device)
    : report_(report), device_(&device) {}

BandRenderer::BandRenderer(BandReport& report, ReportTextSink& sink) : report_(report), sink_(&sink) {}

// Appends to the lists without clearing them, so a second call would print every band twice. The
// pointers are borrowed from the report, whose bands must stay in place during the pass.
void BandRenderer::collectBands() {
    for (const auto& band : report_.bands_) {
        switch (band->kind()) {
        case BandKind::Title:
            titles_.push_back(band.get());
            break;
        case BandKind::PageHeader:
            pageHeaders_.push_back(band.get());
            break;
        case BandKind::ColumnHeader:
            columnHeaders_.push_back(band.get());
            break;
        case BandKind::GroupHeader:
            // The order of these headers is the nesting order: the first is the outermost group,
            // and a change in its key also restarts those after it.
            groupHeaders_.push_back(band.get());
            break;
        case BandKind::Detail:
            details_Bands_.push_back(band.get());
            break;
        case BandKind::Summary:
            summaries_.push_back(band.get());
            break;
        case BandKind::PageFooter:
            pageFooters_.push_back(band.get());
            break;
        case BandKind::GroupFooter:
            break; // printed through its header
        }
    }
}

// Gives each Total element its entry before the first row, since accumulateTotals() walks only the
// entries present in the hash.
void BandRenderer::resolveFields() {
    for (const auto& band : report_.bands_) {
        for (const auto& element : band->elements()) {
            if (element->kind == ElementKind::Total)
                totals_.insert(element.get(), Total{});
        }
    }
}

Field* BandRenderer::fieldOf(const ReportElement& element) {
    if (element.fieldName.isEmpty() ||
        (element.kind == ElementKind::Total && element.totalKind == TotalKind::Count))
        return nullptr;
    // A null result is cached too, so a header query that was closed at first use stays blank for
    // the whole pass.
    auto found = fields_.find(&element);
    if (found != fields_.end())
        return *found;
    // resolved on first use, so a disabled element may name a field the dataset lacks
    DataSet* source = element.dataSet ? element.dataSet : report_.dataSet_;
    Field* field = nullptr;
    if (source && (source == report_.dataSet_ || source->Active())) // a closed header query prints nothing
        field = &source->FieldByName(element.fieldName);
    fields_.insert(&element, field);
    return field;
}

std::vector<int> BandRenderer::orderedRows() {
    std::vector<int> rows;
    DataSet* data = report_.dataSet_;
    if (!data || !data->Active())
        return rows;
    const int count = data->rowCount();
    rows.reserve(std::size_t(count));
    for (int row = 0; row < count; ++row)
        rows.push_back(row);
    if (report_.rowOrderField_.isEmpty())
        return rows;
    // Keys are read once up front, so the sort doesn't fetch values again at each comparison.
    Field& key = data->FieldByName(report_.rowOrderField_);
    std::vector<QVariant> keys;
    keys.reserve(rows.size());
    for (int row : rows)
        keys.push_back(data->valueAtRow(row, key));
    // Row numbers can index keys directly because keys was filled while rows still held 0, 1, 2
    // and so on. The stable sort keeps rows with equal keys in dataset order.
    std::stable_sort(rows.begin(), rows.end(), [&keys](int a, int b) { return keyLess(keys[a], keys[b]); });
    return rows;
}

RenderResult BandRenderer::run(const BandReport::ProgressCallback& progress) {
    RenderResult result;
    collectBands();
    const std::vector<int> rows = orderedRows();
    // Leaves before the painter opens the device, so an empty report that may not be printed
    // starts no output.
    if (rows.empty() && !report_.printIfEmpty_)
        return result;
    resolveFields();
    if (device_) {
        if (!painter_.begin(device_)) {
            result.error = QStringLiteral("cannot open the output device");
            return result;
        }
        // Layout is computed in millimetres and converted only when drawing. At 300 dpi this gives
        // about 11.81 pixels per mm, so a height of 3508 pixels is a page of about 297 mm.
        pixelsPerMm_ = device_->logicalDpiY() / 25.4;
        pageHeightMm_ = device_->height() / pixelsPerMm_;
    } else {
        // A sink has no pixels, so the page height comes from the layout's printable area and
        // breaks the pages in the same way.
        pixelsPerMm_ = 1;
        pageHeightMm_ = report_.pageLayout_.paintRect(QPageLayout::Millimeter).height();
    }
    // Taken once, so the date and time elements agree on all pages.
    printTime_ = report_.fixedPrintTime_.isValid() ? report_.fixedPrintTime_ : QDateTime::currentDateTime();
    report_.pageNumber_ = 1;
    // -1 means that no row is being printed, which leaves fields of the report's own rows blank in
    // the first page's title and headers.
    report_.printedRow_ = -1;
    try {
        if (sink_)
            sink_->pageStarted(1);
        startPage();
        DataSet* data = report_.dataSet_;
        std::vector<QVariant> currentKeys(groupHeaders_.size());
        std::vector<Field*> keyFields;
        for (ReportBand* header : groupHeaders_)
            keyFields.push_back(header->groupKey().isEmpty() ? nullptr
                                                             : &data->FieldByName(header->groupKey()));
        const int total = int(rows.size());
        for (int index = 0; index < total; ++index) {
            const int row = rows[std::size_t(index)];
            // the first group whose key changed: its footers (inner first, on the previous row), then headers
            std::size_t changed = groupHeaders_.size();
            for (std::size_t g = 0; g < groupHeaders_.size(); ++g) {
                const QVariant key = keyFields[g] ? data->valueAtRow(row, *keyFields[g]) : QVariant();
                // A header without a key field compares invalid values and so breaks only on the
                // first row, making one group of the whole report.
                if (index == 0 || !sameKey(key, currentKeys[g])) {
                    // Keeps the outermost changed level. With groups country and city, a new city
                    // alone gives 1 and restarts only the city; a new country gives 0 and restarts
                    // both, even if the city text is the same.
                    changed = std::min(changed, g);
                }
                currentKeys[g] = key;
            }
            if (index > 0) {
                // Counts down with an unsigned index: the test compares before the decrement, so
                // the loop ends cleanly even when changed is 0.
                for (std::size_t g = groupHeaders_.size(); g-- > changed;) {
                    if (ReportBand* footer = groupHeaders_[g]->footer())
                        printBand(*footer);
                }
            }
            // Must come after the footers above, which still print the values of the row that
            // closed their group, and before the headers, which print those of the new row.
            report_.printedRow_ = row;
            for (std::size_t g = changed; g < groupHeaders_.size(); ++g) {
                // The first row needs no forced break because startPage() has just opened page 1.
                if (index > 0 && groupHeaders_[g]->forceNewPage())
                    newPage();
                resetGroupTotals();
                printBand(*groupHeaders_[g]);
            }
            for (ReportBand* detail : details_Bands_)
                printBand(*detail);
            // The row is counted only after its bands are out, so a page break caused by one of
            // them prints a footer whose count and totals leave this row out.
            ++details_;
            accumulateTotals();
            // Reports the first row, then every fiftieth after it, and the last: 120 rows give
            // calls with 1, 51, 101 and 120. A false answer stops the pass.
            if (progress && (index % 50 == 0 || index + 1 == total) && !progress(index + 1, total)) {
                result.cancelled = true;
                break;
            }
        }
        // A cancelled pass skips the closing group footers and the summaries, but its current page
        // is still finished below.
        if (!result.cancelled) {
            // Closes all open groups, inner first, while printedRow_ is still the last row. An
            // empty report opened no group, so it prints no footers.
            for (std::size_t g = groupHeaders_.size(); g-- > 0;) {
                if (ReportBand* footer = groupHeaders_[g]->footer(); footer && !rows.empty())
                    printBand(*footer);
            }
            // Summaries belong to no row: their fields from the report's own rows print blank,
            // while totals keep their values.
            report_.printedRow_ = -1;
            for (ReportBand* summary : summaries_)
                printBand(*summary);
        }
        finishPage(true);
    } catch (...) {
        // The painter must end before the exception leaves, and the report is put back in its idle
        // state for its next use.
        if (painter_.isActive())
            painter_.end();
        report_.printedRow_ = -1;
        report_.pageNumber_ = 0;
        throw;
    }
    if (painter_.isActive())
        painter_.end();
    result.printed = true;
    // Read before the page number is reset below.
    result.pages = report_.pageNumber_;
    result.details = details_;
    report_.printedRow_ = -1;
    report_.pageNumber_ = 0;
    return result;
}

double BandRenderer::footerHeightMm() const {
    double height = 0;
    // Counts enabled footers before their BeforePrint runs, so one that a handler then suppresses
    // still keeps its space.
    for (const ReportBand* footer : pageFooters_) {
        if (footer->enabled())
            height += footer->heightMm();
    }
    return height;
}

void BandRenderer::startPage() {
    yMm_ = 0;
    if (report_.pageNumber_ > 1 || report_.firstPageHeader_) {
        // Page bands skip the fit check, since a break from here would call startPage() again from
        // inside itself.
        for (ReportBand* header : pageHeaders_)
            printBand(*header, false);
    }
    if (report_.pageNumber_ == 1) {
        for (ReportBand* title : titles_)
            printBand(*title, false);
    }
    for (ReportBand* header : columnHeaders_)
        printBand(*header, false);
}

void BandRenderer::finishPage(bool last) {
    if (last && !report_.lastPageFooter_)
        return;
    // Footers sit at the bottom whatever the body used: with a 277 mm page and 15 mm of footers
    // they start at 262. The fit check must be off, as 262 plus any footer height passes the body
    // limit and would ask for yet another page.
    yMm_ = pageHeightMm_ - footerHeightMm();
    for (ReportBand* footer : pageFooters_)
        printBand(*footer, false);
}

void BandRenderer::newPage() {
    // The old page's footer must print before the number goes up, and the device must change page
    // before startPage() draws.
    finishPage(false);
    ++report_.pageNumber_;
    if (device_)
        device_->newPage();
    else
        sink_->pageStarted(report_.pageNumber_);
    startPage();
}

bool BandRenderer::printBand(ReportBand& band, bool checkFit) {
    if (!band.enabled())
        return false;
    bool print = true;
    // The handler runs before the height is read, so changes it makes to the band count in the fit
    // check.
    if (band.BeforePrint)
        band.BeforePrint(band, print);
    if (!print)
        return false;
    // a band that does not fit starts a new page, unless the page holds nothing but its frame yet
    if (checkFit && yMm_ + band.heightMm() > pageHeightMm_ - footerHeightMm())
        newPage();
    drawBand(band, yMm_);
    yMm_ += band.heightMm();
    return true;
}

void BandRenderer::drawBand(ReportBand& band, double topMm) {
    if (sink_) {
        std::vector<ReportTextSink::Text> texts;
        for (const auto& element : band.elements()) {
            if (!element->enabled || element->kind == ElementKind::Line ||
                element->kind == ElementKind::Image)
                continue;
            QString text = elementText(*element);
            if (!text.isEmpty())
                texts.push_back({element.get(), std::move(text)});
        }
        // Sorts by left edge only, so texts read from left to right; those with the same x keep
        // their order in the band.
        std::stable_sort(texts.begin(), texts.end(),
                         [](const ReportTextSink::Text& a, const ReportTextSink::Text& b) {
                             return a.element->rectMm.x() < b.element->rectMm.x();
                         });
        sink_->bandPrinted(band, topMm, texts);
        // The painter was never opened in this mode, so no drawing code may be reached.
        return;
    }
    if (band.frame().any()) {
        const QRectF bandRect(0, topMm * pixelsPerMm_, device_->width(), band.heightMm() * pixelsPerMm_);
        drawFrame(bandRect, band.frame());
    }
    for (const auto& element : band.elements()) {
        if (element->enabled)
            drawElement(*element, topMm);
    }
}

const QFont& BandRenderer::fontFor(const ReportFont& font) {
    // a linear search over the few distinct fonts of a report beats building a key per element
    for (const FontEntry& entry : fonts_) {
        // These four properties are all that the QFont below is built from, so fonts that match
        // here can share one entry.
        if (entry.font.pointSize == font.pointSize && entry.font.bold == font.bold &&
            entry.font.italic == font.italic && entry.font.family == font.family)
            return entry.qfont;
    }
    QFont qfont(font.family);
    qfont.setStyleHint(QFont::SansSerif);
    qfont.setPointSizeF(font.pointSize);
    qfont.setBold(font.bold);
    qfont.setItalic(font.italic);
    fonts_.push_back(FontEntry{font, qfont});
    return fonts_.back().qfont;
}

void BandRenderer::drawElement(const ReportElement& element, double bandTopMm) {
    // Element positions are relative to the band: at 10 pixels per mm, an element 2 mm down in a
    // band at 50 mm starts at pixel 520.
    const QRectF rect(element.rectMm.x() * pixelsPerMm_, (bandTopMm + element.rectMm.y()) * pixelsPerMm_,
                      element.rectMm.width() * pixelsPerMm_, element.rectMm.height() * pixelsPerMm_);
    switch (element.kind) {
    case ElementKind::Line: {
        QPen pen(Qt::black);
        pen.setWidthF(std::max(1.0, element.frame.widthMm * pixelsPerMm_));
        painter_.setPen(pen);
        const double middle = rect.center().y();
        painter_.drawLine(QPointF(rect.left(), middle), QPointF(rect.right(), middle));
        // Returns without reaching the frame code below, because a line uses the frame's width as
        // its own thickness.
        return;
    }
    case ElementKind::Image: {
        QImage image = element.image;
        // A field replaces the fixed image, even when its data can't be decoded, in which case
        // nothing is drawn.
        if (Field* field = fieldOf(element)) {
            const QVariant value = &field->DataSet() == report_.dataSet_ && report_.printedRow_ >= 0
                                       ? report_.dataSet_->valueAtRow(report_.printedRow_, *field)
                                       : field->Value();
            image = QImage::fromData(value.toByteArray());
        }
        if (!image.isNull()) {
            // Keeps the proportions and the top left corner: a square picture in a 40 by 20 box is
            // drawn as 20 by 20 at the left.
            const QSizeF size = QSizeF(image.size()).scaled(rect.size(), Qt::KeepAspectRatio);
            painter_.drawImage(QRectF(rect.topLeft(), size), image);
        }
        break;
    }
    default: {
        const QString text = elementText(element);
        if (!text.isEmpty()) {
            const QFont& qfont = fontFor(element.font);
            // Comparing addresses is enough because fontFor() returns the same entry for equal
            // fonts, and only this place sets the painter's font.
            if (&qfont != currentFont_) {
                painter_.setFont(qfont);
                currentFont_ = &qfont;
            }
            painter_.setPen(Qt::black);
            // a small inner margin keeps neighbouring columns apart
            const double inset = std::min(0.4 * pixelsPerMm_, rect.width() / 4);
            const int flags =
                int(element.alignment) | (element.wordWrap ? Qt::TextWordWrap : Qt::TextSingleLine);
            painter_.drawText(rect.adjusted(inset, 0, -inset, 0), flags, text);
        }
        break;
    }
    }
    if (element.frame.any())
        drawFrame(rect, element.frame);
}

namespace {

bool isNumber(FieldType type) {
    return type == FieldType::SmallInt || type == FieldType::Integer || type == FieldType::LargeInt ||
           type == FieldType::Float || type == FieldType::Currency;
}

} // namespace

QString BandRenderer::fieldText(const ReportElement& element) {
    Field* field = fieldOf(element);
    if (!field)
        return {};
    const bool rowField = &field->DataSet() == report_.dataSet_ && element.dataSet == nullptr;
    // Outside the rows, as in a title or a summary, there is no row to read.
    if (rowField && report_.printedRow_ < 0)
        return {};
    // A number without a mask of its own prints in the general format of the session's locale, as
    // totals do; a field that shapes its own text keeps it.
    const bool ownText =
        field->OnGetText || !field->DisplayFormat().isEmpty() || !isNumber(field->DataType());
    if (rowField) {
        if (element.displayFormat.isEmpty() && ownText)
            return report_.dataSet_->displayTextAtRow(report_.printedRow_, *field);
        return ReportFormat::formatValue(report_.dataSet_->valueAtRow(report_.printedRow_, *field),
                                         field->DataType(), element.displayFormat);
    }
    // Checked at each print, because the cached field only shows that its dataset was open when
    // first looked up.
    if (!field->DataSet().Active() || field->DataSet().IsEmpty())
        return {};
    if (element.displayFormat.isEmpty() && ownText)
        return field->DisplayText();
    return ReportFormat::formatValue(field->Value(), field->DataType(), element.displayFormat);
}

QString BandRenderer::elementText(const ReportElement& element) {
    switch (element.kind) {
    case ElementKind::Label:
        return element.text;
    case ElementKind::DataField:
        // The fixed text serves as a prefix here and in the cases below: "Page " on page 3 gives
        // "Page 3".
        return element.text + fieldText(element);
    case ElementKind::Total: {
        const Total total = totals_.value(&element);
        const double value = element.totalKind == TotalKind::Count ? total.count : total.sum;
        return element.text + ReportFormat::formatNumber(value, element.displayFormat);
    }
    case ElementKind::SystemData:
        switch (element.systemData) {
        case SystemDataKind::PageNumber:
            return element.text + QString::number(report_.pageNumber_);
        case SystemDataKind::Date:
            return element.text + printTime_.date().toString(report_.dateFormat_);
        case SystemDataKind::Time:
            return element.text + printTime_.time().toString(QStringLiteral("HH:mm:ss"));
        case SystemDataKind::DateTime:
            return element.text + printTime_.toString(report_.dateFormat_ + QStringLiteral(" HH:mm:ss"));
        case SystemDataKind::ReportTitle:
            return element.text + report_.title_;
        case SystemDataKind::DetailCount:
            return element.text + QString::number(details_);
        }
        return {};
    case ElementKind::Line:
    case ElementKind::Image:
        return {};
    }
    return {};
}

void BandRenderer::drawFrame(const QRectF& rect, const ReportFrame& frame) {
    QPen pen(Qt::black);
    // At least one pixel wide, so a very thin frame still shows at low resolution.
    pen.setWidthF(std::max(1.0, frame.widthMm * pixelsPerMm_));
    painter_.setPen(pen);
    if (frame.top)
        painter_.drawLine(rect.topLeft(), rect.topRight());
    if (frame.bottom)
        painter_.drawLine(rect.bottomLeft(), rect.bottomRight());
    if (frame.left)
        painter_.drawLine(rect.topLeft(), rect.bottomLeft());
    if (frame.right)
        painter_.drawLine(rect.topRight(), rect.bottomRight());
}

void BandRenderer::accumulateTotals() {
    for (auto it = totals_.begin(); it != totals_.end(); ++it) {
        ++it->count;
        if (it.key()->totalKind != TotalKind::Sum)
            continue;
        // Looking up the field may add to fields_ but not to totals_, so the loop's iterator stays
        // valid. A Null value adds 0.
        if (Field* field = fieldOf(*it.key()))
            it->sum += report_.dataSet_->valueAtRow(report_.printedRow_, *field).toDouble();
    }
}

void BandRenderer::resetGroupTotals() {
    for (auto it = totals_.begin(); it != totals_.end(); ++it) {
        if (it.key()->totalScope == TotalScope::Group)
            *it = Total{};
    }
}

} // namespace platform
