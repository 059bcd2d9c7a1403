// The notes button (TVNotas): opens the notes and alerts window for a maintenance window (form level)
// or for the value of one field of the watched dataset's current record (field level), and shows by
// its glyph whether such notes exist ("NOTASB") or not ("NOTAS").
//
// Rules of use:
// - The master form's set-up gives every notes button Servidor, Usuario and Forma; a field-level
//   button also needs DataSet and Campo. DataSet is not owned and must outlive the button's hooks.
// - Setting DataSet keeps the dataset's AfterScroll and AfterPost handlers and installs the button's
//   own, which call the kept ones first; setting another dataset later does not give them back.
// - The hooks ask the server for the count only when the value differs from the one last asked
//   about (a post or a scroll that leaves the value as it was costs no call); a click, or a change of
//   Servidor, Usuario, Forma or Campo, always asks again.
// - Each call builds its own notes window and frees it before returning, also on an exception.
#pragma once

#include "core/AppServerConnection.h"

#include <QPointer>
#include <QString>
#include <QToolButton>

#include <functional>
#include <optional>

namespace platform {
class DataSet;
}

namespace controls {

class TVNotas : public QToolButton {
    Q_OBJECT
public:
    //! A flat 28 x 28 button with the glyph "NOTAS".
    explicit TVNotas(QWidget* parent = nullptr);
    ~TVNotas() override;

    //! The watched dataset (not owned).
    platform::DataSet* DataSet() const { return dataSet_; }
    //! Sets DataSet and hooks it (see the rules above).
    void setDataSet(platform::DataSet* dataSet);
    //! The window title shown in the notes window's caption and message boxes.
    const QString& TituloForma() const { return tituloForma_; }
    void setTituloForma(const QString& value) { tituloForma_ = value; }
    //! The form name the notes are stored under (FOR_NOTA).
    const QString& Forma() const { return forma_; }
    void setForma(const QString& value);
    //! The field of field-level notes (CAM_NOTA); empty for form-level notes.
    const QString& Campo() const { return campo_; }
    void setCampo(const QString& value);
    //! The application user code (USU_NOTA).
    const QString& Usuario() const { return usuario_; }
    void setUsuario(const QString& value);
    //! The connection every notes query uses (guarded).
    AppServerConnection* Servidor() const { return servidor_.data(); }
    //! Stores the connection when it differs from the current one.
    void setServidor(AppServerConnection* server);

    //! True when form-level notes exist for (Usuario, Forma).
    bool ExistenNotas();
    //! The current value of field Campo of DataSet as text (integer, float, date-time, string; other types
    //! empty).
    QString TextoValorCampo() const;
    //! Opens the notes window (the button's click).
    void Click();

    //! The glyph shown: "NOTAS" or "NOTASB".
    const QString& glyphName() const { return glyph_; }
    //! Shows a glyph by its resource name.
    void setGlyphName(const QString& name);

private:
    void hook(platform::DataSet& ds, bool post);
    void forget() { asked_.reset(); }

    platform::DataSet* dataSet_ = nullptr;
    QString tituloForma_;
    QString forma_;
    QString campo_;
    QString usuario_;
    QPointer<AppServerConnection> servidor_;
    QString glyph_;
    std::function<void(platform::DataSet&)> keptAfterScroll_;
    std::function<void(platform::DataSet&)> keptAfterPost_;
    std::optional<QString> asked_; //!< the value the glyph was last computed for
};

} // namespace controls
