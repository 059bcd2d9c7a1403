// TFrmEspera: the wait box an export shows while it runs: its message, the elapsed time, a marquee bar
// and a Cancel button.
//
// Rules of use: the exporter creates it, sets the message (Label1), calls start(), and calls pump()
// between records; pump() lets paint and timer events run (at most every few milliseconds, so that a
// fast export is not slowed) and answers false once the user pressed Cancel. The box is application
// modal: while it shows, no other window of the program takes input, so the user can neither close the
// exporting window nor start a second export. It has no close icon; Esc and closing count as Cancel.
// The exporter frees the box when done (one box per export).
#pragma once

#include <QDateTime>
#include <QDialog>
#include <QElapsedTimer>

#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

namespace controls {

class TFrmEspera : public QDialog {
    Q_OBJECT
public:
    //! The box with its design texts; the timer is stopped until start().
    explicit TFrmEspera(QWidget* parent = nullptr);
    ~TFrmEspera() override;

    QLabel* Label1 = nullptr;             //!< the message line
    QLabel* LblTimeEllapsed = nullptr;    //!< the elapsed time, from the first tick on
    QProgressBar* ProgressBar1 = nullptr; //!< marquee bar
    QPushButton* BtnCancelar = nullptr;   //!< stops the export between records
    QTimer* Timer1 = nullptr;             //!< one tick a second

    //! Sets the message line.
    void setMessage(const QString& text);
    //! Shows the box (application modal, not blocking), notes the start time and starts the clock.
    void start();
    //! Lets pending paint and timer events run (throttled); false once Cancel was pressed.
    bool pump();
    //! True once the user asked to stop.
    bool cancelled() const { return cancelled_; }
    //! The moment the box was shown.
    const QDateTime& gDtHorInic() const { return horaInicio_; }

    //! The elapsed-time text: hours without leading zero, "h:", minutes, "m:", seconds, "s" (0h:02m:05s).
    static QString elapsedText(qint64 seconds);
    //! The clock's tick: the elapsed time into LblTimeEllapsed, repainted at once.
    void Timer1Timer();

    //! Tests: called with every box right after start() (empty: none).
    static void setStartedHook(std::function<void(TFrmEspera&)> hook);

protected:
    //! Esc asks to stop instead of closing the box.
    void reject() override;
    //! The window manager's close asks to stop; the box stays until the exporter frees it.
    void closeEvent(QCloseEvent* event) override;

private:
    QDateTime horaInicio_;
    QElapsedTimer sincePump_;
    bool cancelled_ = false;
};

} // namespace controls
