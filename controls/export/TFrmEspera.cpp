#include "controls/export/TFrmEspera.h"

#include "controls/Messages.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace controls {

namespace {

std::function<void(TFrmEspera&)>& startedHook() {
    static std::function<void(TFrmEspera&)> hook;
    return hook;
}

// Long enough that a fast export does not spend its time in the event loop, short enough that the
// box repaints and the Cancel button answers without a visible delay.
constexpr qint64 kPumpIntervalMs = 40;

} // namespace

TFrmEspera::TFrmEspera(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FrmEspera"));
    setWindowTitle(msg::esperaCaption());
    // Minimise and maximise only: no close icon, the export ends the box.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinMaxButtonsHint);
    setWindowModality(Qt::ApplicationModal);

    auto* layout = new QVBoxLayout(this);
    Label1 = new QLabel(QStringLiteral("Exportando a Excel, espere un momento por favor."), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    LblTimeEllapsed = new QLabel(this);
    LblTimeEllapsed->setObjectName(QStringLiteral("LblTimeEllapsed"));
    LblTimeEllapsed->setAlignment(Qt::AlignCenter);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 0); // marquee
    BtnCancelar = new QPushButton(msg::esperaCancelar(), this);
    BtnCancelar->setObjectName(QStringLiteral("BtnCancelar"));
    BtnCancelar->setAutoDefault(false);
    connect(BtnCancelar, &QPushButton::clicked, this, [this] { cancelled_ = true; });
    layout->addWidget(Label1);
    layout->addWidget(LblTimeEllapsed);
    layout->addWidget(ProgressBar1);
    layout->addWidget(BtnCancelar, 0, Qt::AlignCenter);
    resize(267, 75);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
}

TFrmEspera::~TFrmEspera() = default;

void TFrmEspera::setMessage(const QString& text) {
    Label1->setText(text);
}

void TFrmEspera::start() {
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    show();
    horaInicio_ = QDateTime::currentDateTime();
    Timer1->start();
    QCoreApplication::processEvents();
    // The first pump, after the first record, always lets events run.
    sincePump_.invalidate();
    if (startedHook())
        startedHook()(*this);
}

bool TFrmEspera::pump() {
    if (sincePump_.isValid() && sincePump_.elapsed() < kPumpIntervalMs)
        return !cancelled_;
    // Input reaches only this box (it is application modal); the exporting window cannot be closed.
    QCoreApplication::processEvents();
    sincePump_.start();
    return !cancelled_;
}

QString TFrmEspera::elapsedText(qint64 seconds) {
    if (seconds < 0)
        seconds = 0;
    return QStringLiteral("%1h:%2m:%3s")
        .arg(seconds / 3600)
        .arg((seconds / 60) % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

void TFrmEspera::Timer1Timer() {
    LblTimeEllapsed->setText(elapsedText(horaInicio_.secsTo(QDateTime::currentDateTime())));
    LblTimeEllapsed->repaint();
}

void TFrmEspera::setStartedHook(std::function<void(TFrmEspera&)> hook) {
    startedHook() = std::move(hook);
}

void TFrmEspera::reject() {
    cancelled_ = true;
}

void TFrmEspera::closeEvent(QCloseEvent* event) {
    cancelled_ = true;
    event->ignore();
}

} // namespace controls
