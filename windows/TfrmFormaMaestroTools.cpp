// The master form's presentation tools: the glyphs of the suite's buttons and menu items, the
// "Herramientas" menu, the grid popup's column list, the column sum, and the dynamic lists of reports,
// graphs, Word merges and rules that the host libraries manage.
#include "windows/TfrmFormaMaestro.h"

#include "controls/ControlGlyphs.h"
#include "controls/grid/TVelmorDBgrid.h"
#include "controls/navigator/TVNavegador.h"
#include "controls/qbe/TVSDBQbe.h"
#include "controls/vpfield/TVPField.h"
#include "core/ModuleApplication.h"
#include "core/QClientDataSet.h"
#include "core/QDCOMConnection.h"
#include "core/TDatosSesion.h"
#include "windows/MasterFormGlobals.h"
#include "windows/MasterToolsMessages.h"

#include "platform/data/Exceptions.h"
#include "platform/data/Field.h"
#include "platform/data/NumberFormat.h"
#include "platform/sql/SqlText.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ExceptionGuard.h"

#include <QApplication>
#include <QCollator>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QScrollArea>
#include <QToolButton>

using platform::DataSet;

namespace {

// Takes out the first ampersand and trims the text on both sides of it: "E&ditar" gives "Editar"
// and "&12 " gives "12".
QString withoutAccelerator(QString caption) {
    caption = caption.trimmed();
    const int amp = int(caption.indexOf(QLatin1Char('&')));
    if (amp >= 0)
        caption = caption.left(amp).trimmed() + caption.mid(amp + 1).trimmed();
    return caption;
}

// The master statement's tail from its first FROM, without a top-level ORDER BY: a sum has one row,
// and PostgreSQL refuses to order an aggregate by columns it does not group.
QString sumTail(const QString& commandText) {
    // Lower-case "from" is looked for first and upper case only if there is none; without either,
    // the whole text is the tail. "SELECT A FROM T WHERE X = 1 ORDER BY A" ends as "FROM T WHERE X
    // = 1".
    int from = int(commandText.indexOf(QLatin1String("from")));
    if (from < 0)
        from = int(commandText.indexOf(QLatin1String("FROM")));
    QString tail = from < 0 ? commandText : commandText.mid(from);
    // the last ORDER BY outside quoted text, comments and brackets is the statement's own
    using Kind = platform::SqlText::Kind;
    QVector<platform::SqlText::Token> tokens = platform::SqlText::tokens(tail);
    // With the comments gone, ORDER and BY are neighbours even when a comment stood between them.
    // The tokens keep their start within tail, so the cut below still falls in the right place.
    tokens.removeIf([](const platform::SqlText::Token& t) { return t.kind == Kind::Comment; });
    // Depth counts open brackets, so an ORDER BY in a subquery is passed over. A later match at
    // depth 0 replaces an earlier one, and -1 means that none was found.
    int depth = 0;
    int orderAt = -1;
    for (int i = 0; i < tokens.size(); ++i) {
        const platform::SqlText::Token& t = tokens.at(i);
        if (t.kind == Kind::Symbol && tail.at(t.start) == QLatin1Char('('))
            ++depth;
        else if (t.kind == Kind::Symbol && tail.at(t.start) == QLatin1Char(')'))
            --depth;
        else if (depth == 0 && t.kind == Kind::Word && t.text == QLatin1String("ORDER") &&
                 i + 1 < tokens.size() && tokens.at(i + 1).kind == Kind::Word &&
                 tokens.at(i + 1).text == QLatin1String("BY"))
            orderAt = t.start;
    }
    // Whatever follows the ORDER BY is dropped with it.
    if (orderAt >= 0)
        tail = tail.left(orderAt).trimmed();
    return tail;
}

// Just these three types can be added up; for any other SumatoriaColumnaClick throws its "does not
// apply" message.
bool isSummable(const platform::Field& f) {
    using platform::FieldType;
    return f.DataType() == FieldType::SmallInt || f.DataType() == FieldType::Integer ||
           f.DataType() == FieldType::Float;
}

} // namespace

// --- glyphs -------------------------------------------------------------------------------------------

