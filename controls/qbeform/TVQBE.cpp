/*
 * Runs the query-by-example dialog. FboGn_LlamarQBE() copies the request into members, lists the
 * saved queries, fills the grids and blocks in exec(). While it runs, request_ points to the
 * caller's request so that done() can check the typed rows and build the condition into
 * lastResult_; after acceptance readBack() copies the grids into the request and the text is
 * appended to it. Grid row i stands for request field i throughout. The date format has to be set
 * before fillGrids(), which freezes it as the placeholder of empty date rows.
 */
#include "controls/qbeform/TVQBE.h"

#include "controls/ControlGlyphs.h"
#include "controls/codelists/TVsCmbCodigo.h"
#include "controls/datebutton/SessionDateFormat.h"
#include "controls/datebutton/TVelmorDate.h"
#include "controls/datebutton/TVsFecha.h"
#include "controls/qbe/SqlLiteral.h"
#include "controls/qbeform/ExampleCondition.h"
#include "controls/qbeform/Messages.h"
#include "controls/qbeform/SavedQueries.h"
#include "platform/ui/Dialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace controls {

namespace {

// Column numbers of StringGrid1, in the order of fieldHeaders(); column 0 is the description. The
// extra grids have just columns 0 and 1, so code that handles all three grids may use only the
// expression column.
constexpr int kExpression = 1;
constexpr int kType = 2;
constexpr int kName = 3;

// Makes a cell the user can select but not edit. The caller hands it to a grid with setItem(),
// which then owns it.
QTableWidgetItem* fixedItem(const QString& text) {
    auto* item = new QTableWidgetItem(text);
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    return item;
}

// Builds one extra filter grid with a row per label. Every expression cell gets an item here,
// which lets setFilterEnabled(), fillGrids() and readBack() write to column 1 without a null
// check.
QTableWidget* makeExtraGrid(const QStringList& labels, QWidget* parent) {
    auto* grid = new QTableWidget(static_cast<int>(labels.size()), 2, parent);
    grid->setHorizontalHeaderLabels(qbeform::msg::extraHeaders());
    grid->verticalHeader()->hide();
    grid->setColumnWidth(0, 188);
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->setToolTip(qbeform::msg::gridHint());
    for (int row = 0; row < labels.size(); ++row) {
        grid->setItem(row, 0, fixedItem(labels[row]));
        grid->setItem(row, 1, new QTableWidgetItem());
    }
    // Matches the filter's check box, which starts unticked; ticking it enables the grid through
    // setFilterEnabled().
    grid->setEnabled(false);
    return grid;
}

// Lists the contract members in the row order of contractLabels(): row 0 "Cargo" is FCodCarg, row
// 18 "Dependencia" is FRmtNive. Both lists have 20 entries and must change together, or values
// land in the wrong member. The pointers refer into f and are valid only as long as f lives.
QList<QString*> contractValues(ExtraFilterValues& f) {
    return {&f.FCodCarg, &f.FCodCcos, &f.FCodCenp, &f.FCodArea, &f.FCodGpro, &f.FCodTnom, &f.FTipCont,
            &f.FTipSala, &f.FForPago, &f.FCodArbo, &f.FIdeArbo, &f.FCodNiv1, &f.FCodNiv2, &f.FCodNiv3,
            &f.FCodNiv4, &f.FCodNiv5, &f.FCodNiv6, &f.FCodNiv7, &f.FRmtNive, &f.FFecCont};
}

// The same pairing for the eight rows of employeeLabels(), from "Nombres" with FNomEmpl to "Estado
// Civil" with FEstCivi.
QList<QString*> employeeValues(ExtraFilterValues& f) {
    return {&f.FNomEmpl, &f.FApeEmpl, &f.FTipDocu, &f.FCodInte,
            &f.FSexEmpl, &f.FNaciona, &f.FFecNaci, &f.FEstCivi};
}

} // namespace

QString TVQBE::shortDateFormat() {
    return SessionDateFormat::get();
}

// Takes the first character of the session format that is not a letter: "yyyy-mm-dd" gives "-". A
// format made of letters only, such as "yyyymmdd", falls back to "/".
QChar TVQBE::dateSeparator() {
    for (QChar c : SessionDateFormat::get()) {
        if (!c.isLetter())
            return c;
    }
    return u'/';
}

TVQBE::TVQBE(QWidget* parent) : QDialog(parent) {
    setWindowTitle(qbeform::msg::caption());
    setObjectName(QStringLiteral("VQBE"));
    buildWidgets();
    // Fits an 800 x 600 screen with a dozen field rows in view.
    resize(780, 560);
}

