/*
 * Runs a frameless modal calendar and hands the picked day back as text. GetDate leads: it reads
 * the caller's string through SessionDateFormat, preselects that day, centres the window, runs the
 * dialog and overwrites the same string with the outcome. The accept button and an activated day
 * both end in accept, the X in reject.
 */
#include "controls/datebutton/TVelmorDate.h"

#include "controls/datebutton/SessionDateFormat.h"

#include <QCalendarWidget>
#include <QDate>
#include <QLocale>
#include <QPainterPath>
#include <QPushButton>
#include <QRegion>
#include <QResizeEvent>
#include <QScreen>
#include <QTextCharFormat>

namespace controls {

TVelmorDate::TVelmorDate(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("VelmorDate"));
    setWindowTitle(QStringLiteral("Velmor Calendario"));
    setFixedSize(220, 228);
    QFont base = font();
    base.setPointSize(8);
    setFont(base);

    BtnCerrar = new QPushButton(QStringLiteral("X"), this);
    BtnCerrar->setObjectName(QStringLiteral("BtnCerrar"));
    BtnCerrar->setFlat(true);
    // 220 - 17 - 8 puts the left edge at 195, so the button ends at 212, level with the calendar's
    // right side (8 + 204).
    BtnCerrar->setGeometry(width() - 17 - 8, 6, 17, 17);
    QFont closeFont(QStringLiteral("Arial"));
    closeFont.setBold(true);
    BtnCerrar->setFont(closeFont);
    // Dialog buttons are auto-default, so with the focus on X, Enter would cancel instead of
    // accepting.
    BtnCerrar->setAutoDefault(false);

    Calendario = new QCalendarWidget(this);
    Calendario->setObjectName(QStringLiteral("Calendario"));
    Calendario->setLocale(QLocale(QLocale::Spanish, QLocale::Colombia));
    Calendario->setFirstDayOfWeek(Qt::Monday);
    Calendario->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    Calendario->setGeometry(8, 28, 204, 158);
    QFont bold = Calendario->font();
    bold.setBold(true);
    Calendario->setFont(bold);
    // The title bar in the suite's blue with white text; days of other months in silver.
    Calendario->setStyleSheet(QStringLiteral(
        "QCalendarWidget QWidget#qt_calendar_navigationbar { background-color: #2F7CBB; }"
        "QCalendarWidget QToolButton { color: white; background: transparent; }"
        "QCalendarWidget QAbstractItemView { background-color: white; selection-background-color: #2F7CBB;"
        " selection-color: white; }"));
    QTextCharFormat header;
    header.setForeground(palette().windowText());
    Calendario->setHeaderTextFormat(header);

    BtnAceptar = new QPushButton(QStringLiteral("&Aceptar"), this);
    BtnAceptar->setObjectName(QStringLiteral("BtnAceptar"));
    BtnAceptar->setGeometry(70, 194, 80, 26);
    BtnAceptar->setDefault(true);

    connect(BtnAceptar, &QPushButton::clicked, this, &QDialog::accept);
    connect(BtnCerrar, &QPushButton::clicked, this, &QDialog::reject);
    connect(Calendario, &QCalendarWidget::activated, this, [this](const QDate&) { BtnAceptar->click(); });
    // Both radii are 22 here (220 / 10 and 228 / 10 in whole numbers) until the first resizeEvent
    // sets 17.
    clipToRoundedRect(width() / 10, height() / 10);
}

void TVelmorDate::clipToRoundedRect(int radiusX, int radiusY) {
    QPainterPath path;
    path.addRoundedRect(rect(), radiusX, radiusY);
    setMask(QRegion(path.toFillPolygon().toPolygon()));
}

// The mask fits only the size it was computed for, so each resize needs a new one.
void TVelmorDate::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    clipToRoundedRect(17, 17);
}

void TVelmorDate::GetDate(QString& Fecha) {
    const QDate start = SessionDateFormat::fromText(Fecha);
    // A text that is no date, including an earlier "Unknown", opens the calendar on today.
    Calendario->setSelectedDate(start.isValid() ? start : QDate::currentDate());
    if (QScreen* shown = screen())
        move(shown->availableGeometry().center() - rect().center());
    // Cancelling overwrites the caller's text too, so a caller that needs the old date must keep a
    // copy.
    if (exec() == QDialog::Accepted)
        Fecha = SessionDateFormat::toText(Calendario->selectedDate());
    else
        Fecha = unknown();
}

} // namespace controls
