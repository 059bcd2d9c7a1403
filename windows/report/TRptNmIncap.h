// TRptNmIncap (unit RPtolvex, object RptNmIncap): the older layout of the incapacity listing,
// grouped by employee, without substitution column, reclassification number and employee total.
// The module creates and frees it with the others; no window command prints it.
//
// Rules of use: as TRptPtolve2 (built over QryNmIncap when the data module exists; set up and shown
// through ConfigurarReporte). Its detail handler sets only the type label.
#pragma once

#include "windows/report/TRptReporteMaestro.h"

class TRptNmIncap : public TRptReporteMaestro {
    Q_OBJECT
public:
    //! The listing over dataSet (not owned; the load passes QryNmIncap; nullptr: ConfigurarReporte gives it).
    explicit TRptNmIncap(platform::DataSet* dataSet = nullptr, QObject* owner = nullptr);

    //! DetailBand1's BeforePrint: the type label from tip_inca.
    void DetailBand1BeforePrint(platform::ReportBand& Sender, bool& PrintBand);

    platform::ReportBand* QRGroup1;     //!< group header on cod_empl
    platform::ReportElement* QRLabel20; //!< the incapacity type of the record
};
