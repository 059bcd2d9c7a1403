// A scripted payroll clerk: a host like the host shell (it loads libptolvex.so, calls XoqLoadDllW,
// embeds the window it returns) that then creates, saves, edits and deletes one incapacity through the
// incapacity window's own controls (navigator buttons, record-view edits, grid cells, message boxes),
// with keyboard and mouse events on a real X display, and saves screenshots of the steps.
//
// Usage: incapacity_scripted_user --module PATH --server HOST:PORT --user CODE --shots DIR [--scenario
// lists|links|menus|notes [--files A,B]] (password from PTOLVEX_PASSWORD). Prints one line per step; exit
// code 0 when every step held. The "lists" scenario enters a new incapacity from the pickers' lookup dialogs
// instead: employee and concept chosen from their lists, dates typed, base and value obtained with their
// buttons, then saved. The "vista" scenario (with --size WxH) checks what the clerk sees at that window size:
// the toolbar beside the company box, a question, the file dialog and the listing's preview in Spanish,
// amounts in Colombian format; it saves one screenshot of each (fit-WxH-*.png). Like the host shell, it loads
// Qt's own Spanish texts.
// It links no part of the module: it sees the window as any host does, by its widgets and their names.
#include "tests/e2e/support/EmbeddedModule.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QCheckBox>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLibrary>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTranslator>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

using e2e::option;
using e2e::say;

// Answers the module's message boxes: an expected text is accepted (OK / Yes); anything else is noted
// and dismissed so that the script never hangs behind a modal box.
class DialogWatcher : public QObject {
public:
    DialogWatcher() {
        connect(&timer_, &QTimer::timeout, this, [this] { tick(); });
        timer_.start(50);
    }
    void expect(const QString& part) { expected_ << part; }
    //! Called with each box before it is answered (e.g. to photograph it).
    std::function<void(QMessageBox&)> onShow;
    //! A question answered Yes (OK) every time it shows, e.g. a list's "query all records?".
    void allow(const QString& part) { allowed_ << part; }
    QStringList unexpected;
    bool pendingExpected() const { return !expected_.isEmpty(); }

private:
    void tick() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr || !box->isVisible())
            return;
        const QString text = box->text();
        if (onShow)
            onShow(*box);
        QAbstractButton* answer = nullptr;
        if (!expected_.isEmpty() && text.contains(expected_.first())) {
            expected_.removeFirst();
            answer =
                box->button(QMessageBox::Ok) ? box->button(QMessageBox::Ok) : box->button(QMessageBox::Yes);
            say(QStringLiteral("diálogo respondido: ") + text);
        } else if (std::any_of(allowed_.cbegin(), allowed_.cend(),
                               [&](const QString& p) { return text.contains(p); })) {
            answer =
                box->button(QMessageBox::Yes) ? box->button(QMessageBox::Yes) : box->button(QMessageBox::Ok);
            say(QStringLiteral("diálogo respondido: ") + text);
        } else {
            unexpected << text;
            say(QStringLiteral("diálogo inesperado: ") + text);
            answer = box->button(QMessageBox::Ok) ? box->button(QMessageBox::Ok)
                                                  : box->button(QMessageBox::Cancel);
        }
        if (answer != nullptr)
            answer->click();
        else
            box->reject();
    }
    QTimer timer_;
    QStringList expected_;
    QStringList allowed_;
};

// Drives the pickers' lookup dialog while it shows: the query-by-example form some lists open first is
// accepted without conditions; in the list the row holding the wanted value is clicked and the dialog's
// accept button pressed. A dialog that never offers the row is closed after a bounded wait and reported.
class LookupDriver : public QObject {
public:
    LookupDriver() {
        connect(&timer_, &QTimer::timeout, this, [this] { tick(); });
    }