// Creates both pages first, because the default-button loop, the context menus and the connections
// below all use widgets made there.
void TVQBE::buildWidgets() {
    auto* layout = new QVBoxLayout(this);
    pages = new QTabWidget(this);
    layout->addWidget(pages);
    buildGeneralPage();
    buildQueriesPage();

    const QStringList labels = qbeform::msg::operatorLabels();
    // Enter anywhere accepts (through the closing checks); no other button answers it.
    for (QPushButton* button : findChildren<QPushButton*>())
        button->setAutoDefault(false);
    SpdBttnAceptar->setDefault(true);

    // The operator popup of the three grids.
    PppMnExpresiones = new QMenu(this);
    const QStringList popupSyntaxes = qbeform::msg::operatorPopupSyntaxes();
    // The index k ties the popup syntaxes, the labels and the operator codes together; the three
    // lists have 14 entries each, and an entry added to one needs its partner in the others.
    for (int k = 0; k < popupSyntaxes.size(); ++k) {
        QString label = labels[k];
        // Entries 10 and 12 are spelled differently in the popup than in the combo, which shares
        // the labels list.
        if (k == 10)
            label = QStringLiteral("No este Entre");
        if (k == 12)
            label = QStringLiteral("Expresión");
        QAction* action = PppMnExpresiones->addAction(popupSyntaxes[k] + QStringLiteral("    ") + label);
        connect(action, &QAction::triggered, this, [this, k] { appendOperator(k); });
    }
    // Choosing a format changes how typed dates are read and how picked dates are written. The
    // placeholder in FStFormatoSesion is left alone, so untouched date rows are still recognised.
    QMenu* formats = PppMnExpresiones->addMenu(QStringLiteral("Formato Fecha"));
    for (const QString& format : qbeform::msg::dateFormats()) {
        QAction* action = formats->addAction(format);
        connect(action, &QAction::triggered, this,
                [this, action] { FStFormatoFecha = action->text().remove(u'&'); });
    }
    for (QTableWidget* grid : {StringGrid1, SGAdicContr, SGAdicEmple}) {
        grid->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(grid, &QWidget::customContextMenuRequested, this, [this, grid](const QPoint& at) {
            // The position arrives in viewport coordinates, so it is mapped through the viewport
            // and not through the grid, whose header would shift the menu.
            PppMnExpresiones->popup(grid->viewport()->mapToGlobal(at));
        });
    }

    // The widgets go by their own names, for whoever drives the form from outside (a host's script).
    const QList<QPair<QWidget*, const char*>> named = {{pages, "pages"},
                                                       {StringGrid1, "StringGrid1"},
                                                       {Edit1, "Edit1"},
                                                       {VsCmbCodigo1, "VsCmbCodigo1"},
                                                       {ListBoxO, "ListBoxO"},
                                                       {SpdBttnAceptar, "SpdBttnAceptar"},
                                                       {SpdBttnCancelar, "SpdBttnCancelar"},
                                                       {SpdBtnCriterio, "SpdBtnCriterio"},
                                                       {SpdBttnLimpiar, "SpdBttnLimpiar"},
                                                       {SpBttnAyuda, "SpBttnAyuda"},
                                                       {LstVwConsulta, "LstVwConsulta"},
                                                       {SpdBttnAnterior, "SpdBttnAnterior"},
                                                       {SpdBttnSiguiente, "SpdBttnSiguiente"},
                                                       {SpdBttnBorraConsulta, "SpdBttnBorraConsulta"},
                                                       {SpdBttnNueva, "SpdBttnNueva"},
                                                       {VsFchQBE, "VsFchQBE"}};
    for (const auto& [widget, name] : named)
        widget->setObjectName(QLatin1String(name));
    // activated fires only for a choice by the user, so resetting the combo's index in code never
    // writes into the grid.
    connect(VsCmbCodigo1, qOverload<int>(&QComboBox::activated), this, &TVQBE::chooseOperator);
    connect(Edit1, &QLineEdit::textChanged, this, &TVQBE::searchField);
    // A double click on the type cell of a date row opens the calendar; one on the expression cell
    // appends the row's own column name to the expression.
    connect(StringGrid1, &QTableWidget::cellDoubleClicked, this, [this](int row, int column) {
        if (column == kType && cell(StringGrid1, row, kType) == QLatin1String("D")) {
            pickDate(row);
            return;
        }
        if (column != kExpression)
            return;
        QTableWidgetItem* item = StringGrid1->item(row, kExpression);
        if (item)
            item->setText(item->text() + cell(StringGrid1, row, kName));
    });
    connect(SpdBtnCriterio, &QPushButton::clicked, this, &TVQBE::addSortField);
    // Changes the direction of the selected sort item in place: "SEXO - ASC" becomes "SEXO -
    // DESC". The search runs from the end, so a name that itself holds " - " loses just its
    // suffix.
    auto rewriteSuffix = [this] {
        QListWidgetItem* item = ListBoxO->currentItem();
        if (!item)
            return;
        QString name = item->text();
        name = name.left(name.lastIndexOf(QLatin1String(" - ")));
        item->setText(name + (RdDesc->isChecked() ? QStringLiteral(" - DESC") : QStringLiteral(" - ASC")));
    };
    // clicked is used and not toggled, so that checking a button from code does not rewrite the
    // selected item.
    connect(RdAsc, &QRadioButton::clicked, this, rewriteSuffix);
    connect(RdDesc, &QRadioButton::clicked, this, rewriteSuffix);
    // Moves the selected sort item one place. List order is the order of the columns in "order
    // by", so moving up raises its priority.
    auto move = [this](int step) {
        const int row = ListBoxO->currentRow();
        const int other = row + step;
        if (row < 0 || other < 0 || other >= ListBoxO->count())
            return;
        // takeItem() gives up ownership and insertItem() takes it again; between the two the item
        // belongs to no list.
        QListWidgetItem* item = ListBoxO->takeItem(row);
        ListBoxO->insertItem(other, item);
        // The selection follows the item, so repeated presses keep moving the same one.
        ListBoxO->setCurrentRow(other);
    };
    connect(SpbArriba, &QPushButton::clicked, this, [move] { move(-1); });
    connect(SpbAbajo, &QPushButton::clicked, this, [move] { move(1); });
    // Deleting the item also takes it out of the list, and with nothing selected this deletes a
    // null pointer, which does nothing.
    connect(SpdBttnBorrado, &QPushButton::clicked, this, [this] { delete ListBoxO->currentItem(); });
    connect(SpdBttnLimpiar, &QPushButton::clicked, this, &TVQBE::clearAll);
    connect(SpdBttnAceptar, &QPushButton::clicked, this, &TVQBE::onAccept);
    connect(SpeedButton1, &QPushButton::clicked, this, &TVQBE::onAccept);
    connect(SpdBttnCancelar, &QPushButton::clicked, this, &QDialog::reject);
    connect(SpeedButton2, &QPushButton::clicked, this, &QDialog::reject);
    connect(SpdBttnNueva, &QPushButton::clicked, this, &TVQBE::newQuery);
    connect(SpdBttnBorraConsulta, &QPushButton::clicked, this, &TVQBE::deleteSelectedQuery);
    connect(SpdBttnAnterior, &QPushButton::clicked, this, [this] { stepQuery(-1); });
    connect(SpdBttnSiguiente, &QPushButton::clicked, this, [this] { stepQuery(1); });
    connect(LstVwConsulta, &QListWidget::itemClicked, this, &TVQBE::selectQuery);
    // Keeps the name from before the edit: when itemChanged arrives, the item already holds the
    // new text and renameQuery() could not tell which file to rename.
    connect(LstVwConsulta, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { editingName_ = item->text(); });
    // itemChanged also fires for changes of icon, flags or data. Code that makes such changes
    // blocks the list's signals, and renameQuery() ignores calls while editingName_ is empty.
    connect(LstVwConsulta, &QListWidget::itemChanged, this, &TVQBE::renameQuery);
    // toggled also fires when fillGrids() or clearAll() change the box, so the grid follows it
    // without a separate call as long as the state really changes.
    connect(CBAdicContr, &QCheckBox::toggled, this, [this](bool on) { setFilterEnabled(SGAdicContr, on); });
    connect(CBAdicEmple, &QCheckBox::toggled, this, [this](bool on) { setFilterEnabled(SGAdicEmple, on); });
}

