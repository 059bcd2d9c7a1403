/*
 * Makes the given locale QLocale's default and then looks for the qtbase catalogue that fits it.
 * The default is changed even when no catalogue gets loaded.
 */
#include "platform/ui/QtTranslations.h"

#include "platform/data/NumberFormat.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace platform {

namespace {

bool loadCatalogue(const QString& name, const QLocale& locale) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return false;
    auto* translator = new QTranslator(app);
    // "qtbase_es_CO", then "qtbase_es": the file for the language serves every country.
    if (!translator->load(locale, name, QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        // The translator is already a child of app, so without this a failed one would stay in
        // memory until the application ends.
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    return true;
}

} // namespace

bool installQtTranslations(const QLocale& locale) {
    QLocale::setDefault(locale);
    return loadCatalogue(QStringLiteral("qtbase"), locale);
}

bool installQtTranslations() {
    return installQtTranslations(NumberFormat::locale());
}

} // namespace platform
