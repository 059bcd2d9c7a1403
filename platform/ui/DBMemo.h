// A data-aware multi-line text (the framework's TDBMemo) for Memo and long text fields.
//
// Rules of use: as DBEdit: typing asks for edit mode first (dropped when the field cannot be modified);
// the text is written (Field::setAsString for Memo fields, setText otherwise) when the control loses the
// focus or the dataset posts; a refused value goes to the application exception handler and the field's
// value is shown again. Color, ReadOnly, OnEnter, OnExit and OnChange as DBEdit; OnKeyPress may swallow a key (a
// changed key is ignored).
#pragma once

#include "platform/ui/ControlEvents.h"
#include "platform/ui/FieldDataLink.h"
#include "platform/ui/TColor.h"

#include <QPlainTextEdit>

namespace platform {

class DataSource;

class DBMemo : public QPlainTextEdit, public ControlEvents {
    Q_OBJECT
public:
    explicit DBMemo(QWidget* parent = nullptr);

    //! The data source (nullptr when none).
    platform::DataSource* DataSource() const { return link_.DataSource(); }
    //! Binds to a data source.
    void setDataSource(platform::DataSource* source) { link_.setDataSource(source); }
    //! The field's name.
    const QString& DataField() const { return link_.FieldName(); }
    //! Binds to the field of that name.
    void setDataField(const QString& name) { link_.setFieldName(name); }
    //! The bound field (nullptr while closed or unbound).
    platform::Field* Field() const { return link_.Field(); }
    //! The control refuses edits.
    bool ReadOnly() const { return link_.ReadOnly(); }
    //! Sets ReadOnly.
    void setReadOnly(bool readOnly);
    //! The background colour.
    TColor Color() const { return color_; }
    //! Sets the background colour.
    void setColor(TColor color);
    //! The shown text.
    QString Text() const { return toPlainText(); }
    //! True when the user changed the text since it was shown.
    bool IsModified() const { return link_.IsModified(); }
    //! Writes a pending change now; false when the field refused it.
    bool writePending();
    //! The data link.
    FieldDataLink& dataLink() { return link_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void showField();
    void updateReadOnly();

    FieldDataLink link_;
    TColor color_ = clWindow;
    bool showing_ = false;
};

} // namespace platform
