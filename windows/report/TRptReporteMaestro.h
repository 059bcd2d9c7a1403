// TRptReporteMaestro (unit UREPORQ2): the suite's master report form. Its report QCKReporte carries
// the page frame every listing shares: the company's name, tax number and logo, the title and the
// caller's description, page, date and time; the audit headings and values; the program, user and
// date format in the page footer; the detail record count in the summary.
//
// Rules of use:
// - Derived listings construct it with their orientation, then add their own bands and columns
//   (placeAuditColumns moves the audit block to the right end of their layout).
// - ConfigurarReporte (ConfigurarReporte.h) connects QryEmpresa and QryTemp, fills the header and
//   footer and previews or prints; every print runs it again, which re-reads the company header.
// - The report reads the rows of its dataset without moving the cursor; an empty dataset prints
//   nothing. Preview and printing are modal, through the report engine's print seam.
// - Owned by the module's application object from load to unload (ModuleForms); UI thread only.
#pragma once

#include "core/QClientDataSet.h"
#include "platform/report/BandReport.h"

#include <QObject>
#include <QPageLayout>
#include <QString>

class QWidget;

class TRptReporteMaestro : public QObject {
    Q_OBJECT
public:
    //! The page frame on letter paper in orientation (portrait for the master itself).
    explicit TRptReporteMaestro(QPageLayout::Orientation orientation = QPageLayout::Portrait,
                                QObject* owner = nullptr);
    ~TRptReporteMaestro() override;

    //! Shows the preview of QCKReporte (the report's Preview).
    void Preview(QWidget* parent = nullptr);
    //! Prints QCKReporte (the report's Print): print dialog, or a PDF file when there is no printer.
    void Print(QWidget* parent = nullptr);
    //! The printer set-up dialog PrinterSetupDialog1; the chosen page layout stays for later prints.
    bool PrinterSetupDialog1Execute(QWidget* parent = nullptr);

    platform::BandReport QCKReporte; //!< the report
    QClientDataSet QryEmpresa;       //!< the company of the header (NOM_EMPR, NIT_EMPR, BMP_REPO)
    QClientDataSet QryTemp;          //!< scratch query (the default company)

    platform::ReportBand* PageHeaderBand1;   //!< page header
    platform::ReportBand* ColumnHeaderBand1; //!< column headings
    platform::ReportBand* DetailBand1;       //!< detail band
    platform::ReportBand* PageFooterBand1;   //!< page footer
    platform::ReportBand* SmmBndResumen;     //!< summary

    platform::ReportElement* QRSysDatReportTitle; //!< the report title
    platform::ReportElement* QRLblDescripcion;    //!< the caller's description
    platform::ReportElement* QRDBTxtNOM_EMPR;     //!< company name
    platform::ReportElement* QRLblNIT;            //!< "NIT:"
    platform::ReportElement* QRDBTxtNIT_EMPR;     //!< company tax number
    platform::ReportElement* QRDBImgBMP_REPO;     //!< company logo
    platform::ReportElement* QRSysDatPagina;      //!< "Página:" and the page number
    platform::ReportElement* QRSysDatFecha;       //!< "Fecha:" and the date
    platform::ReportElement* QRSysDatHora;        //!< "Hora:" and the time
    platform::ReportElement* QRLblACT_USUA;       //!< audit heading "Usuario"
    platform::ReportElement* QRLblACT_HORA;       //!< audit heading "Hora"
    platform::ReportElement* QRLblACT_ESTA;       //!< audit heading "Op."
    platform::ReportElement* QRShpLineaSuperior;  //!< upper line of the headings
    platform::ReportElement* QRShpLineaInferior;  //!< lower line of the headings
    platform::ReportElement* QRDBTxtACT_USUA;     //!< audit value: user
    platform::ReportElement* QRDBTxtACT_HORA;     //!< audit value: time
    platform::ReportElement* QRDBTxtACT_ESTA;     //!< audit value: operation
    platform::ReportElement* QRLblVelmor;         //!< "Velmor:"
    platform::ReportElement* QRLblNomProg;        //!< the program code
    platform::ReportElement* QRLblUsuario;        //!< "Usuario:"
    platform::ReportElement* QRLblNomUsua;        //!< the user code
    platform::ReportElement* QRLblFFecha;         //!< "Formato Fecha:"
    platform::ReportElement* QRLblForFecha;       //!< the session's short date format
    platform::ReportElement* QRBrannoc;           //!< the maker's label
    platform::ReportElement* QRSysDatRegistros;   //!< "Número de Registros de Detalle:" and the count

protected:
    //! Width of the page's printable area in millimetres.
    double pageWidthMm() const { return QCKReporte.printableWidthMm(); }
    //! Puts the audit headings at topMm of the column headings and the audit values at the right end.
    void placeAuditColumns(double headingTopMm);
    //! Left edge of the audit block (millimetres); listings keep their columns left of it.
    double auditLeftMm() const;
    //! The detail font of the listings.
    static platform::ReportFont detailFont();
    //! The headings font of the listings.
    static platform::ReportFont headingFont();

private:
    void buildPageHeader();
    void buildColumnHeader();
    void buildDetail();
    void buildPageFooter();
    void buildSummary();
};
