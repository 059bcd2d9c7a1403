// The master form's saved filters (the filter tool button's menu of this window's saved query files)
// and the audit-date filter (records whose ACT_HORA falls in a range of days). Both re-query the
// master dataset from gStSqlBase, keeping the company condition; the statements are built by
// MasterFilterText before the dataset is touched, so a refused file or date leaves it as it was.
#include "windows/TfrmFormaMaestro.h"

#include "core/ModuleApplication.h"
#include "core/QClientDataSet.h"
#include "windows/MasterFilterMessages.h"
#include "windows/MasterFilterText.h"
#include "windows/MasterFormGlobals.h"

#include "controls/ControlGlyphs.h"
#include "controls/datebutton/SessionDateFormat.h"
#include "controls/qbe/TVSDBQbe.h"
#include "controls/qbeform/SavedQueries.h"
#include "platform/data/Exceptions.h"
#include "platform/data/Field.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/ExceptionGuard.h"

#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>

namespace {

// Two filters meet in one place: each turns its input into a where clause and an order clause, has
// the base statement split, and hands the joined text to applyFilterStatement, which reopens the
// master dataset. The base is gStSqlBase when it has text, so a new filter replaces the former one
// instead of piling onto it. The controls come in two stages: buildFilterTools makes the buttons
// and an empty date panel, and CrearFiltroFecha fills that panel later. The two date edits and the
// apply button have no member of their own; they are found by the object names below.
const QString kStart = QStringLiteral("EdtFecIfil");
const QString kEnd = QStringLiteral("EdtFecFfil");
const QString kApply = QStringLiteral("SpFecFiltr");

// The date edits' key filter and exit check (the form's own event filter belongs to the grid).
class DateEditWatcher : public QObject {
public:
    // The form is also the QObject parent, so it deletes the watcher and form_ is a plain back
    // reference.
    explicit DateEditWatcher(TfrmFormaMaestro* form) : QObject(form), form_(form) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* edit = qobject_cast<QLineEdit*>(watched);
        if (!edit)
            return false;
        if (event->type() == QEvent::KeyPress) {
            // Keys without text, such as the arrows, pass untouched; otherwise the first character
            // decides.
            const QString text = static_cast<QKeyEvent*>(event)->text();
            if (!text.isEmpty() && !TfrmFormaMaestro::EdtFecFiltKeyPress(text.front()))
                return true; // cancelled silently
        } else if (event->type() == QEvent::FocusOut && edit->isVisible()) {
            // EdtFecFiltExit throws on an unreadable date, and an exception must not travel
            // through Qt's event dispatch. The visibility test above skips the check when focus is
            // lost because the panel was hidden.
            platform::guarded([this, edit] { form_->EdtFecFiltExit(*edit); });
        }
        // The focus event still goes on to the edit, which needs it to update its own state.
        return false;
    }

private:
    TfrmFormaMaestro* form_;
};

// Takes the first character of the session format that is not a letter: dd-MM-yyyy gives '-'. A
// format made of letters alone falls back to '/'.
QChar sessionSeparator() {
    for (QChar c : controls::SessionDateFormat::get()) {
        if (!c.isLetter())
            return c;
    }
    return u'/';
}

QString today() {
    return controls::SessionDateFormat::toText(QDate::currentDate());
}

} // namespace

