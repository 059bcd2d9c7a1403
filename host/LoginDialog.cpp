/*
 * Collects the log-in values in a form and hands them back as a HostOptions. The constructor
 * builds the form and fills it from the options received, the user edits it, and values() reads
 * the fields back over a copy of those options. setMessage() prepares the same dialog for another
 * attempt, keeping what was typed except the password.
 */
#include "host/LoginDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

// options_ keeps a full copy so that values() can return the fields the form does not offer, such
// as loginValue0 or the module path. The four advanced fields are created as children of
// advanced_, so that member must stay declared before them in the class: members are initialized
// in declaration order.
LoginDialog::LoginDialog(const HostOptions& options, QWidget* parent)
    : QDialog(parent), options_(options), message_(new QLabel(this)),
      server_(new QLineEdit(options.server, this)), user_(new QLineEdit(options.user, this)),
      password_(new QLineEdit(options.password, this)), advanced_(new QWidget(this)),
      protocol_(new QLineEdit(options.protocol, advanced_)),
      rights_(new QLineEdit(options.rights, advanced_)),
      condition_(new QLineEdit(options.condition, advanced_)),
      clientVersion_(new QLineEdit(options.clientVersion, advanced_)) {
    setWindowTitle(QStringLiteral("Inicio de sesión - Incapacidades"));
    password_->setObjectName(QStringLiteral("password"));
    password_->setEchoMode(QLineEdit::Password);
    message_->setObjectName(QStringLiteral("message"));
    message_->setWordWrap(true);
    message_->setStyleSheet(QStringLiteral("color: #a00000;"));
    // Hidden until setMessage() brings a text, so the first attempt shows no empty line above the
    // form.
    message_->hide();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(message_);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Servidor:"), server_);
    form->addRow(QStringLiteral("Usuario:"), user_);
    form->addRow(QStringLiteral("Contraseña:"), password_);
    layout->addLayout(form);

    // What the suite's launcher passes: the administrator's business, folded away.
    auto* toggle = new QToolButton(this);
    toggle->setObjectName(QStringLiteral("advancedToggle"));
    toggle->setText(QStringLiteral("Opciones avanzadas"));
    toggle->setCheckable(true);
    toggle->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    toggle->setArrowType(Qt::RightArrow);
    toggle->setAutoRaise(true);
    layout->addWidget(toggle);
    advanced_->setObjectName(QStringLiteral("advanced"));
    auto* advancedForm = new QFormLayout(advanced_);
    advancedForm->setContentsMargins(0, 0, 0, 0);
    advancedForm->addRow(QStringLiteral("Protocolo:"), protocol_);
    advancedForm->addRow(QStringLiteral("Permisos:"), rights_);
    advancedForm->addRow(QStringLiteral("Condición:"), condition_);
    advancedForm->addRow(QStringLiteral("Versión del cliente:"), clientVersion_);
    // Folding only hides the fields: they keep their text, and values() reads them whether or not
    // the section was ever opened.
    advanced_->hide();
    layout->addWidget(advanced_);
    // The toggle's checked state drives both the arrow and the visibility, so they cannot
    // disagree. adjustSize() then refits the dialog, which grows on opening and shrinks again on
    // folding.
    connect(toggle, &QToolButton::toggled, this, [this, toggle](bool open) {
        toggle->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
        advanced_->setVisible(open);
        adjustSize();
    });

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Aceptar"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancelar"));
    // Accepting closes the dialog with whatever the fields hold. values() does not know which
    // button was used, so the caller has to look at the result of exec().
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    // The clerk types the password first; without a user or server, those come first.
    QLineEdit* first = server_->text().isEmpty() ? server_ : user_->text().isEmpty() ? user_ : password_;
    // With server "srv" and no user, the focus lands on the user field; with both known, on the
    // password.
    first->setFocus();
    // A password that came pre-filled is selected whole, so typing replaces it instead of adding
    // to it.
    password_->selectAll();
}

// The password is cleared on each call, also when an empty message only hides the line, so the
// next attempt starts with a fresh one. The focus moves to it only when server and user are
// filled; otherwise it stays where it was.
void LoginDialog::setMessage(const QString& message) {
    message_->setText(message);
    message_->setVisible(!message.isEmpty());
    password_->clear();
    if (!server_->text().isEmpty() && !user_->text().isEmpty())
        password_->setFocus();
}

// Texts are returned exactly as typed, without trimming. Starting from options_ means that a new
// HostOptions field passes through unchanged until the form gets an entry for it.
HostOptions LoginDialog::values() const {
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