void TVQBE::buildGeneralPage() {
    // Page "&General".
    auto* general = new QWidget(pages);
    auto* generalLayout = new QVBoxLayout(general);
    auto* top = new QHBoxLayout;
    auto* image = new QLabel(general);
    image->setPixmap(ControlGlyphs::glyph(QStringLiteral("QBE")).pixmap(22, 22));
    top->addWidget(image);
    top->addWidget(new QLabel(QStringLiteral("QBE"), general));
    Edit1 = new QLineEdit(general);
    Edit1->setToolTip(QStringLiteral("Escriba las letras del Campo que esta buscando "));
    top->addWidget(Edit1);
    VsCmbCodigo1 = new TVsCmbCodigo(general);
    VsCmbCodigo1->setToolTip(QStringLiteral("Condiciones posibles para filtro"));
    const QStringList syntaxes = qbeform::msg::operatorSyntaxes();
    const QStringList labels = qbeform::msg::operatorLabels();
    // Items are added in the order of operatorCodes(), since chooseOperator() uses the combo's
    // index to look up the code.
    for (int k = 0; k < syntaxes.size(); ++k)
        VsCmbCodigo1->addItem(syntaxes[k] + QStringLiteral("          ") + labels[k]);
    VsCmbCodigo1->setCodigos(qbeform::msg::operatorCodes());
    VsCmbCodigo1->setCurrentIndex(-1);
    top->addWidget(VsCmbCodigo1);
    generalLayout->addLayout(top);

    StringGrid1 = new QTableWidget(0, 4, general);
    StringGrid1->setHorizontalHeaderLabels(qbeform::msg::fieldHeaders());
    StringGrid1->verticalHeader()->hide();
    StringGrid1->setColumnWidth(0, 180);
    StringGrid1->setColumnWidth(1, 200);
    StringGrid1->setColumnWidth(2, 29);
    StringGrid1->setColumnWidth(3, 97);
    StringGrid1->setToolTip(qbeform::msg::gridHint());
    StringGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    StringGrid1->verticalHeader()->setDefaultSectionSize(22);
    StringGrid1->verticalHeader()->setMinimumSectionSize(22);
    // Eleven rows of 22 pixels are 242, plus 26 makes a minimum of 268 pixels.
    StringGrid1->setMinimumHeight(22 * 11 + 26);
    QFont gridFont = StringGrid1->font();
    gridFont.setBold(true);
    StringGrid1->setFont(gridFont);
    QPalette gridPalette = StringGrid1->palette();
    // The grid takes the tooltip colours of the current palette, background and text together, so
    // the pair stays readable under any theme.
    gridPalette.setColor(QPalette::Base, gridPalette.color(QPalette::ToolTipBase));
    gridPalette.setColor(QPalette::Text, gridPalette.color(QPalette::ToolTipText));
    StringGrid1->setPalette(gridPalette);
    generalLayout->addWidget(StringGrid1, 1);

    auto* sortRow = new QHBoxLayout;
    auto* sortFields = new QVBoxLayout;
    sortFields->addWidget(new QLabel(qbeform::msg::camposOrdenamiento(), general));
    ListBoxO = new QListWidget(general);
    ListBoxO->setToolTip(QStringLiteral("Campos sobre los cuales se va a ordenar"));
    ListBoxO->setMaximumHeight(110);
    sortFields->addWidget(ListBoxO);
    sortRow->addLayout(sortFields, 1);
    auto* sortButtons = new QVBoxLayout;
    RdAsc = new QRadioButton(QStringLiteral("Asc"), general);
    RdDesc = new QRadioButton(QStringLiteral("Desc"), general);
    // The two radio buttons share a parent and so exclude each other; with one checked from the
    // start, a new sort field always has a direction.
    RdAsc->setChecked(true);
    SpdBtnCriterio = new QPushButton(QStringLiteral("Ordenar"), general);
    SpdBtnCriterio->setToolTip(QStringLiteral("Digitar Criterios de Orden"));
    SpbArriba = new QPushButton(QStringLiteral("▲"), general);
    SpbArriba->setToolTip(QStringLiteral("Aumentar Prioridad"));
    SpdBttnBorrado = new QPushButton(QStringLiteral("✕"), general);
    SpdBttnBorrado->setToolTip(QStringLiteral("Eliminar Elemento"));
    SpbAbajo = new QPushButton(QStringLiteral("▼"), general);
    SpbAbajo->setToolTip(QStringLiteral("Disminuir Prioridad"));
    // The casts give the braced list a single element type, which the loop over radio and push
    // buttons needs.
    for (QWidget* w : {static_cast<QWidget*>(RdAsc), static_cast<QWidget*>(RdDesc),
                       static_cast<QWidget*>(SpdBtnCriterio), static_cast<QWidget*>(SpbArriba),
                       static_cast<QWidget*>(SpdBttnBorrado), static_cast<QWidget*>(SpbAbajo)})
        sortButtons->addWidget(w);
    sortRow->addLayout(sortButtons);
    auto* history = new QVBoxLayout;
    history->addWidget(new QLabel(QStringLiteral("Historial Consultas"), general));
    LstVwConsulta = new QListWidget(general);
    // A double click therefore both opens the editor and stores the old name through
    // itemDoubleClicked.
    LstVwConsulta->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::DoubleClicked);
    LstVwConsulta->setMaximumHeight(110);
    history->addWidget(LstVwConsulta);
    auto* historyButtons = new QHBoxLayout;
    SpdBttnAnterior = new QPushButton(QStringLiteral("◀"), general);
    SpdBttnAnterior->setToolTip(QStringLiteral("Anterior Consulta"));
    SpdBttnSiguiente = new QPushButton(QStringLiteral("▶"), general);
    SpdBttnSiguiente->setToolTip(QStringLiteral("Siguiente Consulta"));
    SpdBttnBorraConsulta = new QPushButton(QStringLiteral("✕"), general);
    SpdBttnBorraConsulta->setToolTip(QStringLiteral("Borrar Consulta"));
    SpdBttnNueva = new QPushButton(QStringLiteral("+"), general);
    SpdBttnNueva->setToolTip(QStringLiteral("Nueva Consulta"));
    for (QPushButton* b : {SpdBttnAnterior, SpdBttnSiguiente, SpdBttnBorraConsulta, SpdBttnNueva})
        historyButtons->addWidget(b);
    history->addLayout(historyButtons);
    sortRow->addLayout(history, 1);
    generalLayout->addLayout(sortRow);

    auto* buttons = new QHBoxLayout;
    SpdBttnLimpiar = new QPushButton(QStringLiteral("Limpiar"), general);
    SpdBttnAceptar = new QPushButton(QStringLiteral("Aceptar"), general);
    SpdBttnAceptar->setToolTip(QStringLiteral("Aceptar Selección"));
    SpdBttnCancelar = new QPushButton(QStringLiteral("Cancelar"), general);
    SpBttnAyuda = new QPushButton(QStringLiteral("Ayuda"), general);
    SpBttnAyuda->setToolTip(qbeform::msg::ayudaHint());
    VsFchQBE = new TVsFecha(general);
    // Never shown: the control only serves pickDate(), which triggers it from code.
    VsFchQBE->hide();
    buttons->addWidget(new QLabel(QStringLiteral("Versión 20.0.2.1 Release"), general));
    buttons->addStretch();
    buttons->addWidget(SpBttnAyuda);
    buttons->addWidget(SpdBttnLimpiar);
    buttons->addWidget(SpdBttnAceptar);
    buttons->addWidget(SpdBttnCancelar);
    generalLayout->addLayout(buttons);
    pages->addTab(general, QStringLiteral("&General"));
}

