// Qt's own texts (the buttons of questions, the file, print and page set-up dialogs) in the session's
// language: Qt's translation catalogues for the locale, loaded into the running application.
//
// Rules of use: call once after the QApplication exists (the host shell's, or the one the module makes
// when it has none). The locale is NumberFormat::locale() (Spanish of Colombia by default); it also
// becomes QLocale's default, so Qt's own widgets write numbers and dates the same way. A missing
// catalogue leaves Qt's English texts and is not an error.
#pragma once

#include <QLocale>

namespace platform {

//! Loads qtbase_<language> for locale; true when the catalogue was found.
bool installQtTranslations(const QLocale& locale);
//! installQtTranslations(NumberFormat::locale()).
bool installQtTranslations();

} // namespace platform
