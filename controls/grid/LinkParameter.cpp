/*
 * Converts link texts to and from groups of three digits. Both directions use scrambledPosition as
 * the single source of the order: encoding writes character i to that position and decoding reads
 * it back from there, so the two undo each other only under the same scheme.
 */
#include "controls/grid/LinkParameter.h"

#include "controls/grid/LinkMessages.h"
#include "platform/data/Exceptions.h"
#include "platform/sys/IniFile.h"
#include "platform/sys/SuiteFolder.h"

#include <QVector>

namespace controls {

LinkParameter::Scheme LinkParameter::Scheme::fromSettings() {
    Scheme s;
    // The converters' default arguments call this, so a caller that passes no scheme has the
    // settings read for each text.
    const platform::IniFile ini(platform::SuiteFolder::versionFolder() + QStringLiteral("/vinculos.ini"));
    const QString section = QStringLiteral("VINCULOS");
    s.offset = ini.ReadInteger(section, QStringLiteral("Desplazamiento"), s.offset);
    s.rotation = ini.ReadInteger(section, QStringLiteral("Rotacion"), s.rotation);
    s.reverse = ini.ReadBool(section, QStringLiteral("Invertir"), s.reverse);
    s.endValue = ini.ReadInteger(section, QStringLiteral("Fin"), s.endValue);
    return s;
}

int LinkParameter::scrambledPosition(int i, int n, const Scheme& scheme) {
    if (n <= 0)
        return 0;
    // With the default scheme and n = 5, character 0 becomes base 4, and (4 + 3) % 5 puts it at
    // position 2.
    const int base = scheme.reverse ? n - 1 - i : i;
    // Brings a negative or oversized rotation into 0 to n - 1: -1 with n = 5 becomes 4.
    const int rotation = ((scheme.rotation % n) + n) % n;
    return (base + rotation) % n;
}

QString LinkParameter::CodificarParametro(const QString& plain, const Scheme& scheme) {
    const int n = int(plain.size());
    // the work entries start at the end value, so a text ends at the first entry never written
    QVector<qint32> work(n, scheme.endValue);
    for (int i = 0; i < n; ++i)
        work[scrambledPosition(i, n, scheme)] = qint32(plain.at(i).unicode()) + scheme.offset;
    QString out;
    out.reserve(n * 3);
    for (qint32 value : work) {
        if (value == scheme.endValue)
            break;
        // Zero padding keeps groups aligned: "A" is 65 + 100 = "165", and a shifted code of 65
        // becomes "065".
        out += QString::number(value).rightJustified(3, QLatin1Char('0'));
    }
    return out;
}

QString LinkParameter::DecodificarParametro(const QString& scrambled, const Scheme& scheme) {
    // a trailing group of fewer than three digits is no number of the scheme either
    if (scrambled.size() % 3 != 0)
        throw platform::Exception(linkmsg::notAnInteger(scrambled.right(scrambled.size() % 3)));
    const int n = int(scrambled.size()) / 3;
    QVector<qint32> shifted(n);
    for (int g = 0; g < n; ++g) {
        const QString group = scrambled.mid(g * 3, 3);
        int value = 0;
        for (QChar c : group) {
            // Checked by hand so that signs and spaces are refused too.
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                throw platform::Exception(linkmsg::notAnInteger(group));
            value = value * 10 + (c.unicode() - '0');
        }
        shifted[g] = value;
    }
    QVector<qint32> plain(n, scheme.endValue);
    for (int i = 0; i < n; ++i) {
        const qint32 value = shifted.at(scrambledPosition(i, n, scheme));
        // The end value is kept unshifted so that the loop below can recognise it.
        plain[i] = value == scheme.endValue ? scheme.endValue : value - scheme.offset;
    }
    QString out;
    out.reserve(n);
    for (qint32 code : plain) {
        if (code == scheme.endValue)
            break;
        out += QChar(char16_t(code));
    }
    return out;
}

} // namespace controls
