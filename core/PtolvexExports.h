/* The entry points of libptolvex.so, the incapacity module, as its host shell calls them.
 *
 * Rules of use: every function runs on the host's UI thread, one call at a time, after the host has
 * created its QApplication (the module uses the host's; it creates one only for a host without Qt).
 * Wide texts are zero-terminated UTF-16; the other texts are zero-terminated UTF-8. Texts handed out
 * by the module belong to it and stay valid while the module is loaded; never free or change them.
 * XoqLoadDll/XoqLoadDllW return the maintenance window's native window id truncated to 32 bits: the
 * host finds the widget with QWidget::find(id) in its own process and re-parents it into its frame.
 * Failures of the set-up that runs inside the load, and the conversion error of CambiarTamanoW, leave
 * the call as C++ exceptions derived from std::exception (what() is the Spanish text in UTF-8): a C++
 * host catches std::exception around these calls. The resize functions do nothing before a load or
 * after an unload; a second unload does nothing.
 */
#ifndef PTOLVEX_PTOLVEXEXPORTS_H
#define PTOLVEX_PTOLVEXEXPORTS_H

#include <stdint.h>
#ifndef __cplusplus
#include <uchar.h>
#endif

#if defined(PTOLVEX_BUILDING_MODULE)
#define PTOLVEX_EXPORT __attribute__((visibility("default")))
#else
#define PTOLVEX_EXPORT
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* The bare master form created by PFormCreate (a QWidget of the module). */
typedef struct PtolvexForm PtolvexForm;

/* 1: creates the bare master form owned by the module and returns it. */
PTOLVEX_EXPORT PtolvexForm* PFormCreate(uint32_t appHandle);
/* 2: as CambiarTamano with decimal texts; a text that is not an integer raises the conversion error. */
PTOLVEX_EXPORT void CambiarTamanoW(const char16_t* alto, const char16_t* ancho);
/* 3: sets the window's maximum height and width from the host's size. */
PTOLVEX_EXPORT void CambiarTamano(int32_t alto, int32_t ancho);
/* 4: sets the window's maximum height from the host's height. */
PTOLVEX_EXPORT void CambiarAltura(int32_t alto);
/* 5, 6, 7: store into *p the module's constant UTF-16 text of the second server's public-key token,
 * program identifier and class identifier (the same address every time). No load needed. */
PTOLVEX_EXPORT void getServerPublicTW(const char16_t** p);
PTOLVEX_EXPORT void getServerNameNetW(const char16_t** p);
PTOLVEX_EXPORT void getServerGuidNetW(const char16_t** p);
/* 8: the load with UTF-16 texts. p2..p9: protocol, login value 0, server host, user code, password,
 * rights string, condition, "version;date". p1 is not read. */
PTOLVEX_EXPORT uint32_t XoqLoadDllW(uint32_t p1, const char16_t* p2, const char16_t* p3, const char16_t* p4,
                                    const char16_t* p5, const char16_t* p6, const char16_t* p7,
                                    const char16_t* p8, const char16_t* p9);
/* 9, 10, 11: the second server's public-key token, program identifier and class identifier. */
PTOLVEX_EXPORT const char* getServerPublicT(void);
PTOLVEX_EXPORT const char* getServerNameNet(void);
PTOLVEX_EXPORT const char* getServerGuidNet(void);
/* 12: frees the module's objects. */
PTOLVEX_EXPORT void XoqUnLoadDll(void);
/* 13: the load with UTF-8 texts, otherwise as XoqLoadDllW. */
PTOLVEX_EXPORT uint32_t XoqLoadDll(uint32_t p1, const char* p2, const char* p3, const char* p4,
                                   const char* p5, const char* p6, const char* p7, const char* p8,
                                   const char* p9);

/* Function-pointer types for a host that resolves the entry points with dlsym. */
typedef PtolvexForm* (*PtolvexPFormCreateFn)(uint32_t);
typedef void (*PtolvexCambiarTamanoWFn)(const char16_t*, const char16_t*);
typedef void (*PtolvexCambiarTamanoFn)(int32_t, int32_t);
typedef void (*PtolvexCambiarAlturaFn)(int32_t);
typedef void (*PtolvexGetServerTextWFn)(const char16_t**);
typedef uint32_t (*PtolvexXoqLoadDllWFn)(uint32_t, const char16_t*, const char16_t*, const char16_t*,
                                         const char16_t*, const char16_t*, const char16_t*, const char16_t*,
                                         const char16_t*);
typedef const char* (*PtolvexGetServerTextFn)(void);
typedef void (*PtolvexXoqUnLoadDllFn)(void);
typedef uint32_t (*PtolvexXoqLoadDllFn)(uint32_t, const char*, const char*, const char*, const char*,
                                        const char*, const char*, const char*, const char*);

#ifdef __cplusplus
}
#endif

#endif /* PTOLVEX_PTOLVEXEXPORTS_H */
