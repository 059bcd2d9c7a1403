/*
 * Implements the workflow web service's client: GetServiceSoap works out the address, prepares a
 * transport and returns a proxy that holds it. Each proxy operation packs its arguments into named
 * SoapValue elements and goes through call(), which adds the namespace and return element name
 * from ServiceSoapRegistry and invokes the transport. Boolean operations go on through boolean(),
 * which insists on a result; the others drop the answer or hand back its text or inner XML. The
 * proxy's operations share one transport, which is either owned by the proxy or lent by the
 * caller.
 */
#include "windows/workflow/ServiceSoap.h"

#include "windows/workflow/WorkflowMessages.h"

namespace {

using V = SoapValue;

// The overload follows the argument's C++ type: case, flow and company codes are int, while
// employee codes are double. Changing a parameter's type therefore also changes which
// SoapMessage::number formats it.
QString num(int v) {
    return SoapMessage::number(v);
}
QString num(double v) {
    return SoapMessage::number(v);
}

// The HTTP proxy of ServiceSoap: each operation is its parameter list and the reading of its answer.
class ServiceSoapProxy final : public ServiceSoap {
public:
    // The fallback reads own_ and not the parameter own, which has already been moved from. This
    // relies on own_ being declared before transport_, since members are initialised in
    // declaration order. At least one of the two arguments must be non-null, because call() uses
    // transport_ without a test.
    ServiceSoapProxy(std::unique_ptr<SoapTransport> own, SoapTransport* transport)
        : own_(std::move(own)), transport_(transport ? transport : own_.get()) {}

