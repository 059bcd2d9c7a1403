#include "tests/workflow-service/WorkflowServiceStandIn.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QThread>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <httplib.h>

namespace testsupport {

namespace {

// The SOAP 1.1 envelope namespace. readRequest() accepts no other, so a SOAP 1.2 envelope gets the
// client fault.
const QString kEnv = QStringLiteral("http://schemas.xmlsoap.org/soap/envelope/");
const QString kXsi = QStringLiteral("http://www.w3.org/2001/XMLSchema-instance");
const QString kDocumentNamespace = QStringLiteral("Brannoc.MTOM.Documentation");
// The members inside the on-line check's result belong to this namespace, not to the service
// namespace of the elements around them.
const QString kContractNamespace =
    QStringLiteral("http://schemas.datacontract.org/2004/07/MTOMServiceManager");

// The request's operation element and its parameters; false when the body is no SOAP envelope.
bool readRequest(const QByteArray& body, WorkflowCall& call, QString& ns) {
    QXmlStreamReader r(body);
    if (!r.readNextStartElement() || r.name() != QLatin1String("Envelope") || r.namespaceUri() != kEnv)
        return false;
    // Elements before the Body, such as a Header, are skipped whole.
    while (r.readNextStartElement()) {
        if (r.name() != QLatin1String("Body")) {
            r.skipCurrentElement();
            continue;
        }
        if (!r.readNextStartElement())
            return false;
        call.operation = r.name().toString();
        ns = r.namespaceUri().toString();
        while (r.readNextStartElement()) {
            const QString name = r.name().toString();
            call.order.append(name);
            QString textValue;
            QStringList items;
            bool hasChildren = false;
            // Reads up to the parameter's own end tag. readElementText() consumes each child
            // together with its end tag, so the first end element met here closes the parameter.
            // Two string children holding a and b give the items a, b. atEnd() also turns true on
            // a parse error, which ends the loop on a truncated body.
            while (!r.atEnd()) {
                r.readNext();
                // Pieces are joined because the reader may report one text in several parts.
                if (r.isCharacters())
                    textValue += r.text();
                else if (r.isStartElement()) {
                    hasChildren = true;
                    items.append(r.readElementText(QXmlStreamReader::IncludeChildElements));
                } else if (r.isEndElement())
                    break;
            }
            // Children make a parameter an array, and the whitespace between them is dropped. An
            // array sent without items therefore lands in values as an empty text, and looking it
            // up in arrays gives an empty list.
            if (hasChildren)
                call.arrays.insert(name, items);
            else
                call.values.insert(name, textValue);
        }
        // A body that is malformed or breaks off within the operation element ends the loops early
        // and is reported as false here.
        return !r.hasError();
    }
    return false;
}

// Writes the SOAP frame and lets the callback fill the Body. The callback has to close each
// element it opens, or the end tags below would close the wrong ones. It runs before this function
// returns, so capturing locals by reference is fine.
QByteArray envelope(const std::function<void(QXmlStreamWriter&)>& body) {
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.writeStartDocument();
    // Namespaces declared before the first start element are attached to that element, so Envelope
    // carries the soap and xsi prefixes for the entire document.
    w.writeNamespace(kEnv, QStringLiteral("soap"));
    w.writeNamespace(kXsi, QStringLiteral("xsi"));
    w.writeStartElement(kEnv, QStringLiteral("Envelope"));
    w.writeStartElement(kEnv, QStringLiteral("Body"));
    body(w);
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndDocument();
    return out;
}

// The codes are passed as "soap:Client" or "soap:Server" and rely on the soap prefix that
// envelope() declares. SOAP 1.1 wants faultcode and faultstring without a namespace.
QByteArray fault(const QString& code, const QString& message) {
    return envelope([&](QXmlStreamWriter& w) {
        w.writeStartElement(kEnv, QStringLiteral("Fault"));
        w.writeTextElement(QStringLiteral("faultcode"), code);
        w.writeTextElement(QStringLiteral("faultstring"), message);
        w.writeEndElement();
    });
}

bool filled(const QString& valueText) {
    // "X|value" with a value, or any other non-empty text
    const qsizetype bar = valueText.indexOf(QLatin1Char('|'));
    // The first bar alone separates the prefix: "D|05032026" is filled, "S| " is not, and "F|a|b"
    // has the value "a|b".
    return bar < 0 ? !valueText.trimmed().isEmpty() : !valueText.mid(bar + 1).trimmed().isEmpty();
}

} // namespace

WorkflowServiceStandIn::WorkflowServiceStandIn(QString serviceNamespace) : ns_(std::move(serviceNamespace)) {
    // The demo flow's validations: before leaving the filing, the record needs its employee and dates.
    validations_.insert(QStringLiteral("1/1/B"), QStringLiteral("10;COD_EMPL,FEC_DESD"));
}

// Destroying a std::thread that is still joinable terminates the process, so the server has to be
// stopped and joined first.
WorkflowServiceStandIn::~WorkflowServiceStandIn() {
    stop();
}

// Port 0 takes any free port, another value asks for exactly that one; false means that binding
// failed and no thread was started.
bool WorkflowServiceStandIn::start(int port) {
    server_ = std::make_unique<httplib::Server>();
    server_->set_tcp_nodelay(true);
    // Accepts a POST to any path; handle() tells the services apart. The handler captures this and
    // runs on the server's threads, so the object has to outlive them.
    server_->Post(R"(/.*)", [this](const httplib::Request& req, httplib::Response& res) {
        QString action = QString::fromStdString(req.get_header_value("SOAPAction"));
        // SOAP 1.1 clients usually send the action in quotes, and the comparison in handle() is
        // made without them. The size check leaves a lone quote as it is.
        if (action.startsWith(QLatin1Char('"')) && action.endsWith(QLatin1Char('"')) && action.size() >= 2)
            action = action.mid(1, action.size() - 2);
        const Answer a =
            handle(QString::fromStdString(req.path), action, QByteArray::fromStdString(req.body));
        res.status = a.status;
        res.set_content(a.body.toStdString(), "text/xml; charset=utf-8");
    });
    if (port == 0)
        port_ = server_->bind_to_any_port("127.0.0.1");
    else
        port_ = server_->bind_to_port("127.0.0.1", port) ? port : -1;
    if (port_ <= 0)
        return false;
    // The socket is already bound and listening at this point, so a client may connect as soon as
    // start() returns, even before the accept loop runs.
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    return true;
}

// The order is needed: stopping makes the listening call return, the join waits for it, and only
// then may the server it runs on be destroyed. A second call finds nothing left to do.
void WorkflowServiceStandIn::stop() {
    if (server_)
        server_->stop();
    if (thread_.joinable())
        thread_.join();
    server_.reset();
}

QString WorkflowServiceStandIn::endpoint() const {
    return QStringLiteral("http://127.0.0.1:%1/WSWF/Service.asmx").arg(port_);
}

// The path has to match the "/Documentos/" prefix by which handle() recognises the document
// service.
QString WorkflowServiceStandIn::viewerBase() const {
    return QStringLiteral("http://127.0.0.1:%1/Documentos/").arg(port_);
}

// Takes effect with the next stored task; an empty path keeps tasks in memory only.
void WorkflowServiceStandIn::setDatabase(const QString& sqlitePath) {
    QMutexLocker lock(&mutex_);
    database_ = sqlitePath;
}

// An empty text removes the fault, in line with handle(), which treats an empty text as no fault.
void WorkflowServiceStandIn::setFault(const QString& operation, const QString& faultString) {
    QMutexLocker lock(&mutex_);
    if (faultString.isEmpty())
        faults_.remove(operation);
    else
        faults_.insert(operation, faultString);
}

void WorkflowServiceStandIn::setDelay(const QString& operation, int milliseconds) {
    QMutexLocker lock(&mutex_);
    delays_.insert(operation, milliseconds);
}

// Replaces the list for one flow, process and event. The key, such as "1/1/B", must be built the
// same way as in answerWorkflow().
void WorkflowServiceStandIn::setValidations(int flow, int process, const QString& event,
                                            const QString& list) {
    QMutexLocker lock(&mutex_);
    validations_.insert(QStringLiteral("%1/%2/%3").arg(flow).arg(process).arg(event), list);
}

// This code makes both validation operations answer false, whatever their arguments.
void WorkflowServiceStandIn::setFailingValidation(int code) {
    QMutexLocker lock(&mutex_);
    failingValidation_ = code;
}

// Replaces a task with the same case number. Unlike storeTask(), it does not write to the
// database.
void WorkflowServiceStandIn::addTask(const WorkflowTask& task) {
    QMutexLocker lock(&mutex_);
    tasks_.insert(task.casCont, task);
}

// Returns a copy, so the caller can go through it while further requests are being recorded.
QList<WorkflowCall> WorkflowServiceStandIn::calls() const {
    QMutexLocker lock(&mutex_);
    return calls_;
}

QList<WorkflowCall> WorkflowServiceStandIn::calls(const QString& operation) const {
    QMutexLocker lock(&mutex_);
    QList<WorkflowCall> out;
    for (const WorkflowCall& c : calls_) {
        if (c.operation == operation)
            out.append(c);
    }
    return out;
}

QMap<int, WorkflowTask> WorkflowServiceStandIn::tasks() const {
    QMutexLocker lock(&mutex_);
    return tasks_;
}

QList<int> WorkflowServiceStandIn::documents() const {
    QMutexLocker lock(&mutex_);
    return documents_;
}

// Entries are separated by commas and their fields by bars, the first field being the destination.
// From process 2 the case can go to 3 or back to 1. An unlisted process has no destinations.
QString WorkflowServiceStandIn::destinationsFrom(int process) const {
    switch (process) {
    case 1:
        return QStringLiteral("2|Revisión|1|Enviar a revisión");
    case 2:
        return QStringLiteral("3|Aprobación|1|Aprobar,1|Radicación|2|Devolver a radicación");
    case 3:
        return QStringLiteral("A|Fin|0|Cerrar el caso");
    default:
        return {};
    }
}

// Takes no lock itself: it is reached through answerWorkflow(), around which handle() holds
// mutex_.
void WorkflowServiceStandIn::storeTask(const WorkflowTask& task) {
    tasks_.insert(task.casCont, task);
    if (database_.isEmpty())
        return;
    // The object's address in the name keeps two instances apart. The connection is opened and
    // removed within each call because Qt ties a connection to the thread that created it, and
    // requests may arrive on different server threads.
    const QString name = QStringLiteral("workflow-standin-%1").arg(quintptr(this));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(database_);
        if (db.open()) {
            QSqlQuery q(db);
            // Waits up to 5 seconds for a lock held by another connection instead of failing at
            // once.
            q.exec(QStringLiteral("PRAGMA busy_timeout = 5000"));
            // Deleting first leaves one row per case, so a transition replaces the earlier row.
            q.prepare(QStringLiteral("DELETE FROM wf_ntare WHERE cas_cont = ?"));
            q.addBindValue(task.casCont);
            q.exec();
            // State, company and contract are not written to the table; they live in memory only.
            q.prepare(QStringLiteral(
                "INSERT INTO wf_ntare (cas_cont, cod_fluj, cod_proc, cod_empl, obs_erva, act_esta) "
                "VALUES (?, ?, ?, ?, ?, 'A')"));
            q.addBindValue(task.casCont);
            q.addBindValue(task.flow);
            q.addBindValue(task.process);
            q.addBindValue(task.employee);
            // Just the row is cut to 255 characters; the task in memory keeps the full text.
            q.addBindValue(task.observations.left(255));
            q.exec();
        }
    }
    // Must stay outside the block above: db and q have to be gone before the connection is
    // removed, or Qt warns that it is still in use.
    QSqlDatabase::removeDatabase(name);
}

