// The workflow web-service client against the stand-in service over real HTTP: every operation's wire
// form (element names in order, SOAPAction, array items) and the reading of its answer; faults, a
// service that does not answer or answers late, addresses that are not http(s); the document
// service's registration on its on-line check.
#include "tests/workflow-service/WorkflowServiceStandIn.h"
#include "windows/workflow/QHTTPRIOServiceManager.h"
#include "windows/workflow/QMTOMServiceManager.h"
#include "windows/workflow/ServiceSoap.h"
#include "windows/workflow/WorkflowSettings.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTcpServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using testsupport::WorkflowCall;
using testsupport::WorkflowServiceStandIn;

// Writes the ini file the client reads its timeouts and default host from. Truncate makes a second
// call replace the earlier values, so a test can tighten the timeouts halfway through; the tests
// build a new proxy after doing so. A failed ASSERT here leaves just this helper, not the calling
// test.
void writeSettings(const QString& home, int connectMs, int totalMs, const QString& host = {}) {
    ASSERT_TRUE(QDir().mkpath(home + QStringLiteral("/Version")));
    QFile ini(home + QStringLiteral("/Version/WorkFlow.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QByteArray text = "[WorkFlow]\nTiempoConexion=" + QByteArray::number(connectMs) +
                      "\nTiempoTotal=" + QByteArray::number(totalMs) + "\n";
    // Without a host the HostDefecto key is left out altogether rather than written empty.
    if (!host.isEmpty())
        text += "HostDefecto=" + host.toUtf8() + "\n";
    // The QFile destructor closes and flushes the file, so the whole text is on disk once the
    // helper returns.
    ini.write(text);
}

// Gives each test a temporary home, a running service and a proxy bound to it. Members are
// destroyed in reverse order: the proxy goes first, then the service, which stops its server, and
// the home directory last.
class WorkflowServiceClientTest : public ::testing::Test {
protected:
    // The order counts: the home variable and settings are in place before the proxy is made, and
    // the service has to be started before endpoint() is asked, because the port is known only
    // after binding. A failed ASSERT here makes gtest skip the test body.
    void SetUp() override {
        ASSERT_TRUE(home_.isValid());
        qputenv("VELMOR_HOME", home_.path().toUtf8());
        writeSettings(home_.path(), 2000, 3000);
        ASSERT_TRUE(service_.start());
        proxy_ = GetServiceSoap(false, service_.endpoint());
    }
    // Runs even when SetUp failed, so the variable does not leak into the next test of the same
    // process.
    void TearDown() override { qunsetenv("VELMOR_HOME"); }

    // Returns the newest recorded call of one operation. When there is none it returns an empty
    // WorkflowCall, so a request that never arrived shows up as failed comparisons instead of a
    // last() on an empty list.
    WorkflowCall lastCall(const QString& operation) const {
        const QList<WorkflowCall> calls = service_.calls(operation);
        return calls.isEmpty() ? WorkflowCall{} : calls.last();
    }

    QTemporaryDir home_;
    WorkflowServiceStandIn service_;
    std::shared_ptr<ServiceSoap> proxy_;
};

// One row per operation: the call, the parameter names the wire must carry in order, and what the
// answer must read as.
TEST_F(WorkflowServiceClientTest, EveryOperationTravelsWithItsParametersInOrderAndItsAnswerIsRead) {
    // Case 5 has to be stored before the rows run, because genNumeroDocumento answers true just
    // for a case the service holds.
    service_.addTask({5, 1, 2, 1, QStringLiteral("en revisión"), 1, 77, QStringLiteral("C1")});
    // An answer wrapped in asterisks is looked for inside the text; without them it must match
    // exactly. Operations that return nothing give QString(), which compares equal to the empty
    // answer of their row.
    struct Case {
        const char* operation;
        std::function<QString()> call;
        QStringList parameters;
        QString answer;
    };
    // The rows share one service and run from top to bottom, so their order matters: setTransicion
    // needs the case 6 that newTarea creates. The lambdas capture by reference and are called in
    // the loop below, not while the list is built.
    const QList<Case> cases = {
        {"genNumeroDocumento",
         [&] { return SoapMessage::boolean(proxy_->genNumeroDocumento(5)); },
         {"CasCont"},
         "true"},
        {"genDocumento",
         [&] { return SoapMessage::boolean(proxy_->genDocumento(1, 3)); },
         {"CodFluj", "CodProc"},
         "true"},
        {"generarDocumento",
         [&] {
             // Registers a document for case 5, which is why the existsDocumento row that follows
             // expects true.
             proxy_->generarDocumento(5, 1, 77, 1001001);
             return QString();
         },
         {"CasCont", "CodEmpr", "CodEmplLogin", "CodEmplSolicitante"},
         ""},
        {"existsDocumento",
         [&] { return SoapMessage::boolean(proxy_->existsDocumento(5)); },
         {"CasCont"},
         "true"},
        {"firmarDocumentoXML",
         [&] {
             proxy_->firmarDocumentoXML(QStringLiteral("/tmp/a.epf"), 5, 77, QStringLiteral("x"));
             return QString();
         },
         {"rutaEPF", "CasCont", "CodEmplLogin", "SegundaClave"},
         ""},
        {"firmarDocumento",
         [&] {
             proxy_->firmarDocumento(5, 77, QStringLiteral("x"));
             return QString();
         },
         {"CasCont", "CodEmplLogin", "SegundaClave"},
         ""},
        {"newDocumento",
         [&] {
             // Leaves case 6 among the service's documents; the last check of the test looks for
             // it there.
             proxy_->newDocumento(6, 77);
             return QString();
         },
         {"CasCont", "CodEmplLogin"},
         ""},
        {"newTarea",
         [&] {
             // Stores case 6 at process 2. The next row moves it to 3, so the final process check
             // can tell the two writes apart.
             return SoapMessage::boolean(
                 proxy_->newTarea(6, 77, 1, 2, 1, QStringLiteral("nueva"), 1, 1001001, QStringLiteral("C9")));
         },
         {"CasCont", "CodEmplTransicion", "CodFluj", "CodProd", "CodEsta", "Observaciones", "CodEmpr",
          "CodEmpl", "NroCont"},
         "true"},
        {"setTransicion",
         [&] { return SoapMessage::boolean(proxy_->setTransicion(6, 77, 3, 1, QStringLiteral("ok"))); },
         {"CasCont", "CodEmplTransicion", "CodProd", "CodEsta", "Observaciones"},
         "true"},
        {"validarFuncion",
         [&] { return SoapMessage::boolean(proxy_->validarFuncion(10, {QStringLiteral("S|a")})); },
         {"CodigoFuncion", "ParametrosEntrada"},
         "true"},
        {"getMisTareasPendientes",
         [&] { return proxy_->getMisTareasPendientes(77, 1).schema; },
         {"CodEmplTransicion", "pCodFluj"},
         "*CAS_CONT*"},
        {"getMisSolicitudesPendientes",
         [&] { return proxy_->getMisSolicitudesPendientes(77, 1).schema; },
         {"CodEmplTransicion", "pCodFluj"},
         "*CAS_CONT*"},
        {"getValidacionesProceso",
         [&] { return proxy_->getValidacionesProceso(1, 1, QStringLiteral("B")).schema; },
         {"CodFluj", "CodProc", "pEvento"},
         "*NewDataSet*"},
        {"getSiguientesProcesosTarea",
         [&] { return proxy_->getSiguientesProcesosTarea(1, 77, 0, 1, 0); },
         {"CodEmpr", "CodEmplUsuario", "CasCont", "CodFluj", "CodProc"},
         "2|Revisión|1|Enviar a revisión"},
        {"CalcularDatos",
         [&] {
             // The service answers with the number of array items it received, so two items must
             // read as "2".
             return proxy_->CalcularDatos(3, {QStringLiteral("a"), QStringLiteral("b")});
         },
         {"CodigoCalculo", "ParametrosEntrada"},
         "2"},
        {"getValidacionesSarnith",
         [&] { return proxy_->getValidacionesSarnith(1, 1, QStringLiteral("B")); },
         {"CodFluj", "CodProc", "pEvento"},
         "10;COD_EMPL,FEC_DESD"},
        {"validarFuncionString",
         [&] { return SoapMessage::boolean(proxy_->validarFuncionString(77, 10, {QStringLiteral("F|1")})); },
         {"CodEmplTransicion", "CodigoFuncion", "ParametrosEntrada"},
         "true"},
    };
    // An operation added to the registry without a row here fails the test. The counts alone do
    // not compare names; the recorded calls in the loop do that.
    ASSERT_EQ(cases.size(), ServiceSoapRegistry::operations().size());
    for (const Case& c : cases) {
        const QString op = QString::fromLatin1(c.operation);
        SCOPED_TRACE(c.operation);
        const QString answer = c.call();
        // The asterisks are cut off before searching: "*CAS_CONT*" has 10 characters, and mid(1,
        // 8) leaves "CAS_CONT".
        if (c.answer.startsWith(QLatin1Char('*')))
            EXPECT_TRUE(answer.contains(c.answer.mid(1, c.answer.size() - 2))) << answer.toStdString();
        else
            EXPECT_EQ(answer, c.answer);
        // The lookup uses the expected name, so a request sent under another name yields an empty
        // call and fails the checks below.
        const WorkflowCall call = lastCall(op);
        EXPECT_EQ(call.operation, op);
        EXPECT_EQ(call.soapAction, QStringLiteral("http://tempuri.org/") + op);
        // The list holds the parameter elements as they were met in the request, so a missing,
        // extra or swapped parameter fails.
        EXPECT_EQ(call.order, c.parameters);
    }
    // employee codes travel as whole numbers, texts as they are, array items under their names
    EXPECT_EQ(lastCall(QStringLiteral("newTarea")).values.value(QStringLiteral("CodEmpl")),
              QStringLiteral("1001001"));
    EXPECT_EQ(lastCall(QStringLiteral("newTarea")).values.value(QStringLiteral("NroCont")),
              QStringLiteral("C9"));
    EXPECT_EQ(lastCall(QStringLiteral("CalcularDatos")).arrays.value(QStringLiteral("ParametrosEntrada")),
              (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_EQ(service_.tasks().value(6).process, 3) << "the transition moved the new case";
    EXPECT_TRUE(service_.documents().contains(6));
}

TEST_F(WorkflowServiceClientTest, TextsWithMarkupAndArraysTravelEscapedAndComeBackWhole) {
    // The text contains the closing tag of its own element: sent unescaped, it would end the
    // parameter early and the request would no longer parse.
    const QString observation = QStringLiteral("a < b & \"c\" </Observaciones> ñ");
    proxy_->newTarea(8, 1, 1, 2, 1, observation, 1, 2, QString());
    EXPECT_EQ(lastCall(QStringLiteral("newTarea")).values.value(QStringLiteral("Observaciones")),
              observation);
    // The empty item in the middle has to keep its place; dropping it would bring back two items
    // instead of three.
    const QStringList items{QStringLiteral("S|'x'</string>"), QString(), QStringLiteral("D|05032026")};
    proxy_->validarFuncionString(1, 99, items);
    EXPECT_EQ(
        lastCall(QStringLiteral("validarFuncionString")).arrays.value(QStringLiteral("ParametrosEntrada")),
        items);
    // Item names are checked through the registry because the service collects array items by
    // position and ignores their element names. Both operations call the parameter
    // ParametrosEntrada, yet their items are named differently.
    EXPECT_EQ(ServiceSoapRegistry::arrayItemName(QStringLiteral("validarFuncionString")),
              QStringLiteral("string"));
    EXPECT_EQ(ServiceSoapRegistry::arrayItemName(QStringLiteral("validarFuncion")),
              QStringLiteral("anyType"));
}

TEST_F(WorkflowServiceClientTest, AFaultAnswerRaisesTheServicesTextInSpanish) {
    // The service sends this text as the faultstring of an HTTP 500 answer, so the client has to
    // read the body of a failed status to find it.
    service_.setFault(QStringLiteral("getSiguientesProcesosTarea"), QStringLiteral("El flujo 9 no existe"));
    try {
        proxy_->getSiguientesProcesosTarea(1, 0, 0, 9, 0);
        FAIL() << "no exception";
    } catch (const SoapError& e) {
        EXPECT_EQ(e.kind(), SoapError::Kind::Fault);
        EXPECT_EQ(
            e.message(),
            QStringLiteral("El servicio de flujo de trabajo respondió con un error: El flujo 9 no existe"));
    }
}

TEST_F(WorkflowServiceClientTest, AServiceThatDoesNotAnswerOrAnswersLateFailsWithinTheTimeout) {
    // a port nobody listens on
    QTcpServer probe;
    // Listening first lets the system choose a free port; closing it again leaves an address where
    // the connection is refused.
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    // The port has to be read before close(), since a server that is not listening reports 0.
    const quint16 closed = probe.serverPort();
    probe.close();
    const QString closedUrl = QStringLiteral("http://127.0.0.1:%1/WSWF/Service.asmx").arg(closed);
    try {
        GetServiceSoap(false, closedUrl)->genDocumento(1, 1);
        FAIL() << "no exception";
    } catch (const SoapError& e) {
        EXPECT_EQ(e.kind(), SoapError::Kind::NoAnswer);
        // Compared by its beginning, so the test does not fix whatever follows the address.
        EXPECT_TRUE(e.message().startsWith(
            QStringLiteral("El servicio de flujo de trabajo no responde (%1)").arg(closedUrl)))
            << e.message().toStdString();
    }

    // The delay of 2500 ms lies under the 3000 ms total from SetUp, so with those settings the
    // call would simply succeed late. With 600 ms it must throw, and the 2000 ms limit below
    // leaves slack for a slow machine while staying under the delay.
    writeSettings(home_.path(), 500, 600);
    service_.setDelay(QStringLiteral("existsDocumento"), 2500);
    QElapsedTimer clock;
    clock.start();
    EXPECT_THROW(GetServiceSoap(false, service_.endpoint())->existsDocumento(1), SoapError);
    EXPECT_LT(clock.elapsed(), 2000) << "the total timeout of the settings bounds the call";
}

TEST_F(WorkflowServiceClientTest, OnlyHttpAddressesAreUsedAndTheDefaultAddressComesFromTheSettings) {
    for (const char* address : {"file:///etc/passwd", "ftp://127.0.0.1/x", "no es una dirección"}) {
        SCOPED_TRACE(address);
        // Both the creation of the proxy and the call sit inside the try, so the test holds
        // whichever of them refuses the address.
        try {
            GetServiceSoap(false, QString::fromUtf8(address))->genDocumento(1, 1);
            FAIL() << "no exception";
        } catch (const SoapError& e) {
            EXPECT_TRUE(e.message().startsWith(
                QStringLiteral("La dirección del servicio de flujo de trabajo no es válida")));
        }
    }
    // The setting carries just scheme, host and port; the client supplies the rest of the address.
    // The service answers true for flow 1 and process 3 alone, so true shows that the call reached
    // it.
    writeSettings(home_.path(), 2000, 3000, QStringLiteral("http://127.0.0.1:%1/").arg(service_.port()));
    EXPECT_TRUE(GetServiceSoap(false, QString())->genDocumento(1, 3))
        << "empty address: the default endpoint";

    // Passing in a transport lets the test see the addresses the proxy works with. It is declared
    // before the proxy and therefore outlives it.
    SoapTransport transport;
    auto viaWsdl = GetServiceSoap(true, service_.endpoint() + QStringLiteral("?WSDL"), &transport);
    EXPECT_EQ(transport.wsdlLocation(), service_.endpoint() + QStringLiteral("?WSDL"));
    EXPECT_EQ(transport.url(), service_.endpoint());
    // Process 1 has no document, so false is a genuine answer: the call went to the address
    // without ?WSDL and was read, whereas a fault would have thrown.
    EXPECT_FALSE(viaWsdl->genDocumento(1, 1));
}

TEST_F(WorkflowServiceClientTest, HttpsAddressesAreVerifiedByTheTlsLibrary) {
    // The stand-in speaks plain HTTP: a TLS hand-shake against it must fail, never fall back to HTTP.
    const QString tlsUrl = QStringLiteral("https://127.0.0.1:%1/WSWF/Service.asmx").arg(service_.port());
    try {
        GetServiceSoap(false, tlsUrl)->genDocumento(1, 3);
        FAIL() << "no exception";
    } catch (const SoapError& e) {
        EXPECT_EQ(e.kind(), SoapError::Kind::NoAnswer);
    }
    // The service records each readable envelope before it checks anything else in it, so an empty
    // list means no SOAP request arrived.
    EXPECT_TRUE(service_.calls().isEmpty()) << "nothing reached the service in the clear";
}

TEST_F(WorkflowServiceClientTest, TheDocumentServiceIsDeclaredWithItsOwnNamespacesAndAnswersItsOnlineCheck) {
    EXPECT_EQ(MTOMServiceRegistry::soapAction(QStringLiteral("IsServiceOnline")),
              QStringLiteral("Brannoc.MTOM.Documentation/IMTOMServiceManager/IsServiceOnline"));
    EXPECT_EQ(
        HTTPRIOServiceRegistry::soapAction(QStringLiteral("GetURLDocumentViewerOnServer")),
        QStringLiteral("Brannoc.HTTPRIO.Documentation/IHTTPRIOServiceManager/GetURLDocumentViewerOnServer"));
    // The counts are fixed on purpose: adding or removing an operation in either registry has to
    // be matched here.
    EXPECT_EQ(MTOMServiceRegistry::operations().size(), 24);
    EXPECT_EQ(HTTPRIOServiceRegistry::operations().size(), 6);
    EXPECT_TRUE(MTOMServiceRegistry::returnName(QStringLiteral("LoadFileInServer")).isEmpty());
    EXPECT_EQ(MTOMServiceRegistry::returnName(QStringLiteral("GetFileFromStorageGUID")),
              QStringLiteral("GetFileFromStorageGUIDResult"));

    // only assigned properties are written; FILE_ travels as FILE
    T_FILE_DATABASE2 file;
    // FILE_ is assigned before EMPRESA, yet EMPRESA is expected first: the order of the members
    // comes from the type, not from the assignments.
    file.FILE_.set(QStringLiteral("acta.pdf"));
    file.EMPRESA.set(1);
    const QList<SoapValue> members = file.members(MTOMServiceRegistry::dataContractNamespace());
    // Has to be an ASSERT, because the lines below index the list.
    ASSERT_EQ(members.size(), 2);
    EXPECT_EQ(members.at(0).name, QStringLiteral("EMPRESA"));
    EXPECT_EQ(members.at(1).name, QStringLiteral("FILE"));
    EXPECT_EQ(toString(T_OPTIONS::SaveToService), QStringLiteral("SaveToService"));

    // The /Documentos/ path is what makes the service answer as the document service. The test
    // then walks the steps by hand: build the request, post it, find the result element, read its
    // members.
    SoapTransport transport(QStringLiteral("http://127.0.0.1:%1/Documentos/MTOM.svc").arg(service_.port()));
    const QString op = QStringLiteral("IsServiceOnline");
    const QByteArray body =
        transport.post(MTOMServiceRegistry::soapAction(op), MTOMServiceRegistry::request(op, {}));
    const SoapAnswer answer = SoapMessage::readAnswer(body, MTOMServiceRegistry::returnName(op));
    ASSERT_EQ(answer.outcome, SoapAnswer::Outcome::Result) << body.toStdString();
    const T_SALIDA2 out = T_SALIDA2::fromXml(answer.innerXml);
    // The expected code is 0, which could also be a value nobody assigned; the Specified check
    // shows that it was read from the answer.
    EXPECT_TRUE(out.CODIGO_SALIDA_Specified());
    EXPECT_EQ(out.CODIGO_SALIDA(), 0);
    EXPECT_EQ(out.DESCRIPCION_SALIDA(), QStringLiteral("En línea"));
}

// Needs no service or settings, hence no fixture. A foreign page and a cut-off envelope count as
// Unreadable, while a complete envelope without the wanted element is NoResult.
TEST(SoapMessageTest, AnswersThatAreNoEnvelopeOrLackTheResultAreValuesNotCrashes) {
    EXPECT_EQ(SoapMessage::readAnswer("<html>502</html>", QStringLiteral("xResult")).outcome,
              SoapAnswer::Outcome::Unreadable);
    EXPECT_EQ(SoapMessage::readAnswer(
                  "<soap:Envelope xmlns:soap='http://schemas.xmlsoap.org/soap/envelope/'><soap:Body>"
                  "<xResponse xmlns='u'/></soap:Body></soap:Envelope>",
                  QStringLiteral("xResult"))
                  .outcome,
              SoapAnswer::Outcome::NoResult);
    // The envelope breaks off after the Body tag; it must not be mistaken for a complete answer
    // that lacks the result.
    EXPECT_EQ(SoapMessage::readAnswer(
                  "<soap:Envelope xmlns:soap='http://schemas.xmlsoap.org/soap/envelope/'><soap:Body>",
                  QStringLiteral("xResult"))
                  .outcome,
              SoapAnswer::Outcome::Unreadable);
    // Whole numbers must keep all their digits: QString::number with its default six significant
    // digits would turn 1001001.0 into "1.001e+06".
    EXPECT_EQ(SoapMessage::number(1001001.0), QStringLiteral("1001001"));
    EXPECT_EQ(SoapMessage::number(0.5), QStringLiteral("0.5"));
}

} // namespace