    // The strings are the operation and element names sent to the service, so renaming a C++
    // parameter is harmless but changing a string alters the message.
    bool genNumeroDocumento(int CasCont) override {
        return boolean(QStringLiteral("genNumeroDocumento"),
                       {V::textValue(QStringLiteral("CasCont"), num(CasCont))});
    }
    bool genDocumento(int CodFluj, int CodProc) override {
        return boolean(QStringLiteral("genDocumento"),
                       {V::textValue(QStringLiteral("CodFluj"), num(CodFluj)),
                        V::textValue(QStringLiteral("CodProc"), num(CodProc))});
    }
    // The operation yields no value, so the answer is dropped without a look at its outcome; a
    // failure reaches the caller only as an exception out of call().
    void generarDocumento(int CasCont, int CodEmpr, double CodEmplLogin, double CodEmplSolicitante) override {
        call(QStringLiteral("generarDocumento"),
             {V::textValue(QStringLiteral("CasCont"), num(CasCont)),
              V::textValue(QStringLiteral("CodEmpr"), num(CodEmpr)),
              V::textValue(QStringLiteral("CodEmplLogin"), num(CodEmplLogin)),
              V::textValue(QStringLiteral("CodEmplSolicitante"), num(CodEmplSolicitante))});
    }
    bool existsDocumento(int CasCont) override {
        return boolean(QStringLiteral("existsDocumento"),
                       {V::textValue(QStringLiteral("CasCont"), num(CasCont))});
    }
    // rutaEPF is sent as plain text; the proxy neither opens nor checks the path.
    void firmarDocumentoXML(const QString& rutaEPF, int CasCont, double CodEmplLogin,
                            const QString& SegundaClave) override {
        call(QStringLiteral("firmarDocumentoXML"),
             {V::textValue(QStringLiteral("rutaEPF"), rutaEPF),
              V::textValue(QStringLiteral("CasCont"), num(CasCont)),
              V::textValue(QStringLiteral("CodEmplLogin"), num(CodEmplLogin)),
              V::textValue(QStringLiteral("SegundaClave"), SegundaClave)});
    }
    void firmarDocumento(int CasCont, double CodEmplLogin, const QString& SegundaClave) override {
        call(QStringLiteral("firmarDocumento"),
             {V::textValue(QStringLiteral("CasCont"), num(CasCont)),
              V::textValue(QStringLiteral("CodEmplLogin"), num(CodEmplLogin)),
              V::textValue(QStringLiteral("SegundaClave"), SegundaClave)});
    }
    void newDocumento(int CasCont, double CodEmplLogin) override {
        call(QStringLiteral("newDocumento"),
             {V::textValue(QStringLiteral("CasCont"), num(CasCont)),
              V::textValue(QStringLiteral("CodEmplLogin"), num(CodEmplLogin))});
    }
    // CodEmplTransicion and CodEmpl are separate employee codes and travel as separate elements.
    // Several neighbouring parameters share the type int, so swapped arguments would compile and
    // be sent under the wrong names.
    bool newTarea(int CasCont, double CodEmplTransicion, int CodFluj, int CodProd, int CodEsta,
                  const QString& Observaciones, int CodEmpr, double CodEmpl,
                  const QString& NroCont) override {
        return boolean(QStringLiteral("newTarea"),
                       {V::textValue(QStringLiteral("CasCont"), num(CasCont)),
                        V::textValue(QStringLiteral("CodEmplTransicion"), num(CodEmplTransicion)),
                        V::textValue(QStringLiteral("CodFluj"), num(CodFluj)),
                        V::textValue(QStringLiteral("CodProd"), num(CodProd)),
                        V::textValue(QStringLiteral("CodEsta"), num(CodEsta)),
                        V::textValue(QStringLiteral("Observaciones"), Observaciones),
                        V::textValue(QStringLiteral("CodEmpr"), num(CodEmpr)),
                        V::textValue(QStringLiteral("CodEmpl"), num(CodEmpl)),
                        V::textValue(QStringLiteral("NroCont"), NroCont)});
    }
    bool setTransicion(int CasCont, double CodEmplTransicion, int CodProd, int CodEsta,
                       const QString& Observaciones) override {
        return boolean(QStringLiteral("setTransicion"),
                       {V::textValue(QStringLiteral("CasCont"), num(CasCont)),
                        V::textValue(QStringLiteral("CodEmplTransicion"), num(CodEmplTransicion)),
                        V::textValue(QStringLiteral("CodProd"), num(CodProd)),
                        V::textValue(QStringLiteral("CodEsta"), num(CodEsta)),
                        V::textValue(QStringLiteral("Observaciones"), Observaciones)});
    }
    // The operation name is kept in op because it also selects the array's item element: anyType
    // here, string in validarFuncionString. The call and the lookup must use the same name.
    bool validarFuncion(int CodigoFuncion, const ArrayOfAnyType& ParametrosEntrada) override {
        const QString op = QStringLiteral("validarFuncion");
        return boolean(op, {V::textValue(QStringLiteral("CodigoFuncion"), num(CodigoFuncion)),
                            V::array(QStringLiteral("ParametrosEntrada"),
                                     ServiceSoapRegistry::arrayItemName(op), ParametrosEntrada)});
    }
    // The return element's content is handed over as raw inner XML, unparsed. The outcome is not
    // tested, so a missing return element raises no error here, in line with returnOptional().
    getMisTareasPendientesResult getMisTareasPendientes(double CodEmplTransicion, int pCodFluj) override {
        getMisTareasPendientesResult r;
        r.schema = call(QStringLiteral("getMisTareasPendientes"),
                        {V::textValue(QStringLiteral("CodEmplTransicion"), num(CodEmplTransicion)),
                         V::textValue(QStringLiteral("pCodFluj"), num(pCodFluj))})
                       .innerXml;
        return r;
    }
    getMisSolicitudesPendientesResult getMisSolicitudesPendientes(double CodEmplTransicion,
                                                                  int pCodFluj) override {
        getMisSolicitudesPendientesResult r;
        r.schema = call(QStringLiteral("getMisSolicitudesPendientes"),
                        {V::textValue(QStringLiteral("CodEmplTransicion"), num(CodEmplTransicion)),
                         V::textValue(QStringLiteral("pCodFluj"), num(pCodFluj))})
                       .innerXml;
        return r;
    }
    getValidacionesProcesoResult getValidacionesProceso(int CodFluj, int CodProc,
                                                        const QString& pEvento) override {
        getValidacionesProcesoResult r;
        r.schema = call(QStringLiteral("getValidacionesProceso"),
                        {V::textValue(QStringLiteral("CodFluj"), num(CodFluj)),
                         V::textValue(QStringLiteral("CodProc"), num(CodProc)),
                         V::textValue(QStringLiteral("pEvento"), pEvento)})
                       .innerXml;
        return r;
    }
    // Returns the answer's text as received. Unlike the Boolean operations, this one does not test
    // the outcome, because its return element is listed as optional.
    QString getSiguientesProcesosTarea(int CodEmpr, double CodEmplUsuario, int CasCont, int CodFluj,
                                       int CodProc) override {
        return call(QStringLiteral("getSiguientesProcesosTarea"),
                    {V::textValue(QStringLiteral("CodEmpr"), num(CodEmpr)),
                     V::textValue(QStringLiteral("CodEmplUsuario"), num(CodEmplUsuario)),
                     V::textValue(QStringLiteral("CasCont"), num(CasCont)),
                     V::textValue(QStringLiteral("CodFluj"), num(CodFluj)),
                     V::textValue(QStringLiteral("CodProc"), num(CodProc))})
            .text;
    }
    QString CalcularDatos(int CodigoCalculo, const ArrayOfAnyType& ParametrosEntrada) override {
        const QString op = QStringLiteral("CalcularDatos");
        return call(op, {V::textValue(QStringLiteral("CodigoCalculo"), num(CodigoCalculo)),
                         V::array(QStringLiteral("ParametrosEntrada"), ServiceSoapRegistry::arrayItemName(op),
                                  ParametrosEntrada)})
            .text;
    }
    QString getValidacionesSarnith(int CodFluj, int CodProc, const QString& pEvento) override {
        return call(QStringLiteral("getValidacionesSarnith"),
                    {V::textValue(QStringLiteral("CodFluj"), num(CodFluj)),
                     V::textValue(QStringLiteral("CodProc"), num(CodProc)),
                     V::textValue(QStringLiteral("pEvento"), pEvento)})
            .text;
    }
    // Takes an ArrayOfString, so the registry gives the item name string; the employee code goes
    // ahead of the function code.
    bool validarFuncionString(double CodEmplTransicion, int CodigoFuncion,
                              const ArrayOfString& ParametrosEntrada) override {
        const QString op = QStringLiteral("validarFuncionString");
        return boolean(op, {V::textValue(QStringLiteral("CodEmplTransicion"), num(CodEmplTransicion)),
                            V::textValue(QStringLiteral("CodigoFuncion"), num(CodigoFuncion)),
                            V::array(QStringLiteral("ParametrosEntrada"),
                                     ServiceSoapRegistry::arrayItemName(op), ParametrosEntrada)});
    }

private:
    // Every operation passes through here, so the namespace and the return element name are chosen
    // in one place. The namespace is asked for again on each call and not stored in the proxy.
    SoapAnswer call(const QString& operation, const QList<SoapValue>& parameters) {
        return transport_->invoke(ServiceSoapRegistry::serviceNamespace(), operation, parameters,
                                  ServiceSoapRegistry::returnName(operation));
    }
    // Separates a real false from no answer: only an outcome of Result is converted, and anything
    // else throws SoapError with the name of the expected return element. Callers must therefore
    // be ready for an exception as well as for false.
    bool boolean(const QString& operation, const QList<SoapValue>& parameters) {
        const SoapAnswer a = call(operation, parameters);
        // a Boolean's return element is not optional: its absence is an unreadable answer
        if (a.outcome != SoapAnswer::Outcome::Result)
            throw SoapError(SoapError::Kind::BadAnswer,
                            QString::fromUtf8(WorkflowText::ServicioRespuestaInvalida)
                                .arg(ServiceSoapRegistry::returnName(operation)));
        return SoapMessage::toBoolean(a.text);
    }

