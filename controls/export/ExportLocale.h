// ExportLocale: the session's regional settings the exports format with (Spanish, Colombia).
//
// Rules of use: plain functions over one QLocale; the exports never read the process's C locale, so a
// file looks the same whatever the machine is set to.
#pragma once

#include <QLocale>
#include <QString>

namespace controls {

class ExportLocale {
public:
    ExportLocale() = delete;
    //! The session locale: Spanish (Colombia).
    static const QLocale& locale();
    //! Digits after the decimal separator of a currency amount (the peso with cents, as the regional settings
    //! show it).
    static int currencyDecimals() { return 2; }
    //! The currency symbol ("$").
    static QString currencySymbol();
    //! The short date format in Qt's notation.
    static QString shortDateFormat();
    //! The short time format in Qt's notation.
    static QString shortTimeFormat();
    //! A number with grouping and the given decimals, in the session's separators (1.234,50).
    static QString groupedNumber(double value, int decimals);
};

} // namespace controls