void TfrmFormaMaestro::AsignarGlyphs() {
    const QSize button(28, 28);
    // findChildren goes through the whole form, so buttons on nested pages are reached too. A
    // button whose class matches no case, the notes button named NotasVelmor and the form's own
    // DBQbe1 get no glyph here and keep their look.
    for (QToolButton* b : findChildren<QToolButton*>()) {
        QString glyph;
        if (qobject_cast<controls::TVPField*>(b) != nullptr)
            glyph = QStringLiteral("VPFIELD");
        else if (b->inherits("controls::TVNotas") && b->objectName() != QLatin1String("NotasVelmor"))
            glyph = QStringLiteral("NOTAS");
        else if (b->inherits("controls::TVsFecha"))
            glyph = QStringLiteral("Fecha");
        else if (qobject_cast<controls::TVSDBQbe*>(b) != nullptr && b != DBQbe1)
            glyph = QStringLiteral("QBE28");
        if (glyph.isEmpty())
            continue;
        b->setIcon(controls::ControlGlyphs::glyph(glyph));
        // The icon is 4 pixels smaller than the button each way: 24 x 24 in 28 x 28.
        b->setIconSize(button - QSize(4, 4));
        b->setToolButtonStyle(Qt::ToolButtonIconOnly);
        b->setFixedSize(button);
    }
    // The navigator takes the height of the buttons above.
    VNvgdrFrm->setFixedHeight(28);
    // the toolbar's own buttons show their tool's glyph; their text stays as hint
    const QList<QPair<QToolButton*, const char*>> toolbar{{SpeedButton1, "lista"},
                                                          {SpeedButton2, "copiar"},
                                                          {SpeedButton4, "pegar"},
                                                          {spbReporte, "printer"},
                                                          {spbPreview, "presentacion"},
                                                          {SpdBttnGraph, "graficas"},
                                                          {SpdBttnReportes, "reportes"},
                                                          {SpExportaExcel, "excel"},
                                                          {spAccessExport, "tvaccessexport"},
                                                          {SpBAyuda, "word"},
                                                          {SpdBttnCorreo, "correo"}};
    for (const auto& [b, glyph] : toolbar) {
        // A null button is skipped, so a button that was not created does no harm to the rest of
        // the list.
        if (b == nullptr)
            continue;
        b->setIcon(controls::ControlGlyphs::glyph(QLatin1String(glyph)));
        b->setIconSize(QSize(24, 24));
        b->setToolButtonStyle(Qt::ToolButtonIconOnly);
        // The status tip is what reaches the hint line, through event and MostrarAyuda. It copies
        // the tool tip, so the tool tips must have been set before this runs.
        b->setStatusTip(b->toolTip());
    }
}

void TfrmFormaMaestro::AsignarBitmapsMenu() {
    // The keys must equal the menu captions without their ampersand, accents and dots included. An
    // entry whose caption is changed in one place only loses its icon without any error.
    const QList<QPair<QString, const char*>> items{
        {QStringLiteral("Copiar Registro"), "copiar"},
        {QStringLiteral("Pegar Registro"), "pegar"},
        {QStringLiteral("Cortar Registro"), "cortar"},
        {QStringLiteral("QBE"), "qbe"},
        {QStringLiteral("Tabla"), "lista"},
        {QStringLiteral("Presentacion Preliminar"), "presentacion"},
        {QStringLiteral("Preparar Página ..."), "confprint"},
        {QStringLiteral("Imprimir ..."), "printer"},
        {QStringLiteral("Ayuda"), "ayuda"},
        {QStringLiteral("Exportar a Excel"), "excel"},
        {QStringLiteral("Exportar a MS Access"), "tvaccessexport"}};
    // Covers the actions that are in the main menu at this moment; those added later have to bring
    // their own icon.
    for (QAction* action : MainMenu->findChildren<QAction*>()) {
        for (const auto& [caption, bitmap] : items) {
            if (withoutAccelerator(action->text()) == caption)
                action->setIcon(controls::ControlGlyphs::glyph(QLatin1String(bitmap)));
        }
    }
}

// --- the form's tool widgets and menus (built with the form) ------------------------------------------

