// The help-information component: turns caption labels of a maintenance window into links to other
// programs of the suite. A linked label shows a hand cursor and turns blue under the mouse; pressing it
// (any button) opens its target with a filter built from the window's current record: a web page with
// the scrambled parameter of the suite grid's links, or a sibling program that the program-update
// library first brings up to date.
//
// Rules of use: AsignarEventosMouseDown pairs labels and targets by position and links only when there
// are as many targets as labels; only plain QLabel objects link (a class derived from QLabel does not).
// A label's record comes from its buddy (the data-bound edit of its field, setBuddy): its data source's
// dataset and its data field. CrearLlavesInformacion gives a label a key text, a list of "column,key
// field;" entries from which its filter is built; without one the label's own field makes the filter.
// Only a missing parameter library raises (for web targets); start failures are not reported.
#pragma once

#include "core/HostLibraryCalls.h"

#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <memory>

#include <QLabel>

class QWidget;

namespace platform {
class DataSet;
class DBEdit;
} // namespace platform

namespace controls {

//! One linked label: its target and, for a library target, the extra text and window handle.
struct TInfoAyudaControls {
    TInfoAyudaControls(QLabel* pOBjectoLabel, QString pPath, QString pParametros, quintptr pHandleTareas)
        : ObjetoLabel(pOBjectoLabel), Path(std::move(pPath)), Parametros(std::move(pParametros)),
          HandleTareas(pHandleTareas) {}
    QPointer<QLabel> ObjetoLabel; //!< null once the label's window has freed it
    QString Path;                 //!< a URL, a program with its arguments, or a library
    QString Parametros;           //!< extra text of a library target (empty otherwise)
    quintptr HandleTareas;        //!< window handle of a library target (0 otherwise)
};

class TVInfoAyuda : public QObject {
    Q_OBJECT
public:
    explicit TVInfoAyuda(QObject* owner = nullptr);
    ~TVInfoAyuda() override;

    //! Gives a plain label the key text "campo,llave;" per pair of the two ";"-separated lists.
    void CrearLlavesInformacion(const QString& pStringCampos, const QString& pStringLlaves, QLabel* PLblInfo);
    //! Links each plain label to the target at the same position (clears earlier links first).
    void AsignarEventosMouseDown(const QList<QWidget*>& controls, const QVariantList& targets);
    //! Adds library links: targets are pairs [target, parameters]; an index with null parameters is skipped.
    void AsignarEventosMouseDownDLL(const QList<QWidget*>& controls, const QVariantList& targets,
                                    quintptr handle);
    //! Removes every link and its mouse handling.
    void LimpiarControles();

    //! The key text of a label (empty when it has none).
    QString keyText(const QLabel* label) const;
    //! The filter of a label's key text for the current record; found tells whether it has a key text.
    QString GenerarFiltro(const QLabel* label, bool& found) const;
    //! The filter a press of the label uses (its key text's, else its own field's).
    QString labelFilter(const QLabel* label) const;
    //! Opens the targets of a pressed label (LabelMouseDown).
    void LabelMouseDown(QLabel* label);
    //! The linked labels with their targets, in link order.
    const QList<TInfoAyudaControls>& links() const { return FListaObjetosControls; }
    //! The library function a library target would be given, and its text (the call itself is not made).
    QPair<QString, QString> libraryCall(const TInfoAyudaControls& link, const QString& filter) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static bool isPlainLabel(const QObject* control);
    void GenerarInfoLabels(QLabel* pLabel, const QString& pPath, const QString& pParametros,
                           quintptr pHandleTareas);
    void AsignarEventosMouseControls();
    void startProgram(const TInfoAyudaControls& link, const QString& filter);

    QList<TInfoAyudaControls> FListaObjetosControls;
    QList<QPair<const QLabel*, QString>> ListaObjetosLLaves;
    //! The program-update library (gHxoqsrlocal) stays loaded with the component.
    HostLibraryCalls hostLibraries_;
};

} // namespace controls
