/*
 * Builds an about dialog whose value labels stay blank until it is shown. PGn_Acercade only stores
 * six texts; showEvent then calls FormShow, which copies them into the labels along with memory
 * and disk figures read at that moment. The texts therefore have to be stored before the dialog is
 * shown, since storing them later changes nothing on screen until FormShow runs again. The static
 * helpers turn byte counts, a percentage and a window title into label texts without touching the
 * dialog's state.
 */
#include "controls/about/TFrmGnAcerc.h"

#include "platform/data/NumberFormat.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFormLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QStorageInfo>
#include <QVBoxLayout>

namespace controls {

namespace {

QLabel* value(QWidget* parent, const char* name) {
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    return label;
}

// Total and available physical memory from the kernel's own account, in bytes (0 when unreadable).
QPair<quint64, quint64> physicalMemory() {
    // This path is Linux's; where it cannot be opened both figures stay 0, which FormShow has to
    // cope with.
    QFile meminfo(QStringLiteral("/proc/meminfo"));
    quint64 total = 0;
    quint64 available = 0;
    if (!meminfo.open(QIODevice::ReadOnly))
        return {0, 0};
    // Files under /proc report a size of 0, so the text is read whole instead of looping on atEnd.
    for (const QByteArray& line : meminfo.readAll().split('\n')) {
        // simplified() collapses the padding, so "MemTotal:    16384 kB" splits into "MemTotal:",
        // "16384" and "kB"; the number is in KB, and times 1024 gives 16777216 bytes.
        const QList<QByteArray> parts = line.simplified().split(' ');
        if (parts.size() < 2)
            continue;
        if (parts.at(0) == "MemTotal:")
            total = parts.at(1).toULongLong() * 1024;
        else if (parts.at(0) == "MemAvailable:")
            available = parts.at(1).toULongLong() * 1024;
    }
    return {total, available};
}

} // namespace

TFrmGnAcerc::TFrmGnAcerc(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("FrmGnAcerc"));
    setWindowTitle(QStringLiteral("Acerca de VELMOR HCM"));
    setModal(true);
    resize(357, 424);
    auto* root = new QVBoxLayout(this);
    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("Image1"));
    picture->setAlignment(Qt::AlignCenter);
    picture->setText(QStringLiteral("<b style='font-size:18pt'>VELMOR HCM</b>"));
    picture->setMinimumHeight(120);
    root->addWidget(picture);
    auto* form = new QFormLayout();
    form->setLabelAlignment(Qt::AlignRight);
    LblCaption = value(this, "LblCaption");
    lblArchivo = value(this, "lblArchivo");
    LblFechaCliente = value(this, "LblFechaCliente");
    LblFechaServidor = value(this, "LblFechaServidor");
    nVersionCliente = value(this, "nVersionCliente");
    nVersionServidor = value(this, "nVersionServidor");
    lblLibre = value(this, "lblLibre");
    LblMemoriaTotal = value(this, "LblMemoriaTotal");
    LblMemoriaUsada = value(this, "LblMemoriaUsada");
    form->addRow(QStringLiteral("Título:"), LblCaption);
    form->addRow(QStringLiteral("Nombre del Archivo:"), lblArchivo);
    form->addRow(QStringLiteral("Fecha Archivo Cliente:"), LblFechaCliente);
    form->addRow(QStringLiteral("Fecha Archivo Servidor:"), LblFechaServidor);
    form->addRow(QStringLiteral("Versión Cliente:"), nVersionCliente);
    form->addRow(QStringLiteral("Versión Servidor:"), nVersionServidor);
    form->addRow(QStringLiteral("Memoria:"), lblLibre);
    form->addRow(QStringLiteral("Memoria Sistema"), LblMemoriaTotal);
    form->addRow(QStringLiteral("Memoria Usada"), LblMemoriaUsada);
    root->addLayout(form);
    root->addStretch(1);
    auto* ok = new QPushButton(QStringLiteral("&Cerrar"), this);
    ok->setObjectName(QStringLiteral("OkButton"));
    // Enter closes the box through this button.
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    root->addWidget(ok, 0, Qt::AlignHCenter);
}

void TFrmGnAcerc::PGn_Acercade(const QString& pApplicationName, const QString& pFileName,
                               const QString& pFechaCliente, const QString& pVersionCliente,
                               const QString& pFechaServidor, const QString& pVersionServidor) {
    FApplicationName = pApplicationName;
    FFileName = pFileName;
    FFechaCliente = pFechaCliente;
    FVersionCliente = pVersionCliente;
    FFechaServidor = pFechaServidor;
    FVersionServidor = pVersionServidor;
}

// The whole-number division drops a started KB: 1536 bytes count as 1 KB.
QString TFrmGnAcerc::memoryText(quint64 bytes) {
    return platform::NumberFormat::formatNumber(double(bytes / 1024), QStringLiteral("#,###")) +
           QStringLiteral(" KB");
}

QString TFrmGnAcerc::loadText(int percent) {
    return QStringLiteral("%1 %").arg(percent);
}

QString TFrmGnAcerc::freeSpaceText(quint64 bytes) {
    return platform::NumberFormat::formatNumber(double(bytes / 1024 / 1024), QStringLiteral("#,#")) +
           QStringLiteral(" MB libres");
}

// "Nomina - Empleados" gives "Empleados"; a title without a dash comes back whole, and one ending
// in a dash gives an empty text.
QString TFrmGnAcerc::shownTitle(const QString& applicationName) {
    const int dash = int(applicationName.lastIndexOf(QLatin1Char('-')));
    return (dash < 0 ? applicationName : applicationName.mid(dash + 1)).trimmed();
}

void TFrmGnAcerc::FormShow() {
    const auto [total, available] = physicalMemory();
    LblMemoriaTotal->setText(memoryText(total));
    // Multiplying before dividing keeps the percentage in whole numbers: with 16000 total and 4000
    // available, 12000 * 100 / 16000 is 75. The test for 0 avoids a division by zero when the
    // memory could not be read.
    LblMemoriaUsada->setText(loadText(total == 0 ? 0 : int((total - available) * 100 / total)));
    // This measures the volume holding the working directory, which need not be the one holding
    // the program.
    lblLibre->setText(freeSpaceText(quint64(QStorageInfo(QDir::currentPath()).bytesAvailable())));
    // Without a stored file name, the title is shown uncut and the running program's own path, in
    // lower case, stands in for the file.
    if (!FFileName.isEmpty()) {
        LblCaption->setText(shownTitle(FApplicationName));
        lblArchivo->setText(FFileName);
    } else {
        LblCaption->setText(FApplicationName.trimmed());
        lblArchivo->setText(QCoreApplication::applicationFilePath().toLower());
    }
    LblFechaCliente->setText(FFechaCliente);
    LblFechaServidor->setText(FFechaServidor);
    nVersionCliente->setText(FVersionCliente);
    nVersionServidor->setText(FVersionServidor);
}

// The labels are filled before the base class handles the event, and again at each later show, so
// the figures are reread.
void TFrmGnAcerc::showEvent(QShowEvent* event) {
    FormShow();
    QDialog::showEvent(event);
}

} // namespace controls
