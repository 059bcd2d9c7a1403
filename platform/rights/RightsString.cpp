/*
 * Reads and builds the rights string. Reading starts by finding the user-type letter, and the
 * company code, flags and hand-shake number are then taken relative to it. flags() gives the raw
 * S/N letters with the rules of each user type applied, and effectiveFlags() reduces those to
 * booleans.
 */
#include "platform/rights/RightsString.h"

namespace {

// The letter at 1-based position pos, empty beyond the end of the string.
QString letterAt(const QString& s, int pos) {
    if (pos < 1 || pos > s.size())
        return {};
    return s.mid(pos - 1, 1);
}

} // namespace

int RightsString::userTypePosition(const QString& rights) {
    // The order of this list outranks the place in the string: in "7DSSC" the C at position 5 wins
    // over the D at 2. Only capitals match.
    for (const QChar letter : {QChar(u'C'), QChar(u'D'), QChar(u'A')}) {
        const qsizetype index = rights.indexOf(letter);
        if (index >= 0)
            return int(index) + 1;
    }
    return 0;
}

QString RightsString::companyCode(const QString& rights) {
    const int pos = userTypePosition(rights);
    return pos == 0 ? QString() : rights.left(pos - 1);
}

QString RightsString::userType(const QString& rights) {
    return letterAt(rights, userTypePosition(rights));
}

QString RightsString::handshakeNumber(const QString& rights, int typePosition) {
    // In "12CSSNSNNNNN0" the letter is at 3, the flags fill 4 to 12 and the number starts at 13.
    const int start = typePosition + 10; // 1-based
    if (typePosition < 1 || start > rights.size())
        return QStringLiteral("0");
    return rights.mid(start - 1, 20);
}

RightsFlags RightsString::flags(const QString& rights) {
    RightsFlags result;
    const int pos = userTypePosition(rights);
    const QString letter = letterAt(rights, pos);
    std::array<QString, 9> given;
    bool allNine = pos > 0;
    for (int i = 0; i < 9; ++i) {
        given[i] = letterAt(rights, pos + 1 + i);
        if (given[i].isEmpty())
            allNine = false;
    }
    // "C" takes its rights from the flags and so needs all nine; "D" and "A" are valid with the
    // letter alone.
    result.valid = allNine || (!letter.isEmpty() && letter != QLatin1String("C"));
    if (!result.valid)
        return result;

    const QString s = QStringLiteral("S");
    const QString n = QStringLiteral("N");
    if (letter == QLatin1String("C")) {
        result.flag = given;
    } else if (letter == QLatin1String("A")) {
        // An auditor gets browse and print only, whatever flags the string carries.
        result.flag = {n, n, n, s, s, n, n, n, n};
        result.auditor = true;
    } else { // "D": full rights on records, group rights from the flags
        // Missing group flags stay empty, so neither yes() nor no() holds for them.
        result.flag = {s, s, s, s, s, given[5], given[6], given[7], given[8]};
    }
    return result;
}

QString RightsString::normaliseFlags(const QString& stored) {
    QString out;
    const QString up = stored.trimmed().toUpper();
    // For example " s n" is trimmed and raised to "S N", and gives "SNNNNNNNN".
    for (int i = 0; i < 9; ++i)
        out += (i < up.size() && up.at(i) == QLatin1Char('S')) ? QLatin1Char('S') : QLatin1Char('N');
    return out;
}

QString RightsString::build(int companyCode, const QString& userType, const QString& flags,
                            const QString& launcherNumber) {
    return QString::number(companyCode) + userType + normaliseFlags(flags) + launcherNumber;
}

RightsString::Flags RightsString::effectiveFlags(const QString& rights) {
    Flags result;
    const RightsFlags read = flags(rights);
    if (!read.valid)
        return result;
    result.valid = true;
    result.userType = userType(rights);
    for (int i = 0; i < 9; ++i)
        result.granted[i] = read.yes(i + 1);
    // without browse there is no edit and no print either
    if (!result.granted[Browse]) {
        result.granted[Edit] = false;
        result.granted[Print] = false;
    }
    return result;
}