void TVQBE::buildQueriesPage() {
    // Page "&Consultas".
    consultasPage = new QWidget(pages);
    auto* consultasLayout = new QVBoxLayout(consultasPage);
    consultasLayout->addWidget(
        new QLabel(QStringLiteral("Al realizar este tipo de filtros no es posible realizar modificaciones a "
                                  "los datos seleccionados."),
                   consultasPage));
    auto* note = new QLabel(
        QStringLiteral("Para realizar modificaciones a los datos por favor realice nuevamente QBE sin "
                       "seleccionar algun filtro o utilice el boton de Seleccionar Dato que se "
                       "encuentra en la forma principal."),
        consultasPage);
    note->setWordWrap(true);
    consultasLayout->addWidget(note);
    auto* filterRow = new QHBoxLayout;
    GBIndi = new QGroupBox(QStringLiteral("  Realizar Filtro por  "), consultasPage);
    auto* states = new QVBoxLayout(GBIndi);
    CBIndActiA = new QCheckBox(QStringLiteral("Activos"), GBIndi);
    CBIndActiI = new QCheckBox(QStringLiteral("Inactivos"), GBIndi);
    CBIndActiP = new QCheckBox(QStringLiteral("Pensionados"), GBIndi);
    CBIndActiJ = new QCheckBox(QStringLiteral("Jubilados"), GBIndi);
    CBIndActiB = new QCheckBox(QStringLiteral("Beneficiarios"), GBIndi);
    for (QCheckBox* box : {CBIndActiA, CBIndActiI, CBIndActiP, CBIndActiJ, CBIndActiB})
        states->addWidget(box);
    filterRow->addWidget(GBIndi);
    // fillGrids() addresses these tabs by number, 0 for Contratos and 1 for Biodata, so they have
    // to be added in this order.
    PCFiltros = new QTabWidget(consultasPage);
    auto* contratos = new QWidget(PCFiltros);
    auto* contratosLayout = new QVBoxLayout(contratos);
    CBAdicContr = new QCheckBox(QStringLiteral("Realizar Filtros"), contratos);
    SGAdicContr = makeExtraGrid(qbeform::msg::contractLabels(), contratos);
    contratosLayout->addWidget(CBAdicContr);
    contratosLayout->addWidget(SGAdicContr);
    PCFiltros->addTab(contratos, QStringLiteral("Contratos"));
    auto* biodata = new QWidget(PCFiltros);
    auto* biodataLayout = new QVBoxLayout(biodata);
    CBAdicEmple = new QCheckBox(QStringLiteral("Realizar Filtros"), biodata);
    SGAdicEmple = makeExtraGrid(qbeform::msg::employeeLabels(), biodata);
    biodataLayout->addWidget(CBAdicEmple);
    biodataLayout->addWidget(SGAdicEmple);
    PCFiltros->addTab(biodata, QStringLiteral("Biodata"));
    filterRow->addWidget(PCFiltros, 1);
    consultasLayout->addLayout(filterRow, 1);
    auto* filterButtons = new QHBoxLayout;
    SpeedButton1 = new QPushButton(QStringLiteral("Aceptar"), consultasPage);
    SpeedButton2 = new QPushButton(QStringLiteral("Cancelar"), consultasPage);
    filterButtons->addStretch();
    filterButtons->addWidget(SpeedButton1);
    filterButtons->addWidget(SpeedButton2);
    consultasLayout->addLayout(filterButtons);
    pages->addTab(consultasPage, QStringLiteral("&Consultas"));
}

