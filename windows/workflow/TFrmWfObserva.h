// TFrmWfObserva (unit UWfObserva): the observations dialog of the workflow panel: a memo and the
// buttons "&Aceptar" (default, accepts) and "Cancelar" (rejects).
//
// Rules of use: create, fill or read MmObserva, exec(); the caller decides what an accept means.
#pragma once

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

class TFrmWfObserva : public QDialog {
    Q_OBJECT
public:
    //! The dialog with an empty, editable memo.
    explicit TFrmWfObserva(QWidget* parent = nullptr);

    QPlainTextEdit* MmObserva = nullptr; //!< the observation text
    QPushButton* BtnAceptar = nullptr;   //!< "&Aceptar"
    QPushButton* BtnCancelar = nullptr;  //!< "Cancelar"
};
