/*
 * Supplies the helpers that client forms inherit: control layout, text cutting, variant-array
 * access, an option dialog, remote calls and a shared export registry. The remote-call overloads
 * converge on the AppServerConnection one, which packs the inputs into a list, unpacks the answer
 * and turns caught exceptions into result 1. InputOptionSelect builds its dialog with
 * buildOptionDialog and reads the choice back with selectedOption, linked by the option group's
 * object name. The ExportarConDetalle functions share one list, which exists from the first
 * registration until freeExportList.
 */
#include "windows/TFrmCliAncestro.h"

#include "core/AppServerConnection.h"
#include "core/QDCOMConnection.h"
#include "platform/data/Exceptions.h"
#include "platform/sql/SqlQuote.h"
#include "windows/CliAncestroMessages.h"
#include "windows/TVDatasetToExportList.h"

#include <QFont>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>

#include <exception>

namespace {

const QString kBof = QStringLiteral("[BOF]");
const QString kEof = QStringLiteral("[EOF]");

// A function-local static is created at the first call and shared by every form; the reference
// lets callers fill, read or reset the one owner.
std::unique_ptr<TVDatasetToExportList>& exportListSlot() {
    static std::unique_ptr<TVDatasetToExportList> list;
    return list;
}

bool isArray(const QVariant& value) {
    return value.metaType().id() == QMetaType::QVariantList;
}

// The failure text of a remote function: its name quoted as a literal, then the caught message.
QString remoteFailureText(const QString& functionName, const QString& message) {
    return QString::fromUtf8(CliAncestroText::ErrorFuncionRemota) + platform::sqlQuoted(functionName) +
           QStringLiteral("\r\n") + QString::fromUtf8(CliAncestroText::ErrorPrefijo) + message;
}

void paintBackground(QWidget* control, const QColor& colour) {
    QPalette palette = control->palette();
    // The colour is set in all three groups so that it stays the same when the control is disabled
    // or its window loses focus.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setColor(group, control->backgroundRole(), colour);
    control->setPalette(palette);
    control->setAutoFillBackground(true);
}

// Labels play the part of the framework's graphic controls: they take Enabled, not colour or children.
bool isWindowedControl(const QWidget* control) {
    return qobject_cast<const QLabel*>(control) == nullptr;
}

} // namespace

TFrmCliAncestro::TFrmCliAncestro(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("FrmCliAncestro"));
    setWindowTitle(QString::fromUtf8(CliAncestroText::CaptionForma));
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    resize(527, 242);
}

TFrmCliAncestro::~TFrmCliAncestro() = default;

void TFrmCliAncestro::CenterControl(QWidget* aControl, QWidget* aParent, bool doVertical) {
    if (!aControl || !aParent)
        return;
    // Each half is truncated on its own: a parent 100 wide and a control 51 wide give 50 - 25 =
    // 25, where halving the difference would give 24. The result can be negative when the control
    // is wider than its parent.
    const int left = aParent->width() / 2 - aControl->width() / 2;
    const int top = doVertical ? aParent->height() / 2 - aControl->height() / 2 : aControl->y();
    aControl->move(left, top);
}

QString TFrmCliAncestro::CopyFromTo(const QString& S, const QString& A, const QString& B, bool IncludeAB) {
    // With S = "a[b]c", A = "[" and B = "]", start is 1, afterA 2, beforeB 3 and end 4: IncludeAB
    // gives mid(1, 3) = "[b]", otherwise mid(2, 1) = "b".
    qsizetype start = 0;  // first character of A (or of S)
    qsizetype afterA = 0; // first character after A
    if (A != kBof) {
        start = S.indexOf(A);
        // indexOf finds an empty text at once, so an empty A needs its own test to count as not
        // found; an empty B is treated the same way below.
        if (start < 0 || A.isEmpty())
            return {};
        afterA = start + A.size();
    }
    qsizetype beforeB = S.size(); // first character of B (or end of S)
    qsizetype end = S.size();     // first character after B
    if (B != kEof) {
        // The search starts after A, so equal delimiters work: "*x*" cut between "*" and "*" gives
        // "x".
        beforeB = S.indexOf(B, afterA);
        if (beforeB < 0 || B.isEmpty())
            return {};
        end = beforeB + B.size();
    }
    return IncludeAB ? S.mid(start, end - start) : S.mid(afterA, beforeB - afterA);
}

