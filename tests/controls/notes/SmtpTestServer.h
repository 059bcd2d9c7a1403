// A real SMTP server on loopback for the notes mail tests: tests/controls/notes/smtp_server.py run
// by /usr/bin/python3 (aiosmtpd), in one of its modes, with a certificate made by openssl for the
// TLS modes.
//
// Rules of use: construct, call start(mode) and ASSERT on it; port() is then the server's port.
// received(n) reads the n-th message as the server parsed it (1-based); connections() counts the
// connections it accepted. The process ends with the object.
#pragma once

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <QThread>

#ifndef PTOLVEX_SOURCE_DIR
#error "PTOLVEX_SOURCE_DIR must name the project's source folder"
#endif

namespace testsupport {

class SmtpTestServer {
public:
    ~SmtpTestServer() {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished(3000);
        }
    }

    //! The test certificate (for localhost and 127.0.0.1) and its key, made once per object.
    bool makeCertificate(QString* error) {
        QProcess openssl;
        openssl.start(QStringLiteral("openssl"),
                      {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                       QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-keyout"),
                       keyFile(), QStringLiteral("-out"), certFile(), QStringLiteral("-days"),
                       QStringLiteral("2"), QStringLiteral("-subj"), QStringLiteral("/CN=localhost"),
                       QStringLiteral("-addext"),
                       QStringLiteral("subjectAltName=DNS:localhost,IP:127.0.0.1")});
        if (!openssl.waitForFinished(60000) || openssl.exitCode() != 0) {
            *error = QString::fromLocal8Bit(openssl.readAllStandardError());
            return false;
        }
        return true;
    }
    QString certFile() const { return dir_.filePath(QStringLiteral("cert.pem")); }
    QString keyFile() const { return dir_.filePath(QStringLiteral("key.pem")); }
    QString outFolder() const { return dir_.filePath(QStringLiteral("out")); }

    //! Starts the server in mode ("plain", "starttls", "ssl", "silent"); false with error text.
    bool start(const QString& mode, QString* error) {
        QStringList args{QStringLiteral(PTOLVEX_SOURCE_DIR "/tests/controls/notes/smtp_server.py"), mode,
                         outFolder()};
        if (mode == QLatin1String("starttls") || mode == QLatin1String("ssl")) {
            if (!QFile::exists(certFile()) && !makeCertificate(error))
                return false;
            args << certFile() << keyFile();
        }
        process_.setProcessChannelMode(QProcess::SeparateChannels);
        process_.start(QStringLiteral("/usr/bin/python3"), args);
        if (!process_.waitForStarted(10000)) {
            *error = QStringLiteral("python3 no arrancó");
            return false;
        }
        QElapsedTimer clock;
        clock.start();
        QByteArray out;
        while (clock.elapsed() < 20000) {
            process_.waitForReadyRead(200);
            out += process_.readAllStandardOutput();
            const int at = out.indexOf("LISTO ");
            if (at >= 0 && out.indexOf('\n', at) > at) {
                port_ = out.mid(at + 6, out.indexOf('\n', at) - at - 6).trimmed().toInt();
                return port_ > 0;
            }
            if (process_.state() == QProcess::NotRunning)
                break;
        }
        *error = QString::fromLocal8Bit(process_.readAllStandardError());
        return false;
    }

    int port() const { return port_; }

    //! The n-th message received (1-based), waiting up to a few seconds; an empty object when none.
    QJsonObject received(int n) const {
        const QString file = QDir(outFolder()).filePath(QStringLiteral("%1.json").arg(n));
        for (int i = 0; i < 50 && !QFile::exists(file); ++i)
            QThread::msleep(100);
        QThread::msleep(100);
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QJsonDocument::fromJson(f.readAll()).object();
    }

    //! Connections accepted so far.
    int connections() const {
        QFile f(QDir(outFolder()).filePath(QStringLiteral("connections.txt")));
        if (!f.open(QIODevice::ReadOnly))
            return 0;
        return int(f.readAll().count('\n'));
    }

private:
    QTemporaryDir dir_;
    QProcess process_;
    int port_ = 0;
};

} // namespace testsupport
