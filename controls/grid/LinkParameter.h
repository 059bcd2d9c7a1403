// The scrambled parameter of links to the suite's web pages: the text after "K=" of a link target
// carries a list of items separated by "&" (company, key condition, ...) in a scrambled form that the
// receiving pages unscramble.
//
// Rules of use: the scheme (offset added to every character code, a reordering of positions that
// depends only on the text's length, and the end value that stops a text) belongs to the receiving
// pages, so it is read from the suite's settings (LinkParameter::Scheme::fromSettings) and must agree
// with theirs. Every shifted code is written as three decimal digits, so a scrambled text is three times
// as long as its plain text; a character whose shifted code does not have three digits cannot travel.
// Unscrambling a text that is not made of decimal groups raises platform::Exception.
#pragma once

#include <QString>

namespace controls {

class LinkParameter {
public:
    //! The scrambling scheme shared with the receiving pages.
    struct Scheme {
        int offset = 100;     //!< added to each character code
        int rotation = 3;     //!< positions the (reversed) order is rotated by
        bool reverse = true;  //!< the order is reversed before the rotation
        int endValue = 65535; //!< a work entry holding this value ends the text

        //! The scheme of the settings file (section [VINCULOS] of vinculos.ini in the suite's version
        //! folder: Desplazamiento, Rotacion, Invertir, Fin); missing keys keep the defaults above.
        static Scheme fromSettings();
    };

    //! The scrambled form of a plain text (CodificarParametro).
    static QString CodificarParametro(const QString& plain, const Scheme& scheme = Scheme::fromSettings());
    //! The plain text of a scrambled one (DecodificarParametro); raises when a group is not a number.
    static QString DecodificarParametro(const QString& scrambled,
                                        const Scheme& scheme = Scheme::fromSettings());
    //! The position in the scrambled order of the character at position i of a text of length n.
    static int scrambledPosition(int i, int n, const Scheme& scheme);
};

} // namespace controls