int TFrmCliAncestro::ExecRemoteFunction(QDCOMConnection& DCOMConn, const QString& FunctionName,
                                        const QVariant& pDataIn, QVariant& pDataOut, QString& pStError) {
    return ExecRemoteFunctionTS(static_cast<AppServerConnection&>(DCOMConn), FunctionName, pDataIn, pDataOut,
                                pStError);
}

int TFrmCliAncestro::ExecRemoteFunctionTS(QDCOMConnection& DCOMConn, const QString& FunctionName,
                                          const QVariant& pDataIn, QVariant& pDataOut, QString& pStError) {
    // The cast picks the AppServerConnection overload; passing DCOMConn as it is would select this
    // same function and recurse without end.
    return ExecRemoteFunctionTS(static_cast<AppServerConnection&>(DCOMConn), FunctionName, pDataIn, pDataOut,
                                pStError);
}

int TFrmCliAncestro::ExecRemoteFunctionTS(AppServerConnection& connection, const QString& FunctionName,
                                          const QVariant& pDataIn, QVariant& pDataOut, QString& pStError) {
    pStError.clear();
    // Both results are reset before pDataIn is read, so pDataIn and pDataOut must be different
    // variables.
    pDataOut = QVariant();
    QString caught;
    try {
        // The function name is element 0 and the inputs follow: "F" with inputs [1, 2] is sent as
        // ["F", 1, 2]. A pDataIn that is not a list sends the name alone.
        QVariantList in{QVariant(FunctionName)};
        if (isArray(pDataIn))
            in += pDataIn.toList();
        QVariant out;
        const int result = connection.AppServer().Generic(in, out);
        // After a completed call pDataOut is a list, empty when there are no outputs; when Generic
        // throws it stays unassigned, which lets a caller tell the two apart.
        pDataOut = QVariant(QVariantList{});
        if (isArray(out)) {
            const QVariantList answer = out.toList();
            // value(0) gives an empty text for an empty answer instead of failing. An answer ["",
            // 10, 20] leaves pStError empty and pDataOut as [10, 20].
            pStError = answer.value(0).toString();
            if (answer.size() > 1)
                pDataOut = QVariant(answer.mid(1));
        }
        return result;
    } catch (const platform::Exception& e) {
        caught = e.message();
    } catch (const std::exception& e) {
        caught = QString::fromUtf8(e.what());
    }
    if (pStError.trimmed().isEmpty())
        pStError = remoteFailureText(FunctionName, caught);
    return 1;
}

