/*
 * Shows one field of the current record in a line edit and sends the user's text back through the
 * data link. Link callbacks drive the display: a data change runs showField, and changes of edit
 * or active state refresh the read-only flag. A key passes keyPressEvent, which asks for edit mode
 * before Qt changes the text; userEdited then marks the link modified. Return or loss of focus
 * writes a modified text.
 */
#include "platform/ui/DBEdit.h"

#include "platform/data/Field.h"
#include "platform/ui/ControlSupport.h"
#include "platform/ui/ExceptionGuard.h"

#include <QApplication>
#include <QKeyEvent>

#include <optional>

namespace platform {

namespace {

bool isTextType(FieldType type) {
    return type == FieldType::String || type == FieldType::FixedChar || type == FieldType::WideString;
}

} // namespace

DBEdit::DBEdit(QWidget* parent) : QLineEdit(parent) {
    link_.OnDataChange = [this] { showField(); };
    link_.OnEditingChange = [this] { updateReadOnly(); };
    link_.OnActiveChange = [this] {
        updateReadOnly();
        applyMaxLength();
    };
    link_.OnUpdateData = [this] {
        if (Field())
            Field()->setText(text());
    };
    link_.OnFocusRequest = [this] { setFocus(Qt::OtherFocusReason); };
    // textEdited comes only from user input, while textChanged below also follows setText. That is
    // why OnChange hears of field refreshes but a refresh never marks the link modified.
    connect(this, &QLineEdit::textEdited, this, guardedSlot([this](const QString& t) { userEdited(t); }));
    connect(this, &QLineEdit::textChanged, this,
            [this](const QString&) { controlsupport::fire(OnChange, *this); });
    connect(this, &QLineEdit::returnPressed, this, guardedSlot([this] {
                if (link_.IsModified() && controlsupport::writeRecord(link_))
                    selectAll();
            }));
    updateReadOnly();
}

void DBEdit::setReadOnly(bool readOnly) {
    link_.setReadOnly(readOnly);
    updateReadOnly();
}

void DBEdit::setCharCase(TEditCharCase charCase) {
    charCase_ = charCase;
}

void DBEdit::setMaxLength(int length) {
    maxLength_ = length < 0 ? 0 : length;
    applyMaxLength();
}

void DBEdit::setColor(TColor color) {
    color_ = color;
    controlsupport::setBackground(*this, color);
}

// The text is replaced only when it differs, because setText moves the cursor to the end and
// clears the undo history.
void DBEdit::showField() {
    const bool editing = hasFocus() && link_.CanModify();
    const QString t = link_.Field() ? controlsupport::fieldText(link_, editing) : QString();
    showing_ = true;
    if (t != text())
        setText(t);
    showing_ = false;
    applyMaxLength();
    updateReadOnly();
}

void DBEdit::updateReadOnly() {
    // Read-only at the Qt level unless the field can be modified (typing asks for edit mode first).
    QLineEdit::setReadOnly(!link_.CanModify());
}

void DBEdit::applyMaxLength() {
    int length = maxLength_;
    const platform::Field* f = link_.Field();
    // With MaxLength 0, a String field of Size 20 limits the text to 20, and a field of a non-text
    // type gets 32767. A MaxLength of 5 wins over the Size.
    if (length == 0 && f && isTextType(f->DataType()) && f->Size() > 0)
        length = f->Size();
    length = length > 0 ? length : 32767;
    // Setting the length re-sets the text (and drops the selection): only when it changes.
    if (length != maxLength())
        QLineEdit::setMaxLength(length);
}

void DBEdit::userEdited(const QString& t) {
    if (showing_)
        return;
    // A change that came without a key press (drop, input method, context-menu paste) asks now.
    if (!link_.Editing() && !link_.Edit()) {
        link_.Reset();
        return;
    }
    if (charCase_ != ecNormal) {
        const QString cased = charCase_ == ecUpperCase ? t.toUpper() : t.toLower();
        if (cased != t) {
            // setText puts the cursor at the end, so its place is kept: "b" typed inside "AC"
            // gives "ABC" with the cursor still at 2. setText does not emit textEdited, so this
            // method is not entered again.
            const int pos = cursorPosition();
            setText(cased);
            setCursorPosition(pos);
        }
    }
    link_.Modified();
}

void DBEdit::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && link_.IsModified()) {
        guarded([&] { link_.Reset(); });
        selectAll();
        event->accept();
        return;
    }
    if (!controlsupport::changesText(event, false)) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    // The text of a QKeyEvent cannot be altered, so a character replaced by OnKeyPress travels in
    // a new event with the same key and modifiers.
    std::optional<QKeyEvent> changed;
    if (!event->text().isEmpty() && event->text().at(0).isPrint() && OnKeyPress) {
        const QChar key = controlsupport::keyPress(OnKeyPress, *this, event->text().at(0));
        if (key.isNull()) {
            event->accept();
            return;
        }
        if (key != event->text().at(0))
            changed.emplace(event->type(), event->key(), event->modifiers(), QString(key));
    }
    // Stays false when Edit raises, so the key is dropped then too.
    bool editing = false;
    guarded([&] { editing = link_.Edit(); });
    if (!editing) {
        QApplication::beep();
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(changed ? &*changed : event);
}

void DBEdit::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    guarded([&] {
        // Switches from display text to editable text; a text that is already modified is kept.
        if (!link_.IsModified())
            link_.Reset();
    });
    controlsupport::fire(OnEnter, *this);
}

void DBEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    // The write must come before the Reset below, which would otherwise discard the typed text.
    if (link_.IsModified())
        controlsupport::writeRecord(link_);
    // Shown again as display text (and in its stored form after a write).
    guarded([&] { link_.Reset(); });
    controlsupport::fire(OnExit, *this);
}

} // namespace platform
