/*
 * Builds a text entry dialog whose two buttons only end it as accepted or rejected, leaving the
 * typed text in the memo for the caller to read.
 */
#include "windows/workflow/TFrmWfObserva.h"

#include "windows/workflow/WorkflowMessages.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFrmWfObserva::TFrmWfObserva(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FrmWfObserva"));
    setWindowTitle(QString::fromUtf8(WorkflowText::Observaciones));
    auto* layout = new QVBoxLayout(this);
    MmObserva = new QPlainTextEdit(this);
    MmObserva->setObjectName(QStringLiteral("MmObserva"));
    layout->addWidget(MmObserva, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    BtnAceptar = new QPushButton(QString::fromUtf8(WorkflowText::Aceptar), this);
    BtnAceptar->setObjectName(QStringLiteral("BtnAceptar"));
    // Enter triggers this button unless the focused widget uses the key itself, as the memo does
    // to start a new line.
    BtnAceptar->setDefault(true);
    BtnCancelar = new QPushButton(QString::fromUtf8(WorkflowText::Cancelar), this);
    BtnCancelar->setObjectName(QStringLiteral("BtnCancelar"));
    buttons->addWidget(BtnAceptar);
    buttons->addWidget(BtnCancelar);
    layout->addLayout(buttons);
    connect(BtnAceptar, &QPushButton::clicked, this, &QDialog::accept);
    // Escape also ends in reject(), so the caller sees the same result for both.
    connect(BtnCancelar, &QPushButton::clicked, this, &QDialog::reject);
    resize(420, 260);
}
