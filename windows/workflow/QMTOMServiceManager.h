// IMTOMServiceManager (unit QMTOMServiceManager): the declared client side of the document service's
// MTOM interface, its data-contract types and its registration. No operation of the module calls it
// and no factory exists: it is the contract, kept so that the wire names stay fixed in one place.
//
// Rules of use: each "...2" class carries the properties and the class without the 2 is its element
// form; both travel under the name without the 2 in the data-contract namespace (a setting,
// WorkflowSettings::dataContractNamespace). A property is written only once assigned. Objects held
// by a class are owned by it.
#pragma once

#include "windows/workflow/DocumentServiceTypes.h"

#include <QStringList>

#include <memory>

class T_KEY_HEADER_ATACHMENT2 {
public:
    virtual ~T_KEY_HEADER_ATACHMENT2() = default;
    SoapProperty<int> EMPRESA;  //!< company
    SoapProperty<QString> GUID; //!< the header's identifier
    //! The assigned properties as elements of ns.
    QList<SoapValue> members(const QString& ns) const;
};
class T_KEY_HEADER_ATACHMENT : public T_KEY_HEADER_ATACHMENT2 {};

class T_KEY_FILE2 {
public:
    virtual ~T_KEY_FILE2() = default;
    SoapProperty<int> CODIGO_EMPLEADO;     //!< employee
    SoapProperty<int> CODIGO_EMPRESA;      //!< company
    SoapProperty<QString> CODIGO_PROGRAMA; //!< program
    SoapProperty<int> IDFLUJO;             //!< flow
    SoapProperty<int> REGISTRO;            //!< record
    //! The assigned properties as elements of ns.
    QList<SoapValue> members(const QString& ns) const;
};
class T_KEY_FILE : public T_KEY_FILE2 {};

class T_KEY_DETAIL_ATACHMENT2 {
public:
    virtual ~T_KEY_DETAIL_ATACHMENT2() = default;
    SoapProperty<int> DETAIL;  //!< detail
    SoapProperty<int> EMPRESA; //!< company
    SoapProperty<int> HEADER;  //!< header
    //! The assigned properties as elements of ns.
    QList<SoapValue> members(const QString& ns) const;
};
class T_KEY_DETAIL_ATACHMENT : public T_KEY_DETAIL_ATACHMENT2 {};

class T_FILE_DATABASE2 {
public:
    virtual ~T_FILE_DATABASE2() = default;
    SoapProperty<int> EMPRESA;      //!< company
    SoapProperty<QString> FILE_;    //!< the file's name; travels as "FILE"
    SoapProperty<QString> GUID;     //!< identifier
    SoapProperty<QString> LLAVE;    //!< key
    SoapProperty<QString> PROGRAMA; //!< program
    SoapProperty<QString> TABLA;    //!< table
    SoapProperty<int> Tipo;         //!< kind
    //! The assigned properties as elements of ns.
    QList<SoapValue> members(const QString& ns) const;
};
class T_FILE_DATABASE : public T_FILE_DATABASE2 {};

class T_INFO_FILE2 {
public:
    virtual ~T_INFO_FILE2() = default;
    SoapProperty<int> CODIGO_EMPRESA;
    SoapProperty<QString> CODIGO_MODULO;
    SoapProperty<QString> CODIGO_PROGRAMA;
    SoapProperty<QString> EXTENSION;
    SoapProperty<QString> FECHA_DIGITALIZACION;
    SoapProperty<QString> FECHA_PRODUCCION;
    SoapProperty<qint64> IDENTIFICACION_EMPLEADO;
    SoapProperty<QString> IP;
    SoapProperty<QString> MAQUINA;
    SoapProperty<QString> NOMBRE_ARCHIVO;
    SoapProperty<QString> NOMBRE_PRESENTACION;
    SoapProperty<int> NUMERO_FOLIOS;
    SoapProperty<int> REGISTRO;
    SoapProperty<int> TIPO_DOCUMENTO;
    SoapProperty<QString> USUARIO;
    //! The assigned properties as elements of ns.
    QList<SoapValue> members(const QString& ns) const;
};
class T_INFO_FILE : public T_INFO_FILE2 {};

//! How a file is stored (ordinals 0 to 6).
enum class T_OPTIONS {
    SaveAll,
    SaveToData,
    SaveToDataFile,
    SaveToDataService,
    SaveToFile,
    SaveToFileService,
    SaveToService
};
//! The enumeration's names as they travel.
QString toString(T_OPTIONS option);

