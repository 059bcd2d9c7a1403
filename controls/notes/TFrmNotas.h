// The notes and alerts window (TFrmNotas): the notes a user keeps on a maintenance window or on one
// value of one of its fields, each with an optional alert, mail details (employees) and attached files.
//
// Rules of use:
// - Created by the notes button for one call of an entry routine and freed right after; every dataset
//   of the window is bound to the connection the routine receives before anything is opened.
// - Notes are read through the server's fixed notes statement (DtsPGnNotas, DtsPExiste): another
//   user's note is seen only when it is generic; values are bound, never pasted, never patterns.
// - A note's number is given by the server inside the apply; the window's own next number is only
//   its first guess and FRMT_NOTA follows the server's number once the note is saved.
// - The mail of a note (COR_ALER "S") goes out only after the server accepted the note.
// - Main thread only; the window is modal.
#pragma once

#include "core/AppServerConnection.h"
#include "core/QClientDataSet.h"

#include <QDialog>
#include <QPointer>

#include <functional>
#include <memory>

class QLabel;
class QPushButton;
class QStackedWidget;
class QTabWidget;
class QToolButton;
class QCheckBox;

namespace platform {
class DataSource;
class DBCheckBox;
class DBEdit;
class DBGrid;
class DBMemo;
class DBRadioGroup;
class DBNavigator;
class Field;
} // namespace platform

namespace controls {

class TDBCmbCodigoBox;
class TVNavegador;
struct MailEnvelope;
struct MailSettings;

//! The notes dataset: a client dataset that tells, after each post, whether the server accepted it.
class NotesClientDataSet : public QClientDataSet {
public:
    //! After a post whose apply the server accepted (the record carries the server's values).
    std::function<void(NotesClientDataSet&)> AfterServerPost;
    void Post() override;
};

class TFrmNotas : public QDialog {
    Q_OBJECT
public:
    //! The unit-level notes-window variable: the window the notes button created last (or nullptr).
    static QPointer<TFrmNotas> FrmNotas;

    //! The mail transport (tests replace it; the default sends over SMTP).
    using MailSender =
        std::function<int(const MailSettings& settings, const MailEnvelope& envelope, QString* reason)>;

    explicit TFrmNotas(QWidget* owner = nullptr);
    ~TFrmNotas() override;

    // --- entry routines ---------------------------------------------------------------------------
    //! Lists the notes of the form (or of one field value) and shows the window modally.
    void PGenerarNotas(QObject* pOwner, AppServerConnection* pDCServidor, const QString& pCodigoUsuario,
                       const QString& pNombreForma, const QString& pTituloForma, const QString& pNombreCampo,
                       const QString& pTituloCampo, const QString& pTemaCampo);
    //! True when at least one note matches.
    bool PExistenNotas(QObject* pOwner, AppServerConnection* pDCServidor, const QString& pCodigoUsuario,
                       const QString& pNombreForma, const QString& pNombreCampo, const QString& pTemaCampo,
                       const QString& pAliasName);
    //! Shows one note of the user.
    void PGenerarNotaUnica(QObject* pOwner, AppServerConnection* pDCServidor, const QString& pCodigoUsuario,
                           const QString& pNombreForma, const QString& pTituloForma,
                           const QString& pNombreCampo, const QString& pTituloCampo,
                           const QString& pTemaCampo, int pRmtNota);
    //! Shows one note; "S" when a note was saved or deleted, else "N".
    QString PVerNota(QObject* pOwner, AppServerConnection* pDCServidor, const QString& pCodUsua,
                     const QString& pStForNota, int pInRmtNota);

    // --- actions ------------------------------------------------------------------------------------
    //! Sends the current note by mail (after its save; also the published click handler).
    void PEnviarCorreo();
    //! The same as PEnviarCorreo.
    void BitBtnEnviarMailClick() { PEnviarCorreo(); }
    //! The next note number of the form name (greatest + 1, or 1).
    int SiguienteNumero();
    //! The print button: the notes host library's PImprimirNota.
    void ImprimirClick();
    //! The hidden toolbar's delete.
    void BorrarNotaClick();
    //! The "Alertas" check box's click.
    void ChkAlertasClick();
    //! The swap button.
    void IntercambiarClick();

