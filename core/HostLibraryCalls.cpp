/*
 * Calls functions exported by libraries that are loaded at run time. The usual path is to load the
 * library or raise its "missing" text, look up the entry point, turn the texts into the character
 * types it takes, call it and return true; false means no call was made. Set-up of the parameters,
 * the error display and the note print do not raise for a missing library. The gHXoq handles are
 * shared by the calls that use the same library, while the parameter and note libraries get a
 * local object in each call.
 */
#include "core/HostLibraryCalls.h"

#include "core/EntryMessages.h"
#include "platform/data/Exceptions.h"
#include "platform/ui/Dialogs.h"

#include <QApplication>
#include <QLibrary>

#include <cstdio>
#include <new>

namespace {

// Every call of the master form ends with the mouse cursor back at the default.
class CursorReset {
public:
    // Has to be declared, because the deleted copy constructor suppresses the implicit default
    // one.
    CursorReset() = default;
    CursorReset(const CursorReset&) = delete;
    CursorReset& operator=(const CursorReset&) = delete;
    // Runs on normal return and when an exception leaves the call, so a raised "missing library"
    // text also gives the cursor back.
    ~CursorReset() {
        // The cursor functions need a GUI application; in a console process there is nothing to
        // restore.
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr)
            return;
        // Override cursors are stacked. The loop empties the whole stack, including cursors set by
        // callers further out, so a wait cursor set before the call is gone after it.
        while (QGuiApplication::overrideCursor() != nullptr)
            QGuiApplication::restoreOverrideCursor();
    }
};

// The pointer refers to the QString's own buffer and copies nothing: the string must stay alive
// and unchanged until the library call returns.
const char16_t* wide(const QString& text) {
    return reinterpret_cast<const char16_t*>(text.utf16());
}

// Loads the library (raising `missing` when it cannot be loaded) and returns the entry point or nullptr.
template <typename Fn>
Fn entryPoint(platform::HostLibrary& library, const QString& missing, const char* name) {
    // The two failures differ: a library that cannot be loaded raises, with its file name
    // attached, while a missing export comes back as nullptr for the caller to handle.
    if (!library.load())
        throw platform::Exception(missing, library.fileName());
    // The cast checks nothing. Fn must match the exported function's parameters and calling
    // convention exactly, or the call corrupts its arguments.
    return reinterpret_cast<Fn>(library.resolve(name));
}

// Writes to stderr first, so a trace remains even when no dialog can be shown. The message box
// needs a QApplication; without one the function stops after the trace. The kind letter appears
// only in the trace.
void defaultErrorFallback(const QString& formTitle, const QString& kind, const QString& message) {
    std::fprintf(stderr, "ptolvex: error [%s] %s\n", kind.toUtf8().constData(), message.toUtf8().constData());
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr)
        return;
    platform::errorMessage(message, formTitle);
}

} // namespace

HostLibraryCalls::HostLibraryCalls() : errorFallback_(defaultErrorFallback) {}

// Set-up tolerates an absent library and absent exports: each function is looked up and called by
// itself, GetParams before SetParams, and the result of GetParams is dropped.
void HostLibraryCalls::paramsAtSetUp() {
    CursorReset cursor;
    platform::HostLibrary library(QStringLiteral("XoqParams.dll"));
    if (!library.load())
        return;
    if (auto getParams = reinterpret_cast<XoqGetParamsFn>(library.resolve("GetParams")))
        (void)getParams();
    if (auto setParams = reinterpret_cast<XoqSetParamsFn>(library.resolve("SetParams")))
        setParams(u"");
}

// Unlike set-up, this raises when the library cannot be loaded, so the exception reaches the
// caller before the web link opens. A missing SetParams is passed over silently.
void HostLibraryCalls::paramsBeforeWebLink() {
    CursorReset cursor;
    platform::HostLibrary library(QStringLiteral("XoqParams.dll"));
    const auto setParams =
        entryPoint<XoqSetParamsFn>(library, EntryMessages::paramsLibraryMissing(), "SetParams");
    if (setParams == nullptr)
        return;
    // Owns the UTF-16 buffer that SetParams reads.
    const QString value = EntryMessages::paramsWebLinkValue();
    setParams(wide(value));
}

