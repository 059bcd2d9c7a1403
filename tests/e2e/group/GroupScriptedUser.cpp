// A scripted clerk for the group update: a host like the host shell (it loads libptolvex.so, calls
// XoqLoadDllW and embeds the window it returns) that, on a real X display, narrows the incapacity
// window to a selection with the audit-date filter, opens "Actualizacion en Grupo" / "Log General",
// types the value into the dialog's row of the field, presses "Si" and confirms.
//
// Usage: group_scripted_user --module PATH --server HOST:PORT --user CODE --from dd/MM/yyyy
//        --to dd/MM/yyyy --field NAME --value TEXT --shots DIR   (password from PTOLVEX_PASSWORD)
// Prints one line per step ("paso ...: bien", "registros: N", "diálogo: ..."); exit code 0 when every
// step held. It links no part of the module: it sees the window by its widgets and their names.
#include "tests/e2e/support/EmbeddedModule.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLibrary>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <cstdio>
#include <functional>
#include <memory>

namespace {

using e2e::option;
using e2e::say;

using e2e::shown;
using e2e::watchMessageBoxes;
using e2e::whenShown;

class GroupClerk {
public:
    GroupClerk(QWidget& window, const QStringList& args) : w_(window), args_(args) {}

    bool run() {
        watchMessageBoxes(boxes_);
        return step("seleccion por fecha de auditoria", [&] { return auditFilter(); }) &&
               step("actualizacion en grupo", [&] { return groupUpdate(); });
    }

private:
    bool step(const char* name, const std::function<bool()>& body) {
        const bool ok = body();
        say(QStringLiteral("paso %1: %2")
                .arg(QString::fromUtf8(name), ok ? QStringLiteral("bien") : QStringLiteral("FALLÓ")));
        grab(QString::fromUtf8(name).replace(u' ', u'-') + QStringLiteral(".png"));
        return ok;
    }

    void grab(const QString& file) const {
        const QString folder = option(args_, QStringLiteral("--shots"));
        if (!folder.isEmpty())
            w_.window()->grab().save(folder + QStringLiteral("/group-") + file);
    }

    void records() const {
        auto* count = w_.findChild<QLabel*>(QStringLiteral("Panel4"));
        say(QStringLiteral("registros: ") + (count ? count->text() : QStringLiteral("?")));
    }

    bool auditFilter() {
        auto* open = w_.findChild<QToolButton*>(QStringLiteral("SpFiltroFecha"));
        if (!open)
            return false;
        QTest::mouseClick(open, Qt::LeftButton);
        QTest::qWait(200);
        for (const auto& [name, value] : {std::pair{"EdtFecIfil", option(args_, QStringLiteral("--from"))},
                                          std::pair{"EdtFecFfil", option(args_, QStringLiteral("--to"))}}) {
            auto* edit = w_.findChild<QLineEdit*>(QLatin1String(name));
            if (!edit || !edit->isVisible())
                return false;
            edit->selectAll();
            QTest::keyClicks(edit, value);
            if (edit->text() != value)
                return false;
        }
        QTest::mouseClick(w_.findChild<QPushButton*>(QStringLiteral("SpFecFiltr")), Qt::LeftButton);
        QTest::qWait(300);
        records();
        return boxes_.isEmpty();
    }

    bool groupUpdate() {
        QAction* action = nullptr;
        for (QAction* a : w_.window()->findChildren<QAction*>())
            action = a->objectName() == QLatin1String("LogGeneral2") ? a : action;
        if (!action || !action->isVisible()) {
            say(QStringLiteral("sin la opción Log General de la actualización en grupo"));
            return false;
        }
        bool dialogRan = false;
        bool typed = false;
        whenShown(
            QStringLiteral("FrmGnUpdate"),
            [&](QWidget& dialog) {
                auto* grid = dialog.findChild<QTableWidget*>(QStringLiteral("StrngGrdUpdate"));
                const QString field = option(args_, QStringLiteral("--field"));
                for (int r = 0; grid && r < grid->rowCount(); ++r) {
                    if (grid->item(r, 1) &&
                        grid->item(r, 1)->text().compare(field, Qt::CaseInsensitive) == 0) {
                        // as a user does: the cell is selected, the value typed and Enter pressed
                        grid->setCurrentCell(r, 3);
                        grid->scrollToItem(grid->item(r, 3));
                        grid->editItem(grid->item(r, 3));
                        QTest::qWait(100);
                        if (QWidget* editor = QApplication::focusWidget()) {
                            QTest::keyClicks(editor, option(args_, QStringLiteral("--value")));
                            QTest::keyClick(editor, Qt::Key_Return);
                        }
                        QTest::qWait(100);
                        typed = grid->item(r, 3)->text() == option(args_, QStringLiteral("--value"));
                        if (!typed)
                            say(QStringLiteral("celda: ") + grid->item(r, 3)->text());
                    }
                }
                grab(QStringLiteral("dialogo.png"));
                QTest::mouseClick(dialog.findChild<QToolButton*>(QStringLiteral("SpeedButton1")),
                                  Qt::LeftButton);
            },
            &dialogRan);
        action->trigger();
        QTest::qWait(500);
        records();
        say(QStringLiteral("diálogo mostrado: %1, valor escrito: %2").arg(dialogRan).arg(typed));
        const bool asked =
            boxes_.size() == 1 && boxes_.first().startsWith(QStringLiteral("Realmente Desea Actualizar"));
        return dialogRan && typed && asked && !shown(QStringLiteral("FrmGnUpdate"));
    }

    QWidget& w_;
    QStringList args_;
    QStringList boxes_;
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    return e2e::runEmbedded(args, QSize(1024, 740), [&](QMainWindow&, QWidget& window) {
        GroupClerk clerk(window, args);
        return clerk.run();
    });
}