    // Empty when the caller lent a transport. It must stay declared before transport_, whose
    // initialiser reads it.
    std::unique_ptr<SoapTransport> own_;
    // Not owning: points to own_'s object or to the caller's, which must then outlive the proxy.
    SoapTransport* transport_;
};

} // namespace

QString ServiceSoapRegistry::serviceNamespace() {
    return WorkflowSettings::load().serviceNamespace;
}

// Lists the six operations that return text or inner XML. The Boolean ones are absent, matching
// boolean(), which throws when the result is missing. A new operation of the text or XML kind
// should be added here too.
bool ServiceSoapRegistry::returnOptional(const QString& operation) {
    static const QStringList optional{
        QStringLiteral("getMisTareasPendientes"), QStringLiteral("getMisSolicitudesPendientes"),
        QStringLiteral("getValidacionesProceso"), QStringLiteral("getSiguientesProcesosTarea"),
        QStringLiteral("CalcularDatos"),          QStringLiteral("getValidacionesSarnith")};
    return optional.contains(operation);
}

// Only validarFuncionString has typed string items; any other name, even one without an array
// parameter, gives anyType.
QString ServiceSoapRegistry::arrayItemName(const QString& operation) {
    return operation == QLatin1String("validarFuncionString") ? QStringLiteral("string")
                                                              : QStringLiteral("anyType");
}

