// TRptPtolve2 (unit RPtolve2, object RptPtolve2): the listing of incapacities grouped by employee,
// landscape, with the day total of each employee; the incapacity window previews and prints it.
//
// Rules of use: built over the data module's record set QryNmIncap when the data module exists (any
// dataset with the incapacity columns otherwise: setDataSet on QCKReporte); the window calls
// ConfigurarReporte with it after setting the title and description. The rows print in employee
// order (the report orders them by cod_empl without moving the dataset's cursor). gExValEmpl is the
// running day total of the employee being printed: reset by the group header, summed by the detail
// band, printed by the group footer in the general number format.
#pragma once

#include "windows/report/TRptReporteMaestro.h"

class TRptPtolve2 : public TRptReporteMaestro {
    Q_OBJECT
public:
    //! The listing over dataSet (not owned; the load passes QryNmIncap; nullptr: ConfigurarReporte gives it).
    explicit TRptPtolve2(platform::DataSet* dataSet = nullptr, QObject* owner = nullptr);

    //! QRGroup1's BeforePrint: the employee total starts again.
    void QRGroup1BeforePrint(platform::ReportBand& Sender, bool& PrintBand);
    //! DetailBand1's BeforePrint: sums num_dias, sets the type label and the substitution label.
    void DetailBand1BeforePrint(platform::ReportBand& Sender, bool& PrintBand);
    //! QRBndFooter's BeforePrint: the employee total into QRLblTotEmpl.
    void QRBndFooterBeforePrint(platform::ReportBand& Sender, bool& PrintBand);

    double gExValEmpl = 0; //!< gExValEmpl: Extended, the running total of num_dias of the current employee

    platform::ReportBand* QRGroup1;        //!< group header on cod_empl
    platform::ReportBand* QRBndFooter;     //!< group footer with the employee total
    platform::ReportElement* QRLabel20;    //!< the incapacity type of the record
    platform::ReportElement* QRLbSusPatr;  //!< the employer substitution of the record
    platform::ReportElement* QRLblTotEmpl; //!< the employee's total of days
};