    //! Arms the driver for the next lookup dialog: the row showing value in any column gets chosen.
    void choose(const QString& value) {
        wanted_ = value;
        outcome.clear();
        deadline_ = QDeadlineTimer(20000);
        timer_.start(30);
    }
    //! Disarms the driver (the picker's click has returned).
    void stop() { timer_.stop(); }
    //! What happened: "elegida", or the reason nothing was chosen.
    QString outcome;

private:
    void tick() {
        QWidget* modal = QApplication::activeModalWidget();
        if (deadline_.hasExpired()) {
            outcome = QStringLiteral("la lista no ofreció la fila '%1' a tiempo").arg(wanted_);
            timer_.stop();
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->reject();
            return;
        }
        if (modal == nullptr || !modal->isVisible() || qobject_cast<QMessageBox*>(modal) != nullptr)
            return; // message boxes belong to the dialog watcher
        if (modal->objectName() == QLatin1String("VQBE")) {
            if (QPushButton* ok = defaultButton(*modal); ok != nullptr && ok->isEnabled())
                ok->click();
            return;
        }
        if (modal->objectName() != QLatin1String("Captura"))
            return;
        auto* grid = modal->findChild<QTableView*>();
        QPushButton* ok = defaultButton(*modal);
        if (grid == nullptr || grid->model() == nullptr || ok == nullptr)
            return;
        const QModelIndex cell = find(*grid->model());
        if (!cell.isValid())
            return; // the list is still loading
        grid->scrollTo(cell);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell).center());
        if (grid->currentIndex().row() != cell.row() || !ok->isEnabled())
            return; // retried on the next tick
        timer_.stop();
        outcome = QStringLiteral("elegida");
        say(QStringLiteral("lista '%1': fila %2 elegida").arg(modal->windowTitle()).arg(cell.row()));
        QTest::mouseClick(ok, Qt::LeftButton);
    }

    QModelIndex find(const QAbstractItemModel& model) const {
        for (int r = 0; r < model.rowCount(); ++r)
            for (int c = 0; c < model.columnCount(); ++c)
                if (model.index(r, c).data().toString().trimmed() == wanted_)
                    return model.index(r, c);
        return {};
    }

    static QPushButton* defaultButton(QWidget& dialog) {
        for (QPushButton* button : dialog.findChildren<QPushButton*>())
            if (button->isDefault() && button->isVisible())
                return button;
        return nullptr;
    }

    QTimer timer_;
    QString wanted_;
    QDeadlineTimer deadline_;
};

class ScriptedUser {
public:
    ScriptedUser(QMainWindow& frame, QWidget& window, QString shots)
        : frame_(frame), w_(window), shots_(std::move(shots)) {}

    bool run() {
        return step("pantalla inicial", [&] { return shot(QStringLiteral("incapacity-window.png")); }) &&
               step("nueva incapacidad", [&] { return create(); }) &&
               step("guardar", [&] { return save(); }) && step("editar y guardar", [&] { return edit(); }) &&
               step("borrar", [&] { return remove(); });
    }

    //! The lists scenario: a new incapacity entered from the pickers' lists and saved.
    bool runLists() {
        return step("pantalla inicial", [&] { return shot(QStringLiteral("lists-window.png")); }) &&
               step("nueva incapacidad desde las listas", [&] { return createFromLists(); }) &&
               step("base y valor", [&] { return baseAndValue(); }) &&
               step("guardar desde las listas", [&] { return saveFromLists(); });
    }

    //! The presentation scenario at the frame's current size (label "WxH").
    bool runVista(const QString& size) {
        size_ = size;
        return step("barra de herramientas sin solapes", [&] { return toolbarFits(); }) &&
               step("pregunta en español", [&] { return question(); }) &&
               step("importes en formato colombiano", [&] { return amounts(); }) &&
               step("vista preliminar y diálogo de archivo en español", [&] { return previewAndFile(); });
    }

private:
    QString vistaFile(const char* what) const {
        return QStringLiteral("fit-%1-%2.png").arg(size_, QLatin1String(what));
    }

    // The company box is whole and no other toolbar control covers it; the record panel scrolls.
    bool toolbarFits() {
        QWidget* bar = w_.findChild<QWidget*>(QStringLiteral("PnlHerramientas"));
        QWidget* company = w_.findChild<QWidget*>(QStringLiteral("cmbEmpresa"));
        if (bar == nullptr || company == nullptr)
            return false;
        const QRect box = company->geometry();
        for (QWidget* other : bar->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (other != company && other->isVisible() && other->geometry().intersects(box)) {
                say(QStringLiteral("%1 cubre la caja de empresa").arg(other->objectName()));
                return false;
            }
        }
        const QRect seen(company->mapTo(&frame_, QPoint(0, 0)), company->size());
        if (!frame_.rect().contains(seen)) {
            say(QStringLiteral("la caja de empresa no se ve entera"));
            return false;
        }
        return shot(vistaFile("window"));
    }