// Sorts an error into the one-letter kind handed to the error library; the first match wins.
QString HostLibraryCalls::errorKind(const std::exception* error) {
    // Tested first, because a null pointer would fail each cast below and end as "X".
    if (error == nullptr)
        return QStringLiteral("G");
    // Out of memory gets no letter but is thrown on to the caller. The throw copies it as
    // std::bad_alloc, so a derived type is not kept.
    if (const auto* outOfMemory = dynamic_cast<const std::bad_alloc*>(error))
        throw *outOfMemory;
    if (dynamic_cast<const platform::EDatabaseError*>(error) != nullptr)
        return QStringLiteral("D");
    if (dynamic_cast<const platform::EConvertError*>(error) != nullptr)
        return QStringLiteral("C");
    return QStringLiteral("X");
}

// An empty fallback restores the built-in one, which keeps errorFallback_ callable for
// PGnMostrarError.
void HostLibraryCalls::setErrorFallback(ErrorFallback fallback) {
    errorFallback_ = fallback ? std::move(fallback) : ErrorFallback(defaultErrorFallback);
}

// Shows an error through the error library, or through the fallback when that library cannot be
// loaded. A null error is allowed: its kind is "G" and the library gets no error record.
void HostLibraryCalls::PGnMostrarError(quint32 formHandle, const QString& formTitle,
                                       const std::exception* error) {
    CursorReset cursor;
    // Stands outside the try block on purpose: inside it, the catch-all would swallow the
    // out-of-memory exception.
    const QString kind = errorKind(error); // rethrows out of memory
    QString message;
    QByteArray className("Exception");
    // A platform exception supplies its own text and class name. Other exceptions have only
    // what(), read as UTF-8, and a fixed class name.
    if (const auto* known = dynamic_cast<const platform::Exception*>(error)) {
        message = known->message();
        className = known->className();
    } else if (error != nullptr) {
        message = QString::fromUtf8(error->what());
        className = "std::exception";
    }
    try {
        if (!gHXoqError.load()) {
            // Built-in fallback: the handler must not fail inside itself, and the user must see the error.
            const QString shown =
                message.isEmpty() ? EntryMessages::errorLibraryMissing()
                                  : message + QStringLiteral("\n\n") + EntryMessages::errorLibraryMissing();
            errorFallback_(formTitle, kind, shown);
            return;
        }
        const auto show = reinterpret_cast<XoqPGnMostrarErrorFn>(gHXoqError.resolve("PGnMostrarError"));
        if (show == nullptr)
            return;
        // The record borrows its pointers from className, message and error, so it is valid only
        // during the call below.
        const XoqErrorInfo info{sizeof(XoqErrorInfo), className.constData(), wide(message),
                                reinterpret_cast<const XoqObject*>(error)};
        // With no error the library receives a null record, not a record with empty texts.
        show(formHandle, wide(formTitle), wide(kind), 0, error == nullptr ? nullptr : &info);
    } catch (...) {
        // Reached when loading, the library's function or the fallback itself throws. The fallback
        // then gets the plain message, and if that throws too, one line on stderr is the last
        // resort, so no exception leaves this block.
        try {
            errorFallback_(formTitle, kind, message);
        } catch (...) {
            std::fprintf(stderr, "ptolvex: an error could not be shown\n");
        }
    }
}

// The plainest form of the pattern the later calls follow. True means that the function was
// called, not that it succeeded.
bool HostLibraryCalls::MostrarPantalla() {
    CursorReset cursor;
    const auto fn = entryPoint<XoqMostrarPantallaFn>(gHXoqManRepo, EntryMessages::reportsLibraryMissing(),
                                                     "MostrarPantalla");
    if (fn == nullptr)
        return false;
    fn();
    return true;
}

