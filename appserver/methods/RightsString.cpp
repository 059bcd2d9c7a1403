/*
 * Writes and reads the compact rights text of a session. build() puts the parts together through
 * normaliseFlags(), and effectiveFlags() finds the type letter again and turns what follows into
 * granted rights. The flag block has a fixed width of nine, which lets the reader cut it out
 * without a separator.
 */
#include "appserver/methods/RightsString.h"

namespace appserver {

QString RightsString::normaliseFlags(const QString& stored)
{
    QString out;
    const QString up = stored.trimmed().toUpper();
    for (int i = 0; i < 9; ++i)
        out += (i < up.size() && up.at(i) == QLatin1Char('S')) ? QLatin1Char('S') : QLatin1Char('N');
    return out;
}

QString RightsString::build(int companyCode, const QString& userType, const QString& flags, const QString& launcherNumber)
{
    // Company 1, type D, flags "ssn" and launcher 0 give "1DSSNNNNNNN0".
    return QString::number(companyCode) + userType + normaliseFlags(flags) + launcherNumber;
}

RightsString::Flags RightsString::effectiveFlags(const QString& rights)
{
    Flags f;
    int p = rights.indexOf(QLatin1Char('C'));
    if (p < 0)
        p = rights.indexOf(QLatin1Char('D'));
    if (p < 0)
        p = rights.indexOf(QLatin1Char('A'));
    // Without a type letter valid stays false, and has() then denies any flag.
    if (p < 0)
        return f;
    f.userType = rights.at(p);
    const QString g = rights.mid(p + 1, 9);
    auto stored = [&](int i) { return i < g.size() && g.at(i) == QLatin1Char('S'); };
    if (f.userType == QLatin1String("C")) {
        if (g.size() < 9)
            return f; // a "C" string without its nine flags grants nothing
        for (int i = 0; i < 9; ++i)
            f.granted[i] = stored(i);
    } else if (f.userType == QLatin1String("A")) {
        f.granted = {false, false, false, true, true, false, false, false, false};
    } else {
        // Type D has the five record rights whatever is stored; "1DSSNNNNNNN0" still grants
        // browse, but no group right.
        for (int i = 0; i < 5; ++i)
            f.granted[i] = true;
        for (int i = 5; i < 9; ++i)
            f.granted[i] = stored(i);
    }
    // without browse there is no edit and no print either
    if (!f.granted[Browse]) {
        // This can take effect for type C alone, since types A and D have browse set above.
        f.granted[Edit] = false;
        f.granted[Print] = false;
    }
    f.valid = true;
    return f;
}

} // namespace appserver