// The 17 names stand in the same order as the proxy's methods. The list is built once, on the
// first call, and the returned reference stays valid until the program ends.
const QStringList& ServiceSoapRegistry::operations() {
    static const QStringList ops{
        QStringLiteral("genNumeroDocumento"),     QStringLiteral("genDocumento"),
        QStringLiteral("generarDocumento"),       QStringLiteral("existsDocumento"),
        QStringLiteral("firmarDocumentoXML"),     QStringLiteral("firmarDocumento"),
        QStringLiteral("newDocumento"),           QStringLiteral("newTarea"),
        QStringLiteral("setTransicion"),          QStringLiteral("validarFuncion"),
        QStringLiteral("getMisTareasPendientes"), QStringLiteral("getMisSolicitudesPendientes"),
        QStringLiteral("getValidacionesProceso"), QStringLiteral("getSiguientesProcesosTarea"),
        QStringLiteral("CalcularDatos"),          QStringLiteral("getValidacionesSarnith"),
        QStringLiteral("validarFuncionString")};
    return ops;
}

// A given Addr wins over the settings; a blank one, including spaces only, falls back to the
// default host. A lent HTTPRIO is reconfigured here, so its earlier URL is replaced for its other
// users as well.
std::shared_ptr<ServiceSoap> GetServiceSoap(bool UseWSDL, const QString& Addr, SoapTransport* HTTPRIO) {
    QString address = Addr;
    if (address.trimmed().isEmpty()) {
        const WorkflowSettings settings = WorkflowSettings::load();
        QString host = settings.defaultHost;
        // Trailing slashes go first because the path appended below starts with one: a host ending
        // in two slashes loses both and the joined address has just one.
        while (host.endsWith(QLatin1Char('/')))
            host.chop(1);
        address =
            host + QStringLiteral("/WSWF/Service.asmx") + (UseWSDL ? QStringLiteral("?WSDL") : QString());
    }
    // Filled only when no transport was lent, so the proxy deletes what was created here and never
    // the caller's object.
    std::unique_ptr<SoapTransport> own;
    if (HTTPRIO == nullptr)
        own = std::make_unique<SoapTransport>();
    SoapTransport* transport = HTTPRIO ? HTTPRIO : own.get();
    if (UseWSDL) {
        transport->setWsdl(address, QStringLiteral("Service"), QStringLiteral("ServiceSoap"));
        // Calls go to the service itself and not to its description, so the query is cut off:
        // /WSWF/Service.asmx?WSDL becomes /WSWF/Service.asmx. An address without a question mark
        // is used whole.
        QString endpoint = address;
        const qsizetype query = endpoint.indexOf(QLatin1Char('?'));
        if (query >= 0)
            endpoint.truncate(query);
        transport->setUrl(endpoint);
    } else {
        transport->setUrl(address.trimmed());
    }
    // Moving own hands over ownership without moving the object, so the raw transport pointer
    // taken earlier stays valid inside the proxy.
    return std::make_shared<ServiceSoapProxy>(std::move(own), transport);
}
