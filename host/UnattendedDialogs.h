// While the shell runs unattended (a screenshot run), the answerer of the module's modal dialogs: no
// one is there to read a message box, so each one is written to stderr as one line and closed.
//
// Rules of use: start() before the load (boxes open inside it, in nested event loops) and keep the
// object alive while the shell runs. A box with one button gets that button; otherwise its reject or
// "no" button, so that no question is ever answered yes. Other modal dialogs are rejected.
#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>

class QWidget;

class UnattendedDialogs : public QObject {
    Q_OBJECT
public:
    //! An answerer that does not watch yet.
    explicit UnattendedDialogs(QObject* parent = nullptr);
    //! Starts watching for modal dialogs.
    void start();
    //! The dialogs answered so far.
    int answered() const { return answered_; }

private:
    void answerOpenDialog();

    QTimer poll_;
    QPointer<QWidget> last_;
    int answered_ = 0;
};