// Reads a cell's text and treats a cell without an item as empty, so callers need no null check.
QString TVQBE::cell(const QTableWidget* grid, int row, int column) const {
    const QTableWidgetItem* item = grid->item(row, column);
    return item ? item->text() : QString();
}

void TVQBE::setFilterEnabled(QTableWidget* grid, bool on) {
    grid->setEnabled(on);
    // Info background while the filter is in force, button face while it is off.
    QPalette colours = grid->palette();
    colours.setColor(QPalette::Base, colours.color(on ? QPalette::ToolTipBase : QPalette::Button));
    grid->setPalette(colours);
    if (on)
        return;
    // Switching a filter off discards what was typed in it, so readBack() finds only empty cells
    // for an unticked filter.
    for (int row = 0; row < grid->rowCount(); ++row)
        grid->item(row, 1)->setText({});
}

QTableWidget* TVQBE::activeGrid() const {
    for (QTableWidget* grid : {SGAdicContr, SGAdicEmple}) {
        // While a cell is being edited the focus is in the editor, a descendant of the grid, and
        // not in the grid itself; both cases count as active.
        if (grid->hasFocus() || grid->isAncestorOf(QApplication::focusWidget()))
            return grid;
    }
    return StringGrid1;
}

// Replaces the whole expression of the selected row with the operator's code, unlike
// appendOperator(), which keeps the text. It acts on the field grid only, and does nothing without
// a current row.
void TVQBE::chooseOperator(int index) {
    const QStringList& codes = VsCmbCodigo1->Codigos();
    const int row = StringGrid1->currentRow();
    if (index < 0 || index >= codes.size() || row < 0)
        return;
    StringGrid1->item(row, kExpression)->setText(codes[index]);
}

// Adds an operator's code at the end of the current expression in whichever grid is active. A cell
// holding "5" with entry 11 becomes "5 or ", ready for the second value.
void TVQBE::appendOperator(int index) {
    const QStringList& codes = VsCmbCodigo1->Codigos();
    QTableWidget* grid = activeGrid();
    const int row = grid->currentRow();
    if (index < 0 || index >= codes.size() || row < 0)
        return;
    // With an editor open the code goes into the editor: text set on the item beneath would be
    // overwritten when the edit is committed. end(false) leaves the cursor behind the inserted
    // code with nothing selected.
    if (auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        editor && grid->isAncestorOf(editor)) {
        editor->setText(editor->text() + codes[index]);
        editor->end(false);
        return;
    }
    QTableWidgetItem* item = grid->item(row, 1);
    // Fixed cells are made by fixedItem() without the editable flag and are left alone.
    if (item && (item->flags() & Qt::ItemIsEditable))
        item->setText(item->text() + codes[index]);
}

void TVQBE::addSortField() {
    const int row = StringGrid1->currentRow();
    if (row < 0)
        return;
    const QString name = cell(StringGrid1, row, kName);
    for (int i = 0; i < ListBoxO->count(); ++i) {
        if (ListBoxO->item(i)->text().left(8) == name.left(8))
            return;
    }
    // The suffix has to stay in this form: sortPart() looks for "- ASC" or "- DESC" and cuts a
    // fixed number of characters off the end.
    ListBoxO->addItem(name + (RdDesc->isChecked() ? QStringLiteral(" - DESC") : QStringLiteral(" - ASC")));
}

void TVQBE::clearAll() {
    for (int row = 0; row < StringGrid1->rowCount(); ++row) {
        const bool date = cell(StringGrid1, row, kType) == QLatin1String("D");
        // Date rows go back to the placeholder rather than to empty, the same state fillGrids()
        // gives them.
        StringGrid1->item(row, kExpression)->setText(date ? FStFormatoSesion : QString());
    }
    for (QCheckBox* box :
         {CBIndActiA, CBIndActiI, CBIndActiP, CBIndActiJ, CBIndActiB, CBAdicContr, CBAdicEmple})
        box->setChecked(false);
    // Called directly because a box that was already unticked emits no toggled signal; this way
    // both grids are cleared and disabled in either case. The sort list is not touched.
    setFilterEnabled(SGAdicContr, false);
    setFilterEnabled(SGAdicEmple, false);
}

// Selects the first row whose description contains the text, ignoring case. An empty text is
// contained in every description and so selects the first row; without a match the selection
// stays. The keyboard focus is not moved, so typing can go on.
void TVQBE::searchField(const QString& text) {
    for (int row = 0; row < StringGrid1->rowCount(); ++row) {
        if (cell(StringGrid1, row, 0).contains(text, Qt::CaseInsensitive)) {
            StringGrid1->setCurrentCell(row, kExpression);
            StringGrid1->scrollToItem(StringGrid1->item(row, kExpression));
            return;
        }
    }
}

// Tells whether no row of the field grid holds an expression. With placeholderCounts a date row
// still showing FStFormatoSesion, in upper or lower case, is taken as empty; without it that text
// counts as typed. The extra filters are not looked at.
bool TVQBE::expressionsEmpty(bool placeholderCounts) const {
    for (int row = 0; row < StringGrid1->rowCount(); ++row) {
        const QString e = cell(StringGrid1, row, kExpression);
        if (e.isEmpty())
            continue;
        if (placeholderCounts && !FStFormatoSesion.isEmpty() && e.toUpper() == FStFormatoSesion.toUpper())
            continue;
        return false;
    }
    return true;
}

QStringList TVQBE::sortItems() const {
    QStringList items;
    for (int i = 0; i < ListBoxO->count(); ++i)
        items.append(ListBoxO->item(i)->text());
    return items;
}

void TVQBE::onAccept() {
    const bool anyState = CBIndActiA->isChecked() || CBIndActiI->isChecked() || CBIndActiP->isChecked() ||
                          CBIndActiJ->isChecked() || CBIndActiB->isChecked();
    // A filter chosen on the second page already narrows the result, so the question about reading
    // all records is dropped. The check for gBoRestringir in done() is not affected and still
    // wants an expression in the field grid.
    if (CBAdicContr->isChecked() || CBAdicEmple->isChecked() || anyState)
        gBoPreguntarTodo = false;
    done(QDialog::Accepted);
}

