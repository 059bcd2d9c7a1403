// The suite's query-by-example button: bound to one client dataset, it learns the dataset's statement
// once, offers the dataset's fields in the query-by-example form and runs the dataset again with its
// base statement, the company condition and the condition the form returns (optionally through a
// query joined with the contract and employee tables).
//
// Rules of use:
// - Works on a platform::ClientDataSet (also the suite's QClientDataSet), reading and writing its
//   command text; for any other dataset the statement is taken as empty.
// - The base statement (FSQLOrig) is captured by the first Inicializar or the first click and is the
//   base of every later run: other changes to the dataset's command text are overwritten.
// - Tag() non-zero says the base statement already has a WHERE part (conditions start with AND).
// - FCodEmpr is the company filtered by; empty or "0" is none. It must be a whole number.
// - Click() runs OnClick first, then the form (through ExampleFormOpener); a cancelled form leaves the
//   dataset as it was. Vquery lets the server's error through; VqueryJoin raises it with the statement.
// - The offered fields (gArCampos) and the extra filters live as long as the button, so the form
//   reopens with what was typed before.
#pragma once

#include "controls/qbe/ExtraFilterValues.h"
#include "controls/qbe/StatementShape.h"
#include "controls/qbe/TArCampos.h"
#include "platform/data/DataSetObserver.h"

#include <QStringList>
#include <QToolButton>

#include <functional>
#include <memory>

namespace platform {
class ClientDataSet;
class DataSet;
} // namespace platform

namespace controls {

class ExampleFormOpener;

class TVSDBQbe : public QToolButton, private platform::DataSetObserver {
    Q_OBJECT
public:
    //! OnSetupParametros: no arguments, fired after the new command text is set, before the open.
    using TSetupParametros = std::function<void()>;
    //! OnClick: fired first by Click() (the master form builds its menus there).
    using NotifyEvent = std::function<void()>;

    //! A flat 28 x 28 button with the "QBE" glyph and the hint "Query By Example".
    explicit TVSDBQbe(QWidget* parent = nullptr);
    ~TVSDBQbe() override;

    // --- properties ---------------------------------------------------------------------------
    //! The form may show the extra contract and employee filters.
    bool PermiteFiltro() const { return permiteFiltro_; }
    //! Sets PermiteFiltro.
    void setPermiteFiltro(bool on) { permiteFiltro_ = on; }
    //! The date format handed to the form.
    const QString& FormatoFecha() const { return formatoFecha_; }
    //! Sets FormatoFecha.
    void setFormatoFecha(const QString& format) { formatoFecha_ = format; }
    //! The session's database engine as the log-in names it ("SQLITE", "PG"): dates are written for
    //! it. Empty: the session's (SqlLiteral::sessionEngineName()).
    const QString& Motor() const { return motor_; }
    //! Sets Motor.
    void setMotor(const QString& motor) { motor_ = motor; }
    //! The dataset filtered (not owned; forgotten when it is destroyed).
    platform::DataSet* Dataset() const { return dataSet_; }
    //! Sets Dataset (only stores the reference).
    void setDataset(platform::DataSet* dataSet);
    //! Analyse the statement at every run, and offer the company column.
    bool Refrescar() const { return refrescar_; }
    //! Sets Refrescar.
    void setRefrescar(bool on) { refrescar_ = on; }
    //! The form refuses to accept without an expression.
    bool Restingir() const { return restringir_; }
    //! Sets Restingir.
    void setRestingir(bool on) { restringir_ = on; }
    //! Handed to the form.
    bool PregTodo() const { return pregTodo_; }
    //! Sets PregTodo.
    void setPregTodo(bool on) { pregTodo_ = on; }
    //! Read by the master form's saved-filter menu.
    bool SQLUpperCase() const { return sqlUpperCase_; }
    //! Sets SQLUpperCase.
    void setSQLUpperCase(bool on) { sqlUpperCase_ = on; }
    //! Field names never offered (case-insensitive).
    const QStringList& ExcluirCampos() const { return camposExcluir_; }
    //! Replaces ExcluirCampos by a copy of names.
    void setExcluirCampos(const QStringList& names) { camposExcluir_ = names; }
    //! A free integer; non-zero: the base statement has a WHERE part.
    qint64 Tag() const { return tag_; }
    //! Sets Tag.
    void setTag(qint64 tag) { tag_ = tag; }
    //! Fired after the new command text is set and before the dataset is opened.
    TSetupParametros OnSetupParametros;
    //! Fired first by Click().
    NotifyEvent OnClick;

