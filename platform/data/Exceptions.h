// The exception types that abort a user's operation, each carrying the Spanish user text.
//
// Inside a layer, expected failures are values (Result); what aborts the user's operation is one of
// these. EAbort is the silent abort: the application exception handler shows nothing for it.
#pragma once

#include <QString>

#include <exception>

namespace platform {

//! A general error (the framework's Exception): message is the user text.
class Exception : public std::exception {
public:
    explicit Exception(QString message, QString detail = {})
        : message_(std::move(message)), detail_(std::move(detail)), utf8_(message_.toUtf8()) {}
    //! The Spanish user text.
    const QString& message() const noexcept { return message_; }
    //! Technical detail for logs, never shown as the user's message.
    const QString& detail() const noexcept { return detail_; }
    const char* what() const noexcept override { return utf8_.constData(); }
    //! The class name the error dialogs and logs show ("Exception", "EDatabaseError", ...).
    virtual const char* className() const noexcept { return "Exception"; }

private:
    QString message_;
    QString detail_;
    QByteArray utf8_;
};

//! A database error: dataset state, field, provider or apply failures.
class EDatabaseError : public Exception {
public:
    using Exception::Exception;
    const char* className() const noexcept override { return "EDatabaseError"; }
};

//! A conversion error: a text that is not a number or a date.
class EConvertError : public Exception {
public:
    using Exception::Exception;
    const char* className() const noexcept override { return "EConvertError"; }
};

//! A late-binding or connection error of the application server.
class EOleError : public Exception {
public:
    using Exception::Exception;
    const char* className() const noexcept override { return "EOleError"; }
};

//! The silent abort: stops the operation and shows nothing.
class EAbort : public Exception {
public:
    EAbort() : Exception(QStringLiteral("Operation aborted")) {}
    const char* className() const noexcept override { return "EAbort"; }
};

//! A record the provider rejected during ApplyUpdates, as handed to OnReconcileError.
class EReconcileError : public EDatabaseError {
public:
    EReconcileError(QString message, QString code = {}, QString detail = {})
        : EDatabaseError(std::move(message), std::move(detail)), code_(std::move(code)) {}
    //! The stable error code the provider gave.
    const QString& code() const noexcept { return code_; }
    const char* className() const noexcept override { return "EReconcileError"; }

private:
    QString code_;
};

} // namespace platform
