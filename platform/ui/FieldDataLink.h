// The link of a data-aware control to one field (the framework's TFieldDataLink): it finds the field
// by name, tells the control when the field's value changes, and asks the control for its text when
// the record is written.
//
// Rules of use: the control sets FieldName and the handlers. Field() is re-found by name every time the
// dataset opens (fields may be recreated) and is nullptr while closed. Typing: call Edit() (puts the
// dataset into edit through AutoEdit; false when the field cannot be modified) then Modified(). When
// the record is written (leaving the control, Post) OnUpdateData runs if the link is modified; Reset()
// re-reads the field and drops the pending change. CanModify() is false for a read-only link, field
// or dataset, and for a calculated or lookup field.
#pragma once

#include "platform/ui/DataLink.h"

#include <QString>

#include <functional>

namespace platform {

class FieldDataLink : public DataLink {
public:
    using Handler = std::function<void()>;

    FieldDataLink() = default;

    //! The name of the field shown.
    const QString& FieldName() const { return fieldName_; }
    //! Sets the field name and re-reads the field.
    void setFieldName(const QString& name);
    //! The field (nullptr while closed, unbound or unknown).
    platform::Field* Field() const { return field_; }
    //! True when the user changed the control since the field was last shown.
    bool IsModified() const { return modified_; }
    //! Marks the control as changed by the user (the framework's Modified).
    void Modified() { modified_ = true; }
    //! Re-reads the field into the control and drops the pending change.
    void Reset();
    //! True when the field can be written through this link.
    bool CanModify() const;
    //! Edit mode for this field: false when it cannot be modified.
    bool Edit() override;

    Handler OnDataChange;    //!< show the field's value
    Handler OnUpdateData;    //!< write the control's value into the field
    Handler OnEditingChange; //!< Editing() changed
    Handler OnActiveChange;  //!< Active() changed
    Handler OnFocusRequest;  //!< the field asked for the focus

protected:
    void ActiveChanged() override;
    void EditingChanged() override;
    void RecordChanged(platform::Field* field) override;
    void UpdateData() override;
    void FocusControl(platform::Field& field) override;
    bool editingAllowed() const override;

private:
    void updateField();

    QString fieldName_;
    platform::Field* field_ = nullptr;
    bool modified_ = false;
};

} // namespace platform
