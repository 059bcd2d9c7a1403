// A data-aware multi-line text (the framework's TDBMemo) for Memo and long text fields.
//
// Rules of use: as DBEdit: typing asks for edit mode first (dropped when the field cannot be modified);
// the text is written (Field::setAsString for Memo fields, setText otherwise) when the control loses the
// focus or the dataset posts; a refused value goes to the application exception handler and the field's
// value is shown again. Color, ReadOnly, OnEnter, OnExit and OnChange as DBEdit; OnKeyPress may swallow a key
// (a changed key is ignored).
#pragma once

#include "platform/ui/ControlEvents.h"
#include "platform/ui/FieldBinding.h"
#include "platform/ui/TColor.h"

#include <QPlainTextEdit>

namespace platform {

class DataSource;

class DBMemo : public QPlainTextEdit, public ControlEvents, public FieldBinding {
    Q_OBJECT
public:
    explicit DBMemo(QWidget* parent = nullptr);

    //! Sets ReadOnly.
    void setReadOnly(bool readOnly);
    //! Sets the background colour.
    void setColor(TColor color);
    //! The shown text.
    QString Text() const { return toPlainText(); }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void showField();
    void updateReadOnly();
};

} // namespace platform
