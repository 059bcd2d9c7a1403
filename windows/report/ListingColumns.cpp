/*
 * Turns a list of column descriptions into report elements: a column becomes one value in the
 * detail band and up to two heading labels, placed by adding up the widths before it. A second
 * helper adds the band that opens an employee's rows. Both work on the report or bands passed in
 * and keep no state of their own.
 */
#include "windows/report/ListingColumns.h"

#include "platform/report/BandReport.h"

void ListingColumn::layOut(const std::vector<ListingColumn>& columns, platform::ReportBand& detail,
                           platform::ReportBand& headings, double headingTopMm,
                           const platform::ReportFont& valueFont, const platform::ReportFont& headingFont) {
    double x = 0;
    // Counts heading labels, not columns, so a column with two lines uses two QRLblHead numbers
    // and shifts those after it.
    int heading = 0;
    for (const ListingColumn& column : columns) {
        // Widths of 22, 17 and 17 put the columns at 0, 22 and 39. The value takes the detail
        // band's present height, so set that first.
        const QRectF value(x, 0, column.widthMm, detail.heightMm());
        if (column.fieldName.isEmpty())
            detail.addLabel(column.element, {}, value, valueFont, column.alignment);
        else
            detail.addField(column.element, column.fieldName, value, valueFont, column.alignment,
                            column.displayFormat);
        const Qt::Alignment headingAlign = (column.alignment & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter;
        // a heading of one line may wrap over both lines
        const double firstHeight = column.heading2.isEmpty() ? 8 : 4;
        if (!column.heading1.isEmpty())
            headings
                .addLabel(QStringLiteral("QRLblHead%1").arg(++heading), column.heading1,
                          {x, headingTopMm, column.widthMm, firstHeight}, headingFont, headingAlign)
                .wordWrap = column.heading2.isEmpty();
        if (!column.heading2.isEmpty())
            headings.addLabel(QStringLiteral("QRLblHead%1").arg(++heading), column.heading2,
                              {x, headingTopMm + 4, column.widthMm, 4}, headingFont, headingAlign);
        x += column.widthMm;
    }
}

platform::ReportBand& ListingColumn::addEmployeeGroup(platform::BandReport& report, double widthMm) {
    platform::ReportBand& group =
        report.addBand(QStringLiteral("QRGroup1"), platform::BandKind::GroupHeader, 6);
    // Rows must arrive ordered by cod_empl, or an employee can get several headers.
    group.setGroupKey(QStringLiteral("cod_empl"));
    group.setForceNewPage(false);
    const platform::ReportFont bold{.pointSize = 7, .bold = true};
    group.addLine(QStringLiteral("QRShape1"), {0, 0, widthMm, 1});
    group.addField(QStringLiteral("QRDBTxtCOD_EMPL"), QStringLiteral("cod_empl"), {0, 1, 28, 5}, bold);
    group.addField(QStringLiteral("QRDBTxtDtfNomEmpl"), QStringLiteral("DtfNomEmpl"), {30, 1, 50, 5}, bold);
    group.addField(QStringLiteral("QRDBTxtDtfApeEmpl"), QStringLiteral("DtfApeEmpl"), {80, 1, 60, 5}, bold);
    return group;
}
