// The error a provider, statement or method raises on the server: a stable code, the Spanish user
// text and a technical detail.
//
// Rules of use: throw it from a method handler (or a provider hook) to answer the call with an error
// reply; the client raises `message` as the user exception. Codes are those of
// platform/remote/Protocol.h (protocol::code). The detail may hold driver text but never a secret.
#pragma once

#include "platform/remote/Protocol.h"

#include <QString>

#include <exception>

namespace appserver {

class ServerError : public std::exception {
public:
    //! An error with a code of protocol::code, the Spanish user text and a technical detail.
    ServerError(QString code, QString message, QString detail = {})
        : code_(std::move(code)), message_(std::move(message)), detail_(std::move(detail)),
          utf8_(message_.toUtf8()) {}
    //! A method failure with its own Spanish text (code protocol::code::kMethod).
    static ServerError method(const QString& message, const QString& detail = {}) {
        return ServerError(QString::fromLatin1(platform::protocol::code::kMethod), message, detail);
    }
    //! The stable code.
    const QString& code() const noexcept { return code_; }
    //! The Spanish user text.
    const QString& message() const noexcept { return message_; }
    //! Technical detail for logs.
    const QString& detail() const noexcept { return detail_; }
    const char* what() const noexcept override { return utf8_.constData(); }

private:
    QString code_;
    QString message_;
    QString detail_;
    QByteArray utf8_;
};

} // namespace appserver