std::unique_ptr<QDialog> TFrmCliAncestro::buildOptionDialog(QWidget* owner, const QString& Titulo,
                                                            const QStringList& Opciones, int ItemIndex,
                                                            const QString& Encabezado) {
    // The dialog is owned by the returned pointer and is also a child of owner, so it has to be
    // destroyed before its owner is, or it would be deleted twice.
    auto dialog = std::make_unique<QDialog>(owner);
    dialog->setObjectName(QStringLiteral("dlgInputSelect"));
    dialog->setMinimumSize(287, 102);
    dialog->resize(287, 102);
    dialog->setWindowTitle(Titulo.trimmed());
    const QFontMetrics metrics(dialog->font());
    const int captionWidth = metrics.horizontalAdvance(dialog->windowTitle());

    auto* group = new QGroupBox(dialog.get());
    group->setObjectName(QStringLiteral("rdgTipSele"));
    group->setGeometry(8, 8, 185, 24);
    group->setTitle(Encabezado.trimmed().isEmpty() ? QString::fromUtf8(CliAncestroText::SeleccioneOpcion)
                                                   : Encabezado.trimmed());
    int groupWidth = std::max(group->width(), metrics.horizontalAdvance(group->title()) + 32);
    groupWidth = std::max(groupWidth, captionWidth);
    int groupHeight = group->height();
    QList<QRadioButton*> buttons;
    for (int i = 0; i < Opciones.size(); ++i) {
        auto* button = new QRadioButton(Opciones.at(i).trimmed(), group);
        button->setObjectName(QStringLiteral("rdgTipSele_%1").arg(i));
        buttons.append(button);
        // The height is 28 pixels per option and replaces the initial 24. Three options give 84, a
        // slot of (84 - 14) / 3 = 23 and tops at 14, 37 and 60; a single option gives 28 and a
        // slot of 14, which then also limits the button's height.
        groupHeight = (i + 1) * 28;
        groupWidth = std::max(groupWidth, metrics.horizontalAdvance(button->text()) + 32);
    }
    group->resize(groupWidth, groupHeight);
    if (!buttons.isEmpty()) { // the options share the group's height below its caption
        const int slot = (groupHeight - 14) / int(buttons.size());
        for (int i = 0; i < buttons.size(); ++i)
            buttons.at(i)->setGeometry(8, 14 + i * slot, groupWidth - 16, std::min(20, slot));
    }
    // An index outside the options leaves every button unchecked, and accepting the dialog then
    // answers -1 unless the user picks one.
    if (ItemIndex >= 0 && ItemIndex < buttons.size())
        buttons.at(ItemIndex)->setChecked(true);

    auto* ok = new QPushButton(QString::fromUtf8(CliAncestroText::Aceptar), dialog.get());
    ok->setObjectName(QStringLiteral("btnOk"));
    ok->setGeometry(group->x() + group->width() + 8, 8, 75, 25);
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, dialog.get(), &QDialog::accept);
    auto* cancel = new QPushButton(QString::fromUtf8(CliAncestroText::Cancelar), dialog.get());
    cancel->setObjectName(QStringLiteral("btnCancel"));
    cancel->setGeometry(ok->x(), ok->y() + ok->height() + 8, 75, 25);
    QObject::connect(cancel, &QPushButton::clicked, dialog.get(), &QDialog::reject);
    QWidget::setTabOrder(group, ok);
    QWidget::setTabOrder(ok, cancel);

    const int height = std::max(dialog->height(), group->y() + group->height() + 8);
    const int width =
        std::max(dialog->width(), std::max(captionWidth + 64, group->width() + ok->width() + 24));
    dialog->resize(width, height);
    if (owner) { // centred on its owner form
        const QRect frame = owner->window()->geometry();
        dialog->move(frame.center() - QPoint(width / 2, height / 2));
    }
    return dialog;
}

int TFrmCliAncestro::selectedOption(const QDialog& dialog) {
    const auto* group = dialog.findChild<QGroupBox*>(QStringLiteral("rdgTipSele"));
    if (!group)
        return -1;
    // The buttons come back in the order they were created, which is the order of Opciones, so the
    // position is the option's index.
    const QList<QRadioButton*> buttons = group->findChildren<QRadioButton*>();
    for (int i = 0; i < buttons.size(); ++i) {
        if (buttons.at(i)->isChecked())
            return i;
    }
    return -1;
}

int TFrmCliAncestro::InputOptionSelect(const QString& Titulo, const QStringList& Opciones, int ItemIndex,
                                       const QString& Encabezado) {
    const std::unique_ptr<QDialog> dialog = buildOptionDialog(this, Titulo, Opciones, ItemIndex, Encabezado);
    if (dialog->exec() != QDialog::Accepted)
        return -1;
    return selectedOption(*dialog);
}

