/*
 * Writes numbers as text in the session's locale, by a mask or in a general form. Both ways first
 * format the number in the fixed C locale and trim zeros there, and only then put in the locale's
 * separators and sign. The session locale is shared between threads behind a mutex and is chosen
 * on first use unless it was set earlier.
 */
#include "platform/data/NumberFormat.h"

#include <QRegularExpression>

#include <cmath>
#include <mutex>
#include <optional>

namespace platform {

namespace {

std::mutex localeMutex;
std::optional<QLocale> sessionLocale;

QLocale initialLocale() {
    const QString name = qEnvironmentVariable("PTOLVEX_LOCALE").trimmed();
    if (!name.isEmpty()) {
        const QLocale named(name);
        // QLocale falls back to "C" for a name it does not know: keep the default then.
        if (named.language() != QLocale::C)
            return named;
    }
    return QLocale(QLocale::Spanish, QLocale::Colombia);
}

// Takes digits only, with no sign. A separator goes before a digit when the digits left, itself
// included, are a multiple of three: with '.', "1234567" becomes "1.234.567". The i > 0 test keeps
// "123" from starting with one.
QString groupThousands(const QString& digits, const QString& separator) {
    QString grouped;
    const int length = int(digits.size());
    for (int i = 0; i < length; ++i) {
        if (i > 0 && (length - i) % 3 == 0)
            grouped += separator;
        grouped += digits.at(i);
    }
    return grouped;
}

} // namespace

QLocale NumberFormat::locale() {
    std::lock_guard lock(localeMutex);
    if (!sessionLocale)
        sessionLocale = initialLocale();
    return *sessionLocale;
}

void NumberFormat::setLocale(const QLocale& locale) {
    std::lock_guard lock(localeMutex);
    sessionLocale = locale;
}

QString NumberFormat::formatNumber(double number, const QString& mask) {
    if (mask.isEmpty())
        return formatGeneral(number);
    const bool thousands = mask.contains(QLatin1Char(','));
    const qsizetype point = mask.indexOf(QLatin1Char('.'));
    int fixedDecimals = 0;
    int optionalDecimals = 0;
    if (point >= 0) {
        for (qsizetype i = point + 1; i < mask.size(); ++i) {
            if (mask.at(i) == QLatin1Char('0'))
                ++fixedDecimals;
            else if (mask.at(i) == QLatin1Char('#'))
                ++optionalDecimals;
        }
    }
    // Rounded and split in the fixed C form, then written with the locale's characters.
    const QString text = QLocale::c().toString(std::fabs(number), 'f', fixedDecimals + optionalDecimals);
    QString integerPart = text;
    QString fraction;
    if (const qsizetype dot = text.indexOf(QLatin1Char('.')); dot >= 0) {
        integerPart = text.left(dot);
        fraction = text.mid(dot + 1);
    }
    // Only the optional '#' places lose their zeros: with "0.0#", 2.5 is first "2.50" and then
    // "2.5", while 2 stops at "2.0".
    while (fraction.size() > fixedDecimals && fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    const QLocale shown = locale();
    if (thousands)
        integerPart = groupThousands(integerPart, shown.groupSeparator());
    QString result = integerPart;
    if (!fraction.isEmpty())
        result += shown.decimalPoint() + fraction;
    // The sign depends on the rounded text: -0.004 with "0.00" has no nonzero digit left, so it
    // gets no minus.
    const bool negative = number < 0 && result.contains(QRegularExpression(QStringLiteral("[1-9]")));
    return negative ? shown.negativeSign() + result : result;
}

QString NumberFormat::formatGeneral(double number) {
    if (number == 0)
        return QStringLiteral("0");
    QString text = QLocale::c().toString(number, 'g', 15);
    // Exponent form is not shown: 1e20 comes out of 'g' as "1e+20" and is written again with six
    // decimals, whose zeros are trimmed below.
    if (text.contains(QLatin1Char('e')))
        text = QLocale::c().toString(number, 'f', 6);
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    text.remove(QLatin1Char(','));
    const QLocale shown = locale();
    text.replace(QLatin1Char('.'), shown.decimalPoint());
    if (text.startsWith(QLatin1Char('-')))
        text.replace(0, 1, shown.negativeSign());
    return text;
}

} // namespace platform
