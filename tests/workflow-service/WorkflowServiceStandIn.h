// A stand-in for the suite's workflow web service (and the document service's on-line check): a real
// HTTP server on 127.0.0.1 that speaks SOAP 1.1 document/literal like the service, answering every
// operation of ServiceSoap from a small in-memory model of one demo flow, so that the workflow panel
// runs end to end. Test code: never shipped with the module.
//
// Rules of use: construct, start() (port 0 picks a free one), read port() and endpoint(). Tests shape
// the answers with the setters (a fault or a delay per operation, the validations of a process, a
// failing validation code) and read calls() afterwards. The SOAPAction of each request is checked
// against the namespace; a request that is no SOAP envelope is answered with a fault. With a database
// path, newTarea and setTransicion also write the case's task into WF_NTARE of that SQLite file (so
// that the application server sees it, as with the real service).
//
// The demo flow 1 ("Incapacidad con aprobación"): process 1 "Radicación" (initial) -> 2 "Revisión"
// -> 3 "Aprobación" -> "A" (end); 2 may return to 1. Process 3 produces a document.
#pragma once

#include <QMap>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>
#include <thread>

namespace httplib {
class Server;
}

namespace testsupport {

struct WorkflowCall {
    QString operation;                 //!< element name of the request
    QString soapAction;                //!< the SOAPAction header, without quotes
    QMap<QString, QString> values;     //!< scalar parameters by name
    QMap<QString, QStringList> arrays; //!< array parameters by name (their items)
    QStringList order;                 //!< parameter names in the order they came
};

struct WorkflowTask {
    int casCont = 0;
    int flow = 0;
    int process = 0;
    int state = 0;
    QString observations;
    int company = 0;
    double employee = 0;
    QString contract;
};

class WorkflowServiceStandIn {
public:
    static QString defaultNamespace() { return QStringLiteral("http://tempuri.org/"); }

    explicit WorkflowServiceStandIn(QString serviceNamespace = defaultNamespace());
    ~WorkflowServiceStandIn();

    //! Listens on 127.0.0.1:port (0: a free port) in a thread of its own; false when it cannot bind.
    [[nodiscard]] bool start(int port = 0);
    //! Stops serving (also done by the destructor).
    void stop();
    //! The bound port.
    int port() const { return port_; }
    //! "http://127.0.0.1:<port>/WSWF/Service.asmx".
    QString endpoint() const;
    //! "http://127.0.0.1:<port>/Documentos/" (the document viewer's base address).
    QString viewerBase() const;

    //! Also writes tasks into WF_NTARE of this SQLite database.
    void setDatabase(const QString& sqlitePath);
    //! Answers operation with a SOAP fault carrying faultString (empty: answer normally again).
    void setFault(const QString& operation, const QString& faultString);
    //! Waits milliseconds before answering operation.
    void setDelay(const QString& operation, int milliseconds);
    //! The validations ("code;arg,arg|...") of flow/process for an event ("B" or "A").
    void setValidations(int flow, int process, const QString& event, const QString& list);
    //! Validation code that always fails (0: none).
    void setFailingValidation(int code);
    //! Makes a case known with its current process (as if its task existed).
    void addTask(const WorkflowTask& task);

    //! Every call so far, in order.
    QList<WorkflowCall> calls() const;
    //! The calls of one operation.
    QList<WorkflowCall> calls(const QString& operation) const;
    //! The tasks the service keeps by case.
    QMap<int, WorkflowTask> tasks() const;
    //! The cases that have their document.
    QList<int> documents() const;

private:
    struct Answer {
        int status = 200;
        QByteArray body;
    };
    Answer handle(const QString& path, const QString& soapAction, const QByteArray& body);
    QString answerWorkflow(const WorkflowCall& call, bool& known);
    QString destinationsFrom(int process) const;
    void storeTask(const WorkflowTask& task);

    QString ns_;
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = 0;
    mutable QMutex mutex_;
    QList<WorkflowCall> calls_;
    QMap<QString, QString> faults_;
    QMap<QString, int> delays_;
    QMap<QString, QString> validations_;
    int failingValidation_ = 0;
    QMap<int, WorkflowTask> tasks_;
    QList<int> documents_;
    QString database_;
};

} // namespace testsupport
