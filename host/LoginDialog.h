// The host shell's small dialog that asks for the login values the suite's launcher would pass.
//
// Rules of use: construct it with the values known so far, exec() it, then read values(). The clerk
// sees the server, the user and the password (the focus starts on the password, which never echoes);
// the launcher's own values (protocol, rights, condition, client version) sit in a section folded
// away under "Opciones avanzadas". setMessage() shows why the dialog asks again (a refused log-in).
#pragma once

#include "host/HostOptions.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QWidget;

class LoginDialog : public QDialog {
    Q_OBJECT
public:
    //! A dialog pre-filled from `options`.
    explicit LoginDialog(const HostOptions& options, QWidget* parent = nullptr);
    //! The options with the values the user entered.
    HostOptions values() const;
    //! A line above the fields (empty: none), e.g. why the last log-in failed.
    void setMessage(const QString& message);

private:
    HostOptions options_;
    QLabel* message_;
    QLineEdit* server_;
    QLineEdit* user_;
    QLineEdit* password_;
    QWidget* advanced_;
    QLineEdit* protocol_;
    QLineEdit* rights_;
    QLineEdit* condition_;
    QLineEdit* clientVersion_;
};
