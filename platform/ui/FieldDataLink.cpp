/*
 * Keeps a control and one dataset field in step. Activation or a new field name looks the field up
 * and shows it, a record change shows it again, and a write request hands the control's value over
 * only while modified_ is set. The handlers are optional, so each is tested before its call.
 */
#include "platform/ui/FieldDataLink.h"

#include "platform/data/DataSet.h"
#include "platform/data/Field.h"

namespace platform {

void FieldDataLink::setFieldName(const QString& name) {
    if (name == fieldName_)
        return;
    fieldName_ = name;
    updateField();
}

void FieldDataLink::updateField() {
    platform::DataSet* ds = DataSet();
    field_ = (Active() && ds && !fieldName_.isEmpty()) ? ds->FindField(fieldName_) : nullptr;
    modified_ = false;
    updateState();
    if (OnDataChange)
        OnDataChange();
}

void FieldDataLink::Reset() {
    RecordChanged(nullptr);
}

bool FieldDataLink::CanModify() const {
    const platform::DataSet* ds = DataSet();
    return !ReadOnly() && field_ && ds && ds->CanModify() && !field_->ReadOnly() && !field_->Calculated();
}

bool FieldDataLink::Edit() {
    if (CanModify())
        DataLink::Edit();
    return Editing();
}

bool FieldDataLink::editingAllowed() const {
    return DataLink::editingAllowed() && CanModify();
}

void FieldDataLink::ActiveChanged() {
    updateField();
    if (OnActiveChange)
        OnActiveChange();
}

void FieldDataLink::EditingChanged() {
    if (OnEditingChange)
        OnEditingChange();
}

void FieldDataLink::RecordChanged(platform::Field* field) {
    // A calculated or looked-up field may depend on the field that changed: it is shown again too,
    // unless the user is typing into it.
    const bool derived = field_ && (field_->Calculated() || field_->Lookup());
    // A null field stands for the whole record and always passes. A change of another field passes
    // only for a derived field that has no pending change.
    if (field && field != field_ && (!derived || modified_))
        return;
    if (OnDataChange)
        OnDataChange();
    // Cleared after the handler, so a Modified() call set off by showing the value does not remain
    // as a pending change.
    modified_ = false;
}

void FieldDataLink::UpdateData() {
    if (!modified_)
        return;
    if (field_ && OnUpdateData)
        OnUpdateData();
    // Reached only when the handler returns; if it throws, the change stays pending.
    modified_ = false;
}

void FieldDataLink::FocusControl(platform::Field& field) {
    if (&field == field_ && OnFocusRequest)
        OnFocusRequest();
}

} // namespace platform
