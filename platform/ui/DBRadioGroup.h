// A data-aware radio group (the framework's TDBRadioGroup): one button per item; the field holds the
// value of the chosen item.
//
// Rules of use: Items are the captions; Values, when given, the stored value of each item by position
// (without Values the caption itself is stored). The item whose value equals the field's text is
// selected; none when no value matches. A click by the user asks for edit mode (the choice is undone
// when the field cannot be modified), runs OnClick with the field not yet written, and writes the value
// when the focus leaves the group or the record is written (not at all when the field already holds it);
// when OnClick raises, the group shows the field again. A refused value goes to the application
// exception handler and the group shows the field again. ItemIndex -1 is no choice.
#pragma once

#include "platform/ui/ControlEvents.h"
#include "platform/ui/FieldDataLink.h"
#include "platform/ui/TColor.h"

#include <QGroupBox>
#include <QStringList>

class QButtonGroup;
class QVBoxLayout;

namespace platform {

class DataSource;

class DBRadioGroup : public QGroupBox, public ControlEvents {
    Q_OBJECT
public:
    explicit DBRadioGroup(QWidget* parent = nullptr);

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
    //! The captions, one button each.
    const QStringList& Items() const { return items_; }
    //! Replaces the buttons and shows the field again.
    void setItems(const QStringList& items);
    //! The stored values by position (empty: the captions).
    const QStringList& Values() const { return values_; }
    //! Sets Values and shows the field again.
    void setValues(const QStringList& values);
    //! The chosen item (-1: none).
    int ItemIndex() const;
    //! Chooses an item from code (the field is not written).
    void setItemIndex(int index);
    //! The value of the chosen item (empty when none).
    QString Value() const;
    //! The control refuses edits.
    bool ReadOnly() const { return link_.ReadOnly(); }
    //! Sets ReadOnly.
    void setReadOnly(bool readOnly) { link_.setReadOnly(readOnly); }
    //! The background colour.
    TColor Color() const { return color_; }
    //! Sets the background colour.
    void setColor(TColor color);
    //! The data link.
    FieldDataLink& dataLink() { return link_; }

private:
    void showField();
    void userClicked(int index);
    void focusMoved(QWidget* from, QWidget* to);
    QString valueAt(int index) const;
    void select(int index);

    FieldDataLink link_;
    QStringList items_;
    QStringList values_;
    QButtonGroup* buttons_;
    QVBoxLayout* layout_;
    TColor color_ = clBtnFace;
    int shown_ = -1;
};

} // namespace platform