// Needs DBQbe1 to exist already, because the filter panel goes right after it: with DBQbe1 at
// index 2 the panel lands at 3. If DBQbe1 is not in the layout, the panel goes to the end.
void TfrmFormaMaestro::buildFilterTools(QWidget* bar) {
    auto* layout = qobject_cast<QHBoxLayout*>(bar->layout());
    PnlFiltQbe = new QWidget(bar);
    PnlFiltQbe->setObjectName(QStringLiteral("PnlFiltQbe"));
    auto* filterLayout = new QHBoxLayout(PnlFiltQbe);
    filterLayout->setContentsMargins(0, 0, 0, 0);
    ToolBar1 = new QToolBar(PnlFiltQbe);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    PpFiltro = new QMenu(this);
    PpFiltro->setObjectName(QStringLiteral("PpFiltro"));
    TBtnFiltro = new QToolButton(ToolBar1);
    TBtnFiltro->setObjectName(QStringLiteral("TBtnFiltro"));
    TBtnFiltro->setToolTip(MasterFilterMessages::ejecutarFiltros());
    TBtnFiltro->setMenu(PpFiltro);
    // This mode splits the button: its face emits clicked, which refills the menu, while the arrow
    // opens the menu, whose aboutToShow binds the entries.
    TBtnFiltro->setPopupMode(QToolButton::MenuButtonPopup);
    ToolBar1->addWidget(TBtnFiltro);
    filterLayout->addWidget(ToolBar1);
    SpFiltroFecha = new QToolButton(PnlFiltQbe);
    SpFiltroFecha->setObjectName(QStringLiteral("SpFiltroFecha"));
    SpFiltroFecha->setToolTip(MasterFilterMessages::seleccionarFechaAuditoria());
    SpFiltroFecha->setIcon(controls::ControlGlyphs::glyph(QStringLiteral("Fecha")));
    SpFiltroFecha->setAutoRaise(true);
    filterLayout->addWidget(SpFiltroFecha);
    PnlFecFilt = new QFrame(PnlFiltQbe);
    PnlFecFilt->setObjectName(QStringLiteral("PnlFecFilt"));
    PnlFecFilt->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    PnlFecFilt->setFixedSize(210, 25);
    PnlFecFilt->hide();
    filterLayout->addWidget(PnlFecFilt);
    const int at = layout ? layout->indexOf(DBQbe1) : -1;
    if (layout)
        layout->insertWidget(at < 0 ? layout->count() : at + 1, PnlFiltQbe);

    // The handlers report refusals by throwing, so the connections go through guardedSlot rather
    // than straight to the methods.
    connect(TBtnFiltro, &QToolButton::clicked, this,
            platform::guardedSlot([this](bool) { TBtnFiltroClick(); }));
    connect(PpFiltro, &QMenu::aboutToShow, this, platform::guardedSlot([this] { PpFiltroPopup(); }));
    connect(SpFiltroFecha, &QToolButton::clicked, this,
            platform::guardedSlot([this](bool) { SpFiltroFechaClick(); }));
}

// The start edit doubles as the "already built" mark. Without the test a second call would add
// another pair of edits under the same names, and findChild could return the wrong one.
void TfrmFormaMaestro::CrearFiltroFecha() {
    if (PnlFecFilt->findChild<QLineEdit*>(kStart))
        return; // created once
    TBtnFiltro->setIcon(controls::ControlGlyphs::glyph(QStringLiteral("EJECFILTRO")));
    ToolBar1->setIconSize(QSize(16, 16));
    auto* layout = new QHBoxLayout(PnlFecFilt);
    layout->setContentsMargins(2, 1, 2, 1);
    layout->setSpacing(3);
    // One watcher serves both edits, since eventFilter receives the edit concerned as its watched
    // object.
    auto* watcher = new DateEditWatcher(this);
    for (const QString& name : {kStart, kEnd}) {
        auto* edit = new QLineEdit(PnlFecFilt);
        edit->setObjectName(name);
        edit->setMaxLength(10);
        edit->setFixedSize(87, 22);
        edit->installEventFilter(watcher);
        layout->addWidget(edit);
    }
    auto* apply = new QPushButton(PnlFecFilt);
    apply->setObjectName(kApply);
    apply->setFixedSize(23, 22);
    layout->addWidget(apply);
    connect(apply, &QPushButton::clicked, this, platform::guardedSlot([this](bool) { SpFecFiltrClick(); }));
}

// Keeps the engine name for the literals of later saved filters and passes it to the query buttons
// of the open windows. A blank format leaves the session's date format as it was; a new one also
// changes the separator the date edits accept.
void TfrmFormaMaestro::applySessionFormats(const QString& Motor, const QString& format) {
    engineName_ = Motor;
    controls::SqlLiteral::setSessionEngineName(Motor);
    if (!format.trimmed().isEmpty())
        controls::SessionDateFormat::set(format);
    for (QWidget* window : QApplication::topLevelWidgets()) {
        for (controls::TVSDBQbe* button : window->findChildren<controls::TVSDBQbe*>())
            button->setMotor(Motor);
    }
    DBQbe1->setMotor(Motor);
}

// --- saved filters --------------------------------------------------------------------------------

