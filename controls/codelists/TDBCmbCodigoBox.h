// The suite's data-bound code combo: the field holds the code of the selected item, the control shows
// the item whose line of Codigos equals the field's text.
//
// Rules of use:
// - Bind with setDataSource and setDataField; fill Items and Codigos (same length, same order; the
//   control neither checks nor sorts). Writing either re-reads the field at once.
// - A field text not among the codes (or empty) shows no selection; posting then writes the empty text.
// - A choice by the user first puts the dataset into edit (AutoEdit); when it cannot be edited the
//   choice is undone and the field's value shown again. Escape drops the pending change.
// - Leaving the control writes the pending change; when that fails the control keeps the focus and
//   the error goes to the application exception handler.
// - The simple style cannot be set while the data source is fixed (a replicated control): that raises
//   the database error "Valor no asignado".
#pragma once

#include "platform/ui/FieldDataLink.h"

#include <QComboBox>
#include <QLineEdit>
#include <QStringList>

namespace platform {
class DataSource;
class Field;
} // namespace platform

namespace controls {

//! The combo styles of the suite: editable with a drop-down, editable list always shown, drop-down list.
enum TComboBoxStyle { csDropDown, csSimple, csDropDownList };

class TDBCmbCodigoBox : public QComboBox {
    Q_OBJECT
public:
    //! An unbound drop-down combo without items or codes.
    explicit TDBCmbCodigoBox(QWidget* parent = nullptr);
    ~TDBCmbCodigoBox() override;

    //! The data source (nullptr when none or when it was freed).
    platform::DataSource* DataSource() const { return link_.DataSource(); }
    //! Binds to a data source.
    void setDataSource(platform::DataSource* source);
    //! The name of the field holding the code.
    const QString& DataField() const { return link_.FieldName(); }
    //! Sets the field name.
    void setDataField(const QString& name);
    //! A read-only control never puts the dataset into edit.
    bool ReadOnly() const { return link_.ReadOnly(); }
    //! Sets ReadOnly.
    void setReadOnly(bool readOnly);
    //! The visible items.
    QStringList Items() const;
    //! Replaces the items by a copy of items, then re-reads the field.
    void setItems(const QStringList& items);
    //! The codes, line i for item i.
    const QStringList& Codigos() const { return codigos_; }
    //! Replaces the codes by a copy of codes, then re-reads the field.
    void setCodigos(const QStringList& codes);
    //! The combo style.
    TComboBoxStyle Style() const { return style_; }
    //! Sets the style; csSimple while the data source is fixed raises EDatabaseError.
    void setStyle(TComboBoxStyle style);
    using QWidget::setStyle;
    //! Marks the control as a replica whose data source is fixed (a data-bound control grid).
    void setDataSourceFixed(bool fixed) { dataSourceFixed_ = fixed; }
    //! The field shown (nullptr while closed or unbound).
    platform::Field* Field() const { return link_.Field(); }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void showPopup() override;

private:
    void dataChange();
    void updateData();
    void editingChange();
    void userChoice();
    void connectEditor();
    bool acceptsCharacter(QChar c) const;

    platform::FieldDataLink link_;
    QStringList codigos_;
    TComboBoxStyle style_ = csDropDown;
    bool dataSourceFixed_ = false;
    QLineEdit* connectedEditor_ = nullptr;
};

} // namespace controls
