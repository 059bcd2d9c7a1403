// The framework's control events (OnEnter, OnExit, OnChange, OnClick, OnKeyPress) that the data-aware
// controls carry, as replaceable std::function slots.
//
// Rules of use: the controls run every handler inside guarded() (ExceptionGuard.h), so an exception a
// handler raises (a screen rule's "Empleado no existe ...") reaches the application exception handler
// and never Qt's event loop. OnKeyPress may change the key or set it to a null QChar to swallow it.
#pragma once

#include <QChar>

#include <functional>

class QWidget;

namespace platform {

struct ControlEvents {
    using NotifyEvent = std::function<void(QWidget& sender)>;
    using KeyPressEvent = std::function<void(QWidget& sender, QChar& key)>;

    NotifyEvent OnEnter;      //!< the control got the focus
    NotifyEvent OnExit;       //!< the control lost the focus (after its value was written)
    NotifyEvent OnChange;     //!< the shown value changed (by the user or from the field)
    NotifyEvent OnClick;      //!< clicked, or its choice changed
    KeyPressEvent OnKeyPress; //!< a character key, before the control handles it
};

} // namespace platform
