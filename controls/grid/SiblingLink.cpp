/*
 * Opens a link target either as a web page or as a program. For the web, webTarget() unscrambles
 * the text after "K=", changes the company, adds the condition and scrambles the result again
 * before openWeb() hands it to the desktop. A program receives the condition as its last argument.
 */
#include "controls/grid/SiblingLink.h"

#include "core/HostLibraryCalls.h"
#include "platform/sys/DesktopOpener.h"

#include <QProcess>

namespace controls {

bool SiblingLink::isWebTarget(const QString& target) {
    return target.toUpper().contains(QLatin1String("HTTP"));
}

QString SiblingLink::webTarget(const QString& target, int company, const QString& condition,
                               const LinkParameter::Scheme& scheme) {
    const int anyCase = int(target.indexOf(QLatin1String("K="), 0, Qt::CaseInsensitive));
    const QString scrambled = anyCase < 0 ? QString() : target.mid(anyCase + 2);
    QStringList items = LinkParameter::DecodificarParametro(scrambled, scheme).split(QLatin1Char('&'));
    // With fewer than three items there is no company to change. Otherwise the number is the run
    // of ASCII digits that opens the third item; an item that starts with a letter stays as it is.
    if (items.size() > 2) {
        QString& third = items[2];
        int digits = 0;
        while (digits < third.size() && third.at(digits).isDigit() && third.at(digits).unicode() < 128)
            ++digits;
        if (digits > 0)
            third.replace(third.left(digits), QString::number(company));
    }
    QString plain = items.join(QLatin1Char('&')).trimmed();
    const QString quoted = QLatin1Char('"') + condition + QLatin1Char('"');
    // Seven items hold six separators and get a blank; six items hold five and get "&".
    plain += (plain.count(QLatin1Char('&')) > 5 ? QStringLiteral(" ") : QStringLiteral("&")) + quoted;
    // the part kept is the one up to the marker as written; a lower-case marker still counts as one
    int exact = int(target.indexOf(QLatin1String("K=")));
    if (exact < 0)
        exact = anyCase;
    // The two extra characters keep the marker itself in the address.
    const QString head = exact < 0 ? target : target.left(exact + 2);
    return head + LinkParameter::CodificarParametro(plain, scheme);
}

void SiblingLink::openWeb(const QString& target, int company, const QString& condition) {
    const QString url = webTarget(target, company, condition);
    HostLibraryCalls::paramsBeforeWebLink();
    (void)platform::DesktopOpener::openUrl(url);
}

QStringList SiblingLink::programCommand(const QString& target, const QString& condition) {
    QStringList command = QProcess::splitCommand(target);
    command << condition;
    return command;
}

void SiblingLink::startProgram(const QString& target, const QString& condition) {
    QStringList command = programCommand(target, condition);
    // The condition is in the list whatever the target holds, so a blank target leaves one entry
    // and no program to start.
    if (command.size() < 2 || command.first().isEmpty())
        return;
    const QString program = command.takeFirst();
    (void)platform::DesktopOpener::startProgram(program, command);
}

} // namespace controls
