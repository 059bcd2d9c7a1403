/*
 * Builds a dialog that lists attachments and passes button clicks to handlers set from outside.
 * CargarDatos splits the text into rows and keeps two values of each in hidden columns;
 * selectedItem reads that pair back from the current row for the view and delete handlers. Clicks
 * test the handlers when they happen, but visibility changes only when updateButtons runs, so call
 * it after changing a handler.
 */
#include "windows/workflow/TFrmWfArchivos.h"

#include "windows/workflow/WorkflowMessages.h"

#include "platform/ui/ExceptionGuard.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

TFrmWfArchivos::TFrmWfArchivos(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FrmWfArchivos"));
    setWindowTitle(QString::fromUtf8(WorkflowText::ArchivosAdjuntos));
    auto* layout = new QVBoxLayout(this);
    LVFile = new QTreeWidget(this);
    LVFile->setObjectName(QStringLiteral("LVFile"));
    LVFile->setRootIsDecorated(false);
    LVFile->setColumnCount(3);
    LVFile->setHeaderLabels({QString::fromUtf8(WorkflowText::Archivos), QString(), QString()});
    // Hidden columns still hold their text, which selectedItem depends on.
    LVFile->setColumnHidden(1, true);
    LVFile->setColumnHidden(2, true);
    layout->addWidget(LVFile, 1);
    auto* buttons = new QHBoxLayout;
    BtnVer = new QPushButton(QString::fromUtf8(WorkflowText::Ver), this);
    BtnVer->setObjectName(QStringLiteral("BtnVer"));
    BtnCargar = new QPushButton(QString::fromUtf8(WorkflowText::Cargar), this);
    BtnCargar->setObjectName(QStringLiteral("BtnCargar"));
    BtnEliminar = new QPushButton(QString::fromUtf8(WorkflowText::Eliminar), this);
    BtnEliminar->setObjectName(QStringLiteral("BtnEliminar"));
    buttons->addWidget(BtnVer);
    buttons->addWidget(BtnCargar);
    buttons->addWidget(BtnEliminar);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    connect(BtnVer, &QPushButton::clicked, this, platform::guardedSlot([this](bool) {
                const QStringList item = selectedItem();
                if (!item.isEmpty() && OnVer)
                    OnVer(item);
            }));
    connect(BtnCargar, &QPushButton::clicked, this, platform::guardedSlot([this](bool) {
                if (OnCargar)
                    OnCargar();
            }));
    connect(BtnEliminar, &QPushButton::clicked, this, platform::guardedSlot([this](bool) {
                const QStringList item = selectedItem();
                if (!item.isEmpty() && OnEliminar)
                    OnEliminar(item);
            }));
    // No handler can be set yet at this point, so this hides all three buttons.
    updateButtons();
    resize(460, 300);
}

void TFrmWfArchivos::CargarDatos(const QString& Datos) {
    LVFile->clear();
    // Splitting an empty string would give one empty part and so a blank row; returning here
    // leaves the list cleared.
    if (Datos.isEmpty())
        return;
    for (const QString& part : Datos.split(QStringLiteral("||"))) {
        // For "a.pdf;;x1;;7||b.pdf;;x2;;8" the second pass shows "b.pdf" and hides "x2" and "8";
        // value() gives an empty string for a missing piece.
        const QStringList pieces = part.split(QStringLiteral(";;"));
        // Passing the tree as parent appends the row and gives the tree ownership, so clear()
        // deletes it.
        auto* item = new QTreeWidgetItem(LVFile);
        item->setText(0, pieces.value(0));
        item->setText(1, pieces.value(1));
        item->setText(2, pieces.value(2));
    }
}

QStringList TFrmWfArchivos::selectedItem() const {
    const QTreeWidgetItem* item = LVFile->currentItem();
    if (item == nullptr)
        return {};
    return {item->text(1), item->text(2)};
}

void TFrmWfArchivos::updateButtons() {
    BtnVer->setVisible(bool(OnVer));
    BtnCargar->setVisible(bool(OnCargar));
    BtnEliminar->setVisible(bool(OnEliminar));
}
