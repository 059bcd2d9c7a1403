// IHTTPRIOServiceManager (unit QHTTPRIOServiceManager): the declared client side of the document
// service's plain SOAP interface, with its registration. No operation of the module calls it and no
// factory exists: it is the contract, kept so that the wire names stay fixed in one place.
//
// Rules of use: HTTPRIOServiceRegistry gives the namespace, SOAPAction and return element of each
// operation; T_SALIDA2 answers are read with T_SALIDA2::fromXml (DocumentServiceTypes.h).
#pragma once

#include "windows/workflow/DocumentServiceTypes.h"

#include <QStringList>

//! The document service's plain interface, slots 3 to 8.
class IHTTPRIOServiceManager {
public:
    virtual ~IHTTPRIOServiceManager() = default;
    virtual T_SALIDA2 DeleteFileByKey() = 0;                                              //!< slot 3
    virtual T_SALIDA2 GetFileNameByKey() = 0;                                             //!< slot 4
    virtual TByteDynArray GetFileUploadByKey() = 0;                                       //!< slot 5
    virtual T_SALIDA2 LoadInIntegrationServer(const TByteDynArray& P_ObjectFileSOAP) = 0; //!< slot 6
    virtual int GetInterfaceInstalledOnServer() = 0;                                      //!< slot 7
    virtual T_SALIDA2 GetURLDocumentViewerOnServer() = 0;                                 //!< slot 8
};

//! The registration of IHTTPRIOServiceManager.
struct HTTPRIOServiceRegistry {
    //! The service namespace.
    static QString serviceNamespace() { return QStringLiteral("Brannoc.HTTPRIO.Documentation"); }
    //! The SOAPAction of an operation.
    static QString soapAction(const QString& operation) {
        return serviceNamespace() + QStringLiteral("/IHTTPRIOServiceManager/") + operation;
    }
    //! The return element of an operation (optional; nillable for bytes).
    static QString returnName(const QString& operation) { return operation + QStringLiteral("Result"); }
    //! The operations in slot order.
    static const QStringList& operations() {
        static const QStringList ops{QStringLiteral("DeleteFileByKey"),
                                     QStringLiteral("GetFileNameByKey"),
                                     QStringLiteral("GetFileUploadByKey"),
                                     QStringLiteral("LoadInIntegrationServer"),
                                     QStringLiteral("GetInterfaceInstalledOnServer"),
                                     QStringLiteral("GetURLDocumentViewerOnServer")};
        return ops;
    }
};
