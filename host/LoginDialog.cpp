#include "host/LoginDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>

LoginDialog::LoginDialog(const HostOptions& options, QWidget* parent)
    : QDialog(parent), options_(options), protocol_(new QLineEdit(options.protocol, this)),
      server_(new QLineEdit(options.server, this)), user_(new QLineEdit(options.user, this)),
      password_(new QLineEdit(options.password, this)), rights_(new QLineEdit(options.rights, this)),
      condition_(new QLineEdit(options.condition, this)), clientVersion_(new QLineEdit(options.clientVersion, this))
{
    setWindowTitle(QStringLiteral("Inicio de sesión - Incapacidades"));
    password_->setEchoMode(QLineEdit::Password);
    auto* form = new QFormLayout(this);
    form->addRow(QStringLiteral("Protocolo:"), protocol_);
    form->addRow(QStringLiteral("Servidor:"), server_);
    form->addRow(QStringLiteral("Usuario:"), user_);
    form->addRow(QStringLiteral("Contraseña:"), password_);
    form->addRow(QStringLiteral("Permisos:"), rights_);
    form->addRow(QStringLiteral("Condición:"), condition_);
    form->addRow(QStringLiteral("Versión del cliente:"), clientVersion_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
}

HostOptions LoginDialog::values() const
{
    HostOptions result = options_;
    result.protocol = protocol_->text();
    result.server = server_->text();
    result.user = user_->text();
    result.password = password_->text();
    result.rights = rights_->text();
    result.condition = condition_->text();
    result.clientVersion = clientVersion_->text();
    return result;
}
