// A scripted payroll clerk who exports: a host like the host shell (it loads libptolvex.so, calls
// XoqLoadDllW, embeds the window it returns) that queries every incapacity of the company through the
// query-by-example button, then exports them from the real window: "Exportar / Texto" and the toolbar's
// "Exportar a Excel" (every field chosen in the field dialog), answering the real file dialogs.
//
// Usage: export_scripted_user --module PATH --server HOST:PORT --user CODE --out DIR (password from
// PTOLVEX_PASSWORD). Prints "registros: N" and one line per step; exit code 0 when every step held.
// It links no part of the module: it sees the window as any host does, by its widgets and their names.
#include "tests/e2e/support/EmbeddedModule.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QLibrary>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <cstdio>
#include <functional>

namespace {

using e2e::option;
using e2e::say;

// Answers whatever modal window the module shows: the query-by-example form (accepted without
// conditions), its "all records?" question (Yes), the save dialog (the next file), the export field
// dialog (every field, then Aceptar). Any other message is noted and dismissed.
class Driver : public QObject {
public:
    Driver() {
        connect(&timer_, &QTimer::timeout, this, [this] { tick(); });
        timer_.start(30);
    }
    QString nextFile;
    QStringList unexpected;

private:
    void tick() {
        QWidget* modal = QApplication::activeModalWidget();
        if (busy_ || modal == nullptr || !modal->isVisible())
            return;
        if (modal != last_) {
            last_ = modal;
            say(QStringLiteral("ventana modal: %1 (%2)")
                    .arg(modal->objectName(), QLatin1String(modal->metaObject()->className())));
        }
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            const QString text = box->text();
            QAbstractButton* answer =
                box->button(QMessageBox::Yes) ? box->button(QMessageBox::Yes) : box->button(QMessageBox::Ok);
            if (!text.contains(QStringLiteral("Consulta Todos los Registros")) &&
                !text.contains(QStringLiteral("no fue posible abrirlo")))
                unexpected << text;
            say(QStringLiteral("mensaje: ") + text);
            if (answer)
                later([answer] { answer->click(); });
            else
                later([box] { box->reject(); });
            return;
        }
        if (auto* files = qobject_cast<QFileDialog*>(modal)) {
            // a loaded machine may still be filling the dialog's folder view: a dialog that stays open
            // is answered again after a pause, through its file-name edit as a user would
            if (files == lastFiles_ && !sinceFiles_.hasExpired())
                return;
            const bool again = files == lastFiles_;
            lastFiles_ = files;
            sinceFiles_ = QDeadlineTimer(1500);
            say(QStringLiteral("archivo elegido: ") + nextFile);
            files->selectFile(nextFile);
            auto* name = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            if (again && name != nullptr) {
                later([name, file = nextFile] {
                    name->setText(file);
                    QTest::keyClick(name, Qt::Key_Return);
                });
                return;
            }
            later([files] {
                static_cast<QDialog*>(files)->accept();
            }); // QFileDialog::accept, as its Save button does
            return;
        }
        if (modal->objectName() == QLatin1String("VQBE")) {
            // The form's Aceptar with no condition written: every record of the company.
            for (QPushButton* button : modal->findChildren<QPushButton*>())
                if (button->text() == QLatin1String("Aceptar") && button->isVisible() &&
                    button->isEnabled()) {
                    say(QStringLiteral("consulta aceptada"));
                    later([button] { button->click(); });
                    return;
                }
            return;
        }
        if (modal->objectName() == QLatin1String("FrmExcelex")) {
            auto* all = modal->findChild<QToolButton*>(QStringLiteral("SpdBttnAsociaTodo"));
            auto* ok = modal->findChild<QPushButton*>(QStringLiteral("BitBtn1"));
            if (all && ok) {
                say(QStringLiteral("campos elegidos"));
                later([all, ok] {
                    QTest::mouseClick(all, Qt::LeftButton);
                    QTest::mouseClick(ok, Qt::LeftButton);
                });
            }
        }
    }

    // The answer runs after this tick returns: a click may open the next modal window, whose own loop
    // must find this timer free to fire again.
    void later(std::function<void()> action) {
        busy_ = true;
        QTimer::singleShot(0, this, [this, action = std::move(action)] {
            busy_ = false;
            action();
        });
    }

    QTimer timer_;
    QWidget* last_ = nullptr;
    QFileDialog* lastFiles_ = nullptr;
    QDeadlineTimer sinceFiles_;
    bool busy_ = false;
};

bool waitFor(const std::function<bool()>& condition, int ms = 20000) {
    QDeadlineTimer deadline(ms);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(50);
    }
    return true;
}

bool exportAll(QWidget& w, const QString& out) {
    Driver driver;
    auto* qbe = w.findChild<QToolButton*>(QStringLiteral("DBQbe1"));
    auto* grid = w.findChild<QTableView*>(QStringLiteral("DBGFrm"));
    auto* text = w.findChild<QAction*>(QStringLiteral("Texto1"));
    auto* excel = w.findChild<QToolButton*>(QStringLiteral("SpExportaExcel"));
    if (!qbe || !grid || !text || !excel) {
        say(QStringLiteral("faltan controles de la ventana"));
        return false;
    }
    QTest::mouseClick(qbe, Qt::LeftButton);
    if (!waitFor([&] { return grid->model() && grid->model()->rowCount() > 0; })) {
        say(QStringLiteral("la consulta no trajo registros"));
        return false;
    }
    say(QStringLiteral("registros: %1").arg(grid->model()->rowCount()));

    driver.nextFile = QDir(out).filePath(QStringLiteral("incapacidades.txt"));
    text->trigger();
    if (!waitFor([&] { return QFile::exists(driver.nextFile); }))
        return false;
    say(QStringLiteral("texto exportado"));

    driver.nextFile = QDir(out).filePath(QStringLiteral("incapacidades.xlsx"));
    QTest::mouseClick(excel, Qt::LeftButton);
    if (!waitFor([&] { return QFile::exists(driver.nextFile); }))
        return false;
    QTest::qWait(300);
    say(QStringLiteral("excel exportado"));
    return driver.unexpected.isEmpty();
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    return e2e::runEmbedded(args, QSize(1024, 740), [&](QMainWindow&, QWidget& window) {
        return exportAll(window, option(args, QStringLiteral("--out")));
    });
}
