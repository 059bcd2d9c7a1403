// Opening a link of the suite grid or of a help-information label: a web page of the suite with the
// scrambled parameter that carries the company and the key condition, or a sibling program that gets
// the condition as one more argument.
//
// Rules of use: nothing goes through a shell. A web target opens through the desktop's URL opener
// after the parameter library has been told (its absence raises the Spanish message); a program
// target is split into program and arguments by word (quotes group words) and the condition is added
// as one argument whatever it contains. Start failures are not reported, as the users of these links
// expect a missing program to simply not open.
#pragma once

#include "controls/grid/LinkParameter.h"

#include <QString>
#include <QStringList>

namespace controls {

class SiblingLink {
public:
    SiblingLink() = delete;

    //! A target whose upper-case text holds "HTTP" is a web page.
    static bool isWebTarget(const QString& target);
    //! The web target with the company put into the third item of its parameter and the condition
    //! appended (a blank and the quoted condition after more than five "&", else "&" and it).
    static QString webTarget(const QString& target, int company, const QString& condition,
                             const LinkParameter::Scheme& scheme = LinkParameter::Scheme::fromSettings());
    //! Builds the web target, tells the parameter library (raises when it is missing) and opens it.
    static void openWeb(const QString& target, int company, const QString& condition);
    //! The program and arguments of a program target, with the condition as the last argument.
    static QStringList programCommand(const QString& target, const QString& condition);
    //! Starts a program target with the condition as one more argument.
    static void startProgram(const QString& target, const QString& condition);
};

} // namespace controls
