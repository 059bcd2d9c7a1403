// The column layout the incapacity listings share: one column per detail value with its one or two
// heading lines, laid left to right, and the employee group header above the details.
//
// Rules of use: a helper of the listings' constructors; widths are millimetres, the columns start
// at the left margin in the order given.
#pragma once

#include "platform/report/BandReport.h"
#include "platform/report/ReportBand.h"

#include <QString>

#include <vector>

class TRptReporteMaestro;

struct ListingColumn {
    QString element;   //!< name of the detail element ("QRDBText1", "QRLabel20")
    QString fieldName; //!< the field printed; empty for a label set by a handler
    double widthMm;    //!< column width
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    QString displayFormat; //!< number or date mask
    QString heading1;      //!< first heading line
    QString heading2;      //!< second heading line (empty: none)

    //! Lays columns out in detail (values) and headings (two lines from headingTopMm), left to right.
    static void layOut(const std::vector<ListingColumn>& columns, platform::ReportBand& detail,
                       platform::ReportBand& headings, double headingTopMm,
                       const platform::ReportFont& valueFont, const platform::ReportFont& headingFont);
    //! The employee group header on cod_empl (a line across, then cod_empl, DtfNomEmpl, DtfApeEmpl in bold).
    static platform::ReportBand& addEmployeeGroup(platform::BandReport& report, double widthMm);
};
