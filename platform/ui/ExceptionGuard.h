// The application exception guard: every slot and event handler runs inside guarded(), and the
// GuardedApplication catches whatever still reaches the event loop, so no exception ever crosses Qt;
// each one reaches the one replaceable application exception handler (the framework's
// Application.OnException).
//
// Rules of use: connect slots through guardedSlot(...) or wrap their bodies in guarded([&] { ... }).
// The handler receives the exception (nullptr when what was thrown is no std::exception). The default
// handler (showException) shows nothing for EAbort and otherwise shows the message (a platform
// Exception's Spanish text, another exception's what()) as an error through the dialog seam. A handler
// that throws is itself guarded: its exception goes to the default handler, never further.
#pragma once

#include <exception>
#include <functional>
#include <utility>

namespace platform {

class ExceptionGuard {
public:
    ExceptionGuard() = delete;

    //! The application exception handler: e is nullptr for an exception that is no std::exception.
    using Handler = std::function<void(const std::exception* e)>;

    //! Replaces the handler and returns the previous one (empty: the default showException).
    static Handler setHandler(Handler handler);
    //! The handler in place (empty when the default is).
    static const Handler& handler();
    //! Passes the exception being handled (call only inside a catch block) to the handler.
    static void handleCurrentException() noexcept;
    //! Passes e to the handler.
    static void handleException(const std::exception* e) noexcept;
    //! The default handler: EAbort shows nothing; everything else shows its message as an error.
    static void showException(const std::exception* e);
};

//! Runs f; any exception goes to the application exception handler. True when f returned normally.
template <typename F> bool guarded(F&& f) noexcept {
    try {
        std::forward<F>(f)();
        return true;
    } catch (...) {
        ExceptionGuard::handleCurrentException();
        return false;
    }
}

//! Wraps f for QObject::connect: the slot runs inside guarded().
template <typename F> auto guardedSlot(F f) {
    return [f = std::move(f)](auto&&... args) mutable {
        guarded([&] { f(std::forward<decltype(args)>(args)...); });
    };
}

} // namespace platform
