// The about box of the maintenance windows: the window's title, the program code, the client and
// server versions and dates, and the machine's memory and free disk space.
//
// Rules of use: create it for one use, hand it the six texts with PGn_Acercade, show it modally
// (exec) and free it. The memory and disk figures are read when the box is shown (FormShow) and
// formatted with the session's locale.
#pragma once

#include <QDialog>
#include <QString>

class QLabel;

namespace controls {

class TFrmGnAcerc : public QDialog {
    Q_OBJECT
public:
    explicit TFrmGnAcerc(QWidget* owner = nullptr);

    //! Stores the texts shown by the box.
    void PGn_Acercade(const QString& pApplicationName, const QString& pFileName, const QString& pFechaCliente,
                      const QString& pVersionCliente, const QString& pFechaServidor,
                      const QString& pVersionServidor);
    //! Fills every value label (memory, disk, title, file, dates, versions).
    void FormShow();

    QLabel* LblCaption = nullptr;       //!< "Título:"
    QLabel* lblArchivo = nullptr;       //!< "Nombre del Archivo:"
    QLabel* LblFechaCliente = nullptr;  //!< "Fecha Archivo Cliente:"
    QLabel* LblFechaServidor = nullptr; //!< "Fecha Archivo Servidor:"
    QLabel* nVersionCliente = nullptr;  //!< "Versión Cliente:"
    QLabel* nVersionServidor = nullptr; //!< "Versión Servidor:"
    QLabel* lblLibre = nullptr;         //!< "Memoria:" free space of the current drive
    QLabel* LblMemoriaTotal = nullptr;  //!< "Memoria Sistema" physical memory
    QLabel* LblMemoriaUsada = nullptr;  //!< "Memoria Usada" memory load

    //! The physical memory line: KB grouped by the locale, then " KB".
    static QString memoryText(quint64 bytes);
    //! The memory load line: "45 %".
    static QString loadText(int percent);
    //! The free-space line: MB grouped by the locale, then " MB libres".
    static QString freeSpaceText(quint64 bytes);
    //! The title shown for a window title: the part after the last "-", trimmed.
    static QString shownTitle(const QString& applicationName);

protected:
    void showEvent(QShowEvent* event) override;

private:
    QString FApplicationName;
    QString FFileName;
    QString FFechaCliente;
    QString FVersionCliente;
    QString FFechaServidor;
    QString FVersionServidor;
};

} // namespace controls