    // The query of all records asks first: a question with Spanish buttons.
    bool question() {
        QStringList buttons;
        watcher_.onShow = [&](QMessageBox& box) {
            for (QAbstractButton* b : box.buttons())
                buttons << b->text().remove(QLatin1Char('&'));
            box.grab().save(shots_ + QLatin1Char('/') + vistaFile("question"), "PNG");
        };
        watcher_.allow(QStringLiteral("Consulta Todos los Registros ?"));
        QTimer acceptQbe;
        QObject::connect(&acceptQbe, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal != nullptr && modal->objectName() == QLatin1String("VQBE")) {
                for (QPushButton* b : modal->findChildren<QPushButton*>())
                    if (b->isDefault() && b->isVisible() && b->isEnabled()) {
                        b->click();
                        return;
                    }
            }
        });
        acceptQbe.start(50);
        QWidget* qbe = w_.findChild<QWidget*>(QStringLiteral("DBQbe1"));
        if (auto* button = qobject_cast<QAbstractButton*>(qbe))
            QTest::mouseClick(button, Qt::LeftButton);
        const bool loaded = waitFor([&] { return grid()->model()->rowCount() > 0; });
        acceptQbe.stop();
        watcher_.onShow = nullptr;
        say(QStringLiteral("botones de la pregunta: ") + buttons.join(QStringLiteral(", ")));
        if (!loaded) {
            say(QStringLiteral("la consulta no trajo registros"));
            return false;
        }
        return buttons.contains(QString::fromUtf8("Sí")) && buttons.contains(QStringLiteral("No"));
    }

    // The record view shows the base and the value grouped with '.' and with ',' before the cents.
    bool amounts() {
        showRecordView(true);
        QTest::qWait(200);
        const QRegularExpression colombian(QStringLiteral("^\\d{1,3}(\\.\\d{3})*,\\d{2}$"));
        const QString base = text("DBEbas_liqu");
        const QString value = text("DBEval_inca");
        say(QStringLiteral("base '%1', valor '%2'").arg(base, value));
        const bool ok = colombian.match(base).hasMatch() && colombian.match(value).hasMatch();
        shot(vistaFile("record"));
        showRecordView(false);
        return ok;
    }

    // The listing's preview, and the file dialog of its save action, speak Spanish.
    bool previewAndFile() {
        QStringList fileTexts;
        QStringList previewTexts;
        bool previewSeen = false;
        bool fileSeen = false;
        QTimer driver;
        QObject::connect(&driver, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* file = qobject_cast<QFileDialog*>(modal)) {
                if (fileSeen)
                    return;
                fileSeen = true;
                QTest::qWait(300);
                for (QAbstractButton* b : file->findChildren<QAbstractButton*>())
                    if (b->isVisible())
                        fileTexts << b->text().remove(QLatin1Char('&'));
                for (QLabel* l : file->findChildren<QLabel*>())
                    if (l->isVisible())
                        fileTexts << l->text().remove(QLatin1Char('&'));
                file->grab().save(shots_ + QLatin1Char('/') + vistaFile("file"), "PNG");
                file->reject();
                return;
            }
            auto* preview = qobject_cast<QPrintPreviewDialog*>(modal);
            if (preview == nullptr)
                return;
            if (!previewSeen) {
                previewSeen = true;
                QTest::qWait(800);
                for (QToolBar* bar : preview->findChildren<QToolBar*>())
                    for (QAction* a : bar->actions())
                        if (!a->isSeparator())
                            previewTexts << (a->toolTip().isEmpty() ? a->text() : a->toolTip());
                preview->grab().save(shots_ + QLatin1Char('/') + vistaFile("preview"), "PNG");
                // the save action the listing adds: it opens the file dialog
                for (QToolBar* bar : preview->findChildren<QToolBar*>())
                    if (!bar->actions().isEmpty() && !bar->actions().last()->isSeparator()) {
                        QMetaObject::invokeMethod(bar->actions().last(), &QAction::trigger,
                                                  Qt::QueuedConnection);
                        return;
                    }
                return;
            }
            if (fileSeen)
                preview->reject();
        });
        driver.start(50);
        auto* button = w_.findChild<QToolButton*>(QStringLiteral("spbPreview"));
        const bool pressed = press(button, "spbPreview");
        const bool closed = waitFor(
            [&] { return previewSeen && fileSeen && QApplication::activeModalWidget() == nullptr; }, 20000);
        driver.stop();
        say(QStringLiteral("vista preliminar: ") + previewTexts.join(QStringLiteral(", ")));
        say(QString::fromUtf8("diálogo de archivo: ") + fileTexts.join(QStringLiteral(", ")));
        const auto has = [](const QStringList& texts, const char* part) {
            return std::any_of(texts.cbegin(), texts.cend(),
                               [&](const QString& t) { return t.contains(QString::fromUtf8(part)); });
        };
        // Qt's own English words must not show: "Cancel", "Save", "Look in", "File name".
        const bool spanish = has(fileTexts, "Cancelar") && !fileTexts.contains(QStringLiteral("Cancel")) &&
                             !has(fileTexts, "Look in") && !has(fileTexts, "File name") &&
                             !has(previewTexts, "Page setup") && !has(previewTexts, "Print");
        if (!pressed || !closed || !spanish)
            say(QStringLiteral("vista preliminar: pulsado %1, cerrada %2, en español %3")
                    .arg(pressed)
                    .arg(closed)
                    .arg(spanish));
        return pressed && closed && spanish;
    }