// Returns the text of the result element and sets known to false for an operation it does not
// serve. The caller must hold mutex_, since tasks and documents are read and changed here. The
// text "<table>" is a marker that handle() replaces with rows.
QString WorkflowServiceStandIn::answerWorkflow(const WorkflowCall& call, bool& known) {
    known = true;
    // A missing or unreadable parameter counts as 0.
    const auto integer = [&](const char* name) {
        return call.values.value(QString::fromLatin1(name)).toInt();
    };
    const auto number = [&](const char* name) {
        return call.values.value(QString::fromLatin1(name)).toDouble();
    };
    const QString& op = call.operation;
    if (op == QLatin1String("getSiguientesProcesosTarea")) {
        const int caseNumber = integer("CasCont");
        // A case that is not stored counts as being at process 1, so case 0 in flow 1 gets the
        // destinations of the first process.
        const int process = tasks_.contains(caseNumber) ? tasks_.value(caseNumber).process : 1;
        return integer("CodFluj") == 1 ? destinationsFrom(process) : QString();
    }
    if (op == QLatin1String("getValidacionesSarnith"))
        return validations_.value(QStringLiteral("%1/%2/%3")
                                      .arg(integer("CodFluj"))
                                      .arg(integer("CodProc"))
                                      .arg(call.values.value(QStringLiteral("pEvento"))));
    if (op == QLatin1String("validarFuncionString") || op == QLatin1String("validarFuncion")) {
        const int code = integer("CodigoFuncion");
        // Checked before the arguments, so a code set to fail does so even with filled values.
        if (code == failingValidation_)
            return QStringLiteral("false");
        for (const QString& v : call.arrays.value(QStringLiteral("ParametrosEntrada"))) {
            // Code 10 refuses the first unfilled value; other codes accept what they get, and an
            // empty list passes under code 10 too.
            if (code == 10 && !filled(v))
                return QStringLiteral("false");
        }
        return QStringLiteral("true");
    }
    if (op == QLatin1String("newTarea")) {
        WorkflowTask t;
        t.casCont = integer("CasCont");
        t.flow = integer("CodFluj");
        // The process arrives as CodProd here and in setTransicion, whereas genDocumento and the
        // validations read CodProc.
        t.process = integer("CodProd");
        t.state = integer("CodEsta");
        t.observations = call.values.value(QStringLiteral("Observaciones"));
        t.company = integer("CodEmpr");
        t.employee = number("CodEmpl");
        t.contract = call.values.value(QStringLiteral("NroCont"));
        storeTask(t);
        return QStringLiteral("true");
    }
    if (op == QLatin1String("setTransicion")) {
        const int caseNumber = integer("CasCont");
        if (!tasks_.contains(caseNumber))
            return QStringLiteral("false");
        // Works on a copy and changes three fields, so flow, company, employee and contract
        // survive the transition. An unknown case was turned away above without being stored.
        WorkflowTask t = tasks_.value(caseNumber);
        t.process = integer("CodProd");
        t.state = integer("CodEsta");
        t.observations = call.values.value(QStringLiteral("Observaciones"));
        storeTask(t);
        return QStringLiteral("true");
    }
    if (op == QLatin1String("genDocumento"))
        return integer("CodFluj") == 1 && integer("CodProc") == 3 ? QStringLiteral("true")
                                                                  : QStringLiteral("false");
    if (op == QLatin1String("existsDocumento"))
        return documents_.contains(integer("CasCont")) ? QStringLiteral("true") : QStringLiteral("false");
    if (op == QLatin1String("newDocumento") || op == QLatin1String("generarDocumento")) {
        // Keeps each case number once, however often the document is requested.
        if (!documents_.contains(integer("CasCont")))
            documents_.append(integer("CasCont"));
        return {};
    }
    if (op == QLatin1String("genNumeroDocumento"))
        return tasks_.contains(integer("CasCont")) ? QStringLiteral("true") : QStringLiteral("false");
    if (op == QLatin1String("firmarDocumento") || op == QLatin1String("firmarDocumentoXML"))
        return {};
    if (op == QLatin1String("CalcularDatos"))
        return QString::number(call.arrays.value(QStringLiteral("ParametrosEntrada")).size());
    // Rows cannot be returned as text, because handle() writes ordinary results escaped.
    if (op == QLatin1String("getMisTareasPendientes") || op == QLatin1String("getMisSolicitudesPendientes") ||
        op == QLatin1String("getValidacionesProceso"))
        return QStringLiteral("<table>");
    known = false;
    return {};
}