void TFrmCliAncestro::PropagateEnable(QWidget* pControl, bool Value, const QColor& aClEnabled,
                                      const QColor& aClDisabled) {
    if (!pControl)
        return;
    // Enabling is explicit at each level, so a child that had been disabled on its own is enabled
    // again too.
    pControl->setEnabled(Value);
    if (!isWindowedControl(pControl))
        return;
    for (QWidget* child : pControl->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (isWindowedControl(child))
            PropagateEnable(child, Value, aClEnabled, aClDisabled);
        else
            child->setEnabled(Value);
    }
    const QColor& colour = Value ? aClEnabled : aClDisabled;
    if (colour.isValid())
        paintBackground(pControl, colour);
}

void TFrmCliAncestro::PropagateEnable(const QList<QWidget*>& pControls, bool Value, const QColor& aClEnabled,
                                      const QColor& aClDisabled) {
    for (QWidget* control : pControls)
        PropagateEnable(control, Value, aClEnabled, aClDisabled);
}

void TFrmCliAncestro::SetPageControlTab(QTabWidget* aPageControl, int aPageIndex, bool ActivePageTabVisible,
                                        bool HideTabs) {
    if (!aPageControl)
        return;
    // Qt paints every widget double-buffered: the framework's composited style needs no counterpart.
    if (HideTabs) {
        for (int i = 0; i < aPageControl->count(); ++i) {
            if (aPageControl->isTabVisible(i))
                aPageControl->setTabVisible(i, false);
        }
    }
    // An index out of range skips the selection, and the tab setting below then applies to the
    // page that is current.
    if (aPageIndex >= 0 && aPageIndex < aPageControl->count())
        aPageControl->setCurrentIndex(aPageIndex);
    QWidget* active = aPageControl->currentWidget();
    if (!active)
        return;
    aPageControl->setTabVisible(aPageControl->indexOf(active), ActivePageTabVisible);
    // Hiding a tab makes Qt select another one: the page stays active with its tab hidden.
    aPageControl->setCurrentWidget(active);
}

QVariant TFrmCliAncestro::ValOfVarArray(const QVariant& Value, int ValIndex, const QVariant& DefaultValue) {
    // The fallback is prepared first and replaced only by a usable element. With Value [5, Null]
    // and default 9, index 0 gives 5, while index 1 and index 2 both give 9.
    QVariant result;
    if (DefaultValue.isValid() && !platform::isNullValue(DefaultValue))
        result = DefaultValue;
    if (!isArray(Value))
        return result;
    const QVariantList list = Value.toList();
    if (ValIndex < 0 || ValIndex >= list.size())
        return result;
    const QVariant& element = list.at(ValIndex);
    if (element.isValid() && !platform::isNullValue(element))
        result = element;
    return result;
}

QVariant TFrmCliAncestro::ValOfVarArray(const QVariant& Value, int ValIndex) {
    return ValOfVarArray(Value, ValIndex, QVariant());
}

void TFrmCliAncestro::ExportarConDetalle_Agregar(platform::ClientDataSet* aDataSet, const QString& aTitulo,
                                                 platform::DataSet::NotifyEvent aOnBeforeExport) {
    std::unique_ptr<TVDatasetToExportList>& list = exportListSlot();
    if (!list)
        list = std::make_unique<TVDatasetToExportList>();
    (void)list->Add(aDataSet, aTitulo, std::move(aOnBeforeExport));
}

void TFrmCliAncestro::ExportarConDetalle_Eliminar(platform::ClientDataSet* aDataSet) {
    const std::unique_ptr<TVDatasetToExportList>& list = exportListSlot();
    if (!list)
        return;
    // An entry holds a plain pointer, so a dataset has to be taken out before it is freed;
    // otherwise the entry would point to a dead object.
    const int index = list->IndexOf(aDataSet);
    if (index >= 0)
        list->removeAt(index);
}

TVDatasetToExportList* TFrmCliAncestro::exportList() {
    return exportListSlot().get();
}

void TFrmCliAncestro::freeExportList() {
    exportListSlot().reset();
}
