// The rights string a log-in answers: company code, user-type letter, nine S/N flags, launcher number.
//
// Rules of use: build() makes the string from the stored rights; effectiveFlags() reads a string the
// way the master form applies it (type "C": the flags as stored; "A": auditor, browse and print only;
// "D": full record rights plus the stored group flags). Flags, in order: edit, insert, delete,
// browse, print and export, group update record by record, group update in one statement, group
// delete record by record, group delete in one statement. The server's applies read the same
// effective flags from the session's string: edit for a modify, insert, delete.
#pragma once

#include <QString>

#include <array>

namespace appserver {

class RightsString {
public:
    enum Flag { Edit, Insert, Delete, Browse, Print, GroupUpdateByRecord, GroupUpdate, GroupDeleteByRecord, GroupDelete };

    //! The nine stored flags normalised: upper case, anything but "S" becomes "N", padded with "N".
    static QString normaliseFlags(const QString& stored);
    //! companyCode + userType + the nine flags + launcher number.
    static QString build(int companyCode, const QString& userType, const QString& flags, const QString& launcherNumber = QStringLiteral("0"));

    //! The flags as applied, or nullopt-like invalid (valid false) for a string without a type letter.
    struct Flags {
        bool valid = false;
        QString userType;
        std::array<bool, 9> granted{};
        bool has(Flag f) const { return valid && granted[static_cast<size_t>(f)]; }
    };
    static Flags effectiveFlags(const QString& rights);
};

} // namespace appserver
