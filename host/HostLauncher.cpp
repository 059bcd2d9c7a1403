/*
 * Runs the launcher's side of a window's start and turns the messages it receives into log lines.
 * prepareHandshake() draws a random number, has withNumber() place it in the rights string and
 * writes the same number to the registry, so that the two copies can be compared.
 * finishHandshake() removes what is left of that key; programCode_ and number_ carry the state
 * between the two calls, for one pending start at a time.
 */
#include "host/HostLauncher.h"

#include "platform/launcher/LauncherChannel.h"
#include "platform/launcher/LauncherHandshake.h"
#include "platform/rights/RightsString.h"

#include "platform/sys/RegistryValues.h"

#include <QRandomGenerator>

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <limits>
#include <utility>

namespace {

const QString kHandleValue = QStringLiteral("HANDLE");
const QString kAdmonValue = QStringLiteral("ADMON");
constexpr int kFlagCount = 9;
constexpr int kNumberDigits = 20;

void logLine(const QString& text) {
    std::fprintf(stderr, "ptolvex-host: %s\n", text.toUtf8().constData());
}

// An empty text passes, so a rights string that ends right after its flags counts as one without a
// number. Only ASCII digits are accepted, because QChar::isDigit() is also true for digits of
// other scripts.
bool allDigits(const QString& text) {
    for (const QChar c : text) {
        if (!c.isDigit() || c.unicode() > 0x7f)
            return false;
    }
    return true;
}

} // namespace

HostLauncher::HostLauncher(QObject* parent) : QObject(parent) {
    connect(&listener_, &LauncherListener::messageReceived, this, &HostLauncher::logMessage);
}

bool HostLauncher::listen() {
    if (listener_.listen())
        return true;
    logLine(QStringLiteral("el lanzador no pudo escuchar en %1").arg(LauncherChannel::socketPath()));
    return false;
}

// Each early return hands back the rights untouched with writeKey false, which tells
// prepareHandshake() to write nothing.
HostLauncher::Handshake HostLauncher::withNumber(const QString& rights, int number) {
    assert(number > 0 && "the hand-shake number is a positive integer");
    Handshake handshake;
    handshake.rights = rights;
    const int typePosition = RightsString::userTypePosition(rights); // 1-based; 0 = no letter
    if (typePosition == 0)
        return handshake;
    // The 1-based letter position plus nine flags is already the 0-based index of the first digit:
    // with the letter at position 1 (index 0), the flags take indexes 1 to 9 and the digits start
    // at 10.
    const int numberStart = typePosition + kFlagCount; // 0-based index of the first digit
    if (rights.size() < numberStart)
        return handshake; // without its nine flags the digits would be read as flags
    const QString tail = rights.mid(numberStart);
    if (!allDigits(tail))
        return handshake;
    const bool carriesNumber =
        std::any_of(tail.cbegin(), tail.cend(), [](QChar c) { return c != QLatin1Char('0'); });
    if (carriesNumber)
        return handshake;
    // The whole zero or empty tail is replaced, whatever its length; number 42 becomes eighteen
    // zeros followed by 42.
    handshake.rights =
        rights.left(numberStart) + QStringLiteral("%1").arg(number, kNumberDigits, 10, QLatin1Char('0'));
    handshake.writeKey = true;
    handshake.number = number;
    return handshake;
}

QString HostLauncher::prepareHandshake(const QString& programCode, const QString& rights) {
    // Only one key is remembered, so a start still pending is closed before its code and number
    // are overwritten.
    finishHandshake();
    // bounded() excludes its upper limit and starts at 1: zero would read as "no number" in the
    // rights string.
    const int number = int(QRandomGenerator::system()->bounded(1, std::numeric_limits<int>::max()));
    const Handshake handshake = withNumber(rights, number);
    if (!handshake.writeKey || programCode.trimmed().isEmpty())
        return rights;
    platform::RegistryValues key(LauncherHandshake::programKey(programCode));
    const platform::SysResult handleWritten = key.WriteInteger(kHandleValue, handshake.number);
    // ADMON is written only after HANDLE succeeded; otherwise the first failure is carried on, so
    // one check below covers both writes.
    const platform::SysResult admonWritten =
        handleWritten ? key.WriteInteger(kAdmonValue, int(LauncherListener::handle())) : handleWritten;
    if (!admonWritten) {
        logLine(
            QStringLiteral("no fue posible escribir la llave del lanzador: %1").arg(admonWritten.error()));
        // A half-written key must not stay behind, and the caller gets the rights without the
        // number that has no key.
        LauncherHandshake::deleteProgramKey(programCode);
        return rights;
    }
    programCode_ = programCode;
    number_ = handshake.number;
    return handshake.rights;
}

void HostLauncher::finishHandshake() {
    if (programCode_.isEmpty())
        return;
    // Emptying programCode_ here makes a second call do nothing.
    const QString programCode = std::exchange(programCode_, QString());
    const platform::RegistryValues key(LauncherHandshake::programKey(programCode));
    // A key with another number belongs to a later start: it is not ours to remove.
    if (key.ReadInteger(kHandleValue) == number_)
        LauncherHandshake::deleteProgramKey(programCode);
    number_ = 0;
}

QString HostLauncher::messageLine(int message, qint64 wParam, qint64 lParam) {
    QString meaning = QStringLiteral("desconocido");
    if (message == LauncherChannel::MessageOpenedByLauncher)
        meaning = QStringLiteral("abierta por el lanzador");
    else if (message == LauncherChannel::MessageOpenedByLink)
        meaning = QStringLiteral("abierta por un vínculo");
    return QStringLiteral("mensaje %1 de la ventana %2 (%3), parámetro %4")
        .arg(message)
        .arg(wParam)
        .arg(meaning)
        .arg(lParam);
}

void HostLauncher::logMessage(int message, qint64 wParam, qint64 lParam) {
    // Counted before the signal goes out, so a slot that reads messageCount() already sees this
    // message included.
    ++messages_;
    logLine(messageLine(message, wParam, lParam));
    emit messageReceived(message, wParam, lParam);
}
