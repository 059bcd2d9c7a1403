/*
 * Lets the user type new values for the fields of a query and turns them into a group update.
 * PLsGn_GenerarEstructura() lists the fields, fill() shows one row per field, and run() waits for
 * the answer. On "Si", SpeedButton1Click() writes the values back through items_ and keeps a
 * "field=value" summary in FCAmposBloqueo. Afterwards FboGn_EstructurarUpdate() builds the SQL
 * from the list, while FboGn_EstructurarCambios() returns the summary. Row r of the table must
 * stay paired with item r of the list while the dialog runs.
 */
#include "controls/groupupdate/TFrmGnUpdate.h"

#include "platform/data/DataSet.h"
#include "platform/data/Exceptions.h"
#include "platform/data/Field.h"
#include "platform/ui/ExceptionGuard.h"

#include <QApplication>
#include <QDate>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QToolButton>

namespace controls {

namespace {

// One hook shared by all dialogs of this class, created on first use. It is returned by reference
// so that setRunHook() can replace it.
std::function<int(TFrmGnUpdate&)>& runHook() {
    static std::function<int(TFrmGnUpdate&)> hook;
    return hook;
}

// Types outside the three groups get an empty letter. Their fields are still listed in the dialog,
// but ArmarUpdate() leaves them out of the statement.
QString typeLetter(platform::FieldType type) {
    switch (type) {
    case platform::FieldType::String:
    case platform::FieldType::FixedChar:
        return QStringLiteral("S");
    case platform::FieldType::SmallInt:
    case platform::FieldType::Integer:
    case platform::FieldType::Float:
    case platform::FieldType::Currency:
        return QStringLiteral("N");
    case platform::FieldType::DateTime:
        return QStringLiteral("D");
    default:
        return {};
    }
}

} // namespace

// Appends without clearing, so a list used again has to be emptied first with
// PLsGn_LiberarEstructura().
void PLsGn_GenerarEstructura(const platform::DataSet& query, TArregloCamposList& lista, bool) {
    static const QStringList skipped{QStringLiteral("COD_EMPR"), QStringLiteral("ACT_USUA"),
                                     QStringLiteral("ACT_HORA"), QStringLiteral("ACT_ESTA"),
                                     QStringLiteral("ADJ_GUID"), QStringLiteral("CAS_CONT")};
    for (const platform::Field* field : query.Fields()) {
        // ArmarUpdate() sets the three ACT_ columns itself; offering them here could assign the
        // same column twice. The names are compared in upper case because the list above is
        // written so.
        if (skipped.contains(field->FieldName().toUpper()) || field->FieldKind() != platform::FieldKind::Data)
            continue;
        lista.append({field->FieldName(), field->DisplayLabel(), typeLetter(field->DataType()), QString()});
    }
}

void PLsGn_LiberarEstructura(TArregloCamposList& lista) {
    lista.clear();
}

void TFrmGnUpdate::setRunHook(std::function<int(TFrmGnUpdate&)> hook) {
    runHook() = std::move(hook);
}

TFrmGnUpdate::TFrmGnUpdate(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("FrmGnUpdate"));
    setFixedSize(602, 220);
    StrngGrdUpdate = new QTableWidget(this);
    StrngGrdUpdate->setObjectName(QStringLiteral("StrngGrdUpdate"));
    StrngGrdUpdate->setGeometry(0, 0, 601, 129);
    StrngGrdUpdate->setColumnCount(4);
    StrngGrdUpdate->setHorizontalHeaderLabels({QStringLiteral("DESCRIPCION"), QStringLiteral("CAMPO"),
                                               QStringLiteral("TIPO"), QStringLiteral("VALOR")});
    const int widths[] = {226, 127, 42, 178};
    for (int c = 0; c < 4; ++c)
        StrngGrdUpdate->setColumnWidth(c, widths[c]);
    StrngGrdUpdate->verticalHeader()->hide();
    StrngGrdUpdate->setSelectionMode(QAbstractItemView::ContiguousSelection);
    EdtCampos = new QLineEdit(this);
    EdtCampos->setObjectName(QStringLiteral("EdtCampos"));
    EdtCampos->setGeometry(8, 136, 151, 21);
    Label1 = new QLabel(QStringLiteral("Desea Continuar con La Actualización en  Grupo"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);
    Label1->setGeometry(176, 136, 330, 20);
    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("Si"));
    SpeedButton1->setAutoRaise(true);
    SpeedButton1->setGeometry(240, 164, 60, 25);
    SpeedButton2 = new QToolButton(this);
    SpeedButton2->setObjectName(QStringLiteral("SpeedButton2"));
    SpeedButton2->setText(QStringLiteral("No"));
    SpeedButton2->setAutoRaise(true);
    SpeedButton2->setGeometry(310, 164, 60, 25);
    connect(EdtCampos, &QLineEdit::textChanged, this, [this](const QString& t) { EdtCamposChange(t); });
    connect(SpeedButton1, &QToolButton::clicked, this,
            platform::guardedSlot([this](bool) { SpeedButton1Click(); }));
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { SpeedButton2Click(); });
    // The title is set here, so its year is that of the dialog's construction.
    FormShow();
}

