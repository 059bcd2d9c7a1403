// The window the load hands to the host while no incapacity window is registered: a plain, borderless
// widget owned by the module, so that the host has a window to embed and size.
//
// Rules of use: created and freed by ModuleForms only. Its two resize operations follow the master
// form's rule for a window without a workflow panel: maximum height Alto - 18, maximum width Ancho - 2.
#pragma once

#include <QWidget>

class ModulePlaceholderWindow : public QWidget {
    Q_OBJECT
public:
    //! A borderless window with the module's title and the given object name; not shown yet.
    explicit ModulePlaceholderWindow(const QString& name, QWidget* parent = nullptr);
    //! Sets the maximum height from the host's height.
    Q_INVOKABLE void CambiarAltura(int Alto);
    //! Sets the maximum height and width from the host's size.
    Q_INVOKABLE void CambiarTamano(int Alto, int Ancho);
};
