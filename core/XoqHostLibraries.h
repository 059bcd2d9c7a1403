/* The functions the module calls in the suite's nine host libraries, with Linux-friendly types: the
 * contract between the module and libXoqParams.so, libXoqError.so, libXoqManRepo.so, libXoqrGrafica.so,
 * libXoqDReport.so, libXoqGnFunci.so, libXoqCorreo.so, libXoqNota.so and libxoqsrlocal.so.
 *
 * Rules of use: a library implements its functions with C linkage under exactly these names and types.
 * Wide texts are zero-terminated UTF-16 (const char16_t*), plain texts zero-terminated UTF-8; both
 * belong to the caller and are valid only during the call. Objects of the module (connections,
 * datasets, forms, string lists) arrive as opaque XoqObject pointers that a library must not free.
 * AppHandle and form handles are 32-bit native window ids. The user's password (the Aux argument)
 * reaches only the functions listed with it; a library must never log or show it. The libraries are
 * loaded from the suite's library folder only (platform::SuiteFolder::libraryFolder()).
 */
#ifndef PTOLVEX_XOQHOSTLIBRARIES_H
#define PTOLVEX_XOQHOSTLIBRARIES_H

#include <stdint.h>
#ifndef __cplusplus
#include <stdbool.h>
#include <uchar.h>
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* An object of the module: a library passes it back or ignores it, never frees it. */
typedef struct XoqObject XoqObject;

/* The exception shown by PGnMostrarError. */
typedef struct XoqErrorInfo {
    uint32_t size;           /* sizeof(XoqErrorInfo), for later additions */
    const char* className;   /* the exception class ("EDatabaseError", ...), UTF-8 */
    const char16_t* message; /* the Spanish user text */
    const XoqObject* object; /* the exception object itself (opaque), or NULL */
} XoqErrorInfo;

/* libXoqParams.so: suite parameters. */
typedef const char16_t* (*XoqGetParamsFn)(void);       /* GetParams */
typedef void (*XoqSetParamsFn)(const char16_t* value); /* SetParams */

/* libXoqError.so: error display. kind is one letter: R, D, C, X or G. reserved is 0. */
typedef void (*XoqPGnMostrarErrorFn)(uint32_t formHandle, const char16_t* formTitle, const char16_t* kind,
                                     int32_t reserved, const XoqErrorInfo* error);

/* libXoqManRepo.so: report manager. */
typedef void (*XoqMostrarPantallaFn)(void); /* MostrarPantalla */

/* libXoqrGrafica.so: graphs. rs = the master dataset's connection, ds = the master dataset. */
typedef void (*XoqFGenerarGraficaFn)(uint32_t appHandle, XoqObject* rs, XoqObject* ds, const char* prog,
                                     const char16_t* user);
typedef void (*XoqFEditarGraficaDinamicaFn)(uint32_t appHandle, XoqObject* rs, const char* prog);
typedef void (*XoqFEliminarGraficaDinamicaFn)(uint32_t appHandle, XoqObject* rs, const char* prog);
typedef void (*XoqFAbrirGraficaDinamicaFn)(uint32_t appHandle, XoqObject* rs, uint16_t graphNumber,
                                           const char* prog, XoqObject* ds);

/* libXoqCorreo.so: mail. */
typedef void (*XoqFGenerarCorreoFn)(uint32_t appHandle, XoqObject* rs, const char* prog, const char16_t* user,
                                    const char16_t* aux, const char16_t* sql);

/* libXoqDReport.so: dynamic reports. form = the master form, conn = its server connection. */
typedef void (*XoqCrearReporteDinamicoFn)(uint32_t appHandle, XoqObject* form, XoqObject* conn,
                                          uint16_t company, const char* prog, const char16_t* user,
                                          const char16_t* aux, const char16_t* formName,
                                          const char16_t* formTitle, bool auditor, XoqObject* ds,
                                          const char16_t* sql, bool* changed);
typedef void (*XoqEditarReporteDinamicoFn)(uint32_t appHandle, XoqObject* form, XoqObject* conn,
                                           uint16_t company, const char* prog, const char16_t* user,
                                           const char16_t* aux, const char16_t* formName,
                                           const char16_t* formTitle);
typedef void (*XoqEliminarReporteDinamicoFn)(uint32_t appHandle, XoqObject* form, XoqObject* conn,
                                             uint16_t company, const char* prog, const char16_t* user,
                                             const char16_t* aux, const char16_t* formName,
                                             const char16_t* formTitle, bool* changed);
typedef void (*XoqAbrirReporteDinamicoFn)(uint32_t appHandle, XoqObject* form, XoqObject* conn,
                                          uint16_t company, const char* prog, const char16_t* user,
                                          const char16_t* aux, const char16_t* formTitle,
                                          uint16_t reportNumber, XoqObject* ds, const char16_t* sql);

/* libXoqGnFunci.so: Word merge. list = a new empty string list the caller frees afterwards. */
typedef void (*XoqCrearCombinacionWordFn)(uint32_t appHandle, XoqObject* rs, uint16_t company,
                                          const char* prog, const char16_t* user, const char16_t* aux,
                                          const char16_t* formName, const char16_t* formTitle,
                                          XoqObject* list, bool auditor, XoqObject* ds, bool* changed);
typedef void (*XoqEditarCombinacionWordFn)(uint32_t appHandle, XoqObject* rs, uint16_t company,
                                           const char* prog, const char16_t* user, const char16_t* aux,
                                           const char16_t* formName, const char16_t* formTitle,
                                           XoqObject* list);
typedef void (*XoqEliminarCombinacionWordFn)(uint32_t appHandle, XoqObject* rs, uint16_t company,
                                             const char* prog, const char16_t* user, const char16_t* aux,
                                             const char16_t* formName, const char16_t* formTitle,
                                             XoqObject* list, bool* changed);
typedef void (*XoqAbrirCombinacionWordFn)(uint32_t appHandle, XoqObject* rs, uint16_t company,
                                          const char* prog, const char16_t* user, const char16_t* aux,
                                          const char16_t* formName, uint16_t mergeNumber, XoqObject* list,
                                          XoqObject* ds);

/* libXoqNota.so: note printing. conn = the notes query's connection. */
typedef void (*XoqPImprimirNotaFn)(uint32_t appHandle, XoqObject* conn, const char16_t* user,
                                   const char16_t* formName, const char16_t* fieldName,
                                   const char16_t* subject, const char16_t* alias, const char16_t* sql);

/* libxoqsrlocal.so: program update. */
typedef void (*XoqActprogservFn)(const char16_t* firstWord, const char16_t* secondWord,
                                 const char16_t* program);

#ifdef __cplusplus
}
#endif

#endif /* PTOLVEX_XOQHOSTLIBRARIES_H */