public:
    //! The links scenario: a new incapacity is saved (the grid's colours shot), then its employee label
    //! opens the employee program on that employee.
    bool runLinks() {
        return step("pantalla inicial", [&] { return shot(QStringLiteral("links-window.png")); }) &&
               step("nueva incapacidad", [&] { return create(); }) &&
               step("guardar", [&] { return save() && shot(QStringLiteral("grid-colours.png")); }) &&
               step("vínculo del empleado", [&] { return followEmployeeLink(); });
    }

    //! The notes scenario: on a saved incapacity the clerk writes a note on its employee (the notes
    //! button's glyph changes), attaches two files (paths in files) and sends the note by mail.
    bool runNotes(const QStringList& files) {
        return step("nueva incapacidad", [&] { return create(); }) &&
               step("guardar", [&] { return save(); }) &&
               step("nota del empleado", [&] { return writeNote(files); });
    }

    //! The menus scenario: the tools menu, the grid's column popup and the about box, each shot as the
    //! screen shows it (menus and dialogs are windows of their own).
    bool runMenus() {
        return step("menú herramientas",
                    [&] {
                        return showMenu(QStringLiteral("Herramientas"),
                                        QStringLiteral("menu-herramientas.png"));
                    }) &&
               step("menú de columnas", [&] { return showColumnPopup(); }) &&
               step("acerca de", [&] { return showAbout(); });
    }

