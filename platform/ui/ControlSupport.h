// Helpers the data-aware controls share: painting the Color property, writing a pending change with
// the refused-value rule, and running the control events guarded.
//
// Rules of use: internal to platform/ui (the controls' .cpp files).
#pragma once

#include "platform/ui/ControlEvents.h"
#include "platform/ui/TColor.h"

#include <QString>

class QKeyEvent;

class QWidget;

namespace platform {

class FieldDataLink;

namespace controlsupport {

//! Paints the background of widget (its Base and Window roles) with color.
void setBackground(QWidget& widget, TColor color);
//! Writes the link's pending change into its field. When the field refuses it, the exception goes to
//! the application exception handler and the control shows the field's value again; false then.
bool writeRecord(FieldDataLink& link);
//! Runs a notify event guarded (nothing when unset).
void fire(const ControlEvents::NotifyEvent& event, QWidget& sender);
//! Runs OnKeyPress guarded; the key after the handler (a null QChar: swallowed; also when it threw).
QChar keyPress(const ControlEvents::KeyPressEvent& event, QWidget& sender, QChar key);
//! The text a control shows for the link's field: the edit text while editing with the focus, the
//! display text otherwise, empty without a field. Never throws: when OnGetText raises, the exception
//! goes to the application exception handler and the text is empty.
QString fieldText(const FieldDataLink& link, bool forEditing);
//! True when the key would change an edit's text (a printable character, Backspace, Delete, paste,
//! cut, undo, redo; in a multi-line edit also Return, Enter and Tab): such a key first asks for edit mode.
bool changesText(const QKeyEvent* event, bool multiLine);

} // namespace controlsupport
} // namespace platform