void TfrmFormaMaestro::buildToolWidgets(QWidget* bar) {
    auto* layout = qobject_cast<QHBoxLayout*>(bar->layout());
    // The text repeats the hint, so a button without an icon still says what it is.
    const auto tool = [bar](const char* name, const QString& hint) {
        auto* b = new QToolButton(bar);
        b->setObjectName(QLatin1String(name));
        b->setToolTip(hint);
        b->setText(hint);
        b->setAutoRaise(true);
        return b;
    };
    SpBAyuda = tool("SpBAyuda", QStringLiteral("Combinación con Word"));
    SpdBttnCorreo = tool("SpdBttnCorreo", QStringLiteral("Correo Electrónico"));
    SpdBttnReportes->setToolTip(QStringLiteral("Reportes Dinámicos"));
    SpdBttnGraph->setToolTip(QStringLiteral("Cubo / Gráficas"));
    ImgVelmor = new QLabel(bar);
    ImgVelmor->setObjectName(QStringLiteral("ImgVelmor"));
    ImgVelmor->setText(QStringLiteral("<b>VELMOR</b>"));
    ImgVelmor->setToolTip(QStringLiteral("Acerca de Velmor"));
    ImgVelmor->setCursor(Qt::PointingHandCursor);
    // The last item of the layout is the closing stretch. With 9 items the Word button goes in at
    // 8 and the mail button at 9, and both stay before the stretch. The picture is added after it
    // and so stands at the far end.
    const int stretch = layout ? layout->count() - 1 : -1; // before the closing stretch
    if (layout) {
        layout->insertWidget(stretch, SpBAyuda);
        layout->insertWidget(stretch + 1, SpdBttnCorreo);
        layout->addWidget(ImgVelmor);
    }
    // Has to come last, since it connects and hooks the widgets created above. They are created
    // even without a box layout, as these connections need them.
    wireToolButtons();
}

void TfrmFormaMaestro::wireToolButtons() {
    const auto on = [this](QToolButton* b, void (TfrmFormaMaestro::*handler)()) {
        // The guarded slot keeps an exception of the handler from passing through Qt's signal
        // code.
        connect(b, &QToolButton::clicked, this,
                platform::guardedSlot([this, handler](bool) { (this->*handler)(); }));
    };
    on(SpdBttnReportes, &TfrmFormaMaestro::SpdBttnReportesClick);
    on(SpdBttnGraph, &TfrmFormaMaestro::SpdBttnGraphClick);
    on(SpBAyuda, &TfrmFormaMaestro::SpBAyudaClick);
    on(SpdBttnCorreo, &TfrmFormaMaestro::SpdBttnCorreoClick);
    DBQbe1->OnClick = [this] { DBQbe1Click(); };
    // The picture is in this list because its click, too, arrives through the hover hook. Null
    // entries are ignored by addHoverHint.
    for (QWidget* hover : std::initializer_list<QWidget*>{
             SpeedButton1, SpeedButton2, SpeedButton4, spbReporte, spbPreview, SpdBttnGraph, SpdBttnReportes,
             SpExportaExcel, spAccessExport, SpBAyuda, SpdBttnCorreo, ImgVelmor, DBQbe1})
        addHoverHint(hover);
}

void TfrmFormaMaestro::buildToolMenus() {
    // The first menu of the bar is the fallback; the loop puts the one captioned "&Archivo" in its
    // place if there is one.
    QMenu* archivo = MainMenu->findChild<QMenu*>(QString(), Qt::FindDirectChildrenOnly);
    for (QAction* top : MainMenu->actions()) {
        if (top->menu() && top->text() == QLatin1String("&Archivo"))
            archivo = top->menu();
    }
    if (archivo) {
        GenerarReportes1 = archivo->addAction(QStringLiteral("Generar Reportes"));
        GenerarReportes1->setObjectName(QStringLiteral("GenerarReportes1"));
        connect(GenerarReportes1, &QAction::triggered, this,
                platform::guardedSlot([this](bool) { GenerarReportes1Click(); }));
    }
    // "Herramientas" stands before "?"
    QAction* help = MainMenu->actions().isEmpty() ? nullptr : MainMenu->actions().last();
    Herramientas1 = new QMenu(QStringLiteral("Herramientas"), MainMenu);
    Herramientas1->setObjectName(QStringLiteral("Herramientas1"));
    // help is the last entry of the bar. If the bar is empty it is null, and Qt then adds the new
    // menu at the end.
    MainMenu->insertMenu(help, Herramientas1);
    if (help && help->menu()) {
        QMenu* helpMenu = help->menu();
        Ayuda1 = new QAction(QStringLiteral("Ayuda"), helpMenu);
        Ayuda1->setObjectName(QStringLiteral("Ayuda1"));
        // value(0) gives null on an empty menu, where insertAction appends; otherwise Ayuda
        // becomes the first entry.
        helpMenu->insertAction(helpMenu->actions().value(0), Ayuda1);
        connect(Ayuda1, &QAction::triggered, this, platform::guardedSlot([this](bool) { Ayuda1Click(); }));
        AcercadeVelmor1 = helpMenu->addAction(QStringLiteral("Acerca de Velmor"));
        AcercadeVelmor1->setObjectName(QStringLiteral("AcercadeVelmor1"));
        connect(AcercadeVelmor1, &QAction::triggered, this,
                platform::guardedSlot([this](bool) { ImgVelmorClick(); }));
    }

    // Holds the colour commands first; CrearMenuColumnas later appends the column titles to this
    // same menu, so it must run after this method.
    PpMGrilla = new QMenu(this);
    PpMGrilla->setObjectName(QStringLiteral("PpMGrilla"));
    const auto colour = [this](const char* name, const QString& caption,
                               const std::function<void()>& handler) {
        QAction* a = PpMGrilla->addAction(caption);
        a->setObjectName(QLatin1String(name));
        // The handler is captured by value, because the reference passed in is gone once the menu
        // has been built.
        connect(a, &QAction::triggered, this, platform::guardedSlot([handler](bool) { handler(); }));
    };
    colour("ColorFoco1", QStringLiteral("Color Foco"), [this] { CustomColor(QLatin1Char('F')); });
    colour("ColorFilaA1", QStringLiteral("Color Fila A"), [this] { CustomColor(QLatin1Char('A')); });
    colour("ColorFilaB1", QStringLiteral("Color Fila B"), [this] { CustomColor(QLatin1Char('B')); });
    colour("DesactivarColores1", QStringLiteral("Desactivar Colores"), [this] { DesactivarColores1Click(); });
    colour("ColoresDefault1", QStringLiteral("Colores Default"), [this] { ColoresDefault1Click(); });
    // Qt sends customContextMenuRequested only under this policy. For a scroll area the point
    // comes in viewport coordinates, so it is the viewport that maps it to the screen.
    DBGFrm->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DBGFrm, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PpMGrilla->popup(DBGFrm->viewport()->mapToGlobal(at)); });
}