    //! FCodEmpr: the company code of the company condition ("0" or empty: none).
    QString FCodEmpr;

    // --- operations ---------------------------------------------------------------------------
    //! Clears the offered fields, stores Auditor, analyses the statement and captures it as the base.
    void Inicializar(bool Auditor);
    //! Runs AnalizarSQL unless Refrescar is set.
    void AsegurarAnalisis();
    //! Analyses the dataset's command text (main table, alias, joins, select-list names).
    void AnalizarSQL();
    //! Rebuilds the offered fields from the dataset's fields, keeping the expressions typed before.
    void GenerarCampos();
    //! Runs the dataset again: base statement, company condition, then Condicion.
    void Vquery(const QString& Condicion);
    //! The same through a query joined with NM_CONTR and/or BI_EMPLE.
    void VqueryJoin(const QString& Condicion);
    //! Appends one extra-filter condition of Tabla.Campo for Valor to Resultado.
    void CondicionFiltro(const QString& Tabla, QString& Resultado, const QString& Campo,
                         const QString& Valor);
    //! True when some entry of Lista names NRO_CONT.
    static bool TieneNroCont(const TArCamposList& Lista);
    //! Raises a general exception with the text Msg.
    [[noreturn]] static void ElevarError(const QString& Msg);
    //! The button's click: OnClick, then the query-by-example form and the new run.
    void Click();

    //! The form that owns the button (its class names the saved-query folder); nullptr: the button's
    //! window. A window embedded in a host must say so: its top-level window is the host's.
    void setOwnerForm(QWidget* owner) { ownerForm_ = owner; }
    //! Gives this button its own form opener (nullptr: the process-wide one).
    void setFormOpener(std::shared_ptr<ExampleFormOpener> opener) { formOpener_ = std::move(opener); }

    // --- state, for the form's callers and for tests -----------------------------------------
    //! The offered fields.
    const TArCamposList& gArCampos() const { return campos_; }
    //! Number of offered fields.
    quint16 gSiCantCampos() const { return cantCampos_; }
    //! What the analysis found.
    const StatementShape& shape() const { return shape_; }
    //! The main table or its alias (GStTabEmpr).
    const QString& GStTabEmpr() const { return shape_.GStTabEmpr(); }
    //! The base statement.
    const QStringList& FSQLOrig() const { return sqlOrig_; }
    //! True once the base statement was captured.
    bool FInicializo() const { return inicializo_; }
    //! True when the audit columns are offered.
    bool FAuditor() const { return auditor_; }
    //! The text of the last failed joined open.
    const QString& FMensajeError() const { return mensajeError_; }
    //! The extra filters and contract states, kept between clicks.
    ExtraFilterValues& filters() { return filters_; }
    //! The extra filters and contract states.
    const ExtraFilterValues& filters() const { return filters_; }
    //! The engine name of the joined query.
    const QString& gStDriver() const { return driver_; }

private:
    void dataSetDestroyed(platform::DataSet& dataSet) override;
    platform::ClientDataSet* clientDataSet() const;
    QString commandText() const;
    void setCommandText(const QString& text);
    QString baseStatement() const { return sqlOrig_.join(u'\n'); }
    void captureBase();
    void runClick();

    platform::DataSet* dataSet_ = nullptr;
    QString mensajeError_;
    bool refrescar_ = false;
    bool restringir_ = false;
    bool pregTodo_ = false;
    QStringList sqlOrig_;
    StatementShape shape_;
    bool auditor_ = false;
    bool sqlUpperCase_ = false;
    bool inicializo_ = false;
    QStringList camposExcluir_;
    TArCamposList campos_;
    quint16 cantCampos_ = 0;
    QString formatoFecha_;
    QString motor_;
    QWidget* ownerForm_ = nullptr;
    bool permiteFiltro_ = false;
    QString driver_;
    ExtraFilterValues filters_;
    QString stTabla_;
    qint64 tag_ = 0;
    std::shared_ptr<ExampleFormOpener> formOpener_;
};

} // namespace controls
