// The outcome of a platform service call that may fail in an expected way (a missing file, library
// or entry point): a value the caller tests, never an exception.
//
// Rules of use: test it (it is [[nodiscard]]); error() holds a technical English text for logs, never
// a user message: the caller raises its own Spanish text when the failure must abort the operation.
#pragma once

#include <QString>

namespace platform {

class [[nodiscard]] SysResult {
public:
    //! A success.
    static SysResult success() { return SysResult(true, {}); }
    //! A failure with a technical description.
    static SysResult failure(QString error) { return SysResult(false, std::move(error)); }
    //! True on success.
    bool ok() const noexcept { return ok_; }
    //! True on success.
    explicit operator bool() const noexcept { return ok_; }
    //! The technical description of a failure (empty on success).
    const QString& error() const noexcept { return error_; }

private:
    SysResult(bool ok, QString error) : ok_(ok), error_(std::move(error)) {}
    bool ok_;
    QString error_;
};

} // namespace platform