//! A file sent to native storage with its database entry and the answer.
class ObjectFileMTOM {
public:
    std::unique_ptr<T_FILE_DATABASE2> InfoFile; //!< owned
    std::unique_ptr<T_SALIDA2> InfoMessage;     //!< owned
    SoapProperty<TByteDynArray> ObjectFile;     //!< the bytes
};

//! A file sent to the server with its description, options and the answer.
class ObjectFileSOAP {
public:
    std::unique_ptr<T_INFO_FILE2> InfoFile; //!< owned
    std::unique_ptr<T_SALIDA2> InfoMessage; //!< owned
    SoapProperty<TByteDynArray> ObjectFile; //!< the bytes
    SoapProperty<T_OPTIONS> OptionsFile;    //!< how to store it
};

//! The document service's MTOM interface, slots 3 to 26.
class IMTOMServiceManager {
public:
    virtual ~IMTOMServiceManager() = default;
    virtual void LoadFileOnNativeStorage(ObjectFileMTOM& parameters) = 0;
    virtual T_SALIDA2 LoadFileOnNativeStorageSarnith(const TByteDynArray& P_ObjectFileSOAP) = 0;
    virtual T_SALIDA2 MigrateFileOnNativeStorage(const TByteDynArray& P_ObjectFileSOAP) = 0;
    virtual T_SALIDA2 ViewListOfAttachments() = 0;
    virtual TByteDynArray GetFileFromNativeStorage() = 0;
    virtual T_SALIDA2 DropFileOnNativeStorage() = 0;
    virtual T_SALIDA2 DropAllFilesOnNativeStorage() = 0;
    virtual T_SALIDA2 CreateItemsAppSettings() = 0;
    virtual T_SALIDA2 SetDBConnectionAppSettings(const QString& CONN, const QString& PROVIDER) = 0;
    virtual T_SALIDA2 SetImpersonationAppSettings(const QString& USER, const QString& PASSWORD,
                                                  const QString& DOMAIN) = 0;
    virtual T_SALIDA2 IsServiceOnline() = 0;
    virtual void LoadFileInServer(ObjectFileSOAP& parameters) = 0;
    virtual TByteDynArray GetFileUploadFromDataBase() = 0;
    virtual T_SALIDA2 DeleteFileOnDataBase() = 0;
    virtual T_SALIDA2 DeleteAllFileOnDataBase() = 0;
    virtual T_SALIDA2 GetFileNameFromDataBase() = 0;
    virtual T_SALIDA2 GetFileNameFromGuidW(const T_KEY_HEADER_ATACHMENT2& P_KEY_FILE) = 0;
    virtual T_SALIDA2 GetFileNameFromDataBaseW(const T_KEY_FILE2& P_KEY_FILE) = 0;
    virtual TByteDynArray GetFileUploadFromDataBaseW(const T_KEY_FILE2& P_KEY_FILE) = 0;
    virtual T_SALIDA2 DeleteFileOnDataBaseW(const T_KEY_FILE2& P_KEY_FILE) = 0;
    virtual T_SALIDA2 DropFileOnNativeStorageW(const T_KEY_DETAIL_ATACHMENT2& P_KEY_FILE) = 0;
    virtual TByteDynArray GetFileFromNativeStorageW(const T_KEY_DETAIL_ATACHMENT2& P_KEY_FILE) = 0;
    virtual TByteDynArray GetFileFromStorageGUID(const T_KEY_HEADER_ATACHMENT2& P_KEY_FILE) = 0;
    virtual T_SALIDA2 ViewListOfAttachmentsW(const T_KEY_HEADER_ATACHMENT2& P_KEY_FILE) = 0;
};

//! The registration of IMTOMServiceManager.
struct MTOMServiceRegistry {
    //! The service namespace.
    static QString serviceNamespace() { return QStringLiteral("Brannoc.MTOM.Documentation"); }
    //! The data-contract namespace (a setting).
    static QString dataContractNamespace();
    //! The SOAPAction of an operation.
    static QString soapAction(const QString& operation) {
        return serviceNamespace() + QStringLiteral("/IMTOMServiceManager/") + operation;
    }
    //! The return element of an operation; empty for the two that answer in their object.
    static QString returnName(const QString& operation);
    //! The operations in slot order.
    static const QStringList& operations();
    //! The request envelope of an operation with the given parameters.
    static QByteArray request(const QString& operation, const QList<SoapValue>& parameters);
};
