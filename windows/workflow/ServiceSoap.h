// ServiceSoap (unit wfservice): the client side of the workflow web service, the SOAP service behind
// which the workflow engine runs, and GetServiceSoap, which returns a proxy bound to an endpoint.
//
// Rules of use: obtain a proxy with GetServiceSoap for each use and drop it afterwards. Every call is
// a synchronous SOAP 1.1 document/literal request (SoapTransport): parameters travel as elements named
// as below in this order, the answer is the element "<operation>Result". A call that fails raises
// SoapError (the service did not answer, answered a fault, or answered something unreadable); the
// panel lets it reach the application's exception handler. The registration (namespace, SOAPAction,
// return names, array item names) is ServiceSoapRegistry, the one table both the proxy and the tests
// read.
#pragma once

#include "windows/workflow/SoapTransport.h"

#include <QString>
#include <QStringList>

#include <memory>

//! Dynamic array of strings; items travel as elements "string".
using ArrayOfString = QStringList;
//! Dynamic array of strings; items travel as elements "anyType".
using ArrayOfAnyType = QStringList;

//! A result table as XML (the answer element's children, kept as they came).
struct WorkflowResultTable {
    QString schema; //!< raw XML of the table
};
//! Answer of getMisTareasPendientes.
struct getMisTareasPendientesResult : WorkflowResultTable {};
//! Answer of getMisSolicitudesPendientes.
struct getMisSolicitudesPendientesResult : WorkflowResultTable {};
//! Answer of getValidacionesProceso.
struct getValidacionesProcesoResult : WorkflowResultTable {};

//! The operations of the workflow service in their slot order (employee codes are Double on the wire).
class ServiceSoap {
public:
    virtual ~ServiceSoap() = default;
    //! genNumeroDocumento(CasCont).
    virtual bool genNumeroDocumento(int CasCont) = 0;
    //! genDocumento(CodFluj, CodProc): true when the process produces a document.
    virtual bool genDocumento(int CodFluj, int CodProc) = 0;
    //! generarDocumento(CasCont, CodEmpr, CodEmplLogin, CodEmplSolicitante): (re)generates the document.
    virtual void generarDocumento(int CasCont, int CodEmpr, double CodEmplLogin,
                                  double CodEmplSolicitante) = 0;
    //! existsDocumento(CasCont): true when the case already has its document.
    virtual bool existsDocumento(int CasCont) = 0;
    //! firmarDocumentoXML(rutaEPF, CasCont, CodEmplLogin, SegundaClave).
    virtual void firmarDocumentoXML(const QString& rutaEPF, int CasCont, double CodEmplLogin,
                                    const QString& SegundaClave) = 0;
    //! firmarDocumento(CasCont, CodEmplLogin, SegundaClave).
    virtual void firmarDocumento(int CasCont, double CodEmplLogin, const QString& SegundaClave) = 0;
    //! newDocumento(CasCont, CodEmplLogin): creates the case document.
    virtual void newDocumento(int CasCont, double CodEmplLogin) = 0;
    //! newTarea(...): registers the task of a new case.
    virtual bool newTarea(int CasCont, double CodEmplTransicion, int CodFluj, int CodProd, int CodEsta,
                          const QString& Observaciones, int CodEmpr, double CodEmpl,
                          const QString& NroCont) = 0;
    //! setTransicion(...): moves the case to a destination.
    virtual bool setTransicion(int CasCont, double CodEmplTransicion, int CodProd, int CodEsta,
                               const QString& Observaciones) = 0;
    //! validarFuncion(CodigoFuncion, ParametrosEntrada).
    virtual bool validarFuncion(int CodigoFuncion, const ArrayOfAnyType& ParametrosEntrada) = 0;
    //! getMisTareasPendientes(CodEmplTransicion, pCodFluj).
    virtual getMisTareasPendientesResult getMisTareasPendientes(double CodEmplTransicion, int pCodFluj) = 0;
    //! getMisSolicitudesPendientes(CodEmplTransicion, pCodFluj).
    virtual getMisSolicitudesPendientesResult getMisSolicitudesPendientes(double CodEmplTransicion,
                                                                          int pCodFluj) = 0;
    //! getValidacionesProceso(CodFluj, CodProc, pEvento).
    virtual getValidacionesProcesoResult getValidacionesProceso(int CodFluj, int CodProc,
                                                                const QString& pEvento) = 0;
    //! getSiguientesProcesosTarea(...): rows "process|x|state|caption" joined by ",".
    virtual QString getSiguientesProcesosTarea(int CodEmpr, double CodEmplUsuario, int CasCont, int CodFluj,
                                               int CodProc) = 0;
    //! CalcularDatos(CodigoCalculo, ParametrosEntrada).
    virtual QString CalcularDatos(int CodigoCalculo, const ArrayOfAnyType& ParametrosEntrada) = 0;
    //! getValidacionesSarnith(CodFluj, CodProc, pEvento): "code;arg,arg|code;arg...".
    virtual QString getValidacionesSarnith(int CodFluj, int CodProc, const QString& pEvento) = 0;
    //! validarFuncionString(CodEmplTransicion, CodigoFuncion, ParametrosEntrada): true when it passes.
    virtual bool validarFuncionString(double CodEmplTransicion, int CodigoFuncion,
                                      const ArrayOfString& ParametrosEntrada) = 0;
};

//! The registration of ServiceSoap with the SOAP client.
struct ServiceSoapRegistry {
    //! The service namespace (a setting).
    static QString serviceNamespace();
    //! The encoding of the envelopes.
    static QString encoding() { return QStringLiteral("utf-8"); }
    //! The SOAPAction of an operation.
    static QString soapAction(const QString& operation) { return serviceNamespace() + operation; }
    //! The return element of an operation: its name followed by "Result".
    static QString returnName(const QString& operation) { return operation + QStringLiteral("Result"); }
    //! True when the return element may be absent (results that are texts or result classes).
    static bool returnOptional(const QString& operation);
    //! The item element name of ParametrosEntrada for an operation ("anyType" or "string").
    static QString arrayItemName(const QString& operation);
    //! The operations in slot order (3 to 19).
    static const QStringList& operations();
};

//! A proxy bound to an endpoint. UseWSDL: Addr is the WSDL location (service "Service", port
//! "ServiceSoap"), the endpoint being that location without "?WSDL". An empty Addr takes the default
//! address, "/WSWF/Service.asmx" (+ "?WSDL") on the default host of the settings. HTTPRIO: the
//! transport to use (not owned, it must outlive the proxy), or nullptr to create one.
std::shared_ptr<ServiceSoap> GetServiceSoap(bool UseWSDL = false, const QString& Addr = {},
                                            SoapTransport* HTTPRIO = nullptr);
