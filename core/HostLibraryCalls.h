// The module's calls into the suite's host libraries, with the loading rules and the behaviour on a
// missing library or entry point that each caller relies on.
//
// Rules of use: the master form keeps one HostLibraryCalls (its handles gHXoqError, gHXoqManRepo,
// gHXoqrGrafica, gHXoqDReport, gHXoqGnFunci, gHXoqCorreo); the help-information component keeps its
// own for gHxoqsrlocal. A library not yet loaded is loaded at its next use; a failed load leaves it
// unloaded, so the next use tries again; loaded libraries are never freed. Libraries come from the
// suite's library folder only. A missing entry point makes the call do nothing (the call returns
// false); a library that cannot be loaded raises platform::Exception with its Spanish text, except
// where a method says otherwise. Every call resets the mouse cursor to the default afterwards.
// Objects are handed over as opaque pointers (XoqObject). The password (aux) goes only to mail,
// dynamic reports and Word merge.
#pragma once

#include "core/XoqHostLibraries.h"
#include "platform/sys/HostLibrary.h"

#include <QString>

#include <exception>
#include <functional>

class HostLibraryCalls {
public:
    //! Shows an error when the error library cannot be loaded: (form title, kind letter, message).
    using ErrorFallback =
        std::function<void(const QString& formTitle, const QString& kind, const QString& message)>;

    HostLibraryCalls();

    //! gHXoqError: the error library.
    platform::HostLibrary gHXoqError{QStringLiteral("XoqError.dll")};
    //! gHXoqManRepo: the report manager.
    platform::HostLibrary gHXoqManRepo{QStringLiteral("XoqManRepo.dll")};
    //! gHXoqrGrafica: the graphs library.
    platform::HostLibrary gHXoqrGrafica{QStringLiteral("XoqrGrafica.dll")};
    //! gHXoqDReport: the dynamic reports library.
    platform::HostLibrary gHXoqDReport{QStringLiteral("XoqDReport.dll")};
    //! gHXoqGnFunci: the Word merge library.
    platform::HostLibrary gHXoqGnFunci{QStringLiteral("XoqGnFunci.dll")};
    //! gHXoqCorreo: the mail library.
    platform::HostLibrary gHXoqCorreo{QStringLiteral("XoqCorreo.dll")};
    //! gHxoqsrlocal: the program-update library (the help-information component's handle).
    platform::HostLibrary gHxoqsrlocal{QStringLiteral("xoqsrlocal.dll")};

    //! Set-up: loads XoqParams, calls GetParams (result unused) and SetParams(""). Silent on failure.
    static void paramsAtSetUp();
    //! Before a web link opens: SetParams("Velmor by Sarnith V14.0"); raises when XoqParams is missing.
    static void paramsBeforeWebLink();

    //! The kind letter of an exception: "D" database, "C" conversion, "X" any other, "G" none.
    //! Rethrows std::bad_alloc (out of memory is not shown).
    static QString errorKind(const std::exception* error);
    //! The exception handler's display: PGnMostrarError(formHandle, formTitle, kind, 0, error). Never
    //! raises: when the library cannot be loaded the fallback shows the error (with the load failure);
    //! a missing entry point shows nothing. Out of memory is rethrown.
    void PGnMostrarError(quint32 formHandle, const QString& formTitle, const std::exception* error);
    //! Replaces the built-in fallback (a message box); tests record instead.
    void setErrorFallback(ErrorFallback fallback);

    //! "Generar Reportes": MostrarPantalla().
    bool MostrarPantalla();
    //! Graphs.
    bool FGenerarGrafica(quint32 appHandle, XoqObject* rs, XoqObject* ds, const QString& prog,
                         const QString& user);
    //! Graphs: edit a dynamic graph.
    bool FEditarGraficaDinamica(quint32 appHandle, XoqObject* rs, const QString& prog);
    //! Graphs: delete a dynamic graph.
    bool FEliminarGraficaDinamica(quint32 appHandle, XoqObject* rs, const QString& prog);
    //! Graphs: open graph number `number`.
    bool FAbrirGraficaDinamica(quint32 appHandle, XoqObject* rs, quint16 number, const QString& prog,
                               XoqObject* ds);
    //! Mail.
    bool FGenerarCorreo(quint32 appHandle, XoqObject* rs, const QString& prog, const QString& user,
                        const QString& aux, const QString& sql);
    //! Dynamic reports: create; `changed` is false on entry.
    bool CrearReporteDinamico(quint32 appHandle, XoqObject* form, XoqObject* conn, quint16 company,
                              const QString& prog, const QString& user, const QString& aux,
                              const QString& formName, const QString& formTitle, bool auditor, XoqObject* ds,
                              const QString& sql, bool& changed);
    //! Dynamic reports: edit.
    bool EditarReporteDinamico(quint32 appHandle, XoqObject* form, XoqObject* conn, quint16 company,
                               const QString& prog, const QString& user, const QString& aux,
                               const QString& formName, const QString& formTitle);
    //! Dynamic reports: delete; `changed` is false on entry.
    bool EliminarReporteDinamico(quint32 appHandle, XoqObject* form, XoqObject* conn, quint16 company,
                                 const QString& prog, const QString& user, const QString& aux,
                                 const QString& formName, const QString& formTitle, bool& changed);
    //! Dynamic reports: open report number `number`.
    bool AbrirReporteDinamico(quint32 appHandle, XoqObject* form, XoqObject* conn, quint16 company,
                              const QString& prog, const QString& user, const QString& aux,
                              const QString& formTitle, quint16 number, XoqObject* ds, const QString& sql);
    //! Word merge: create; `list` is a new empty string list the caller frees; `changed` false on entry.
    bool CrearCombinacionWord(quint32 appHandle, XoqObject* rs, quint16 company, const QString& prog,
                              const QString& user, const QString& aux, const QString& formName,
                              const QString& formTitle, XoqObject* list, bool auditor, XoqObject* ds,
                              bool& changed);
    //! Word merge: edit.
    bool EditarCombinacionWord(quint32 appHandle, XoqObject* rs, quint16 company, const QString& prog,
                               const QString& user, const QString& aux, const QString& formName,
                               const QString& formTitle, XoqObject* list);
    //! Word merge: delete; `changed` false on entry.
    bool EliminarCombinacionWord(quint32 appHandle, XoqObject* rs, quint16 company, const QString& prog,
                                 const QString& user, const QString& aux, const QString& formName,
                                 const QString& formTitle, XoqObject* list, bool& changed);
    //! Word merge: open merge number `number`.
    bool AbrirCombinacionWord(quint32 appHandle, XoqObject* rs, quint16 company, const QString& prog,
                              const QString& user, const QString& aux, const QString& formName,
                              quint16 number, XoqObject* list, XoqObject* ds);
    //! Note printing: loads XoqNota for this print only; nothing happens when it cannot be loaded.
    static bool PImprimirNota(quint32 appHandle, XoqObject* conn, const QString& user,
                              const QString& formName, const QString& fieldName, const QString& subject,
                              const QString& alias, const QString& sql);
    //! Program update: actprogserv(first word, second word, program) through gHxoqsrlocal.
    bool actprogserv(const QString& firstWord, const QString& secondWord, const QString& program);

private:
    ErrorFallback errorFallback_;
};
