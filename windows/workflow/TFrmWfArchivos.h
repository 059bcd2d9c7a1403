// TFrmWfArchivos (unit UWfArchivos): the attachments list of the workflow panel: one row per file
// (presented name; stored name and row number as hidden sub-items) and the buttons Ver, Cargar and
// Eliminar.
//
// Rules of use: CargarDatos fills the list from "NOM_PRAR;;NOM_ARCH;;RMT_ARCH" parts joined by "||".
// The buttons call the handlers the panel sets (OnVer, OnCargar, OnEliminar); a button without a
// handler is hidden. The list is refilled by the panel after a load or a delete.
#pragma once

#include <QDialog>
#include <QStringList>

#include <functional>

class QPushButton;
class QTreeWidget;

class TFrmWfArchivos : public QDialog {
    Q_OBJECT
public:
    //! The dialog with an empty list.
    explicit TFrmWfArchivos(QWidget* parent = nullptr);

    QTreeWidget* LVFile = nullptr;      //!< the list (report style, column "Archivos")
    QPushButton* BtnVer = nullptr;      //!< "&Ver"
    QPushButton* BtnCargar = nullptr;   //!< "&Cargar"
    QPushButton* BtnEliminar = nullptr; //!< "&Eliminar"

    //! Fills the list from the attachments text.
    void CargarDatos(const QString& Datos);
    //! The selected item's stored name and row number; empty when nothing is selected.
    QStringList selectedItem() const;

    std::function<void(const QStringList& item)> OnVer;      //!< open the selected file
    std::function<void()> OnCargar;                          //!< attach a file
    std::function<void(const QStringList& item)> OnEliminar; //!< delete the selected file
    //! Shows or hides the buttons by their handlers (call after setting them).
    void updateButtons();
};
