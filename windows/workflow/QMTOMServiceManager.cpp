/*
 * Turns the document service's key and file records into SOAP elements and supplies the names and
 * request envelopes of its MTOM operations. A caller passes a namespace to a record's members(),
 * which runs each property through add() so that only assigned ones appear, and can then hand the
 * resulting elements to MTOMServiceRegistry::request(). The service namespace is fixed in the
 * header, while the data-contract namespace is read from the settings. Nothing here sends a
 * message.
 */
#include "windows/workflow/QMTOMServiceManager.h"

#include "windows/workflow/WorkflowSettings.h"

namespace {

// Appends one property, or nothing when it was never assigned; an assigned 0 or empty string is
// still written. T must be QString or a type QString::number accepts, so T_OPTIONS and
// TByteDynArray would need a branch of their own.
template <typename T>
void add(QList<SoapValue>& out, const QString& ns, const char* name, const SoapProperty<T>& p) {
    if (!p.assigned())
        return;
    QString text;
    if constexpr (std::is_same_v<T, QString>)
        text = p.value();
    else
        text = QString::number(p.value());
    out.append(SoapValue::textValue(QString::fromLatin1(name), text));
    out.last().ns = ns;
}

} // namespace

// The order of the add() calls is the order of the elements in the message. In this file's
// members() methods it is alphabetical by element name, so a new property belongs in its
// alphabetical place.
QList<SoapValue> T_KEY_HEADER_ATACHMENT2::members(const QString& ns) const {
    QList<SoapValue> out;
    add(out, ns, "EMPRESA", EMPRESA);
    add(out, ns, "GUID", GUID);
    return out;
}

QList<SoapValue> T_KEY_FILE2::members(const QString& ns) const {
    QList<SoapValue> out;
    add(out, ns, "CODIGO_EMPLEADO", CODIGO_EMPLEADO);
    add(out, ns, "CODIGO_EMPRESA", CODIGO_EMPRESA);
    add(out, ns, "CODIGO_PROGRAMA", CODIGO_PROGRAMA);
    add(out, ns, "IDFLUJO", IDFLUJO);
    add(out, ns, "REGISTRO", REGISTRO);
    return out;
}

QList<SoapValue> T_KEY_DETAIL_ATACHMENT2::members(const QString& ns) const {
    QList<SoapValue> out;
    add(out, ns, "DETAIL", DETAIL);
    add(out, ns, "EMPRESA", EMPRESA);
    add(out, ns, "HEADER", HEADER);
    return out;
}

// Element names are case-sensitive in XML: Tipo travels in mixed case, unlike its neighbours.
QList<SoapValue> T_FILE_DATABASE2::members(const QString& ns) const {
    QList<SoapValue> out;
    add(out, ns, "EMPRESA", EMPRESA);
    add(out, ns, "FILE", FILE_);
    add(out, ns, "GUID", GUID);
    add(out, ns, "LLAVE", LLAVE);
    add(out, ns, "PROGRAMA", PROGRAMA);
    add(out, ns, "TABLA", TABLA);
    add(out, ns, "Tipo", Tipo);
    return out;
}

QList<SoapValue> T_INFO_FILE2::members(const QString& ns) const {
    QList<SoapValue> out;
    add(out, ns, "CODIGO_EMPRESA", CODIGO_EMPRESA);
    add(out, ns, "CODIGO_MODULO", CODIGO_MODULO);
    add(out, ns, "CODIGO_PROGRAMA", CODIGO_PROGRAMA);
    add(out, ns, "EXTENSION", EXTENSION);
    add(out, ns, "FECHA_DIGITALIZACION", FECHA_DIGITALIZACION);
    add(out, ns, "FECHA_PRODUCCION", FECHA_PRODUCCION);
    add(out, ns, "IDENTIFICACION_EMPLEADO", IDENTIFICACION_EMPLEADO);
    add(out, ns, "IP", IP);
    add(out, ns, "MAQUINA", MAQUINA);
    add(out, ns, "NOMBRE_ARCHIVO", NOMBRE_ARCHIVO);
    add(out, ns, "NOMBRE_PRESENTACION", NOMBRE_PRESENTACION);
    add(out, ns, "NUMERO_FOLIOS", NUMERO_FOLIOS);
    add(out, ns, "REGISTRO", REGISTRO);
    add(out, ns, "TIPO_DOCUMENTO", TIPO_DOCUMENTO);
    add(out, ns, "USUARIO", USUARIO);
    return out;
}

// The enumerator's ordinal is the index into the table, so both must keep the same order and
// length: SaveToFile is ordinal 4 and picks names[4]. A value added to T_OPTIONS needs its name
// here at the same position.
QString toString(T_OPTIONS option) {
    static const char* const names[] = {"SaveAll",           "SaveToData", "SaveToDataFile",
                                        "SaveToDataService", "SaveToFile", "SaveToFileService",
                                        "SaveToService"};
    return QString::fromLatin1(names[int(option)]);
}

QString MTOMServiceRegistry::dataContractNamespace() {
    return WorkflowSettings::load().dataContractNamespace;
}

// These two operations are void in the interface and take their object by non-const reference, so
// they have no return element. The match is on the whole name: LoadFileOnNativeStorageSarnith
// still gives LoadFileOnNativeStorageSarnithResult.
QString MTOMServiceRegistry::returnName(const QString& operation) {
    if (operation == QLatin1String("LoadFileOnNativeStorage") ||
        operation == QLatin1String("LoadFileInServer"))
        return {};
    return operation + QStringLiteral("Result");
}

// Position carries meaning: index i is slot i + 3 of IMTOMServiceManager, from index 0 (slot 3) to
// index 23 (slot 26). Insert or move a name only together with its method in the interface.
const QStringList& MTOMServiceRegistry::operations() {
    static const QStringList ops{QStringLiteral("LoadFileOnNativeStorage"),
                                 QStringLiteral("LoadFileOnNativeStorageSarnith"),
                                 QStringLiteral("MigrateFileOnNativeStorage"),
                                 QStringLiteral("ViewListOfAttachments"),
                                 QStringLiteral("GetFileFromNativeStorage"),
                                 QStringLiteral("DropFileOnNativeStorage"),
                                 QStringLiteral("DropAllFilesOnNativeStorage"),
                                 QStringLiteral("CreateItemsAppSettings"),
                                 QStringLiteral("SetDBConnectionAppSettings"),
                                 QStringLiteral("SetImpersonationAppSettings"),
                                 QStringLiteral("IsServiceOnline"),
                                 QStringLiteral("LoadFileInServer"),
                                 QStringLiteral("GetFileUploadFromDataBase"),
                                 QStringLiteral("DeleteFileOnDataBase"),
                                 QStringLiteral("DeleteAllFileOnDataBase"),
                                 QStringLiteral("GetFileNameFromDataBase"),
                                 QStringLiteral("GetFileNameFromGuidW"),
                                 QStringLiteral("GetFileNameFromDataBaseW"),
                                 QStringLiteral("GetFileUploadFromDataBaseW"),
                                 QStringLiteral("DeleteFileOnDataBaseW"),
                                 QStringLiteral("DropFileOnNativeStorageW"),
                                 QStringLiteral("GetFileFromNativeStorageW"),
                                 QStringLiteral("GetFileFromStorageGUID"),
                                 QStringLiteral("ViewListOfAttachmentsW")};
    return ops;
}

// Parameters are passed on as they are, so their own namespaces must already be set, as
// members(ns) does for its elements.
QByteArray MTOMServiceRegistry::request(const QString& operation, const QList<SoapValue>& parameters) {
    return SoapMessage::request(serviceNamespace(), operation, parameters);
}