// Every way of closing ends here, so the checks apply however the dialog is accepted. Returning
// without calling QDialog::done() keeps it open; a rejection skips the checks and closes at once.
void TVQBE::done(int r) {
    if (r == QDialog::Accepted) {
        // An untouched date placeholder is no expression either.
        if (gBoRestringir && expressionsEmpty(true)) {
            platform::warningMessage(qbeform::msg::queryRestringido(), qbeform::msg::noCaption());
            return;
        }
        if (gBoPreguntarTodo && expressionsEmpty(true) &&
            !platform::askYesNo(qbeform::msg::consultaTodos(), qbeform::msg::noCaption()))
            return;
        // Set only while FboGn_LlamarQBE() is inside exec(); without a request there is nothing to
        // build.
        if (request_) {
            // A value that does not read keeps the form open on its field: nothing runs half-filtered.
            const ExampleCondition::Built built =
                ExampleCondition::build(typedFields(*request_), request_->CantCampos, request_->SinWhere,
                                        {gStTabla, FStFormatoSesion, dateSeparator(),
                                         SqlLiteral::engineFromName(motor_), FStFormatoFecha},
                                        sortItems());
            if (!built.errors.isEmpty()) {
                // Only the first message is shown; after correcting it the user meets the next one
                // on accepting again.
                platform::warningMessage(built.errors.first(), qbeform::msg::noCaption());
                return;
            }
            lastResult_ = built.text;
        }
    }
    QDialog::done(r);
}

// Returns the request's fields with the cell texts put in by row index. The loop is bounded by
// CantCampos, the list and the grid's rows; entries beyond that keep the value they came with.
// Texts are copied raw, so an untouched date row carries the placeholder, which build() skips.
TArCamposList TVQBE::typedFields(const ExampleFormRequest& request) const {
    TArCamposList campos = request.Campos;
    const int count = std::min<int>(request.CantCampos, static_cast<int>(campos.size()));
    for (int i = 0; i < count && i < StringGrid1->rowCount(); ++i)
        campos[i].lStValoCampo = cell(StringGrid1, i, kExpression);
    return campos;
}

// Opens the calendar for one row. It is reached from the row's calendar button and from a double
// click on the type cell.
void TVQBE::pickDate(int row) {
    if (row < 0 || row >= StringGrid1->rowCount())
        return;
    StringGrid1->setCurrentCell(row, kExpression);
    // One calendar control serves every row, so the handler is replaced before each opening to
    // send the date to the row asked for now.
    VsFchQBE->OnDateChosen = [this, row](const QString& picked) { putPickedDate(row, picked); };
    VsFchQBE->Click();
}

// Writes a chosen date into the row's expression in the current FStFormatoFecha. An unknown or
// unreadable date changes nothing.
void TVQBE::putPickedDate(int row, const QString& picked) {
    if (picked == TVelmorDate::unknown())
        return;
    const QDate date = SessionDateFormat::fromText(picked);
    if (!date.isValid())
        return;
    // The Spanish locale fixes the language of month names in formats such as "yyyy-mmm-dd",
    // whatever the system's language is.
    const QString d = QLocale(QLocale::Spanish, QLocale::Colombia)
                          .toString(date, SessionDateFormat::qtPattern(FStFormatoFecha));
    QTableWidgetItem* item = StringGrid1->item(row, kExpression);
    if (!item)
        return;
    // The placeholder is removed first; otherwise the date would be appended to the mask.
    if (item->text().trimmed() == FStFormatoSesion.trimmed())
        item->setText(QString());
    // The first date stands alone and later ones are quoted behind the text. With dd/mm/yyyy, an
    // empty cell becomes "05/02/2024", and "<>" becomes "<> '05/02/2024'".
    item->setText(item->text().isEmpty() ? d : item->text() + QStringLiteral(" '") + d + u'\'');
}