bool HostLibraryCalls::FGenerarGrafica(quint32 appHandle, XoqObject* rs, XoqObject* ds, const QString& prog,
                                       const QString& user) {
    CursorReset cursor;
    const auto fn = entryPoint<XoqFGenerarGraficaFn>(gHXoqrGrafica, EntryMessages::graphsLibraryMissing(),
                                                     "FGenerarGrafica");
    if (fn == nullptr)
        return false;
    // The program code goes to the library as 8-bit UTF-8 text, the user as UTF-16. The named
    // array keeps the bytes alive during the call.
    const QByteArray progText = prog.toUtf8();
    fn(appHandle, rs, ds, progText.constData(), wide(user));
    return true;
}

// Uses the same library handle and the same "missing" text as FGenerarGrafica; only the entry
// point and its arguments differ.
bool HostLibraryCalls::FEditarGraficaDinamica(quint32 appHandle, XoqObject* rs, const QString& prog) {
    CursorReset cursor;
    const auto fn = entryPoint<XoqFEditarGraficaDinamicaFn>(
        gHXoqrGrafica, EntryMessages::graphsLibraryMissing(), "FEditarGraficaDinamica");
    if (fn == nullptr)
        return false;
    const QByteArray progText = prog.toUtf8();
    fn(appHandle, rs, progText.constData());
    return true;
}

// Nothing comes back from the library about the deletion; the result tells only whether the call
// was made.
bool HostLibraryCalls::FEliminarGraficaDinamica(quint32 appHandle, XoqObject* rs, const QString& prog) {
    CursorReset cursor;
    const auto fn = entryPoint<XoqFEliminarGraficaDinamicaFn>(
        gHXoqrGrafica, EntryMessages::graphsLibraryMissing(), "FEliminarGraficaDinamica");
    if (fn == nullptr)
        return false;
    const QByteArray progText = prog.toUtf8();
    fn(appHandle, rs, progText.constData());
    return true;
}

bool HostLibraryCalls::FAbrirGraficaDinamica(quint32 appHandle, XoqObject* rs, quint16 number,
                                             const QString& prog, XoqObject* ds) {
    CursorReset cursor;
    const auto fn = entryPoint<XoqFAbrirGraficaDinamicaFn>(
        gHXoqrGrafica, EntryMessages::graphsLibraryMissing(), "FAbrirGraficaDinamica");
    if (fn == nullptr)
        return false;
    const QByteArray progText = prog.toUtf8();
    // The order is the library's own: the number stands before the program code and the dataset
    // comes last.
    fn(appHandle, rs, number, progText.constData(), ds);
    return true;
}

bool HostLibraryCalls::FGenerarCorreo(quint32 appHandle, XoqObject* rs, const QString& prog,
                                      const QString& user, const QString& aux, const QString& sql) {
    CursorReset cursor;
    const auto fn =
        entryPoint<XoqFGenerarCorreoFn>(gHXoqCorreo, EntryMessages::mailLibraryMissing(), "FGenerarCorreo");
    if (fn == nullptr)
        return false;
    const QByteArray progText = prog.toUtf8();
    // Only the program code is 8-bit text here; user, aux and sql are UTF-16. Exchanging the two
    // conversions would not compile without a cast, since the pointer types differ.
    fn(appHandle, rs, progText.constData(), wide(user), wide(aux), wide(sql));
    return true;
}

bool HostLibraryCalls::CrearReporteDinamico(quint32 appHandle, XoqObject* form, XoqObject* conn,
                                            quint16 company, const QString& prog, const QString& user,
                                            const QString& aux, const QString& formName,
                                            const QString& formTitle, bool auditor, XoqObject* ds,
                                            const QString& sql, bool& changed) {
    CursorReset cursor;
    // Set before the library is loaded, so the caller reads false when the load raises or the
    // export is missing.
    changed = false;
    const auto fn = entryPoint<XoqCrearReporteDinamicoFn>(
        gHXoqDReport, EntryMessages::dynamicReportsLibraryMissing(), "CrearReporteDinamico");
    if (fn == nullptr)
        return false;
    const QByteArray progText = prog.toUtf8();
    // The library writes its answer straight into the caller's variable through the last pointer.
    fn(appHandle, form, conn, company, progText.constData(), wide(user), wide(aux), wide(formName),
       wide(formTitle), auditor, ds, wide(sql), &changed);
    return true;
}

