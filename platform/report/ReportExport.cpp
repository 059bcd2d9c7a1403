/*
 * Turns a report into plain text, HTML, CSV or PDF. For the three text formats a sink collects the
 * output in one string while the report runs its page flow: page starts add separators, printed
 * bands add one line, row or record each, and finish() closes the document afterwards. PDF
 * bypasses the sink and goes to the report's own PDF output. Nothing reaches the disk until the
 * rendering has returned, so a report that printed nothing leaves an existing file untouched.
 */
#include "platform/report/ReportExport.h"

#include "platform/report/Messages.h"
#include "platform/report/ReportTextSink.h"

#include <QFile>
#include <QFileInfo>

#include <cmath>

namespace platform {

namespace {

// Millimetres per character column of the plain-text layout.
constexpr double kMmPerColumn = 1.6;

class TextSink : public ReportTextSink {
public:
    explicit TextSink(ExportFormat format) : format_(format) {}

    void pageStarted(int page) override {
        switch (format_) {
        case ExportFormat::Text:
            // The form feed separates pages, so page 1 gets none and the text does not open with a
            // blank page.
            if (page > 1)
                out_ += QLatin1Char('\f');
            break;
        case ExportFormat::Html:
            // Each page is a table of its own; a new page first closes the one before, and
            // finish() closes the last.
            if (page > 1)
                out_ += QStringLiteral("</table>\n");
            out_ += QStringLiteral("<table class=\"page\">\n");
            break;
        default:
            break;
        }
    }

    void bandPrinted(const ReportBand&, double, const std::vector<Text>& texts) override {
        // A band without texts, such as one holding just a line, adds no blank line or empty
        // record.
        if (texts.empty())
            return;
        switch (format_) {
        case ExportFormat::Text:
            out_ += textLine(texts) + QLatin1Char('\n');
            break;
        case ExportFormat::Html:
            out_ += htmlRow(texts) + QLatin1Char('\n');
            break;
        case ExportFormat::Csv:
            out_ += csvRecord(texts) + QStringLiteral("\r\n");
            break;
        case ExportFormat::Pdf:
            break;
        }
    }

    QString finish() {
        if (format_ == ExportFormat::Html)
            return QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"></head><body>\n") +
                   out_ + (out_.isEmpty() ? QString() : QStringLiteral("</table>\n")) +
                   QStringLiteral("</body></html>\n");
        return out_;
    }

private:
    static QString textLine(const std::vector<Text>& texts) {
        QString line;
        for (const Text& t : texts) {
            const QRectF& r = t.element->rectMm;
            // With 1.6 mm per column, a right-aligned element at x = 16 and 32 wide starts at
            // column 10 and spans 20; a text of 5 characters is shifted by 15 to column 25. A text
            // longer than its width is not cut and starts at column 10.
            const int width = std::max(1, int(std::lround(r.width() / kMmPerColumn)));
            int column = int(std::lround(r.x() / kMmPerColumn));
            if (t.element->alignment & Qt::AlignRight)
                column += std::max(0, width - int(t.text.size()));
            else if (t.element->alignment & Qt::AlignHCenter)
                column += std::max(0, (width - int(t.text.size())) / 2);
            // When earlier text already reaches this column, one space keeps the two apart and the
            // text moves right instead of overwriting.
            if (line.size() >= column && !line.isEmpty())
                line += QLatin1Char(' ');
            while (line.size() < column)
                line += QLatin1Char(' ');
            line += t.text;
        }
        return line;
    }

    static QString htmlRow(const std::vector<Text>& texts) {
        QString row = QStringLiteral("<tr>");
        for (const Text& t : texts)
            row += QStringLiteral("<td>") + t.text.toHtmlEscaped() + QStringLiteral("</td>");
        return row + QStringLiteral("</tr>");
    }

    static QString csvRecord(const std::vector<Text>& texts) {
        QStringList fields;
        for (const Text& t : texts) {
            QString field = t.text;
            // Inner quotes are doubled before the field is wrapped, so 5" pipe becomes "5"" pipe".
            // Quoting every field keeps commas and line breaks inside it.
            field.replace(QLatin1Char('"'), QStringLiteral("\"\""));
            fields << QLatin1Char('"') + field + QLatin1Char('"');
        }
        return fields.join(QLatin1Char(','));
    }

    ExportFormat format_;
    QString out_;
};

} // namespace

QString ReportExport::toText(BandReport& report, ExportFormat format, RenderResult* result) {
    TextSink sink(format);
    const RenderResult rendered = report.renderText(sink);
    if (result)
        *result = rendered;
    return rendered.printed ? sink.finish() : QString();
}

RenderResult ReportExport::write(BandReport& report, const QString& path, ExportFormat format,
                                 const BandReport::ProgressCallback& progress) {
    if (format == ExportFormat::Pdf)
        return report.renderToPdf(path, progress);
    TextSink sink(format);
    RenderResult result = report.renderText(sink, progress);
    if (!result.printed)
        return result;
    QFile file(path);
    // A failed open skips the write. Either failure clears printed, while pages and details keep
    // the counts of the rendering.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(sink.finish().toUtf8()) < 0) {
        result.printed = false;
        result.error = file.errorString();
    }
    return result;
}

QStringList ReportExport::filters() {
    return {reportmsg::pdfFilter(), reportmsg::textFilter(), reportmsg::htmlFilter(), reportmsg::csvFilter()};
}

ExportFormat ReportExport::formatOf(const QString& pathOrFilter) {
    const QString lower = pathOrFilter.toLower();
    // A path matches by its ending, a filter line such as "Texto (*.txt)" by the pattern inside
    // it, since it ends in a bracket.
    if (lower.endsWith(QLatin1String(".txt")) || lower.contains(QLatin1String("*.txt")))
        return ExportFormat::Text;
    if (lower.endsWith(QLatin1String(".html")) || lower.endsWith(QLatin1String(".htm")) ||
        lower.contains(QLatin1String("*.html")))
        return ExportFormat::Html;
    if (lower.endsWith(QLatin1String(".csv")) || lower.contains(QLatin1String("*.csv")))
        return ExportFormat::Csv;
    // Any other ending, or none, means PDF.
    return ExportFormat::Pdf;
}

} // namespace platform
