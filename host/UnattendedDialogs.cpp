/*
 * Answers modal dialogs when nobody is there to do it. A timer looks for the active modal widget,
 * logs it and dismisses it; this works while a dialog's exec() blocks its caller, because that
 * nested event loop still delivers timer events. Nothing happens until start() is called.
 */
#include "host/UnattendedDialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMessageBox>

#include <cstdio>

namespace {

constexpr int kPollMs = 100;

QString oneLine(QString text) {
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    // simplified() also trims the ends and collapses runs of spaces, so each dialog stays on one
    // log line.
    return text.simplified();
}

// The button an absent user would be safest with: the only one, else the one that declines.
QAbstractButton* decliningButton(const QMessageBox& box) {
    const QList<QAbstractButton*> buttons = box.buttons();
    if (buttons.size() == 1)
        return buttons.first();
    // The role is the outer loop, so a reject button wins wherever it stands: Yes/No/Cancel gives
    // Cancel, Yes/No gives No. Without either role the caller falls back to reject().
    for (const QMessageBox::ButtonRole role : {QMessageBox::RejectRole, QMessageBox::NoRole}) {
        for (QAbstractButton* button : buttons) {
            if (box.buttonRole(button) == role)
                return button;
        }
    }
    return nullptr;
}

} // namespace

UnattendedDialogs::UnattendedDialogs(QObject* parent) : QObject(parent) {
    poll_.setInterval(kPollMs);
    connect(&poll_, &QTimer::timeout, this, &UnattendedDialogs::answerOpenDialog);
}

void UnattendedDialogs::start() {
    poll_.start();
}

void UnattendedDialogs::answerOpenDialog() {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || !modal->isVisible() || modal == last_)
        return;
    // Remembered before answering, since the click may run code that lets the timer fire again;
    // the same widget must not be answered or counted twice in a row.
    last_ = modal;
    ++answered_;
    // QMessageBox is itself a QDialog, so it has to be tested before the general case below.
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        std::fprintf(stderr, "ptolvex-host: aviso del módulo (%s): %s\n",
                     oneLine(box->windowTitle()).toUtf8().constData(),
                     oneLine(box->text()).toUtf8().constData());
        if (QAbstractButton* button = decliningButton(*box)) {
            button->click();
            return;
        }
        box->reject();
        return;
    }
    std::fprintf(stderr, "ptolvex-host: diálogo del módulo cerrado (%s)\n",
                 oneLine(modal->windowTitle()).toUtf8().constData());
    if (auto* dialog = qobject_cast<QDialog*>(modal))
        dialog->reject();
    else
        modal->close();
}