void TfrmFormaMaestro::CrearMenusHerramientas() {
    const auto item = [this](const QString& caption, const char* bitmap,
                             const std::function<void()>& handler) {
        QAction* a = Herramientas1->addAction(controls::ControlGlyphs::glyph(QLatin1String(bitmap)), caption);
        if (handler)
            connect(a, &QAction::triggered, this, platform::guardedSlot([handler](bool) { handler(); }));
        return a;
    };
    // AplicarPermisos disables the graph button when printing is refused, and the report and graph
    // menus follow that state. This method therefore has to run after the rights have been
    // applied.
    const bool tools = SpdBttnGraph->isEnabled();
    Herramientas1->clear();
    // Goes through the button's click, which does nothing while the button is disabled, so menu
    // and button obey the same state.
    item(QStringLiteral("&Correo"), "correo", [this] { SpdBttnCorreo->click(); });
    Herramientas1->addSeparator();
    Reportes1 = Herramientas1->addMenu(controls::ControlGlyphs::glyph(QStringLiteral("reportes")),
                                       QStringLiteral("&Reportes"));
    Reportes1->setEnabled(tools);
    Graficas1 = Herramientas1->addMenu(controls::ControlGlyphs::glyph(QStringLiteral("graficas")),
                                       QStringLiteral("&Graficas"));
    Graficas1->setEnabled(tools);
    CombinacionWord1 = Herramientas1->addMenu(controls::ControlGlyphs::glyph(QStringLiteral("word")),
                                              QStringLiteral("Combinacion con &Word"));
    // the rules list belongs to the second separator, where no user reaches it: it is kept, not shown
    Herramientas1->addSeparator();
    Reglas1 = new QMenu(Herramientas1);
    Reglas1->setObjectName(QStringLiteral("Reglas1"));
    item(QStringLiteral("&Sumatoria Columna"), "sumatoria", [this] { SumatoriaColumnaClick(); });
    item(QStringLiteral("Calculadora"), "calculadora", [this] { zzz1Click(); });
    // Without a table, dynamicMenu puts in only Insertar, Eliminar and Editar and leaves the
    // database alone. The stored entries come with the first DBQbe1Click, or earlier if a command
    // reloads its menu.
    dynamicMenu(
        Reportes1, nullptr, nullptr, nullptr, nullptr, [this] { SpdBttnReportesClick(); },
        [this] { EliminarReportesDinamicos1Click(); }, [this] { EditarReporteDinamicos1Click(); }, {});
    dynamicMenu(
        Graficas1, nullptr, nullptr, nullptr, nullptr, [this] { SpdBttnGraphClick(); },
        [this] { Eliminar2Click(); }, [this] { EditarGraficaDinamicaClick(); }, {});
    dynamicMenu(
        CombinacionWord1, nullptr, nullptr, nullptr, nullptr, [this] { SpBAyudaClick(); },
        [this] { EliminarCombinacionWord1Click(); }, [this] { EditarCombinacionWord1Click(); }, {});
    // the calculator of "?" and the separator before it give way to the one of "Herramientas"
    if (zzz1 != nullptr) {
        zzz1->setVisible(false);
        if (QMenu* helpMenu = qobject_cast<QMenu*>(zzz1->parent())) {
            const QList<QAction*> actions = helpMenu->actions();
            const int at = int(actions.indexOf(zzz1));
            // The separator is hidden only if it stands directly before the calculator; with the
            // calculator in first place there is nothing before it to look at.
            if (at > 0 && actions.at(at - 1)->isSeparator())
                actions.at(at - 1)->setVisible(false);
        }
    }
}

