// The query-by-example form: one row per offered field to type an expression in, an operator list,
// sort fields, and the extra contract, employee and contract-state filters; it builds the condition
// text the query-by-example button appends to its dataset's statement.
//
// Rules of use: the button's opener (TVQBEOpener) creates one per click, calls FboGn_LlamarQBE, which
// shows it modally and writes the answers back into the request, and frees it. The widgets are public
// members under their own names so that tests can drive them from code while the form is shown.
#pragma once

#include "controls/qbe/ExampleFormRequest.h"

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableWidget;

namespace controls {

class TVsCmbCodigo;
class TVsFecha;

class TVQBE : public QDialog {
    Q_OBJECT
public:
    //! The form, owned by parent (may be nullptr).
    explicit TVQBE(QWidget* parent = nullptr);

    //! Shows the form for the request and writes the answers back; true when the user accepted.
    bool FboGn_LlamarQBE(ExampleFormRequest& request);
    //! The date format in use.
    QString FormatoFechaQBE() const { return FStFormatoFecha; }
    //! The text shown in empty date rows.
    QString formatoSesion() const { return FStFormatoSesion; }

    //! The process-wide short date format (empty: none set).
    static QString shortDateFormat();
    //! The date separator of the process-wide short date format ("/" when it has none).
    static QChar dateSeparator();

    //! Sets column 1 of the selected field row to the code of the chosen operator.
    void chooseOperator(int index);
    //! Appends the code of operator index to the selected row of the active grid.
    void appendOperator(int index);
    //! Adds the selected row's field to the sort list with the chosen direction.
    void addSortField();
    //! Empties every expression, the state boxes and both extra filters.
    void clearAll();
    //! Selects the first row whose description contains text.
    void searchField(const QString& text);
    //! Opens the calendar for the date row and puts the date picked into its expression.
    void pickDate(int row);
    //! The date picked (not "Unknown") into the expression of row: in the form's date format, in
    //! place of the placeholder, appended in quotes to an expression already typed.
    void putPickedDate(int row, const QString& picked);

    QTabWidget* pages = nullptr;                 //!< "&General" and "&Consultas"
    QTableWidget* StringGrid1 = nullptr;         //!< the field grid
    QLineEdit* Edit1 = nullptr;                  //!< the search box
    TVsCmbCodigo* VsCmbCodigo1 = nullptr;        //!< the operators
    QListWidget* ListBoxO = nullptr;             //!< the sort fields
    QRadioButton* RdAsc = nullptr;               //!< sort direction "Asc"
    QRadioButton* RdDesc = nullptr;              //!< sort direction "Desc"
    QPushButton* SpdBttnAceptar = nullptr;       //!< "Aceptar"
    QPushButton* SpdBttnCancelar = nullptr;      //!< "Cancelar"
    QPushButton* SpBttnAyuda = nullptr;          //!< "Ayuda" (no action)
    TVsFecha* VsFchQBE = nullptr;                //!< the hidden date button the date rows use
    QPushButton* SpdBtnCriterio = nullptr;       //!< "Ordenar"
    QPushButton* SpdBttnLimpiar = nullptr;       //!< "Limpiar"
    QPushButton* SpbArriba = nullptr;            //!< moves the selected sort field up
    QPushButton* SpbAbajo = nullptr;             //!< moves the selected sort field down
    QPushButton* SpdBttnBorrado = nullptr;       //!< removes the selected sort field
    QListWidget* LstVwConsulta = nullptr;        //!< the saved queries (captions editable: renaming)
    QPushButton* SpdBttnAnterior = nullptr;      //!< "Anterior Consulta"
    QPushButton* SpdBttnSiguiente = nullptr;     //!< "Siguiente Consulta"
    QPushButton* SpdBttnBorraConsulta = nullptr; //!< "Borrar Consulta"
    QPushButton* SpdBttnNueva = nullptr;         //!< "Nueva Consulta"
    QMenu* PppMnExpresiones = nullptr;           //!< the operator popup with the date-format submenu
    QWidget* consultasPage = nullptr;            //!< the "&Consultas" page
    QGroupBox* GBIndi = nullptr;                 //!< the contract-state group
    QCheckBox* CBIndActiA = nullptr;             //!< "Activos"
    QCheckBox* CBIndActiI = nullptr;             //!< "Inactivos"
    QCheckBox* CBIndActiP = nullptr;             //!< "Pensionados"
    QCheckBox* CBIndActiJ = nullptr;             //!< "Jubilados"
    QCheckBox* CBIndActiB = nullptr;             //!< "Beneficiarios"
    QTabWidget* PCFiltros = nullptr;             //!< "Contratos" and "Biodata"
    QCheckBox* CBAdicContr = nullptr;            //!< the contract filter is in force
    QTableWidget* SGAdicContr = nullptr;         //!< the contract values
    QCheckBox* CBAdicEmple = nullptr;            //!< the employee filter is in force
    QTableWidget* SGAdicEmple = nullptr;         //!< the employee values
    QPushButton* SpeedButton1 = nullptr;         //!< "Aceptar" of the filter page
    QPushButton* SpeedButton2 = nullptr;         //!< "Cancelar" of the filter page

    //! Lists the owner's saved queries.
    void SetupConsultas();
    //! Saves the expressions and sort fields as a new query.
    void newQuery();
    //! Loads the saved query into the grid and the sort list.
    void VisualizaConsulta(const QString& nombre);
    //! Deletes the selected saved query.
    void deleteSelectedQuery();
    //! Selects the previous (step -1) or next (step 1) saved query and loads it.
    void stepQuery(int step);
    //! Number of saved queries.
    int consultas() const { return FConsultas; }

    //! Closes with result r after the closing checks (r Accepted: they may keep the form open).
    void done(int r) override;

private:
    void buildWidgets();
    void buildGeneralPage(); //!< page "&General": the search line, the operator list and the field grids
    void buildQueriesPage(); //!< page "&Consultas": the saved queries
    void fillGrids(const ExampleFormRequest& request);
    void readBack(ExampleFormRequest& request);
    TArCamposList typedFields(const ExampleFormRequest& request) const;
    void markCurrentQuery(QListWidgetItem* current);
    void onAccept();
    void setFilterEnabled(QTableWidget* grid, bool on);
    QTableWidget* activeGrid() const;
    QString cell(const QTableWidget* grid, int row, int column) const;
    bool expressionsEmpty(bool placeholderCounts) const;
    QStringList sortItems() const;

    QString FStFormatoFecha;
    QString FStFormatoSesion;
    QString FNameOwner;
    bool FBoNmContr = false;
    bool FBoBiEmple = false;
    bool gBoPermiteFiltros = false;
    bool gBoRestringir = false;
    bool gBoPreguntarTodo = true;
    void selectQuery(QListWidgetItem* item);
    void renameQuery(QListWidgetItem* item);

    int FConsultas = 0;
    QString editingName_;
    QString gStTabla;
    QString lastResult_;
    ExampleFormRequest* request_ = nullptr; // the request being answered, while the form is shown
    QString motor_;
};

} // namespace controls
