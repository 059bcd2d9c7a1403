// A data-aware line edit (the framework's TDBEdit): shows one field of the current record and edits it
// through its data source.
//
// Rules of use:
// - Bind with setDataSource and setDataField. Unfocused it shows the field's DisplayText; focused and
//   editable its Text (OnGetText applies to both).
// - Typing (a character, Backspace, Delete, paste, cut) first asks the link for edit mode: with AutoEdit
//   the dataset goes into edit; when the field cannot be modified (ReadOnly control, field or dataset,
//   calculated field, AutoEdit off while browsing) the key is dropped.
// - The text is written into the field (Field::setText) when the user presses Return, when the control
//   loses the focus, and when the dataset posts. When the field refuses it (OnValidate raises, a
//   conversion fails) the exception goes to the application exception handler and the control shows the
//   field's unchanged value again; a refusal during Post propagates out of Post instead.
// - CharCase upper turns what the user types or pastes into capitals; MaxLength 0 takes the field's Size
//   for text fields. Color is the background; Enabled is QWidget's.
// - OnEnter, OnExit (after the write), OnChange (every shown change, also from the field) and OnKeyPress
//   run guarded.
#pragma once

#include "platform/ui/ControlEvents.h"
#include "platform/ui/FieldBinding.h"
#include "platform/ui/TColor.h"

#include <QLineEdit>

namespace platform {

class DataSource;

//! Letter case of what the user types (the framework's TEditCharCase).
enum TEditCharCase { ecNormal, ecUpperCase, ecLowerCase };

class DBEdit : public QLineEdit, public ControlEvents, public FieldBinding {
    Q_OBJECT
public:
    explicit DBEdit(QWidget* parent = nullptr);

    //! Sets ReadOnly.
    void setReadOnly(bool readOnly);
    //! Letter case of typed text.
    TEditCharCase CharCase() const { return charCase_; }
    //! Sets CharCase.
    void setCharCase(TEditCharCase charCase);
    //! Maximum length (0: the field's Size for text fields, else unlimited).
    int MaxLength() const { return maxLength_; }
    //! Sets MaxLength.
    void setMaxLength(int length);
    //! Sets the background colour.
    void setColor(TColor color);
    //! The shown text (the framework's Text).
    QString Text() const { return text(); }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void showField();
    void updateReadOnly();
    void applyMaxLength();
    void userEdited(const QString& text);

    TEditCharCase charCase_ = ecNormal;
    int maxLength_ = 0;
};

} // namespace platform