// The order of the steps is visible to tests: a readable request is recorded before anything can
// fail, so calls() also shows those answered with a fault, and a configured fault wins over the
// namespace check. A body that is no envelope is refused without being recorded.
WorkflowServiceStandIn::Answer WorkflowServiceStandIn::handle(const QString& path, const QString& soapAction,
                                                              const QByteArray& body) {
    WorkflowCall call;
    QString ns;
    if (!readRequest(body, call, ns))
        return {500,
                fault(QStringLiteral("soap:Client"), QStringLiteral("La solicitud no es un sobre SOAP"))};
    call.soapAction = soapAction;
    int delay = 0;
    QString faultText;
    {
        // Delay and fault are copied under the lock and the lock is released before sleeping;
        // otherwise a test calling calls() or setFault() would be blocked for the whole delay.
        QMutexLocker lock(&mutex_);
        calls_.append(call);
        delay = delays_.value(call.operation);
        faultText = faults_.value(call.operation);
    }
    if (delay > 0)
        QThread::msleep(ulong(delay));
    if (!faultText.isEmpty())
        return {500, fault(QStringLiteral("soap:Server"), faultText)};

    const bool documents = path.startsWith(QLatin1String("/Documentos/"));
    const QString expectedNs = documents ? kDocumentNamespace : ns_;
    // The document service has an interface name between namespace and operation, while the
    // workflow service joins the two directly.
    const QString expectedAction =
        documents ? kDocumentNamespace + QStringLiteral("/IMTOMServiceManager/") + call.operation
                  : ns_ + call.operation;
    if (ns != expectedNs || soapAction != expectedAction)
        return {500, fault(QStringLiteral("soap:Client"),
                           QStringLiteral("SOAPAction o espacio de nombres no reconocido: ") + soapAction)};

    if (documents) {
        if (call.operation != QLatin1String("IsServiceOnline"))
            return {500, fault(QStringLiteral("soap:Client"),
                               QStringLiteral("Operación no disponible: ") + call.operation)};
        return {200, envelope([&](QXmlStreamWriter& w) {
                    w.writeDefaultNamespace(kDocumentNamespace);
                    w.writeStartElement(kDocumentNamespace, QStringLiteral("IsServiceOnlineResponse"));
                    w.writeStartElement(kDocumentNamespace, QStringLiteral("IsServiceOnlineResult"));
                    // Declared after the result element was started, so the prefix belongs to that
                    // element and the two members are written with it.
                    w.writeNamespace(kContractNamespace, QStringLiteral("a"));
                    w.writeTextElement(kContractNamespace, QStringLiteral("CODIGO_SALIDA"),
                                       QStringLiteral("0"));
                    w.writeTextElement(kContractNamespace, QStringLiteral("DESCRIPCION_SALIDA"),
                                       QStringLiteral("En línea"));
                    w.writeEndElement();
                    w.writeEndElement();
                })};
    }

    bool known = false;
    QString result;
    {
        QMutexLocker lock(&mutex_);
        result = answerWorkflow(call, known);
    }
    if (!known)
        return {500, fault(QStringLiteral("soap:Client"),
                           QStringLiteral("Operación desconocida: ") + call.operation)};
    // These operations get a response element without a result inside. An empty text from another
    // operation, such as the destinations of flow 2, still gets its empty result element. The
    // prefix test covers both signing operations.
    const bool noResult = call.operation == QLatin1String("generarDocumento") ||
                          call.operation == QLatin1String("newDocumento") ||
                          call.operation.startsWith(QLatin1String("firmarDocumento"));
    const bool table = result == QLatin1String("<table>");
    return {
        200, envelope([&](QXmlStreamWriter& w) {
            w.writeDefaultNamespace(ns_);
            w.writeStartElement(ns_, call.operation + QStringLiteral("Response"));
            if (!noResult) {
                w.writeStartElement(ns_, call.operation + QStringLiteral("Result"));
                // The same table serves the three list operations: it has a row per stored task,
                // and the employee, flow or event asked for does not filter it.
                if (table) {
                    w.writeStartElement(QString(), QStringLiteral("NewDataSet"));
                    for (const WorkflowTask& t : tasks_) {
                        w.writeStartElement(QString(), QStringLiteral("Table"));
                        w.writeTextElement(QString(), QStringLiteral("CAS_CONT"), QString::number(t.casCont));
                        w.writeTextElement(QString(), QStringLiteral("COD_PROC"), QString::number(t.process));
                        w.writeEndElement();
                    }
                    w.writeEndElement();
                } else {
                    // Escapes markup characters, so the result reaches the client as plain text.
                    w.writeCharacters(result);
                }
                w.writeEndElement();
            }
            w.writeEndElement();
        })};
}

} // namespace testsupport
