// A scripted clerk for the filters: a host like the host shell (it loads libptolvex.so, calls
// XoqLoadDllW and embeds the window it returns) that, on a real X display, opens the query-by-example
// form, picks a date from the calendar of the fec_desd row, saves the query and accepts it, reuses the
// saved query from the filter button's menu, and applies the audit-date filter; after each step it
// reads the record count the window shows.
//
// Usage: filters_scripted_user --module PATH --server HOST:PORT --user CODE --date dd/MM/yyyy
//        --from dd/MM/yyyy --to dd/MM/yyyy --shots DIR   (password from PTOLVEX_PASSWORD)
// Prints one line per step ("paso ...: bien", "registros: N"); exit code 0 when every step held.
// It links no part of the module: it sees the window by its widgets and their names.
#include "tests/e2e/support/EmbeddedModule.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDate>
#include <QLabel>
#include <QLibrary>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <cstdio>
#include <functional>

namespace {

using e2e::option;
using e2e::say;

using e2e::shown;
using e2e::watchMessageBoxes;
using e2e::whenShown;

class FiltersClerk {
public:
    FiltersClerk(QWidget& window, const QStringList& args) : w_(window), args_(args) {}

    bool run() {
        watchMessageBoxes(boxes_);
        return step("consulta con fecha del calendario", [&] { return queryWithCalendar(); }) &&
               step("filtro guardado", [&] { return savedFilter(); }) &&
               step("filtro por fecha de auditoria", [&] { return auditFilter(); });
    }

private:
    bool step(const char* name, const std::function<bool()>& body) {
        const bool ok = body() && boxes_.isEmpty();
        say(QStringLiteral("paso %1: %2")
                .arg(QString::fromUtf8(name), ok ? QStringLiteral("bien") : QStringLiteral("FALLÓ")));
        grab(QString::fromUtf8(name).replace(u' ', u'-') + QStringLiteral(".png"));
        return ok;
    }

    void grab(const QString& file) const {
        const QString folder = option(args_, QStringLiteral("--shots"));
        if (!folder.isEmpty())
            w_.window()->grab().save(folder + QStringLiteral("/filters-") + file);
    }

    void records() const {
        auto* count = w_.findChild<QLabel*>(QStringLiteral("Panel4"));
        say(QStringLiteral("registros: ") + (count ? count->text() : QStringLiteral("?")));
    }

    bool queryWithCalendar() {
        auto* qbe = w_.findChild<QToolButton*>(QStringLiteral("DBQbe1"));
        if (!qbe)
            return false;
        bool formRan = false;
        bool picked = false;
        bool saved = false;
        whenShown(
            QStringLiteral("VQBE"),
            [&](QWidget& form) {
                auto* grid = form.findChild<QTableWidget*>(QStringLiteral("StringGrid1"));
                int row = -1;
                for (int r = 0; grid && r < grid->rowCount(); ++r) {
                    if (grid->item(r, 3) &&
                        grid->item(r, 3)->text().endsWith(QStringLiteral("fec_desd"), Qt::CaseInsensitive))
                        row = r;
                }
                auto* calendarButton = form.findChild<QToolButton*>(QStringLiteral("fecha_%1").arg(row));
                if (!calendarButton) {
                    say(QStringLiteral("sin botón de calendario en la fila de fec_desd"));
                    form.close();
                    return;
                }
                bool calendarRan = false;
                whenShown(
                    QStringLiteral("VelmorDate"),
                    [&](QWidget& popup) {
                        auto* calendar = popup.findChild<QCalendarWidget*>(QStringLiteral("Calendario"));
                        calendar->setSelectedDate(QDate::fromString(option(args_, QStringLiteral("--date")),
                                                                    QStringLiteral("dd/MM/yyyy")));
                        QTest::qWait(200);
                        QTest::mouseClick(popup.findChild<QPushButton*>(QStringLiteral("BtnAceptar")),
                                          Qt::LeftButton);
                    },
                    &calendarRan);
                QTest::mouseClick(calendarButton, Qt::LeftButton);
                picked = calendarRan && grid->item(row, 1)->text() == option(args_, QStringLiteral("--date"));
                say(QStringLiteral("fecha en la expresión: ") + grid->item(row, 1)->text());
                QTest::mouseClick(form.findChild<QPushButton*>(QStringLiteral("SpdBttnNueva")),
                                  Qt::LeftButton);
                auto* history = form.findChild<QListWidget*>(QStringLiteral("LstVwConsulta"));
                saved =
                    history && history->count() == 1 && history->item(0)->text() == QLatin1String("SQL001");
                grab(QStringLiteral("qbe-form.png"));
                QTest::mouseClick(form.findChild<QPushButton*>(QStringLiteral("SpdBttnAceptar")),
                                  Qt::LeftButton);
            },
            &formRan);
        QTest::mouseClick(qbe, Qt::LeftButton);
        QTest::qWait(300);
        records();
        return formRan && picked && saved && !shown(QStringLiteral("VQBE"));
    }

    bool savedFilter() {
        // Every row first, so that the filter's own rows show.
        auto* menuButton = w_.findChild<QToolButton*>(QStringLiteral("TBtnFiltro"));
        auto* menu = w_.window()->findChild<QMenu*>(QStringLiteral("PpFiltro"));
        if (!menuButton || !menu)
            return false;
        QTest::mouseClick(menuButton, Qt::LeftButton); // rebuilds the menu
        menu->popup(menuButton->mapToGlobal(QPoint(0, menuButton->height())));
        QTest::qWait(300);
        QAction* item = nullptr;
        for (QAction* a : menu->actions())
            item = a->text() == QLatin1String("SQL001") ? a : item;
        if (!item) {
            say(QStringLiteral("el menú no lista SQL001"));
            return false;
        }
        item->trigger();
        menu->hide();
        QTest::qWait(300);
        records();
        return true;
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
            QTest::keyClicks(edit, QStringLiteral("x") + value); // a letter is refused by the key filter
            if (edit->text() != value) {
                say(QStringLiteral("texto de fecha: ") + edit->text());
                return false;
            }
        }
        QTest::mouseClick(w_.findChild<QPushButton*>(QStringLiteral("SpFecFiltr")), Qt::LeftButton);
        QTest::qWait(300);
        records();
        return true;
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
        FiltersClerk clerk(window, args);
        return clerk.run();
    });
}
