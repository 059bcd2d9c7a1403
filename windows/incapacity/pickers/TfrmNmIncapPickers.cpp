// TfrmNmIncap: the seven field pickers of the record panel (IncapacityPickers does the work).
#include "windows/incapacity/TfrmNmIncap.h"

#include "controls/vpfield/TVPField.h"
#include "windows/incapacity/pickers/IncapacityPickers.h"

bool TfrmNmIncap::connectPickers() {
    auto picker = [](QToolButton* button) { return qobject_cast<controls::TVPField*>(button); };
    controls::TVPField* const all[] = {
        picker(VPFieldCOD_EMPL), picker(VPFldCod_conc), picker(VPFieldcod_diar), picker(VPFldcod_enti),
        picker(VPFldCod_Coip),   picker(VPFNum_Irec),   picker(VPFldAtep)};
    for (controls::TVPField* p : all)
        if (p == nullptr)
            return false; // the record panel carries plain buttons in the pickers' places
    pickers_ = std::make_shared<IncapacityPickers>(
        *dtm_, *this,
        IncapacityPickers::Pickers{*all[0], *all[1], *all[2], *all[3], *all[4], *all[5], *all[6]}, [this] {
            ArmarSQLConceptos();
            return conceptPickerSql();
        });
    pickers_->configure();
    pickers_->connectClicks(this);
    return true;
}
