// The calendar pop-up of the date button: a borderless rounded window with a month calendar in
// Spanish (Colombia), a close button "X" and the default button "&Aceptar".
//
// Rules of use: create one per choice and call GetDate(); it shows the window modally. The answer is
// the chosen date in the process's short date format (SessionDateFormat), or "Unknown" when the
// window was closed without a choice. A double click on a day accepts it.
#pragma once

#include <QDialog>

class QCalendarWidget;
class QPushButton;

namespace controls {

class TVelmorDate : public QDialog {
    Q_OBJECT
public:
    //! The pop-up, owned by parent (may be nullptr).
    explicit TVelmorDate(QWidget* parent = nullptr);

    //! Shows the calendar on the date Fecha reads as (today when it does not read) and sets Fecha to
    //! the chosen date as text, or to "Unknown" when the window was closed without a choice.
    void GetDate(QString& Fecha);
    //! The answer of a cancelled choice.
    static QString unknown() { return QStringLiteral("Unknown"); }

    QCalendarWidget* Calendario = nullptr; //!< the month calendar
    QPushButton* BtnAceptar = nullptr;     //!< "&Aceptar" (modal result OK)
    QPushButton* BtnCerrar = nullptr;      //!< "X" (closes with cancel)

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void clipToRoundedRect(int radiusX, int radiusY);
};

} // namespace controls
