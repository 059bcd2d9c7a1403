// The field picker (TVPField): the small lookup button placed beside a data field. It carries a whole
// lookup for the lookup dialog (statement lines, the columns to copy and their destination fields,
// titles, the destination dataset and the server connection) and can check the values typed into its
// first destination field against its statement.
//
// Rules of use:
// - Clicking does nothing of its own: the window connects `clicked` and hands the picker to the lookup
//   dialog. Line i of Variables (a result column) goes to line i of Destino (a field of DataSet).
// - DataSet is not owned and must outlive the picker's hook (or be reset to nullptr); Servidor is a
//   guarded reference to the window's connection.
// - Conectar_Eventos hooks the first destination field of every picker with Validate set: the field's
//   Tag names the picker's slot (1..30; Tag + 1000 lets a value through unchecked), its former OnValidate
//   and OnChange run from within the check. Running it again re-numbers the slots without hooking a
//   field twice; hooks are not undone.
// - The check looks the typed value up with the picker's statement plus the condition "column =
//   :parameter" (LookupCondition): the value travels only as a bound parameter, typed as the
//   destination field (text, number, date); SQL itself is never changed by the check.
// - One shared lookup query for every picker (main thread only), over provider "DtsPTemporal".
#pragma once

#include "core/AppServerConnection.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QToolButton>

#include <functional>

namespace platform {
class DataSet;
class Field;
} // namespace platform

namespace controls {

class TVPField : public QToolButton {
    Q_OBJECT
public:
    //! AssignSQL: called with the picker before each check, so the owner can set SQL.
    using TNotifyEvent = std::function<void(TVPField& Sender)>;

    //! Number of slots of the picker table.
    static constexpr int kMaxPickers = 30;
    //! Added to a field's Tag to let values through unchecked.
    static constexpr int kTagUnchecked = 1000;

    //! A 24 x 21 flat button with the lookup glyph (two images) and the caption " Lista de Valores ".
    explicit TVPField(QWidget* parent = nullptr);
    ~TVPField() override;

    // --- component ----------------------------------------------------------------------------
    //! The component name (the object name), shown in the messages.
    QString Name() const { return objectName(); }
    //! Sets Name.
    void setName(const QString& name) { setObjectName(name); }
    //! Tag: 0 makes the dialog list everything at once; otherwise the query-by-example form opens first.
    qint64 Tag() const { return tag_; }
    //! Sets Tag.
    void setTag(qint64 tag) { tag_ = tag; }

    // --- parameter lists (assigned by copy) -----------------------------------------------------
    //! Result columns to copy, one a line; line 1 is also the column the check compares.
    const QStringList& Variables() const { return variables_; }
    //! Sets Variables.
    void setVariables(const QStringList& lines) { variables_ = lines; }
    //! The dialog's output: the chosen row's values, one per Variables line.
    const QStringList& Valores() const { return valores_; }
    //! Sets Valores.
    void setValores(const QStringList& lines) { valores_ = lines; }
    //! The lookup statement, one line a list line.
    const QStringList& SQL() const { return sql_; }
    //! Sets SQL.
    void setSQL(const QStringList& lines) { sql_ = lines; }
    //! Destination field names of DataSet; line 1 names the field the check hooks.
    const QStringList& Destino() const { return destino_; }
    //! Sets Destino.
    void setDestino(const QStringList& lines) { destino_ = lines; }
    //! Column titles of the lookup grid (empty: field names).
    const QStringList& Titulos() const { return titulos_; }
    //! Sets Titulos.
    void setTitulos(const QStringList& lines) { titulos_ = lines; }

    // --- plain properties -----------------------------------------------------------------------
    //! The lookup dialog's caption.
    const QString& Titulo() const { return titulo_; }
    //! Sets Titulo.
    void setTitulo(const QString& text) { titulo_ = text; }
    //! The destination dataset (not owned).
    platform::DataSet* DataSet() const { return dataSet_; }
    //! Sets DataSet.
    void setDataSet(platform::DataSet* dataSet) { dataSet_ = dataSet; }
    //! The connection to the application server (guarded; nullptr when none).
    AppServerConnection* Servidor() const { return servidor_.data(); }
    //! Sets Servidor.
    void setServidor(AppServerConnection* server) { servidor_ = server; }
    //! Database name; must not be blank ("DBVelmor" on the windows).
    const QString& DataBaseName() const { return dataBaseName_; }
    //! Sets DataBaseName.
    void setDataBaseName(const QString& name) { dataBaseName_ = name; }
    //! Table alias that qualifies the compared column; must not hold a point.
    const QString& AliasField() const { return aliasField_; }
    //! Sets AliasField.
    void setAliasField(const QString& alias) { aliasField_ = alias; }
    //! Takes part in Conectar_Eventos.
    bool Validate() const { return validate_; }
    //! Sets Validate.
    void setValidate(bool on) { validate_ = on; }
    //! A refused typed value: true keeps the field's former value, false leaves the field empty.
    bool AbortOnError() const { return abortOnError_; }
    //! Sets AbortOnError.
    void setAbortOnError(bool on) { abortOnError_ = on; }
    //! Column of the lookup result whose value is kept after a successful check or copy.
    const QString& LookUpField() const { return lookUpField_; }
    //! Sets LookUpField.
    void setLookUpField(const QString& name) { lookUpField_ = name; }
    //! That value, as text.
    const QString& LookUpValue() const { return lookUpValue_; }
    //! Sets LookUpValue (the lookup dialog writes it too).
    void setLookUpValue(const QString& value) { lookUpValue_ = value; }
    //! Called before each check with the picker.
    TNotifyEvent AssignSQL;

    // --- operations -----------------------------------------------------------------------------
    //! Clears SQL, Valores, Variables, Destino and Titulos, in this order.
    void Inicializar();
    //! Checks the parameter set; shows the first fault (error box) and answers false, else true.
    bool ValidarParametros();
    //! Hooks the pickers with Validate set on every top-level window of the application.
    static void Conectar_Eventos();
    //! Hooks the pickers with Validate set found on forms, in order (also their children's children).
    static void Conectar_Eventos(const QList<QWidget*>& forms);
    //! The OnValidate handler installed on a hooked field (Sender: the field being set).
    static void CampoValidate(platform::Field& Sender);

    //! The picker in slot number (1..30), or nullptr.
    static TVPField* pickerInSlot(int number);
    //! Number of slots in use.
    static quint16 slotsInUse();

private:
    void hookField(platform::Field& field, int slot);
    void runChainedHandlers(platform::Field& field);
    void checkTypedValue(platform::Field& field);
    QString comparedColumn(const QString& statement) const;

    QStringList variables_;
    QStringList valores_;
    QStringList sql_;
    QStringList destino_;
    QStringList titulos_;
    QString titulo_;
    platform::DataSet* dataSet_ = nullptr;
    QPointer<AppServerConnection> servidor_;
    QString dataBaseName_;
    QString aliasField_;
    bool validate_ = false;
    bool abortOnError_ = false;
    QString lookUpField_;
    QString lookUpValue_;
    qint64 tag_ = 0;
    std::function<void(platform::Field&)> savedOnValidate_; //!< the hooked field's former OnValidate
    std::function<void(platform::Field&)> savedOnChange_;   //!< the hooked field's former OnChange
};

} // namespace controls