// Loads the request into the grids and decides which filter pages are visible. It does not change
// the request, so cancelling afterwards has nothing to undo.
void TVQBE::fillGrids(const ExampleFormRequest& request) {
    // Freezes the format as the placeholder. The popup can change FStFormatoFecha later, but the
    // rows still show this text and are compared with it.
    FStFormatoSesion = FStFormatoFecha;
    const int count = std::min<int>(request.CantCampos, static_cast<int>(request.Campos.size()));
    StringGrid1->setRowCount(count);
    for (int i = 0; i < count; ++i) {
        const TArCampos& campo = request.Campos[i];
        StringGrid1->setItem(i, 0, fixedItem(campo.lStDescCampo));
        // Only an empty date row gets the placeholder; a value from the request is shown as it
        // came.
        const bool emptyDate = campo.lStTipoCampo == QLatin1String("D") && campo.lStValoCampo.isEmpty();
        StringGrid1->setItem(i, kExpression,
                             new QTableWidgetItem(emptyDate ? FStFormatoSesion : campo.lStValoCampo));
        StringGrid1->setItem(i, kType, fixedItem(campo.lStTipoCampo));
        StringGrid1->setItem(i, kName, fixedItem(campo.lStNombCampo));
        // Over the description the hint is the row's own description; elsewhere the grid's hint.
        StringGrid1->item(i, 0)->setToolTip(campo.lStDescCampo);
        for (int column : {kExpression, kType, kName})
            StringGrid1->item(i, column)->setToolTip(qbeform::msg::gridHint());
        if (campo.lStTipoCampo == QLatin1String("D")) {
            auto* calendar = new QToolButton(StringGrid1);
            calendar->setObjectName(QStringLiteral("fecha_%1").arg(i));
            calendar->setIcon(ControlGlyphs::glyph(QStringLiteral("Fecha")));
            calendar->setAutoRaise(true);
            calendar->setToolTip(campo.lStDescCampo);
            // The row number is captured by value, so each button keeps opening the calendar for
            // its own row.
            connect(calendar, &QToolButton::clicked, this, [this, i] { pickDate(i); });
            StringGrid1->setCellWidget(i, kType, calendar);
        }
    }
    if (count > 0)
        StringGrid1->setCurrentCell(0, kExpression);

    const int consultasIndex = pages->indexOf(consultasPage);
    if (!gBoPermiteFiltros) {
        pages->setTabVisible(consultasIndex, false);
    } else {
        const ExtraFilterValues& f = request.filters;
        // The indicator is a set of letters in one string: "AP" ticks Activos and Pensionados and
        // unticks the other three.
        CBIndActiA->setChecked(f.FStValorIndicador.contains(u'A'));
        CBIndActiI->setChecked(f.FStValorIndicador.contains(u'I'));
        CBIndActiP->setChecked(f.FStValorIndicador.contains(u'P'));
        CBIndActiJ->setChecked(f.FStValorIndicador.contains(u'J'));
        CBIndActiB->setChecked(f.FStValorIndicador.contains(u'B'));
        // On a form used again, unticking a box clears its grid through toggled, so values of an
        // earlier request do not remain.
        CBAdicContr->setChecked(f.FBoFiltroAdicionalContr);
        CBAdicEmple->setChecked(f.FBoFiltroAdicionalEmple);
        // The value lists hand out writable pointers and the request is const, so they are taken
        // from a copy and only read.
        ExtraFilterValues copy = f;
        if (f.FBoFiltroAdicionalContr) {
            const QList<QString*> values = contractValues(copy);
            for (int row = 0; row < values.size(); ++row)
                SGAdicContr->item(row, 1)->setText(*values[row]);
        }
        if (f.FBoFiltroAdicionalEmple) {
            const QList<QString*> values = employeeValues(copy);
            for (int row = 0; row < values.size(); ++row)
                SGAdicEmple->item(row, 1)->setText(*values[row]);
        }
        gStTabla.remove(u'.');
        bool offersEmployee = false;
        for (const TArCampos& campo : request.Campos)
            offersEmployee =
                offersEmployee || campo.lStNombCampo.toUpper().contains(QLatin1String("COD_EMPL"));
        if (FBoNmContr) {
            // In this mode the page is shown whatever fields are offered, but without the contract
            // tab and the state boxes.
            pages->setTabVisible(consultasIndex, true);
            PCFiltros->setTabVisible(0, false);
            GBIndi->hide();
        } else {
            // Otherwise the page appears only when some field name contains COD_EMPL, in upper or
            // lower case.
            pages->setTabVisible(consultasIndex, offersEmployee);
            PCFiltros->setTabVisible(0, true);
            PCFiltros->setTabVisible(1, !FBoBiEmple);
            GBIndi->show();
        }
    }
    ListBoxO->clear();
}

// Copies the form's final state into the request after acceptance: extra filters, state letters
// and typed expressions.
void TVQBE::readBack(ExampleFormRequest& request) {
    ExtraFilterValues& f = request.filters;
    // Cleared first because the letters are appended below; otherwise those of the incoming
    // request would be doubled.
    f.FStValorIndicador.clear();
    auto readGrid = [this](QTableWidget* grid, QCheckBox* box, const QList<QString*>& values, bool& flag) {
        flag = box->isChecked();
        bool anyValue = false;
        for (int row = 0; row < grid->rowCount(); ++row)
            anyValue = anyValue || !cell(grid, row, 1).isEmpty();
        // A ticked filter with nothing typed is reported as off, so the caller does not filter on
        // empty values. The check box itself stays ticked.
        if (flag && !anyValue) {
            flag = false;
            for (int row = 0; row < grid->rowCount(); ++row)
                grid->item(row, 1)->setText({});
        }
        for (int row = 0; row < values.size(); ++row)
            *values[row] = cell(grid, row, 1);
    };
    readGrid(SGAdicContr, CBAdicContr, contractValues(f), f.FBoFiltroAdicionalContr);
    readGrid(SGAdicEmple, CBAdicEmple, employeeValues(f), f.FBoFiltroAdicionalEmple);
    const QList<QPair<QCheckBox*, QChar>> states = {
        {CBIndActiA, u'A'}, {CBIndActiI, u'I'}, {CBIndActiP, u'P'}, {CBIndActiJ, u'J'}, {CBIndActiB, u'B'}};
    // Letters are added in the fixed order A, I, P, J, B, whatever the order of ticking: Jubilados
    // and Activos give "AJ".
    for (const auto& [box, letter] : states) {
        if (box->isChecked())
            f.FStValorIndicador += letter;
    }

    request.Campos = typedFields(request);
}

// Runs the form for one request. Returns true when the user accepted, with the fields, filters and
// Resultado updated, and false on cancel, leaving the request as it was.
bool TVQBE::FboGn_LlamarQBE(ExampleFormRequest& request) {
    FBoNmContr = request.NmContr;
    FBoBiEmple = request.BiEmple;
    // The owner's class name selects the folder of saved queries. Without an owner it is empty, so
    // the history list is empty too and saving is refused.
    FNameOwner = request.owner ? QString::fromLatin1(request.owner->metaObject()->className()) : QString();
    gBoRestringir = request.Restringir;
    gBoPreguntarTodo = true;
    FStFormatoFecha = request.FormatoFecha;
    // Done before the form is filled, since dateSeparator() reads the session format and should
    // match the placeholder. A blank format leaves the session's own in force, and this method
    // does not set the earlier one back.
    if (!request.FormatoFecha.trimmed().isEmpty() && request.FormatoFecha != SessionDateFormat::get())
        SessionDateFormat::set(request.FormatoFecha);
    motor_ = request.Motor;
    gBoPermiteFiltros = request.PermiteFiltro;

    gStTabla.clear();
    // A comma means several tables are named, and no single prefix would fit every column; the
    // prefix also stays empty when no field name contains COD_EMPL.
    if (!request.Tabla.contains(u',')) {
        for (const TArCampos& campo : request.Campos) {
            if (campo.lStNombCampo.toUpper().contains(QLatin1String("COD_EMPL"))) {
                // The trailing dot may be present or not: prefixFor() makes "EMP." out of both
                // "EMP" and "EMP.".
                gStTabla = request.Tabla + u'.';
                break;
            }
        }
    }

    SetupConsultas();
    fillGrids(request);
    pages->setCurrentIndex(0);
    Edit1->setFocus();
    request_ = &request;
    const int answer = exec();
    // Reset as soon as exec() returns, so that done() cannot reach a request that belongs to a
    // finished call.
    request_ = nullptr;
    if (answer != QDialog::Accepted)
        return false;
    readBack(request);
    // Appended, not assigned: text the caller had already put in Resultado stays in front of the
    // new condition.
    request.Resultado += lastResult_;
    return true;
}

