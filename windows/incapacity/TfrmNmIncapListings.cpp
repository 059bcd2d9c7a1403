// The incapacity window's listing handlers: the report and preview tool buttons and the File menu's
// preview, page set-up and print items run the incapacities-by-employee listing (RptPtolve2) over the
// window's record set.
#include "windows/incapacity/TfrmNmIncap.h"

#include "core/ModuleForms.h"
#include "core/QDCOMConnection.h"
#include "core/incapacity/TDtmNmIncap.h"
#include "windows/MasterFormGlobals.h"
#include "windows/report/ConfigurarReporte.h"
#include "windows/report/ReportMessages.h"
#include "windows/report/TRptPtolve2.h"
#include "windows/report/VerOrd.h"

#include "platform/ui/ExceptionGuard.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QToolButton>

namespace {

// "Preparar Página ..." (UTF-8).
const char* const kPrepararPagina = "Preparar P\xc3\xa1gina ...";

// The File menu of the master form: the menu holding the print item.
QMenu* fileMenu(QMenuBar* bar, QAction* printItem) {
    if (!bar || !printItem)
        return nullptr;
    for (QAction* entry : bar->actions()) {
        QMenu* menu = entry->menu();
        if (menu && menu->actions().contains(printItem))
            return menu;
    }
    return nullptr;
}

} // namespace

void TfrmNmIncap::connectListings() {
    PrepararPgina1 = new QAction(QString::fromUtf8(kPrepararPagina), this);
    PrepararPgina1->setObjectName(QStringLiteral("PrepararPgina1"));
    if (QMenu* archivo = fileMenu(MainMenu, Imprimir1))
        archivo->insertAction(Imprimir1, PrepararPgina1); // between the preview and the print items

    connect(spbPreview, &QToolButton::clicked, this,
            platform::guardedSlot([this](bool) { spbPreviewClick(); }));
    connect(spbReporte, &QToolButton::clicked, this,
            platform::guardedSlot([this](bool) { spbReporteClick(); }));
    connect(Imprimir3, &QAction::triggered, this, platform::guardedSlot([this](bool) { Imprimir3Click(); }));
    connect(Imprimir1, &QAction::triggered, this, platform::guardedSlot([this](bool) { Imprimir1Click(); }));
    connect(PrepararPgina1, &QAction::triggered, this,
            platform::guardedSlot([this](bool) { PrepararPgina1Click(); }));
}

TRptPtolve2& TfrmNmIncap::listing() {
    if (auto* loaded = qobject_cast<TRptPtolve2*>(ModuleForms::RptPtolve2.data()))
        return *loaded;
    // Without a module load (the window built on its own) the window keeps a listing of its own.
    if (auto* own = findChild<TRptPtolve2*>(QString(), Qt::FindDirectChildrenOnly))
        return *own;
    return *new TRptPtolve2(&dtm_->QryNmIncap, this);
}

void TfrmNmIncap::spbPreviewClick() {
    Manrepo(spbPreview);
}

void TfrmNmIncap::Imprimir3Click() {
    Manrepo(Imprimir3);
}

void TfrmNmIncap::spbReporteClick() {
    Manrepo(spbReporte);
}

void TfrmNmIncap::Imprimir1Click() {
    Manrepo(Imprimir1);
}

void TfrmNmIncap::PrepararPgina1Click() {
    listing().PrinterSetupDialog1Execute(this);
}

void TfrmNmIncap::Manrepo(QObject* Sender) {
    VerOrd(dtm_->QryNmIncap); // the listing groups by employee; the grid shows that order afterwards
    TRptPtolve2& rpt = listing();
    rpt.QCKReporte.setTitle(reportmsg::tituloNomina());
    rpt.QRLblDescripcion->text = reportmsg::descripcionIncapacidades();
    const bool preview = Sender == spbPreview || Sender == Imprimir3;
    ConfigurarReporte(&DCOMCnction(), rpt, &dtm_->QryNmIncap, gStCodUsua, ::gStCodProg, ::gBoAuditor,
                      preview ? QStringLiteral("P") : QStringLiteral("R"));
}
