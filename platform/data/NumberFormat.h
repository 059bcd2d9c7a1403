// How the program shows numbers to its users: every displayed and printed number goes through here,
// in the session's locale (Spanish of Colombia unless PTOLVEX_LOCALE names another, e.g. "es_ES").
//
// Rules of use: masks keep the framework's meaning ("#,##0.00": ',' asks for thousands separators,
// after '.' each '0' is a decimal always shown and each '#' one shown only when not zero), whatever
// characters the locale uses for them. Only for display and print: values that are stored, sent to
// the server or exported keep their own fixed form.
#pragma once

#include <QLocale>
#include <QString>

namespace platform {

class NumberFormat {
public:
    NumberFormat() = delete;

    //! The session's locale: the one set last, else PTOLVEX_LOCALE when it names a locale, else
    //! Spanish (Colombia).
    static QLocale locale();
    //! Replaces the session's locale (tests; a host that asks its user).
    static void setLocale(const QLocale& locale);

    //! number by a mask, with the locale's decimal and thousands characters. An empty mask is the
    //! general format.
    static QString formatNumber(double number, const QString& mask);
    //! The general number format: no thousands separator, up to 15 significant digits, no trailing
    //! zeros ("7,5", "3", "-0,25" in Spanish of Colombia).
    static QString formatGeneral(double number);
};

} // namespace platform
