/*
 * Shares one fixed locale, created on first use, among the functions that format export values.
 */
#include "controls/export/ExportLocale.h"

namespace controls {

const QLocale& ExportLocale::locale() {
    static const QLocale colombia(QLocale::Spanish, QLocale::Colombia);
    return colombia;
}

QString ExportLocale::currencySymbol() {
    return locale().currencySymbol(QLocale::CurrencySymbol);
}

QString ExportLocale::shortDateFormat() {
    return locale().dateFormat(QLocale::ShortFormat);
}

QString ExportLocale::shortTimeFormat() {
    return locale().timeFormat(QLocale::ShortFormat);
}

QString ExportLocale::groupedNumber(double value, int decimals) {
    // Fixed notation avoids exponents and pads the decimals: 1234.5 with two decimals gives
    // 1.234,50.
    return locale().toString(value, 'f', decimals);
}

} // namespace controls