void TVQBE::SetupConsultas() {
    // Adding the editable flag counts as an item change, which would otherwise call renameQuery().
    const QSignalBlocker block(LstVwConsulta);
    LstVwConsulta->clear();
    const QStringList names = SavedQueries::list(FNameOwner);
    for (const QString& name : names) {
        auto* item = new QListWidgetItem(name, LstVwConsulta);
        item->setFlags(item->flags() | Qt::ItemIsEditable);
    }
    FConsultas = static_cast<int>(names.size());
    markCurrentQuery(nullptr);
}

// Saves the grid and sort list as they stand under the next free number and adds the name to the
// history. Date placeholders are stored as typed text and empty rows are left out by save(); the
// extra filters and state boxes are not part of a saved query.
void TVQBE::newQuery() {
    const QString name = SavedQueries::nextName(FNameOwner);
    QList<QPair<QString, QString>> expressions;
    for (int row = 0; row < StringGrid1->rowCount(); ++row)
        expressions.append({cell(StringGrid1, row, kName), cell(StringGrid1, row, kExpression)});
    if (!SavedQueries::save(FNameOwner, name, expressions, sortItems())) {
        platform::errorMessage(qbeform::msg::consultaNoGuardada(name), QString());
        return;
    }
    const QSignalBlocker block(LstVwConsulta);
    auto* item = new QListWidgetItem(style()->standardIcon(QStyle::SP_FileIcon), name, LstVwConsulta);
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    FConsultas = LstVwConsulta->count();
}

// Replaces the sort list and the expressions with those of a saved query, without asking about
// text typed so far. The columns are passed in row order, so result i belongs to row i; a column
// the file does not hold comes back empty and clears its row.
void TVQBE::VisualizaConsulta(const QString& nombre) {
    ListBoxO->clear();
    QList<SavedQueries::Column> columns;
    for (int row = 0; row < StringGrid1->rowCount(); ++row)
        columns.append({cell(StringGrid1, row, kName), cell(StringGrid1, row, kType)});
    const SavedQueries::Loaded loaded =
        SavedQueries::load(FNameOwner, nombre, columns, FormatoFechaQBE(), dateSeparator());
    for (int row = 0; row < StringGrid1->rowCount() && row < loaded.expressions.size(); ++row)
        StringGrid1->item(row, kExpression)->setText(loaded.expressions[row]);
    ListBoxO->addItems(loaded.sortItems);
}

void TVQBE::selectQuery(QListWidgetItem* item) {
    if (!item)
        return;
    markCurrentQuery(item);
    VisualizaConsulta(item->text());
}

// Marks one query as current by icon and by 1 under Qt::UserRole; a null pointer takes the mark
// off all of them.
void TVQBE::markCurrentQuery(QListWidgetItem* current) {
    // Image 0 for every saved query, image 1 for the current one.
    const QSignalBlocker block(LstVwConsulta);
    const QIcon normal = style()->standardIcon(QStyle::SP_FileIcon);
    const QIcon chosen = style()->standardIcon(QStyle::SP_DialogApplyButton);
    for (int i = 0; i < LstVwConsulta->count(); ++i) {
        QListWidgetItem* item = LstVwConsulta->item(i);
        item->setIcon(item == current ? chosen : normal);
        item->setData(Qt::UserRole, item == current ? 1 : 0);
    }
}

// Moves to the previous or next query and loads it. At either end nothing happens: with three
// queries, row 2 and step 1 give 3, which is outside the list.
void TVQBE::stepQuery(int step) {
    LstVwConsulta->setFocus();
    if (LstVwConsulta->count() == 0)
        return;
    // With nothing selected either button picks the first query.
    const QList<QListWidgetItem*> selected = LstVwConsulta->selectedItems();
    const int row = selected.isEmpty() ? -1 : LstVwConsulta->row(selected.first());
    const int next = row < 0 ? 0 : row + step;
    if (next < 0 || next >= LstVwConsulta->count())
        return;
    LstVwConsulta->setCurrentRow(next);
    selectQuery(LstVwConsulta->item(next));
}

void TVQBE::deleteSelectedQuery() {
    QListWidgetItem* item = LstVwConsulta->currentItem();
    // The file goes first, and the entry is removed only if that worked, so the list does not hide
    // a query still on disk. Expressions already loaded from it stay in the grid.
    if (!item || !SavedQueries::remove(FNameOwner, item->text()))
        return;
    --FConsultas;
    delete item;
}

// Finishes an edit in the history list by renaming the file. It acts only when a double click has
// stored the old name.
void TVQBE::renameQuery(QListWidgetItem* item) {
    if (!item || editingName_.isEmpty())
        return;
    const QString oldName = editingName_;
    // Cleared before anything else changes the item, so a further itemChanged is not taken for a
    // second rename.
    editingName_.clear();
    markCurrentQuery(nullptr);
    const QString newName = item->text().trimmed();
    if (newName == oldName)
        return;
    const QSignalBlocker block(LstVwConsulta);
    // An empty name or one already in use is refused here, and the old text is put back.
    if (!SavedQueries::rename(FNameOwner, oldName, newName)) {
        // The list keeps showing what is on disk.
        item->setText(oldName);
        platform::errorMessage(qbeform::msg::consultaNoRenombrada(oldName), QString());
        return;
    }
    // Shows the trimmed name, which is also the one SavedQueries::rename() gives the file; with
    // blanks left in, later calls would look for another file.
    item->setText(newName);
}

} // namespace controls
