// A data-aware drop-down list (the framework's TDBComboBox in list style): the field holds the value
// of the chosen item.
//
// Rules of use: Items are the texts shown; Values, when given, the stored value of each item by position
// (without Values the text itself is stored), so a code list ("Alta", "Media", "Baja" stored as "0",
// "1", "2") is Items plus Values. The item whose value equals the field's text is selected; none (-1)
// when no value matches. A choice by the user asks for edit mode (undone when the field cannot be
// modified), writes the value at once (empty text when none is chosen) and runs OnChange and OnClick; a
// refused value goes to the application exception handler and the list shows the field again.
#pragma once

#include "platform/ui/ControlEvents.h"
#include "platform/ui/FieldDataLink.h"
#include "platform/ui/TColor.h"

#include <QComboBox>
#include <QStringList>

namespace platform {

class DataSource;

class DBComboBox : public QComboBox, public ControlEvents {
    Q_OBJECT
public:
    explicit DBComboBox(QWidget* parent = nullptr);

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
    //! The texts shown.
    QStringList Items() const;
    //! Replaces the items and shows the field again.
    void setItems(const QStringList& items);
    //! The stored values by position (empty: the texts).
    const QStringList& Values() const { return values_; }
    //! Sets Values and shows the field again.
    void setValues(const QStringList& values);
    //! The chosen item (-1: none).
    int ItemIndex() const { return currentIndex(); }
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

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void showPopup() override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void showField();
    void userChose(int index);
    QString valueAt(int index) const;

    FieldDataLink link_;
    QStringList values_;
    TColor color_ = clWindow;
    bool showing_ = false;
    int shown_ = -1;
};

} // namespace platform
