/*
 * Shared steps of the data-aware controls, written so that exceptions from event handlers and
 * field rules end in the exception guard instead of passing through Qt. The functions keep no
 * state and work on the widget, link or event they are given.
 */
#include "platform/ui/ControlSupport.h"

#include "platform/data/Field.h"
#include "platform/ui/ExceptionGuard.h"
#include "platform/ui/FieldDataLink.h"

#include <QKeyEvent>
#include <QPalette>
#include <QWidget>

namespace platform::controlsupport {

void setBackground(QWidget& widget, TColor color) {
    QPalette palette = widget.palette();
    const QColor c = toQColor(color);
    palette.setColor(QPalette::Base, c);
    palette.setColor(QPalette::Window, c);
    widget.setPalette(palette);
    widget.setAutoFillBackground(true);
}

bool writeRecord(FieldDataLink& link) {
    try {
        link.UpdateRecord();
        return true;
    } catch (...) {
        // Must run inside the catch block, while the exception is still current. The reset that
        // follows is guarded separately because it may raise as well.
        ExceptionGuard::handleCurrentException();
        guarded([&] { link.Reset(); });
        return false;
    }
}

void fire(const ControlEvents::NotifyEvent& event, QWidget& sender) {
    if (event)
        guarded([&] { event(sender); });
}

QChar keyPress(const ControlEvents::KeyPressEvent& event, QWidget& sender, QChar key) {
    if (!event)
        return key;
    // The handler gets a reference to this function's own copy of the key, so its change shows in
    // the returned value.
    if (!guarded([&] { event(sender, key); }))
        return QChar();
    return key;
}

QString fieldText(const FieldDataLink& link, bool forEditing) {
    const Field* field = link.Field();
    if (!field)
        return {};
    QString text;
    guarded([&] { text = forEditing ? field->Text() : field->DisplayText(); });
    return text;
}

bool changesText(const QKeyEvent* e, bool multiLine) {
    if (e->matches(QKeySequence::Paste) || e->matches(QKeySequence::Cut) || e->matches(QKeySequence::Undo) ||
        e->matches(QKeySequence::Redo))
        return true;
    switch (e->key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Tab:
        if (multiLine)
            return true;
        break;
    default:
        break;
    }
    // Control and Alt combinations are shortcuts, not typed text. In a single-line edit Return and
    // Tab also end here and give false, as their text is not printable.
    const QString t = e->text();
    return !t.isEmpty() && t.at(0).isPrint() && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
}

} // namespace platform::controlsupport
