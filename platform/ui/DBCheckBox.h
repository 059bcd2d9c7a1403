// A data-aware check box (the framework's TDBCheckBox) for Boolean fields or text fields holding a
// "checked" and an "unchecked" value ("S"/"N").
//
// Rules of use:
// - ValueChecked and ValueUnchecked (default "True" and "False") may list several values separated by
//   ';' ("S;Si"); a text field whose value matches one of ValueChecked (any letter case) shows checked,
//   anything else unchecked. A Boolean field shows its value. The first value of the list is written.
// - A click by the user first asks for edit mode (nothing changes when the field cannot be modified),
//   then runs OnClick on the box's new state with the field not yet written; the field is written when
//   the control is left or the record is written (and not at all when it already holds that state,
//   for instance because OnClick stored it). When OnClick raises, the box shows the field again and
//   nothing is written. A refused value goes to the application exception handler and the box shows
//   the field again.
// - setChecked() changes the box from code without touching the field and runs OnClick when the state
//   changes; showing the field's value runs no OnClick.
#pragma once

#include "platform/ui/ControlEvents.h"
#include "platform/ui/FieldDataLink.h"
#include "platform/ui/TColor.h"

#include <QCheckBox>

namespace platform {

class DataSource;

class DBCheckBox : public QCheckBox, public ControlEvents {
    Q_OBJECT
public:
    explicit DBCheckBox(QWidget* parent = nullptr);

    //! The data source (nullptr when none).
    platform::DataSource* DataSource() const { return link_.DataSource(); }
    //! Binds to a data source.
    void setDataSource(platform::DataSource* source) { link_.setDataSource(source); }
    //! The field's name.
    const QString& DataField() const { return link_.FieldName(); }
    //! Binds to the field of that name.
    void setDataField(const QString& name) { link_.setFieldName(name); }
    //! The bound field.
    platform::Field* Field() const { return link_.Field(); }
    //! The value(s) meaning checked ("S" or "S;Si").
    const QString& ValueChecked() const { return valueChecked_; }
    //! Sets ValueChecked and shows the field again.
    void setValueChecked(const QString& values);
    //! The value(s) meaning unchecked.
    const QString& ValueUnchecked() const { return valueUnchecked_; }
    //! Sets ValueUnchecked and shows the field again.
    void setValueUnchecked(const QString& values);
    //! The control refuses edits.
    bool ReadOnly() const { return link_.ReadOnly(); }
    //! Sets ReadOnly.
    void setReadOnly(bool readOnly) { link_.setReadOnly(readOnly); }
    //! The background colour.
    TColor Color() const { return color_; }
    //! Sets the background colour.
    void setColor(TColor color);
    //! True when checked.
    bool Checked() const { return isChecked(); }
    //! Checks or unchecks from code (the field is not written); OnClick runs when the state changes.
    void setChecked(bool checked);
    //! The data link.
    FieldDataLink& dataLink() { return link_; }

protected:
    void nextCheckState() override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void showField();
    bool fieldChecked() const;

    FieldDataLink link_;
    QString valueChecked_ = QStringLiteral("True");
    QString valueUnchecked_ = QStringLiteral("False");
    TColor color_ = clBtnFace;
    bool showing_ = false;
};

} // namespace platform