bool HostLibraryCalls::EditarReporteDinamico(quint32 appHandle, XoqObject* form, XoqObject* conn,
                                             quint16 company, const QString& prog, const QString& user,
                                             const QString& aux, const QString& formName,
                                             const QString& formTitle) {
    CursorReset cursor;
    const auto fn = entryPoint<XoqEditarReporteDinamicoFn>(
        gHXoqDReport, EntryMessages::dynamicReportsLibraryMissing(), "EditarReporteDinamico");
    if (fn == nullptr)
        return false;
    const QByteArray progText = prog.toUtf8();
    // Takes no changed flag, so the caller cannot learn from this call whether the report was
    // edited.
    fn(appHandle, form, conn, company, progText.constData(), wide(user), wide(aux), wide(formName),
       wide(formTitle));
    return true;
}

bool HostLibraryCalls::EliminarReporteDinamico(quint32 appHandle, XoqObject* form, XoqObject* conn,
                                               quint16 company, const QString& prog, const QString& user,
                                               const QString& aux, const QString& formName,
                                               const QString& formTitle, bool& changed) {
    CursorReset cursor;
    // As in CrearReporteDinamico, the flag has a defined value on each path that ends before the
    // call.
    changed = false;
    const auto fn = entryPoint<XoqEliminarReporteDinamicoFn>(
        gHXoqDReport, EntryMessages::dynamicReportsLibraryMissing(), "EliminarReporteDinamico");
    if (fn == nullptr)
        return false;
    const QByteArray progText = prog.toUtf8();
    fn(appHandle, form, conn, company, progText.constData(), wide(user), wide(aux), wide(formName),
       wide(formTitle), &changed);
    return true;
}

bool HostLibraryCalls::AbrirReporteDinamico(quint32 appHandle, XoqObject* form, XoqObject* conn,
                                            quint16 company, const QString& prog, const QString& user,
                                            const QString& aux, const QString& formTitle, quint16 number,
                                            XoqObject* ds, const QString& sql) {
    CursorReset cursor;
    const auto fn = entryPoint<XoqAbrirReporteDinamicoFn>(
        gHXoqDReport, EntryMessages::dynamicReportsLibraryMissing(), "AbrirReporteDinamico");
    if (fn == nullptr)
        return false;
    const QByteArray progText = prog.toUtf8();
    // Opening passes the form's title but not its name, and adds the report number, the dataset
    // and the SQL text.
    fn(appHandle, form, conn, company, progText.constData(), wide(user), wide(aux), wide(formTitle), number,
       ds, wide(sql));
    return true;
}

bool HostLibraryCalls::CrearCombinacionWord(quint32 appHandle, XoqObject* rs, quint16 company,
                                            const QString& prog, const QString& user, const QString& aux,
                                            const QString& formName, const QString& formTitle,
                                            XoqObject* list, bool auditor, XoqObject* ds, bool& changed) {
    CursorReset cursor;
    // Cleared before anything can raise, so a value left from an earlier call is not taken for
    // this one's answer.
    changed = false;
    const auto fn = entryPoint<XoqCrearCombinacionWordFn>(
        gHXoqGnFunci, EntryMessages::wordMergeLibraryMissing(), "CrearCombinacionWord");
    if (fn == nullptr)
        return false;
    const QByteArray progText = prog.toUtf8();
    // The word-merge functions take rs where the dynamic reports take form and conn, and they also
    // take a list object.
    fn(appHandle, rs, company, progText.constData(), wide(user), wide(aux), wide(formName), wide(formTitle),
       list, auditor, ds, &changed);
    return true;
}

