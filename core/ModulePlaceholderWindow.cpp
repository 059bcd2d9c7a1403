/*
 * Shows one centred label in a borderless window and turns the host's measurements into upper
 * limits on the window's size.
 */
#include "core/ModulePlaceholderWindow.h"

#include "core/EntryMessages.h"

#include <QLabel>
#include <QVBoxLayout>

ModulePlaceholderWindow::ModulePlaceholderWindow(const QString& name, QWidget* parent)
    : QWidget(parent, Qt::FramelessWindowHint) {
    setObjectName(name);
    setWindowTitle(EntryMessages::placeholderTitle());
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(EntryMessages::placeholderText(), this);
    label->setObjectName(QStringLiteral("lblPlaceholder"));
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
}

void ModulePlaceholderWindow::CambiarAltura(int Alto) {
    // With Alto 400 the limit is 382; an Alto of 18 or less gives 0, because Qt does not accept
    // negative maximum sizes.
    setMaximumHeight(qMax(0, Alto - 18));
}

void ModulePlaceholderWindow::CambiarTamano(int Alto, int Ancho) {
    CambiarAltura(Alto);
    setMaximumWidth(qMax(0, Ancho - 2));
}