void TfrmFormaMaestro::CrearMenuColumnas() {
    QStringList titles;
    const QAbstractItemModel* model = DBGFrm->model();
    for (int c = 0; c < model->columnCount(); ++c)
        titles << model->headerData(c, Qt::Horizontal).toString();
    // The collator sorts by Spanish rules, so accented titles fall beside their plain letters and
    // not after Z, as comparing character codes would have it.
    QCollator collator(QLocale(QLocale::Spanish, QLocale::Colombia));
    std::sort(titles.begin(), titles.end(),
              [&](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
    // Appends to the popup without clearing it, so a second call would list the columns twice.
    PpMGrilla->addSeparator();
    for (const QString& title : titles) {
        QAction* a = PpMGrilla->addAction(title);
        // The caption is read from the action at the click and handed to SetupColumnaGrilla, which
        // finds the column by its title and not by its place in this sorted list.
        connect(a, &QAction::triggered, this,
                platform::guardedSlot([this, a](bool) { SetupColumnaGrilla(a->text()); }));
    }
}

void TfrmFormaMaestro::SetupColumnaGrilla(const QString& caption) {
    const QString wanted = withoutAccelerator(caption);
    const QAbstractItemModel* model = DBGFrm->model();
    // The first column with that title wins, so of two columns with equal titles the second cannot
    // be reached from the menu. If no title matches, the selection stays as it is.
    for (int c = 0; c < model->columnCount(); ++c) {
        if (model->headerData(c, Qt::Horizontal).toString().trimmed() == wanted) {
            DBGFrm->setSelectedIndex(c);
            return;
        }
    }
}

// For field B and "SELECT A, B FROM T ORDER BY A" this gives " SELECT sum(B)FROM T". No blank is
// needed after the closing bracket. The WHERE clause stays, so the sum covers the same rows as the
// master query.
QString TfrmFormaMaestro::sumStatement(const QString& commandText, const QString& fieldName) {
    return QStringLiteral(" SELECT sum(") + fieldName + QLatin1Char(')') + sumTail(commandText);
}

void TfrmFormaMaestro::SumatoriaColumnaClick() {
    DataSet* master = masterDataSet();
    if (master == nullptr || !master->Active() || master->IsEmpty())
        return;
    platform::Field* field = nullptr;
    // The column comes from the focus: the field of a bound edit, or the grid's selected field
    // when the grid or a widget inside it has the focus. With the focus elsewhere nothing happens.
    QWidget* focused = QApplication::focusWidget();
    if (auto* edit = dynamic_cast<platform::DBEdit*>(focused))
        field = edit->Field();
    else if (focused == DBGFrm || (focused && DBGFrm->isAncestorOf(focused)))
        field = DBGFrm->SelectedField();
    if (field == nullptr)
        return;
    if (!isSummable(*field))
        throw platform::Exception(MasterToolsText::funcionalidadNoAplica());
    // A field that is not of kind Data, such as a calculated one, has no column in the statement
    // to sum, so the command ends quietly.
    if (field->FieldKind() != platform::FieldKind::Data)
        return;
    auto* client = dynamic_cast<QClientDataSet*>(master);
    QClientDataSet& scratch = *CdsTemporal;
    scratch.Close();
    scratch.setCommandText(QString());
    scratch.setCommandText(sumStatement(client ? client->CommandText() : QString(), field->FieldName()));
    // the master query's parameters go with its statement
    for (int i = 0; client && i < scratch.Params().Count(); ++i) {
        platform::Param& p = scratch.Params().Items(i);
        if (const platform::Param* own = client->Params().FindParam(p.Name())) {
            p.setDataType(own->DataType());
            p.setValue(own->Value());
        }
    }
    scratch.Open();
    // SQL gives null for a sum without any values; then no message is shown, not even a zero.
    const platform::Field* sum = scratch.Fields().value(0);
    if (sum == nullptr || sum->IsNull())
        return;
    platform::ShowMessage(field->DisplayLabel() + QStringLiteral(" : ") +
                          platform::NumberFormat::formatNumber(sum->AsFloat(), QStringLiteral("#,###.##")));
}

// --- dynamic menus ------------------------------------------------------------------------------------

int TfrmFormaMaestro::NumeroItemMenu(const QString& Caption) {
    // Reads the number that dynamicMenu put at the front of a caption: "&12 Ventas" is cut to "&12
    // ", loses its ampersand and blank, and gives 12. A caption without a blank is read whole, and
    // one that does not start with a number throws.
    const int blank = int(Caption.indexOf(QLatin1Char(' ')));
    const QString word = withoutAccelerator(blank < 0 ? Caption : Caption.left(blank + 1));
    bool ok = false;
    const int number = word.toInt(&ok);
    if (!ok)
        throw platform::EConvertError(MasterToolsText::noEsEntero(word));
    return number;
}

// Refills a menu: the three fixed commands first, then, if a table is named, a separator and one
// entry per stored row of this program. The column names passed in must exist in that table. open
// receives the full caption, from which NumeroItemMenu recovers the number.
QMenu* TfrmFormaMaestro::dynamicMenu(QMenu* menu, const char* table, const char* program, const char* number,
                                     const char* name, const std::function<void()>& create,
                                     const std::function<void()>& remove, const std::function<void()>& edit,
                                     const std::function<void(const QString&)>& open) {
    if (menu == nullptr)
        return nullptr;
    // The destructor runs on every way out, exceptions included, so no wait cursor set before or
    // during the load stays on the screen.
    struct CursorBack {
        ~CursorBack() {
            while (QGuiApplication::overrideCursor() != nullptr)
                QGuiApplication::restoreOverrideCursor();
        }
    } cursorBack;
    menu->clear();
    const auto fixed = [this, menu](const QString& caption, const std::function<void()>& handler) {
        QAction* a = menu->addAction(caption);
        // An empty handler leaves the entry in the menu without an action; the rules menu is built
        // that way.
        if (handler)
            connect(a, &QAction::triggered, this, platform::guardedSlot([handler](bool) { handler(); }));
    };
    fixed(QStringLiteral("&Insertar"), create);
    fixed(QStringLiteral("&Eliminar"), remove);
    fixed(QStringLiteral("E&ditar"), edit);
    if (table == nullptr)
        return menu;
    QClientDataSet& scratch = *CdsTemporal;
    scratch.Close();
    scratch.setCommandText(QString());
    // For "for_drep" the column becomes FOR_DREP and the parameter P_FOR_DREP. Table and column
    // are put into the text because SQL takes no parameters for names, while the program code goes
    // in as a value.
    const QString parameter = QStringLiteral("P_") + QString::fromLatin1(program).toUpper();
    scratch.setCommandText(QStringLiteral(" SELECT * FROM %1  WHERE %2 = :%3 ")
                               .arg(QLatin1String(table), QString::fromLatin1(program).toUpper(), parameter));
    scratch.Params().ParamByName(parameter).setDataType(platform::FieldType::String);
    scratch.Params().ParamByName(parameter).setValue(gStCodProg);
    scratch.Open();
    // A program without stored rows keeps just the fixed commands, with no loose separator under
    // them.
    if (scratch.IsEmpty())
        return menu;
    menu->addSeparator();
    for (scratch.First(); !scratch.Eof(); scratch.Next()) {
        // Number 3 with the name Ventas gives "&3 Ventas". This form is a contract with
        // NumeroItemMenu: the number comes first and a blank ends it.
        const QString caption = QLatin1Char('&') + scratch.FieldByName(QLatin1String(number)).AsString() +
                                QLatin1Char(' ') + scratch.FieldByName(QLatin1String(name)).AsString();
        QAction* a = menu->addAction(caption);
        // open and caption are copied into the slot, since the click comes long after the loop has
        // moved on.
        if (open)
            connect(a, &QAction::triggered, this,
                    platform::guardedSlot([open, caption](bool) { open(caption); }));
    }
    return menu;
}

// Called on first use and again after a report is created, deleted or edited; the menu is rebuilt
// from the table and not patched.
void TfrmFormaMaestro::CargarMenuReportes() {
    dynamicMenu(
        Reportes1, "GN_DREPO", "for_drep", "RMT_DREP", "NOM_DREP", [this] { SpdBttnReportesClick(); },
        [this] { EliminarReportesDinamicos1Click(); }, [this] { EditarReporteDinamicos1Click(); },
        [this](const QString& c) { ClickReporteDinamico(c); });
}

void TfrmFormaMaestro::CargarMenuGraficas() {
    dynamicMenu(
        Graficas1, "GN_DGRAF", "for_dgra", "RMT_DGRA", "NOM_DGRA", [this] { SpdBttnGraphClick(); },
        [this] { Eliminar2Click(); }, [this] { EditarGraficaDinamicaClick(); },
        [this](const QString& c) { ClickGraficaDinamica(c); });
}

void TfrmFormaMaestro::CargarMenuWord() {
    dynamicMenu(
        CombinacionWord1, "GN_CWORD", "for_cwor", "RMT_CWOR", "NOM_CWOR", [this] { SpBAyudaClick(); },
        [this] { EliminarCombinacionWord1Click(); }, [this] { EditarCombinacionWord1Click(); },
        [this](const QString& c) { ClickCombinacionWord(c); });
}

void TfrmFormaMaestro::CargarMenuReglas() {
    if (Reglas1 == nullptr)
        return;
    // Empties the list down to its fixed entries first, so a program without rules does not keep
    // the rules of an earlier load.
    dynamicMenu(Reglas1, nullptr, nullptr, nullptr, nullptr, {}, {}, {}, {});
    QClientDataSet& scratch = *CdsTemporal;
    scratch.Close();
    scratch.setCommandText(QString());
    scratch.setCommandText(
        QStringLiteral(" SELECT COUNT(*) AS CONTEO FROM GN_REGLA  WHERE FOR_REGL = :P_FOR_REGL "));
    scratch.Params().ParamByName(QStringLiteral("P_FOR_REGL")).setDataType(platform::FieldType::String);
    scratch.Params().ParamByName(QStringLiteral("P_FOR_REGL")).setValue(gStCodProg);
    scratch.Open();
    // The field belongs to the shared scratch set, which the next dynamicMenu call closes and
    // reuses, so the count is tested before that call and not after it.
    const platform::Field* count = scratch.FindField(QStringLiteral("CONTEO"));
    if (count == nullptr || count->IsNull() || count->AsInteger() <= 0)
        return;
    dynamicMenu(Reglas1, "GN_REGLA", "for_regl", "RMT_REGL", "NOM_REGL", {}, {}, {}, {});
}

void TfrmFormaMaestro::DBQbe1Click() {
    // The four lists are loaded at the first click and not while the form opens. Bandera is
    // cleared after the last one, so if a load throws, the next click tries them all again.
    if (Bandera) {
        CargarMenuReportes();
        CargarMenuGraficas();
        CargarMenuWord();
        CargarMenuReglas();
        Bandera = false;
    }
    // Each click flips whether Tab moves between the cells or leaves the grid.
    DBGFrm->setTabKeyNavigation(!DBGFrm->tabKeyNavigation());
    // The record view gives way to the grid; the focus is asked for after show, once the grid is
    // visible.
    ScBFrm->hide();
    DBGFrm->show();
    DBGFrm->setFocus();
    DBGFrm->viewport()->update();
}

quint32 TfrmFormaMaestro::appHandle() const {
    // Takes the top-level window, so the libraries get the right owner even when this form sits
    // inside another window.
    return quint32(window()->winId());
}

namespace {

// What every tool call hands the libraries about the window and the session.
struct ToolContext {
    // The values are copied from the globals when the object is made, so the handlers build a new
    // one per call and must not keep it.
    QString prog = gStCodProg;
    QString user = gStCodUsua;
    QString aux = gStUsuaAux;
    quint16 company = quint16(ModuleApplication::instance().tag());
};

} // namespace

void TfrmFormaMaestro::SpdBttnReportesClick() {
    const ToolContext t;
    auto* client = dynamic_cast<QClientDataSet*>(masterDataSet());
    // Starts as false, so the menu is reloaded only if the library reports a change; cancelling
    // its window costs no query.
    bool changed = false;
    // A master that is not a QClientDataSet has no statement to offer, and an empty text goes in
    // its place.
    hostLibraries_.CrearReporteDinamico(appHandle(), xoq(this), xoq(DCOMCnction), t.company, t.prog, t.user,
                                        t.aux, objectName(), windowTitle(), gBoAuditor, xoq(masterDataSet()),
                                        client ? client->CommandText() : QString(), changed);
    if (changed)
        CargarMenuReportes();
}

void TfrmFormaMaestro::EliminarReportesDinamicos1Click() {
    const ToolContext t;
    bool changed = false;
    hostLibraries_.EliminarReporteDinamico(appHandle(), xoq(this), xoq(DCOMCnction), t.company, t.prog,
                                           t.user, t.aux, objectName(), windowTitle(), changed);
    if (changed)
        CargarMenuReportes();
}

void TfrmFormaMaestro::EditarReporteDinamicos1Click() {
    const ToolContext t;
    // This call reports no change, so the list is reloaded after each edit.
    hostLibraries_.EditarReporteDinamico(appHandle(), xoq(this), xoq(DCOMCnction), t.company, t.prog, t.user,
                                         t.aux, objectName(), windowTitle());
    CargarMenuReportes();
}

void TfrmFormaMaestro::ClickReporteDinamico(const QString& caption) {
    const ToolContext t;
    auto* client = dynamic_cast<QClientDataSet*>(masterDataSet());
    // The number is worked out before the library is entered, so a caption without one throws and
    // no report is opened.
    hostLibraries_.AbrirReporteDinamico(appHandle(), xoq(this), xoq(DCOMCnction), t.company, t.prog, t.user,
                                        t.aux, windowTitle(), quint16(NumeroItemMenu(caption)),
                                        xoq(masterDataSet()), client ? client->CommandText() : QString());
}

void TfrmFormaMaestro::SpdBttnGraphClick() {
    const ToolContext t;
    hostLibraries_.FGenerarGrafica(appHandle(), xoq(DCOMCnction), xoq(masterDataSet()), t.prog, t.user);
    // The graph calls report no change either, so creating, deleting and editing a graph all end
    // in a reload.
    CargarMenuGraficas();
}

void TfrmFormaMaestro::Eliminar2Click() {
    hostLibraries_.FEliminarGraficaDinamica(appHandle(), xoq(DCOMCnction), gStCodProg);
    CargarMenuGraficas();
}

void TfrmFormaMaestro::EditarGraficaDinamicaClick() {
    hostLibraries_.FEditarGraficaDinamica(appHandle(), xoq(DCOMCnction), gStCodProg);
    CargarMenuGraficas();
}

void TfrmFormaMaestro::ClickGraficaDinamica(const QString& caption) {
    hostLibraries_.FAbrirGraficaDinamica(appHandle(), xoq(DCOMCnction), quint16(NumeroItemMenu(caption)),
                                         gStCodProg, xoq(masterDataSet()));
}

void TfrmFormaMaestro::SpBAyudaClick() {
    const ToolContext t;
    // The list lives just as long as this call, and the library gets its address, so it can be
    // used only until the call returns.
    QStringList list;
    bool changed = false;
    hostLibraries_.CrearCombinacionWord(appHandle(), xoq(DCOMCnction), t.company, t.prog, t.user, t.aux,
                                        objectName(), windowTitle(), xoq(&list), gBoAuditor,
                                        xoq(masterDataSet()), changed);
    if (changed)
        CargarMenuWord();
}

void TfrmFormaMaestro::EliminarCombinacionWord1Click() {
    const ToolContext t;
    QStringList list;
    bool changed = false;
    hostLibraries_.EliminarCombinacionWord(appHandle(), xoq(DCOMCnction), t.company, t.prog, t.user, t.aux,
                                           objectName(), windowTitle(), xoq(&list), changed);
    if (changed)
        CargarMenuWord();
}

void TfrmFormaMaestro::EditarCombinacionWord1Click() {
    const ToolContext t;
    QStringList list;
    // the list is rebuilt even when the library fails: an edit may have changed it before it did
    struct Rebuild {
        TfrmFormaMaestro* form;
        ~Rebuild() {
            platform::guarded([this] { form->CargarMenuWord(); });
        }
    } rebuild{this};
    // No reload follows here, as rebuild does it when the method is left.
    hostLibraries_.EditarCombinacionWord(appHandle(), xoq(DCOMCnction), t.company, t.prog, t.user, t.aux,
                                         objectName(), windowTitle(), xoq(&list));
}

void TfrmFormaMaestro::ClickCombinacionWord(const QString& caption) {
    const ToolContext t;
    QStringList list;
    // The merge is found by the number in the caption and runs on the master data set as it
    // stands, with its present filter.
    hostLibraries_.AbrirCombinacionWord(appHandle(), xoq(DCOMCnction), t.company, t.prog, t.user, t.aux,
                                        objectName(), quint16(NumeroItemMenu(caption)), xoq(&list),
                                        xoq(masterDataSet()));
}

void TfrmFormaMaestro::SpdBttnCorreoClick() {
    const ToolContext t;
    auto* client = dynamic_cast<QClientDataSet*>(masterDataSet());
    // The mail tool gets the text of the master statement and not the data set, so parameter
    // values do not travel with it.
    hostLibraries_.FGenerarCorreo(appHandle(), xoq(DCOMCnction), t.prog, t.user, t.aux,
                                  client ? client->CommandText() : QString());
}

void TfrmFormaMaestro::GenerarReportes1Click() {
    hostLibraries_.MostrarPantalla();
}
