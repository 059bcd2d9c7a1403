// TfrmNmIncap: the base and value buttons of the "  Valores  " group (IncapacitySettlement does the work).
#include "windows/incapacity/TfrmNmIncap.h"

#include "platform/ui/DBEdit.h"
#include "platform/ui/ExceptionGuard.h"
#include "windows/incapacity/settlement/IncapacitySettlement.h"

#include <QToolButton>

void TfrmNmIncap::connectSettlement() {
    // Must exist before either button is clicked, since both click handlers call through it.
    settlement_ = std::make_shared<IncapacitySettlement>(*dtm_, *this);
    // The value handler asks this before focusing the edit, so an edit that already has the focus
    // is not focused again. A null edit answers false, and the handler then still tries to focus
    // it.
    settlement_->setValueEditActiveCheck(
        [this] { return DBEval_inca != nullptr && focusWidget() == DBEval_inca; });
    connect(SpBCalculaBasebas_liqu, &QToolButton::clicked, this,
            platform::guardedSlot([this](bool) { SpBCalculaBasebas_liquClick(); }));
    connect(SpB6val_inca, &QToolButton::clicked, this,
            platform::guardedSlot([this](bool) { SpB6val_incaClick(); }));
}

void TfrmNmIncap::SpBCalculaBasebas_liquClick() {
    settlement_->SpBCalculaBasebas_liquClick();
}

void TfrmNmIncap::SpB6val_incaClick() {
    settlement_->SpB6val_incaClick();
}