void TFrmGnUpdate::FormShow() {
    setWindowTitle(QStringLiteral("Velmor %1 - Actualización en Grupo.").arg(QDate::currentDate().year()));
}

void TFrmGnUpdate::fill(const TArregloCamposList& items) {
    StrngGrdUpdate->setRowCount(int(items.size()));
    for (int r = 0; r < items.size(); ++r) {
        const TArregloCampos& item = items.at(r);
        // The value column starts empty whatever the item already holds, so entries from an
        // earlier run are not shown again.
        const QString texts[] = {item.lStDescCampo, item.lStNombCampo, item.lStTipoCampo, QString()};
        for (int c = 0; c < 4; ++c) {
            // setItem() below hands the cell to the table, which deletes the one it replaces.
            auto* cell = new QTableWidgetItem(texts[c]);
            if (c < 3) // only the VALOR cells are selected and edited
                cell->setFlags(c == 0 ? Qt::ItemIsEnabled : Qt::NoItemFlags);
            StrngGrdUpdate->setItem(r, c, cell);
        }
    }
}

int TFrmGnUpdate::run() {
    // A hook answers in place of the modal dialog, and its result is read like that of exec():
    // QDialog::Accepted confirms. An empty hook restores the dialog.
    if (runHook())
        return runHook()(*this);
    return exec();
}

void TFrmGnUpdate::EdtCamposChange(const QString& text) {
    if (text.isEmpty())
        return;
    for (int r = 0; r < StrngGrdUpdate->rowCount(); ++r) {
        const QTableWidgetItem* label = StrngGrdUpdate->item(r, 0);
        // Looks for the text anywhere in the description, ignoring case, and stops at the first
        // row that has it. With no match the current cell stays where it was.
        if (label && label->text().toLower().contains(text.toLower())) {
            StrngGrdUpdate->scrollToItem(StrngGrdUpdate->item(r, 1), QAbstractItemView::PositionAtTop);
            StrngGrdUpdate->setCurrentCell(r, 3);
            return;
        }
    }
}

void TFrmGnUpdate::SpeedButton1Click() {
    // a value still being typed is committed to its cell
    QWidget* editor = QApplication::focusWidget();
    // Clicking a tool button does not take the focus by default, so the cell editor may still be
    // open and its text not yet in the cell. commitData is a protected slot of the view, hence the
    // call by name.
    if (editor && editor->parentWidget() == StrngGrdUpdate->viewport())
        QMetaObject::invokeMethod(StrngGrdUpdate, "commitData", Q_ARG(QWidget*, editor));
    EdtCampos->setFocus();
    QString pairs;
    for (int r = 0; r < StrngGrdUpdate->rowCount(); ++r) {
        const QTableWidgetItem* cell = StrngGrdUpdate->item(r, 3);
        const QString raw = cell ? cell->text() : QString();
        const QString value = raw.trimmed();
        // Written for empty cells too, so a value left from an earlier run is cleared. The pointer
        // is set only while one of the two FboGn_ methods is running the dialog.
        if (items_ && r < items_->size())
            (*items_)[r].lStValoCampo = value;
        // The untrimmed text is tested here: a cell holding just blanks adds "CAMPO=" to the
        // summary, while its stored value is empty and ArmarUpdate() skips it. Typing X for NOM
        // and 5 for EDAD gives "NOM=X,EDAD=5".
        if (raw.isEmpty())
            continue;
        if (!pairs.isEmpty())
            pairs += QLatin1Char(',');
        pairs += StrngGrdUpdate->item(r, 1)->text().trimmed() + QLatin1Char('=') + value;
    }
    // Throwing before accept() keeps the dialog open, so the user can still type a value or
    // cancel.
    if (pairs.isEmpty())
        throw platform::Exception(QStringLiteral("No Existen Modificaciones Para Actualizar!!!"));
    FCAmposBloqueo = pairs;
    accept();
}

void TFrmGnUpdate::SpeedButton2Click() {
    reject();
}

bool TFrmGnUpdate::FboGn_EstructurarUpdate(TArregloCamposList& items, const QString& commandText,
                                           QString& sql, bool) {
    sql.clear();
    // The list is borrowed for the length of run() and released right after, since it belongs to
    // the caller and may be gone by the next click.
    items_ = &items;
    fill(items);
    const bool confirmed = run() == QDialog::Accepted;
    items_ = nullptr;
    if (!confirmed)
        return false;
    // Must come after run(), because the values reach the items when the user confirms.
    sql = ArmarUpdate(items, commandText);
    // Still false after a confirmation if no typed field received a value, for instance when just
    // blanks were entered.
    return !sql.isEmpty();
}

bool TFrmGnUpdate::FboGn_EstructurarCambios(TArregloCamposList& items, QString& changes, bool) {
    items_ = &items;
    fill(items);
    const bool confirmed = run() == QDialog::Accepted;
    items_ = nullptr;
    // Assigned whatever the answer was, so the caller has to go by the returned bool before using
    // the text.
    changes = FCAmposBloqueo;
    return confirmed;
}

} // namespace controls