namespace {
// metaObject is virtual, so the most derived class with Q_OBJECT gives the name. A window class
// lacking that macro would report its base and share the base's folder.
QString savedQueriesOwner(const QWidget& form) {
    // The query-by-example form's folder: the class of the window (TfrmNmIncap), which is "T" + the
    // window's name by the suite's naming.
    return QString::fromLatin1(form.metaObject()->className());
}
} // namespace

void TfrmFormaMaestro::TBtnFiltroClick() {
    const QString owner = savedQueriesOwner(*this);
    gStRutaConsultas = controls::SavedQueries::folder(owner);
    // Clearing deletes the old actions, which the menu owns, and their connections with them. The
    // new ones carry no filterBound mark, so PpFiltroPopup connects them when the menu next opens.
    PpFiltro->clear();
    for (const QString& name : controls::SavedQueries::list(owner)) {
        QAction* item = PpFiltro->addAction(name);
        item->setObjectName(name);
    }
}

void TfrmFormaMaestro::PpFiltroPopup() {
    for (QAction* item : PpFiltro->actions()) {
        // The menu can open many times between refills. Without this mark, a third opening would
        // leave an entry with three connections, and one choice would run the filter three times.
        if (item->property("filterBound").toBool())
            continue;
        item->setProperty("filterBound", true);
        connect(item, &QAction::triggered, this,
                platform::guardedSlot([this, item](bool) { MyPopupHandler(item); }));
    }
}

void TfrmFormaMaestro::MyPopupHandler(QAction* Sender) {
    auto* ds = dynamic_cast<QClientDataSet*>(dtsFrm->DataSet());
    if (!Sender || !ds)
        return;
    // The application's tag holds the company code; 0 means that no company is chosen, and the
    // filter is refused rather than run without the condition.
    const QString code = QString::number(ModuleApplication::instance().tag());
    if (code == QLatin1String("0"))
        throw platform::Exception(MasterFilterMessages::sinEmpresaFiltro());
    QString name = Sender->text();
    // Drops the first '&' of the menu text, so "&Activos" is looked up as "Activos". Without one
    // the count is 0 and nothing is removed.
    name.remove(name.indexOf(u'&'), name.contains(u'&') ? 1 : 0);
    const std::optional<controls::SavedQueries::Stored> stored =
        controls::SavedQueries::read(savedQueriesOwner(*this), name);
    if (!stored)
        throw platform::Exception(MasterFilterMessages::filtroNoValido(name));

    QString alias;
    AliasTablaPrincipal(alias);
    MasterFilterText::Session session;
    session.companyCode = code;
    session.alias = alias;
    session.upperCase = DBQbe1->SQLUpperCase();
    session.engine = controls::SqlLiteral::engineFromName(engineName_);
    session.dateFormat = controls::SessionDateFormat::get();
    // Gives the type of a column from the master's own fields, or nothing for a column the master
    // does not have. It is used before applyFilterStatement closes the dataset.
    const auto typeOf = [ds](const QString& column) -> std::optional<platform::FieldType> {
        if (platform::Field* field = ds->FindField(column))
            return field->DataType();
        return std::nullopt;
    };
    QString where = MasterFilterText::savedFilterWhere(stored->expressions, typeOf, session);
    const QString order = MasterFilterText::savedFilterOrder(stored->sortItems);
    const QString base = gStSqlBase.isEmpty() ? ds->CommandText() : gStSqlBase;
    // where goes in non-const and is joined only afterwards, so any change splitBase makes to it
    // reaches the statement. Keep the two steps in this order.
    const QString head = MasterFilterText::splitBase(base, code, alias, where);
    applyFilterStatement(head + u' ' + where + u' ' + order, {});
}

// --- audit-date filter ----------------------------------------------------------------------------

bool TfrmFormaMaestro::EdtFecFiltKeyPress(QChar key) {
    // Codes 8, 9 and 13 are backspace, tab and Enter, which have to pass for the field to be
    // edited and left. With dd/MM/yyyy, '/' passes too, while '-' and letters are dropped.
    const ushort code = key.unicode();
    return key.isDigit() || key == sessionSeparator() || code == 7 || code == 8 || code == 9 || code == 13;
}

void TfrmFormaMaestro::EdtFecFiltExit(QLineEdit& edit) {
    if (controls::SessionDateFormat::fromText(edit.text()).isValid())
        return;
    // Focus goes back before the throw, since nothing after it would run.
    edit.setFocus();
    throw platform::Exception(MasterFilterMessages::formatoFechaNoValido());
}

