// The host shell's small dialog that asks for the login values the suite's launcher would pass.
//
// Rules of use: construct it with the values known so far, exec() it, then read values(). The password
// field never echoes.
#pragma once

#include "host/HostOptions.h"

#include <QDialog>

class QLineEdit;

class LoginDialog : public QDialog {
    Q_OBJECT
public:
    //! A dialog pre-filled from `options`.
    explicit LoginDialog(const HostOptions& options, QWidget* parent = nullptr);
    //! The options with the values the user entered.
    HostOptions values() const;

private:
    HostOptions options_;
    QLineEdit* protocol_;
    QLineEdit* server_;
    QLineEdit* user_;
    QLineEdit* password_;
    QLineEdit* rights_;
    QLineEdit* condition_;
    QLineEdit* clientVersion_;
};
