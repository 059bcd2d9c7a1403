// The rights string a maintenance window receives from the host and from the log-in, read as values.
//
// Layout (1-based positions relative to P, the position of the user-type letter): 1 .. P-1 the company
// code, P the letter "C" (rights from the flags), "D" (full rights on records) or "A" (auditor),
// P+1 .. P+9 nine "S"/"N" flags (edit, insert, delete, browse, print and export, group update record
// by record, group update in one statement, group delete record by record, group delete in one
// statement), P+10 .. P+29 the launcher hand-shake number. Rules of use: the letter is looked for over
// the whole string in the order C, D, A; a string is read at its own letter's position, since the
// host's and the server's company codes may differ in length. Nothing here touches a widget. The
// client's master form, the host's launcher and the server's applies all read the string here, so the
// three can never disagree on what it grants.
#pragma once

#include <QString>

#include <array>

//! The nine flags derived from a rights string, and whether they apply at all.
struct RightsFlags {
    bool valid = false;          //!< false: the string is unusable and nothing is applied
    bool auditor = false;        //!< user type "A"
    std::array<QString, 9> flag; //!< F1 .. F9: "S", "N" or empty (missing letter)

    //! Flag n (1-based, 1 .. 9) equals "N".
    bool no(int n) const { return flag[n - 1] == QLatin1String("N"); }
    //! Flag n (1-based, 1 .. 9) equals "S".
    bool yes(int n) const { return flag[n - 1] == QLatin1String("S"); }
};

class RightsString {
public:
    RightsString() = delete;

    enum Flag {
        Edit,
        Insert,
        Delete,
        Browse,
        Print,
        GroupUpdateByRecord,
        GroupUpdate,
        GroupDeleteByRecord,
        GroupDelete
    };

    //! The nine stored flags normalised: upper case, anything but "S" becomes "N", padded with "N".
    static QString normaliseFlags(const QString& stored);
    //! companyCode + userType + the nine flags + launcher number (what a log-in answers).
    static QString build(int companyCode, const QString& userType, const QString& flags,
                         const QString& launcherNumber = QStringLiteral("0"));

    //! The flags as granted: flags() as booleans, where without browse there is no edit and no print.
    struct Flags {
        bool valid = false;
        QString userType;
        std::array<bool, 9> granted{};
        bool has(Flag f) const { return valid && granted[static_cast<size_t>(f)]; }
    };
    static Flags effectiveFlags(const QString& rights);

    //! 1-based position of the user-type letter (first "C", else first "D", else first "A"); 0 when none.
    static int userTypePosition(const QString& rights);
    //! The company code: the text before the user-type letter (empty without a letter).
    static QString companyCode(const QString& rights);
    //! The user-type letter ("C", "D", "A"), empty without one.
    static QString userType(const QString& rights);
    //! The 20 characters from 1-based position typePosition + 10 ("0" when there are none).
    static QString handshakeNumber(const QString& rights, int typePosition);
    //! The flags of the string, read at its own user-type letter (AsignarPermisos steps 1 to 3).
    static RightsFlags flags(const QString& rights);
};