void TfrmFormaMaestro::PnlFecFiltMouseMove() {
    for (const QString& name : {kStart, kEnd}) {
        // Nothing is created here, so the edits may be absent if CrearFiltroFecha has not run yet.
        if (auto* edit = PnlFecFilt->findChild<QLineEdit*>(name))
            edit->setText(today());
    }
}

void TfrmFormaMaestro::SpFiltroFechaClick() {
    // Must come first: the lookups below are used without a null test and rely on the edits and
    // the button being there.
    CrearFiltroFecha();
    for (const QString& name : {kStart, kEnd}) {
        auto* edit = PnlFecFilt->findChild<QLineEdit*>(name);
        edit->setEnabled(true);
        // Each opening resets both ends to today, so applying at once asks for a single day.
        edit->setText(today());
    }
    auto* apply = PnlFecFilt->findChild<QPushButton*>(kApply);
    apply->setIcon(controls::ControlGlyphs::glyph(QStringLiteral("FECHA1")));
    apply->setEnabled(true);
    PnlFecFilt->show();
}

void TfrmFormaMaestro::SpFecFiltrClick() {
    auto* start = PnlFecFilt->findChild<QLineEdit*>(kStart);
    auto* end = PnlFecFilt->findChild<QLineEdit*>(kEnd);
    if (!start || !end)
        return;
    // The exit check does not stop a later click on the apply button, so both texts are parsed
    // again here.
    const QDate d1 = controls::SessionDateFormat::fromText(start->text());
    if (!d1.isValid()) {
        start->setFocus();
        throw platform::Exception(MasterFilterMessages::formatoFechaNoValidoFiltro());
    }
    QDate d2 = controls::SessionDateFormat::fromText(end->text());
    if (!d2.isValid())
        throw platform::Exception(MasterFilterMessages::formatoFechaNoValidoFiltro());
    // Equal dates are allowed and mean one day. The test has to precede the added day: from 11 to
    // 10 March would otherwise become 11 to 11 and pass.
    if (d1 > d2)
        throw platform::Exception(MasterFilterMessages::fechasInconsistentes());
    // Moves the end to midnight after the last day: 1 to 10 March sends 11 March 00:00, so the
    // hours of the 10th are covered.
    d2 = d2.addDays(1);
    const int company = ModuleApplication::instance().tag();
    if (company == 0)
        throw platform::Exception(MasterFilterMessages::sinEmpresaFiltro());
    auto* ds = dynamic_cast<QClientDataSet*>(dtsFrm->DataSet());
    if (!ds)
        return;

    QString alias;
    AliasTablaPrincipal(alias);
    QString where = MasterFilterText::auditWhere(alias);
    const QString base = gStSqlBase.isEmpty() ? ds->CommandText() : gStSqlBase;
    const QString head = MasterFilterText::splitBase(base, QString::number(company), alias, where);
    // The dates travel as date-time values, not as text, so the session's date format has no
    // effect on the query.
    applyFilterStatement(head + u' ' + where + u' ' + MasterFilterText::auditOrder(alias),
                         {{QStringLiteral("P_FEC_INIC"), QDateTime(d1, QTime(0, 0))},
                          {QStringLiteral("P_FEC_FINA"), QDateTime(d2, QTime(0, 0))},
                          {QStringLiteral("P_COD_EMPR"), company}});
    // Reached only when the query has run; after an exception the panel stays open with the dates
    // typed.
    PnlFecFilt->hide();
}

// The common end of both filters. Callers have to finish their checks first, because from Close on
// the former result is gone.
void TfrmFormaMaestro::applyFilterStatement(const QString& statement, const QVariantMap& params) {
    auto* ds = dynamic_cast<QClientDataSet*>(dtsFrm->DataSet());
    if (!ds)
        return;
    ds->Close();
    ds->setCommandText(QString());
    ds->setCommandText(statement);
    // Values are set by name once the new text is in place and before Open, which runs the query
    // with them. A saved filter passes an empty map.
    for (auto it = params.begin(); it != params.end(); ++it)
        ds->Params().ParamByName(it.key()).setValue(it.value());
    ds->Open();
    // The hook is optional. Running it here brings whatever follows the current record into line
    // with the new result.
    if (ds->AfterScroll)
        ds->AfterScroll(*ds);
    DBGFrm->setFocus();
}