bool HostLibraryCalls::EditarCombinacionWord(quint32 appHandle, XoqObject* rs, quint16 company,
                                             const QString& prog, const QString& user, const QString& aux,
                                             const QString& formName, const QString& formTitle,
                                             XoqObject* list) {
    CursorReset cursor;
    const auto fn = entryPoint<XoqEditarCombinacionWordFn>(
        gHXoqGnFunci, EntryMessages::wordMergeLibraryMissing(), "EditarCombinacionWord");
    if (fn == nullptr)
        return false;
    const QByteArray progText = prog.toUtf8();
    // Same arguments as the creating call, less the auditor flag, the dataset and the changed
    // flag.
    fn(appHandle, rs, company, progText.constData(), wide(user), wide(aux), wide(formName), wide(formTitle),
       list);
    return true;
}

bool HostLibraryCalls::EliminarCombinacionWord(quint32 appHandle, XoqObject* rs, quint16 company,
                                               const QString& prog, const QString& user, const QString& aux,
                                               const QString& formName, const QString& formTitle,
                                               XoqObject* list, bool& changed) {
    CursorReset cursor;
    changed = false;
    const auto fn = entryPoint<XoqEliminarCombinacionWordFn>(
        gHXoqGnFunci, EntryMessages::wordMergeLibraryMissing(), "EliminarCombinacionWord");
    if (fn == nullptr)
        return false;
    const QByteArray progText = prog.toUtf8();
    // The address of changed comes right after the list; false stays in it unless the library
    // writes there.
    fn(appHandle, rs, company, progText.constData(), wide(user), wide(aux), wide(formName), wide(formTitle),
       list, &changed);
    return true;
}

bool HostLibraryCalls::AbrirCombinacionWord(quint32 appHandle, XoqObject* rs, quint16 company,
                                            const QString& prog, const QString& user, const QString& aux,
                                            const QString& formName, quint16 number, XoqObject* list,
                                            XoqObject* ds) {
    CursorReset cursor;
    const auto fn = entryPoint<XoqAbrirCombinacionWordFn>(
        gHXoqGnFunci, EntryMessages::wordMergeLibraryMissing(), "AbrirCombinacionWord");
    if (fn == nullptr)
        return false;
    const QByteArray progText = prog.toUtf8();
    // Passes the form's name but not its title, the reverse of AbrirReporteDinamico.
    fn(appHandle, rs, company, progText.constData(), wide(user), wide(aux), wide(formName), number, list, ds);
    return true;
}

bool HostLibraryCalls::PImprimirNota(quint32 appHandle, XoqObject* conn, const QString& user,
                                     const QString& formName, const QString& fieldName,
                                     const QString& subject, const QString& alias, const QString& sql) {
    // Loaded for this print only and freed afterwards; when it cannot be loaded nothing happens.
    const QString path = platform::HostLibrary(QStringLiteral("XoqNota.dll")).findFile();
    // A file that is not found, a failed load and a missing export all give false without an
    // exception.
    if (path.isEmpty())
        return false;
    QLibrary library(path);
    if (!library.load())
        return false;
    bool called = false;
    if (const auto fn = reinterpret_cast<XoqPImprimirNotaFn>(library.resolve("PImprimirNota"))) {
        fn(appHandle, conn, wide(user), wide(formName), wide(fieldName), wide(subject), wide(alias),
           wide(sql));
        // Kept in a variable because the library must still be unloaded before the function
        // returns.
        called = true;
    }
    // A QLibrary going out of scope does not unload its file, so this is explicit. The function
    // pointer must not be used after it.
    library.unload();
    return called;
}

// Raises when the library cannot be loaded. All three texts travel as UTF-16, the program
// included, unlike the 8-bit program code of the calls above.
bool HostLibraryCalls::actprogserv(const QString& firstWord, const QString& secondWord,
                                   const QString& program) {
    const auto fn =
        entryPoint<XoqActprogservFn>(gHxoqsrlocal, EntryMessages::updateLibraryMissing(), "actprogserv");
    if (fn == nullptr)
        return false;
    fn(wide(firstWord), wide(secondWord), wide(program));
    return true;
}