private:
    bool screenShot(const QString& file) {
        QTest::qWait(300);
        QScreen* screen = QGuiApplication::primaryScreen();
        return screen && screen->grabWindow(0).save(shots_ + QLatin1Char('/') + file, "PNG");
    }

    bool showMenu(const QString& title, const QString& file) {
        auto* bar = w_.findChild<QMenuBar*>(QStringLiteral("MainMenu"));
        QAction* top = nullptr;
        for (QAction* a : bar ? bar->actions() : QList<QAction*>{})
            if (a->text().remove(QLatin1Char('&')) == title)
                top = a;
        if (top == nullptr || top->menu() == nullptr) {
            say(QStringLiteral("menú no encontrado: ") + title);
            return false;
        }
        QMenu* menu = top->menu();
        menu->popup(bar->mapToGlobal(bar->actionGeometry(top).bottomLeft()));
        const bool ok = QTest::qWaitForWindowExposed(menu, 3000) && screenShot(file);
        menu->close();
        return ok;
    }

    bool showColumnPopup() {
        auto* popup = w_.findChild<QMenu*>(QStringLiteral("PpMGrilla"));
        if (popup == nullptr || grid() == nullptr)
            return false;
        popup->popup(grid()->viewport()->mapToGlobal(QPoint(60, 40)));
        const bool ok =
            QTest::qWaitForWindowExposed(popup, 3000) && screenShot(QStringLiteral("menu-columnas.png"));
        popup->close();
        return ok && popup->actions().size() > 6;
    }

    bool showAbout() {
        auto* picture = w_.findChild<QLabel*>(QStringLiteral("ImgVelmor"));
        if (picture == nullptr)
            return false;
        bool shown = false;
        QTimer::singleShot(800, [&] {
            QWidget* box = QApplication::activeModalWidget();
            if (box != nullptr && box->objectName() == QLatin1String("FrmGnAcerc")) {
                shown = screenShot(QStringLiteral("acerca-de.png"));
                box->close();
            }
        });
        QTest::mouseClick(picture, Qt::LeftButton);
        QTest::qWait(200);
        return shown;
    }

    bool followEmployeeLink() {
        showRecordView(true);
        auto* label = w_.findChild<QLabel*>(QStringLiteral("LblCodEmpl"));
        if (label == nullptr || label->cursor().shape() != Qt::PointingHandCursor) {
            say(QStringLiteral("la etiqueta del empleado no es un vínculo"));
            return false;
        }
        QTest::mouseClick(label, Qt::LeftButton);
        QTest::qWait(300);
        showRecordView(false);
        return true;
    }

    bool step(const QString& name, const std::function<bool()>& body) {
        const bool ok = body() && watcher_.unexpected.isEmpty();
        say(QStringLiteral("paso %1: %2").arg(name, ok ? QStringLiteral("bien") : QStringLiteral("FALLÓ")));
        return ok;
    }

    QToolButton* navigator(int index) const {
        QWidget* bar = w_.findChild<QWidget*>(QStringLiteral("VNvgdrFrm"));
        const QList<QToolButton*> buttons =
            bar ? bar->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly) : QList<QToolButton*>{};
        return index < buttons.size() ? buttons.at(index) : nullptr;
    }

    bool press(QAbstractButton* button, const char* what) {
        if (button == nullptr || !button->isEnabled() || !button->isVisible()) {
            say(QStringLiteral("botón no disponible: ") + QLatin1String(what));
            return false;
        }
        QTest::mouseClick(button, Qt::LeftButton);
        QTest::qWait(150);
        return true;
    }

    bool type(const char* name, const QString& text, bool append = false) {
        auto* edit = w_.findChild<QLineEdit*>(QLatin1String(name));
        if (edit == nullptr || !edit->isEnabled() || !edit->isVisible()) {
            say(QStringLiteral("campo no disponible: ") + QLatin1String(name));
            return false;
        }
        QTest::mouseClick(edit, Qt::LeftButton);
        if (append)
            QTest::keyClick(edit, Qt::Key_End);
        else
            QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Tab);
        QTest::qWait(50);
        return true;
    }

    QTableView* grid() const { return w_.findChild<QTableView*>(QStringLiteral("DBGFrm")); }

    int column(const QString& title) const {
        QAbstractItemModel* model = grid()->model();
        for (int c = 0; c < model->columnCount(); ++c)
            if (model->headerData(c, Qt::Horizontal).toString() == title)
                return c;
        return -1;
    }

    // The row of the incapacity being worked on: the one showing its number (the grid's current row
    // otherwise).
    int currentRow() const {
        const int c = column(QStringLiteral("Nro. Incapacidad"));
        QAbstractItemModel* model = grid()->model();
        for (int r = 0; c >= 0 && r < model->rowCount(); ++r)
            if (model->index(r, c).data().toString().trimmed() == QLatin1String("E2E-0001"))
                return r;
        return grid()->currentIndex().row();
    }

    QString cell(const QString& title) const {
        const int c = column(title);
        const int r = currentRow();
        return c < 0 || r < 0 ? QString() : grid()->model()->index(r, c).data().toString().trimmed();
    }

    // A value the data module's rules had no reason to fill, typed into its grid cell.
    bool typeCellWhenEmpty(const QString& title, const QString& text) {
        if (!cell(title).isEmpty())
            return true;
        const int c = column(title);
        const int r = currentRow();
        if (c < 0 || r < 0) {
            say(QStringLiteral("celda no encontrada: %1 (fila %2, columna %3)").arg(title).arg(r).arg(c));
            return false;
        }
        const QModelIndex index = grid()->model()->index(r, c);
        grid()->setFocus();
        grid()->setCurrentIndex(index);
        grid()->scrollTo(index);
        // F2 opens the cell's editor (a double click would switch to the record view)
        frame_.activateWindow();
        QTest::qWaitForWindowActive(&frame_, 2000);
        grid()->setFocus();
        QTest::keyClick(grid(), Qt::Key_F2);
        QTest::qWait(100);
        QLineEdit* editor = nullptr;
        for (QLineEdit* e : grid()->viewport()->findChildren<QLineEdit*>())
            if (e->isVisible())
                editor = e;
        if (editor == nullptr) {
            const bool editable = grid()->model()->flags(index) & Qt::ItemIsEditable;
            say(QStringLiteral("la celda no se deja editar: %1 (editable %2)").arg(title).arg(editable));
            return false;
        }
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        QTest::qWait(50);
        if (cell(title) != text) {
            say(QStringLiteral("la celda %1 muestra '%2'").arg(title, cell(title)));
            return false;
        }
        return true;
    }

    void showRecordView(bool record) {
        QWidget* view = w_.findChild<QWidget*>(QStringLiteral("ScBFrm"));
        if (view != nullptr && view->isVisible() != record)
            press(w_.findChild<QToolButton*>(QStringLiteral("SpeedButton1")), "SpeedButton1");
    }

    bool shot(const QString& file) {
        QTest::qWait(200);
        return frame_.grab().save(shots_ + QLatin1Char('/') + file, "PNG");
    }

    bool create() {
        if (!press(navigator(4), "Insertar"))
            return false;
        showRecordView(true);
        const bool typed =
            type("DBECod_Empl", QStringLiteral("1001000")) && type("DBEcod_conc", QStringLiteral("1050")) &&
            type("DBEnum_reso", QStringLiteral("E2E-0001")) &&
            type("DBEfec_desd", QStringLiteral("02/03/2026")) &&
            type("DBEfec_hast", QStringLiteral("06/03/2026")) && type("DBEnum_dias", QStringLiteral("5")) &&
            type("DBEbas_liqu", QStringLiteral("1300000")) && type("DBEval_inca", QStringLiteral("144000")) &&
            type("DBEcod_enti", QStringLiteral("10")) && type("DBECOD_DIAR", QStringLiteral("J06")) &&
            type("DBEGRU_ENFE", QStringLiteral("RES")) &&
            type("DBEobs_erva", QStringLiteral("INCAPACIDAD DE PRUEBA"));
        if (!typed)
            return false;
        shot(QStringLiteral("incapacity-record.png"));
        showRecordView(false);
        return typeCellWhenEmpty(QStringLiteral("Nro. Contrato"), QStringLiteral("C00001")) &&
               typeCellWhenEmpty(QStringLiteral("Tipo Incapacidad"), QStringLiteral("IGE")) &&
               typeCellWhenEmpty(QString::fromUtf8("Días"), QStringLiteral("5"));
    }

    bool browsing() const {
        QToolButton* post = navigator(7);
        QToolButton* insert = navigator(4);
        return post != nullptr && !post->isEnabled() && insert != nullptr && insert->isEnabled();
    }

    bool save() {
        if (!press(navigator(7), "Aplicar"))
            return false;
        QTest::qWait(300);
        if (!browsing())
            return false;
        shot(QStringLiteral("incapacity-saved.png"));
        return cell(QStringLiteral("Nro. Incapacidad")) == QLatin1String("E2E-0001");
    }

    bool edit() {
        showRecordView(true);
        if (!type("DBEobs_erva", QStringLiteral(" EDITADA"), true))
            return false;
        if (!press(navigator(7), "Aplicar"))
            return false;
        QTest::qWait(300);
        showRecordView(false);
        return browsing() &&
               cell(QStringLiteral("Observaciones")) == QLatin1String("INCAPACIDAD DE PRUEBA EDITADA");
    }

    bool remove() {
        const int before = grid()->model()->rowCount();
        watcher_.expect(QStringLiteral("Eliminar Registro ?"));
        if (!press(navigator(5), "Borrar"))
            return false;
        QTest::qWait(400);
        shot(QStringLiteral("incapacity-deleted.png"));
        return !watcher_.pendingExpected() && grid()->model()->rowCount() == before - 1;
    }

    //! Waits, processing events, until condition holds or timeoutMs passes; whether it held.
    static bool waitFor(const std::function<bool()>& condition, int timeoutMs = 10000) {
        QDeadlineTimer deadline(timeoutMs);
        while (!condition()) {
            if (deadline.hasExpired())
                return condition();
            QTest::qWait(20);
        }
        return true;
    }

    QString text(const char* name) const {
        auto* edit = w_.findChild<QLineEdit*>(QLatin1String(name));
        return edit ? edit->text().trimmed() : QString();
    }

    // The picker's click opens the lookup dialog modally; the driver chooses the row meanwhile.
    bool pick(const char* picker, const QString& value, const char* edit, const QString& shown) {
        auto* button = w_.findChild<QToolButton*>(QLatin1String(picker));
        if (button == nullptr || !button->isEnabled() || !button->isVisible()) {
            say(QStringLiteral("selector no disponible: ") + QLatin1String(picker));
            return false;
        }
        lookup_.choose(value);
        QTest::mouseClick(button, Qt::LeftButton);
        // the dialog runs inside the click; once it has returned the choice must have been made
        const bool closed = waitFor([&] {
            QWidget* modal = QApplication::activeModalWidget();
            return !lookup_.outcome.isEmpty() && (modal == nullptr || !modal->isVisible());
        });
        lookup_.stop();
        // without a window manager the closed dialog hands the activation back to nobody: the edits
        // write their fields when they lose the focus, which needs an active window
        frame_.activateWindow();
        if (!QTest::qWaitForWindowActive(&frame_, 10000)) {
            say(QStringLiteral("la ventana no vuelve a estar activa tras la lista"));
            return false;
        }
        if (!closed || lookup_.outcome != QLatin1String("elegida")) {
            say(QStringLiteral("selector %1: %2")
                    .arg(QLatin1String(picker), lookup_.outcome.isEmpty()
                                                    ? QStringLiteral("la lista no se mostró")
                                                    : lookup_.outcome));
            return false;
        }
        const auto digits = [](QString t) { return t.remove(QRegularExpression(QStringLiteral("[^0-9]"))); };
        if (!waitFor([&] { return digits(text(edit)) == shown; })) {
            say(QStringLiteral("tras elegir en %1 el campo %2 muestra '%3'")
                    .arg(QLatin1String(picker), QLatin1String(edit), text(edit)));
            return false;
        }
        return true;
    }

    static bool amount(const QString& shown) {
        QString digits = shown;
        digits.remove(QRegularExpression(QStringLiteral("[^1-9]")));
        return !digits.isEmpty(); // a non-zero amount in any display format
    }

    bool createFromLists() {
        watcher_.allow(QStringLiteral("Consulta Todos los Registros ?"));
        if (!press(navigator(4), "Insertar") || !waitFor([&] { return !browsing(); }))
            return false;
        showRecordView(true);
        return pick("VPFieldCOD_EMPL", QStringLiteral("C00002"), "DBECod_Empl", QStringLiteral("1001001")) &&
               pick("VPFldCod_conc", QStringLiteral("1050"), "DBEcod_conc", QStringLiteral("1050")) &&
               type("DBEnum_reso", QStringLiteral("LISTAS-E2E")) &&
               type("DBEfec_desd", QStringLiteral("06/04/2026")) &&
               type("DBEfec_hast", QStringLiteral("10/04/2026")) &&
               type("DBEnum_dias", QStringLiteral("5")) && type("DBEcod_enti", QStringLiteral("10")) &&
               type("DBECOD_DIAR", QStringLiteral("J06"));
    }

    bool baseAndValue() {
        say(QStringLiteral("desde %1 hasta %2, %3 días")
                .arg(text("DBEfec_desd"), text("DBEfec_hast"), text("DBEnum_dias")));
        auto* base = w_.findChild<QToolButton*>(QStringLiteral("SpBCalculaBasebas_liqu"));
        auto* value = w_.findChild<QToolButton*>(QStringLiteral("SpB6val_inca"));
        if (!press(base, "SpBCalculaBasebas_liqu") || !waitFor([&] { return amount(text("DBEbas_liqu")); })) {
            say(QStringLiteral("la base muestra '%1'").arg(text("DBEbas_liqu")));
            return false;
        }
        if (!press(value, "SpB6val_inca") || !waitFor([&] { return amount(text("DBEval_inca")); })) {
            say(QStringLiteral("el valor muestra '%1'").arg(text("DBEval_inca")));
            return false;
        }
        say(QStringLiteral("base %1, valor %2").arg(text("DBEbas_liqu"), text("DBEval_inca")));
        return shot(QStringLiteral("lists-before-save.png"));
    }

    bool saveFromLists() {
        if (!press(navigator(7), "Aplicar"))
            return false;
        if (!waitFor([&] { return browsing(); })) {
            say(QStringLiteral("la incapacidad no quedó guardada"));
            return false;
        }
        return shot(QStringLiteral("lists-saved.png"));
    }

    // --- the notes window ---------------------------------------------------------------------------

    static QToolButton* navigatorButton(QWidget& dialog, const char* name, int index) {
        QWidget* bar = dialog.findChild<QWidget*>(QLatin1String(name));
        const QList<QToolButton*> buttons =
            bar ? bar->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly) : QList<QToolButton*>{};
        return index < buttons.size() ? buttons.at(index) : nullptr;
    }

    bool typeInto(QWidget& dialog, const char* name, const QString& text) {
        auto* edit = dialog.findChild<QLineEdit*>(QLatin1String(name));
        if (edit == nullptr || !edit->isEnabled() || !edit->isVisible()) {
            say(QStringLiteral("campo de la nota no disponible: ") + QLatin1String(name));
            return false;
        }
        QTest::mouseClick(edit, Qt::LeftButton);
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Tab);
        return true;
    }

    // Types into a cell of the files grid (F2 opens its editor).
    bool typeFileCell(QTableView& files, int column, const QString& text) {
        const int row = files.currentIndex().row() < 0 ? 0 : files.currentIndex().row();
        const QModelIndex index = files.model()->index(row, column);
        files.setFocus();
        files.setCurrentIndex(index);
        QTest::keyClick(&files, Qt::Key_F2);
        QTest::qWait(100);
        QLineEdit* editor = nullptr;
        for (QLineEdit* e : files.viewport()->findChildren<QLineEdit*>())
            if (e->isVisible())
                editor = e;
        if (editor == nullptr) {
            say(QStringLiteral("la celda de archivos no se deja editar"));
            return false;
        }
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        QTest::qWait(50);
        return true;
    }

    // What the clerk does inside the modal notes window.
    bool fillNotes(QWidget& dialog, const QStringList& files) {
        if (!press(navigatorButton(dialog, "NvgNotas", 4), "Insertar nota") ||
            !typeInto(dialog, "EdtTema", QStringLiteral("Soporte pendiente")) ||
            !typeInto(dialog, "EdtNota1", QStringLiteral("llamar al empleado")) ||
            !press(navigatorButton(dialog, "NvgNotas", 7), "Aplicar nota"))
            return false;
        auto* pages = dialog.findChild<QTabWidget*>(QStringLiteral("PgcNotas"));
        auto* grid = dialog.findChild<QTableView*>(QStringLiteral("GrdArchivos"));
        if (pages == nullptr || grid == nullptr)
            return false;
        pages->setCurrentIndex(2);
        QTest::qWait(100);
        for (const QString& path : files) {
            if (!press(navigatorButton(dialog, "NvgArchivos", 4), "Insertar archivo") ||
                !typeFileCell(*grid, 0, QStringLiteral("Soporte ") + QFileInfo(path).fileName()) ||
                !typeFileCell(*grid, 1, path) ||
                !press(navigatorButton(dialog, "NvgArchivos", 7), "Aplicar archivo"))
                return false;
        }
        QTest::qWait(200);
        dialog.grab().save(shots_ + QStringLiteral("/notes-files.png"), "PNG");
        pages->setCurrentIndex(0);
        QTest::qWait(100);
        auto* mail = dialog.findChild<QCheckBox*>(QStringLiteral("ChkCorreo"));
        if (mail == nullptr || !mail->isEnabled())
            return false;
        QTest::mouseClick(mail, Qt::LeftButton, {}, QPoint(8, mail->height() / 2));
        return press(navigatorButton(dialog, "NvgNotas", 7), "Aplicar nota con correo");
    }

    bool writeNote(const QStringList& files) {
        auto* button = w_.findChild<QToolButton*>(QStringLiteral("VNotas1"));
        if (button == nullptr || button->property("glyph").toString() != QLatin1String("NOTAS")) {
            say(QStringLiteral("el botón de notas no muestra NOTAS: ") +
                (button ? button->property("glyph").toString() : QString()));
            return false;
        }
        bool filled = false;
        bool seen = false;
        QTimer::singleShot(300, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (dialog == nullptr || dialog->objectName() != QLatin1String("FrmNotas")) {
                say(QStringLiteral("no se abrió la ventana de notas"));
                if (dialog)
                    dialog->reject();
                return;
            }
            seen = true;
            say(QStringLiteral("ventana de notas: ") + dialog->windowTitle());
            filled = fillNotes(*dialog, files);
            dialog->accept();
        });
        QTest::mouseClick(button, Qt::LeftButton);
        waitFor([&] { return seen && QApplication::activeModalWidget() == nullptr; });
        frame_.activateWindow();
        QTest::qWaitForWindowActive(&frame_, 5000);
        const QString glyph = button->property("glyph").toString();
        say(QStringLiteral("glifo de notas: ") + glyph);
        return filled && glyph == QLatin1String("NOTASB");
    }

    QMainWindow& frame_;
    QWidget& w_;
    QString shots_;
    QString size_;
    DialogWatcher watcher_;
    LookupDriver lookup_;
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    // Qt's own texts in Spanish, as the host shell has them.
    QTranslator qtTexts;
    if (qtTexts.load(QLocale(QLocale::Spanish, QLocale::Colombia), QStringLiteral("qtbase"),
                     QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTexts);
    const QStringList size = option(args, QStringLiteral("--size")).split(QLatin1Char('x'));
    const QSize frameSize =
        size.size() == 2 ? QSize(size.at(0).toInt(), size.at(1).toInt()) : QSize(1024, 740);
    return e2e::runEmbedded(args, frameSize, [&](QMainWindow& frame, QWidget& window) {
        ScriptedUser clerk(frame, window, option(args, QStringLiteral("--shots")));
        const QString scenario = option(args, QStringLiteral("--scenario"));
        return scenario == QLatin1String("notes")
                   ? clerk.runNotes(
                         option(args, QStringLiteral("--files")).split(QLatin1Char(','), Qt::SkipEmptyParts))
               : scenario == QLatin1String("lists") ? clerk.runLists()
               : scenario == QLatin1String("links") ? clerk.runLinks()
               : scenario == QLatin1String("menus") ? clerk.runMenus()
               : scenario == QLatin1String("vista") ? clerk.runVista(option(args, QStringLiteral("--size")))
                                                    : clerk.run();
    });
}