    //! Replaces the mail transport (nullptr restores SMTP).
    static void setMailSender(MailSender sender);

    // --- state --------------------------------------------------------------------------------------
    QString FUsuario, FNombreForma, FNombreCampo, FTemaCampo, FAliasName, FTituloForma;
    int FRMT_NOTA = 0;
    bool gBoModificado = false;

    // --- datasets and controls ------------------------------------------------------------------------
    NotesClientDataSet QryNotas; //!< DtsPGnNotas
    QClientDataSet QryExiste;    //!< DtsPExiste
    QClientDataSet QryTemporal;  //!< DtsPTemporal: next number, alternate user's mailbox
    QClientDataSet QryUsuarios;  //!< DtsPGnUsuar
    QClientDataSet QryConot;     //!< DtsPGnConot
    QClientDataSet QryEmpleado;  //!< DtsPTemporal: the employee check
    QClientDataSet QryNfile;     //!< DtsPGnNfile (applies when told)
    platform::DataSource* DtsNotas = nullptr;
    platform::DataSource* DtsUsuarios = nullptr;
    platform::DataSource* DtsConot = nullptr;
    platform::DataSource* DtsNfile = nullptr;

    TVNavegador* NvgNotas = nullptr;
    QToolButton* BtnIntercambiar = nullptr;
    QToolButton* BtnImprimir = nullptr;
    QLabel* StbUsuario = nullptr; //!< status panel 0
    QLabel* StbFecha = nullptr;   //!< status panel 2
    platform::DBGrid* GrdNotas = nullptr;
    QTabWidget* PgcNotas = nullptr;
    platform::DBEdit* EdtTema = nullptr;
    platform::DBRadioGroup* RgpTipo = nullptr;
    platform::DBEdit* EdtNota[5] = {};
    TDBCmbCodigoBox* CmbUsuarioAlterno = nullptr;
    platform::DBEdit* EdtFechaAlerta = nullptr;
    QToolButton* BtnFecha = nullptr;
    TDBCmbCodigoBox* CmbPrioridad = nullptr;
    platform::DBCheckBox* ChkCumplida = nullptr;
    platform::DBCheckBox* ChkMostrar = nullptr;
    platform::DBCheckBox* ChkCorreo = nullptr;
    platform::DBCheckBox* ChkAlertas = nullptr;
    platform::DBMemo* MemTexto = nullptr;
    platform::DBGrid* GrdArchivos = nullptr;
    platform::DBNavigator* NvgArchivos = nullptr;
    QPushButton* BtnAbrir = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void bindTo(AppServerConnection* server);
    void openNotes(char mode, int number = 0);
    void setNotesParams(char mode, int number);
    void setStatus();
    void hookNoteFields();
    void reopenDetails();
    void noteNewRecord();
    void noteAfterEdit();
    void noteBeforePost();
    void noteBeforeDelete();
    void noteAfterServerPost();
    void aleNotaChanged(platform::Field& field);
    void conotNewRecord();
    void conotCodEmplChanged(platform::Field& field);
    //! "ape_empl nom_empl" of the employee code (active contracts only when activeOnly), its company in
    //! company.
    QString employeeName(const QVariant& code, bool activeOnly, QVariant* company = nullptr);
    void nfileNewRecord();
    void nfileAfterEdit();
    void chooseFile();
    void openFile();
    void updateFileButtons();
    bool datosCorreoUsuario(QString& name, QString& mailbox, QString& password);
    QString buzonUsuario(const QString& user);
    QVariant serverNow();
    void buildLayout();

    AppServerConnection* server_ = nullptr;
    static MailSender mailSender_;
};

} // namespace controls
