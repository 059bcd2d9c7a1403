/*
 * Shows and edits a multi-line text field through the data link. Link callbacks load the text in
 * showField and write it back in OnUpdateData; keyPressEvent asks for edit mode before a key may
 * change the text, and loss of focus writes a modified text. Loading and typing both arrive as
 * textChanged, so the showing_ flag tells them apart.
 */
#include "platform/ui/DBMemo.h"

#include "platform/data/Field.h"
#include "platform/ui/ControlSupport.h"
#include "platform/ui/ExceptionGuard.h"

#include <QApplication>
#include <QKeyEvent>

namespace platform {

DBMemo::DBMemo(QWidget* parent) : QPlainTextEdit(parent) {
    link_.OnDataChange = [this] { showField(); };
    link_.OnEditingChange = [this] { updateReadOnly(); };
    link_.OnActiveChange = [this] { updateReadOnly(); };
    link_.OnUpdateData = [this] {
        platform::Field* f = Field();
        if (!f)
            return;
        // showField makes the same choice by type when it reads; the two must stay in step, or a
        // text would be stored in another form than it is shown.
        if (f->DataType() == FieldType::Memo)
            f->setAsString(toPlainText());
        else
            f->setText(toPlainText());
    };
    link_.OnFocusRequest = [this] { setFocus(Qt::OtherFocusReason); };
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (!showing_)
            link_.Modified();
        controlsupport::fire(OnChange, *this);
    });
    // Tab moves the focus and inserts nothing, which is why keyPressEvent passes it on without
    // asking for edit mode.
    setTabChangesFocus(true);
    updateReadOnly();
}

void DBMemo::setReadOnly(bool readOnly) {
    link_.setReadOnly(readOnly);
    updateReadOnly();
}

void DBMemo::setColor(TColor color) {
    color_ = color;
    controlsupport::setBackground(*this, color);
}

void DBMemo::showField() {
    QString t;
    if (const platform::Field* f = link_.Field()) {
        if (f->DataType() == FieldType::Memo)
            guarded([&] { t = f->AsString(); });
        else
            t = controlsupport::fieldText(link_, hasFocus() && link_.CanModify());
    }
    showing_ = true;
    // setPlainText resets the cursor and the undo history, so an equal text is left alone.
    if (t != toPlainText())
        setPlainText(t);
    showing_ = false;
    updateReadOnly();
}

void DBMemo::updateReadOnly() {
    QPlainTextEdit::setReadOnly(!link_.CanModify());
}

void DBMemo::keyPressEvent(QKeyEvent* event) {
    // Only a modified text is undone here; otherwise Escape takes the ordinary path below.
    if (event->key() == Qt::Key_Escape && link_.IsModified()) {
        guarded([&] { link_.Reset(); });
        event->accept();
        return;
    }
    if (!controlsupport::changesText(event, true) || event->key() == Qt::Key_Tab) {
        QPlainTextEdit::keyPressEvent(event);
        return;
    }
    if (!event->text().isEmpty() && event->text().at(0).isPrint() && OnKeyPress) {
        const QChar key = controlsupport::keyPress(OnKeyPress, *this, event->text().at(0));
        if (key.isNull()) {
            event->accept();
            return;
        }
    }
    // Stays false when Edit raises, and the key is dropped as after a refusal.
    bool editing = false;
    guarded([&] { editing = link_.Edit(); });
    if (!editing) {
        QApplication::beep();
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void DBMemo::focusInEvent(QFocusEvent* event) {
    QPlainTextEdit::focusInEvent(event);
    controlsupport::fire(OnEnter, *this);
}

void DBMemo::focusOutEvent(QFocusEvent* event) {
    QPlainTextEdit::focusOutEvent(event);
    // Written before OnExit fires, so its handler runs after the write attempt.
    if (link_.IsModified())
        controlsupport::writeRecord(link_);
    controlsupport::fire(OnExit, *this);
}

} // namespace platform
