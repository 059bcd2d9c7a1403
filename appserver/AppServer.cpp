/*
 * Accepts HTTP connections over plain TCP or TLS and serves the POST calls of the protocol from
 * one database. The io threads run the accept loop, which counts connections per client address
 * and gives each socket to a connection object that calls back through the HttpConnectionHost
 * functions. A request passes through answer(), dispatch() and serve(), which reads the body,
 * locks the session, finds this thread's database and runs one handler; handlers report failure by
 * throwing, and serve() makes the error reply. Sessions, throttle and registries are shared
 * between workers. serveBytes() enters at dispatch() without a socket.
 */
#include "appserver/AppServer.h"

#include "appserver/ApplyService.h"
#include "appserver/Database.h"
#include "appserver/HttpConnection.h"
#include "appserver/Messages.h"
#include "appserver/RecordsService.h"
#include "appserver/ServerError.h"
#include "appserver/Session.h"
#include "appserver/SessionStore.h"
#include "appserver/WorkerPool.h"
#include "platform/data/Exceptions.h"
#include "platform/remote/DeltaCodec.h"
#include "platform/remote/MessageCodec.h"
#include "platform/remote/Protocol.h"
#include "platform/remote/ValueCodec.h"

#include <QElapsedTimer>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <nlohmann/json.hpp>

#include <openssl/ssl.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <map>
#include <optional>
#include <sstream>
#include <thread>
#include <unordered_map>

namespace appserver {

using nlohmann::json;
namespace code = platform::protocol::code;
namespace protocol = platform::protocol;
using platform::MessageCodec;
using platform::ValueCodec;
namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = boost::beast::http;
using tcp = boost::asio::ip::tcp;

namespace {

QString c(const char* text) {
    return QString::fromLatin1(text);
}

// Each server takes its own number as the key into threadDatabases. Numbers are not reused, so a
// server built where a destroyed one stood cannot pick up the other's connection.
std::atomic<quint64> nextServerId{1};
std::atomic<quint64> nextConnectionId{1};

// The database connections of this thread, one per server instance.
thread_local std::unordered_map<quint64, std::unique_ptr<Database>> threadDatabases;

// A code that is not in the table counts as 500, so a new error code needs an entry here to reach
// the client with another status. The table is built once, on first use, and then only read, so
// the workers share it without a lock.
int statusOf(const QString& errorCode) {
    static const QHash<QString, int> statuses{
        {c(code::kBadRequest), 400},    {c(code::kTooLarge), 413},        {c(code::kUnknownCall), 404},
        {c(code::kSession), 401},       {c(code::kIdentity), 403},        {c(code::kUnknownProvider), 404},
        {c(code::kUnknownMethod), 404}, {c(code::kUnknownProperty), 404}, {c(code::kStatement), 422},
        {c(code::kParameter), 422},     {c(code::kDatabase), 500},        {c(code::kMethod), 422},
        {c(code::kRights), 403},        {c(code::kInternal), 500}};
    return statuses.value(errorCode, 500);
}

std::string errorBody(const QString& errorCode, const QString& message, const QString& detail) {
    // The nested braces give one object, error, holding code, message and detail: nlohmann makes
    // an object of a list whose elements are all pairs that begin with a string. The detail is
    // present even when it is empty.
    const json body{{"error",
                     {{"code", errorCode.toStdString()},
                      {"message", message.toStdString()},
                      {"detail", detail.toStdString()}}}};
    return body.dump();
}

// Reads a member of the request that must be a string.
QString requiredText(const json& request, const char* key) {
    const auto it = request.find(key);
    // An absent member, a null and a value of another type are all refused. An empty string
    // passes.
    if (it == request.end() || !it->is_string())
        throw ServerError(c(code::kBadRequest), messages::badField().arg(QString::fromLatin1(key)));
    return QString::fromStdString(it->get_ref<const std::string&>());
}

QString optionalText(const json& request, const char* key) {
    const auto it = request.find(key);
    // An absent member and an explicit null both give a null QString, while a value of another
    // type, such as 5, is still refused.
    if (it == request.end() || it->is_null())
        return {};
    if (!it->is_string())
        throw ServerError(c(code::kBadRequest), messages::badField().arg(QString::fromLatin1(key)));
    return QString::fromStdString(it->get_ref<const std::string&>());
}

// True for an address only this computer reaches.
bool isLoopback(const QString& host) {
    if (host.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    // The error_code overload reports a host that is not a numeric address instead of throwing.
    // Names are not resolved, so a name other than localhost counts as not loopback, and start()
    // then asks for TLS or allowPlain.
    boost::system::error_code ec;
    const auto address = net::ip::make_address(host.toStdString(), ec);
    return !ec && address.is_loopback();
}

} // namespace

QVector<QPair<QString, QString>> AppServerOptions::defaultIdentities() {
    return {
        {QStringLiteral("VPtolvex.VPtolvexDmr"), QStringLiteral("{6A1C3F52-0D4B-4E8A-9B21-7F3C2E5A9D10}")},
        {QStringLiteral("VPtolvexBD.VPtolvex"), QStringLiteral("{B84E2D17-5C69-4A3F-8E0D-2C71F9A6B345}")}};
}

// The state behind AppServer and the callbacks its connections use. Handlers run here on many
// worker threads at once, so a member they share must be atomic, locked, or left unchanged after
// start().
struct AppServer::Impl final : HttpConnectionHost {
    // The order of the members matters: sessions, throttle and connectionTimeouts are built from
    // options, so options must stay declared before them. The throttle gets its log function in
    // the body, when logMutex already exists.
    explicit Impl(AppServerOptions o)
        : options(std::move(o)), sessions(options.sessionIdleSeconds), throttle(options.loginThrottle) {
        throttle.setLog([this](const QString& line) { log(line); });
    }

    AppServerOptions options;
    MethodRegistry methods;
    ProviderRegistry providers;
    DemoFiller demoFiller;
    SessionStore sessions;
    LoginThrottle throttle;
    int port = 0;
    quint64 id = nextServerId++;
    // Written by stop() and read by other threads through stopping(), hence atomic. It is cleared
    // at the end of stop() so that the server can be started again.
    std::atomic<bool> stopRequested{false};
    std::mutex logMutex;

    ConnectionTimeouts connectionTimeouts{options.headerTimeoutSeconds, options.bodyTimeoutSeconds,
                                          options.idleTimeoutSeconds, options.writeTimeoutSeconds};
    // connections per client address
    std::mutex addressMutex;
    // An address has an entry only while it holds connections: admit() creates it and
    // connectionClosed() erases it at zero, so the map does not grow with every address ever seen.
    std::map<std::string, int> connectionsOf;

    // the network side (declared last: destroyed first, while the rest is still alive)
    std::unique_ptr<net::ssl::context> tls;
    std::unique_ptr<WorkerPool> workers;
    // The acceptor and the retry timer refer to this context, and being declared after it they are
    // destroyed before it. A null io is how start() and stop() recognise a server that is not
    // running.
    std::unique_ptr<net::io_context> io;
    std::unique_ptr<tcp::acceptor> acceptor;
    std::unique_ptr<net::steady_timer> acceptRetry;
    std::vector<std::thread> ioThreads;

    using Reply = HttpReply;

    // What one request carries through its handler.
    struct Call {
        // Route::streamed decides which of request and apply is filled; the other keeps its
        // default.
        json request; // the body as a document, for the calls that are not streamed
        platform::DeltaCodec::ApplyRequest apply; // the apply call's members, read as a stream
        std::shared_ptr<Session> session;
        // Owned by threadDatabases, not by the call. It stays null on a route without a session,
        // so such a handler must not use it.
        Database* db = nullptr;
        ReplyStream* stream = nullptr; // where a large reply may go in pieces (nullptr: not here)
        // what the log line tells of the call, kept as parts: the line is built only when it is logged
        const char* whatKind = nullptr; // "provider", "method", ...
        QString whatName;               // its name
        // The value -1 means that the call has no such figure and requestLine() leaves it out; 0
        // is a real count and is logged.
        int rows = -1;                  // rows of a records reply
        int records = -1;               // records and errors of an apply
        int errors = -1;
    };

    using Handler = void (Impl::*)(Call&, Reply&);
    struct Route {
        const char* path;
        const char* name;
        bool needsSession;
        Handler handler;
        bool streamed = false; // the body is read as a stream (Call::apply), not as a document
    };
    static const std::vector<Route>& routes() {
        // A route with needsSession false starts with no session and no database. The streamed
        // flag must agree with what the handler reads: onApply takes Call::apply, while a handler
        // that looks into Call::request needs the flag off, or it would find an empty document.
        static const std::vector<Route> all{{protocol::kPathOpen, "open", false, &Impl::onOpen},
                                            {protocol::kPathRecords, "records", true, &Impl::onRecords},
                                            {protocol::kPathApply, "apply", true, &Impl::onApply, true},
                                            {protocol::kPathCall, "call", true, &Impl::onCall},
                                            {protocol::kPathPut, "put", true, &Impl::onPut},
                                            {protocol::kPathClose, "close", true, &Impl::onClose}};
        return all;
    }

    void log(const QString& line) {
        if (options.quiet)
            return;
        if (options.log) {
            // The callback runs without logMutex and on whichever thread logs, io or worker, so it
            // may be entered by several threads at once and must do its own locking.
            options.log(line);
            return;
        }
        std::lock_guard lock(logMutex);
        std::fprintf(stderr, "%s\n", line.toUtf8().constData());
    }

    Database& database() {
        // The map is thread-local, so no lock is needed and a connection is never used by two
        // threads. An entry lives until its thread ends, or until the map itself goes with that
        // thread.
        auto& slot = threadDatabases[id];
        if (!slot) {
            QString error;
            // The name joins the server number and a process-wide counter, for example
            // appserver-1-7, so no two connections share one. When opening fails the slot stays
            // null, and the next request on this thread tries again.
            slot = Database::open(options.database,
                                  QStringLiteral("appserver-%1-%2").arg(id).arg(nextConnectionId++), &error);
            if (!slot)
                throw ServerError(c(code::kDatabase),
                                  messages::databaseError().arg(QStringLiteral("conexión")), error);
        }
        return *slot;
    }

    static void setError(Reply& res, int status, const QString& errorCode, const QString& message,
                         const QString& detail) {
        res.status = status;
        res.body = errorBody(errorCode, message, detail);
    }

    // The error reply of a call; once its reply is being streamed (status 200 sent), the error
    // object is the trailer that ends it instead (see Protocol.h: records).
    static void failed(const Call& call, Reply& res, int status, const QString& errorCode,
                       const QString& message, const QString& detail) {
        // A failure before the first piece is sent, such as an unknown provider, still gets its
        // real status. After that only the trailer can tell the client, but the log line shows the
        // real status in both cases, because serve() keeps it apart from the reply.
        if (call.stream && call.stream->started()) {
            res.status = 200;
            res.body = protocol::kTrailerSeparator + errorBody(errorCode, message, detail);
            return;
        }
        setError(res, status, errorCode, message, detail);
    }

    // Runs a handler with the request's JSON, its session (unless open) and this thread's database,
    // and turns every failure into an error reply.
    void serve(const Route& route, const HttpRequest& req, const std::string& peer, Reply& res,
               ReplyStream* stream) {
        QElapsedTimer timer;
        timer.start();
        Call call;
        call.stream = stream;
        int status = 200;
        QString errorCode;
        try {
            // The streamed reader goes straight from the bytes to typed members. Only an
            // unreadable body is refused here; a member that is absent or of the wrong type is
            // marked as such and judged in onApply().
            if (route.streamed) {
                auto read = platform::DeltaCodec::readRequest(req.body);
                if (!read.ok)
                    throw ServerError(c(code::kBadRequest), messages::badJson());
                call.apply = std::move(read.value);
            } else {
                // With exceptions off, a syntax error gives a discarded value. The object test
                // also refuses valid JSON such as a list or a number, since the handlers look
                // members up by name.
                call.request = json::parse(req.body, nullptr, false);
                if (call.request.is_discarded() || !call.request.is_object())
                    throw ServerError(c(code::kBadRequest), messages::badJson());
            }
            // Declared inside the try block and after call, so the lock is released before
            // call.session lets go of the session. That order keeps the mutex alive while it is
            // unlocked, also when onClose() has just removed the session from the store.
            std::unique_lock<std::mutex> sessionLock;
            if (route.needsSession) {
                call.session = sessions.find(QString::fromStdString(req.token));
                if (!call.session)
                    throw ServerError(c(code::kSession), messages::noSession());
                // Requests with the same token run one after the other from here on, so handlers
                // can change the session without further locking. A waiting request occupies its
                // worker meanwhile.
                sessionLock = std::unique_lock(call.session->requestLock());
                // Written anew for each request, under the lock, because the next request of a
                // session may come over another connection.
                call.session->clientAddress = QString::fromStdString(peer);
                call.session->loginThrottle = &throttle;
                call.db = &database();
            }
            (this->*route.handler)(call, res);
            if (call.db && call.db->inTransaction())
                call.db->rollback(); // a handler must never leave a transaction open
        } catch (const ServerError& e) {
            errorCode = e.code();
            status = statusOf(e.code());
            failed(call, res, status, e.code(), e.message(), e.detail());
        } catch (const platform::Exception& e) {
            errorCode = c(code::kMethod);
            status = statusOf(errorCode);
            failed(call, res, status, errorCode, e.message(), e.detail());
        } catch (const json::exception& e) {
            // This handler must come before the one for std::exception, from which json::exception
            // derives. Otherwise a member of the wrong type would be answered as an internal
            // error, 500, instead of a bad request, 400.
            errorCode = c(code::kBadRequest);
            status = 400;
            failed(call, res, status, errorCode, messages::badField().arg(QString::fromUtf8(e.what())), {});
        } catch (const std::exception& e) {
            errorCode = c(code::kInternal);
            status = 500;
            failed(call, res, status, errorCode, messages::internalError(), QString::fromUtf8(e.what()));
        }
        // When the handler threw, the rollback inside the try block was skipped. Without this one
        // the open transaction would stay on the thread's connection and take in the work of the
        // next request served there.
        if (call.db && call.db->inTransaction())
            call.db->rollback();
        if (!options.quiet)
            log(requestLine(route, call, status, errorCode, timer.nsecsElapsed()));
    }

    // The log line of one request: call, session number, provider or method, status, time.
    static QString requestLine(const Route& route, const Call& call, int status, const QString& errorCode,
                               qint64 nanoseconds) {
        // Gives a line such as: appserver: records session=7 provider=Orders status=200 rows=12
        // 3.41ms. The name comes from the client and is appended rather than passed through arg(),
        // so a percent sign in it cannot disturb the later placeholders.
        QString line = QStringLiteral("appserver: %1 session=%2 ")
                           .arg(QString::fromLatin1(route.name))
                           .arg(call.session ? QString::number(call.session->serial) : QStringLiteral("-"));
        if (call.whatKind)
            line += QString::fromLatin1(call.whatKind) + QLatin1Char('=') + call.whatName;
        line += QStringLiteral(" status=") + QString::number(status);
        if (!errorCode.isEmpty())
            line += QStringLiteral(" error=") + errorCode;
        if (call.rows >= 0)
            line += QStringLiteral(" rows=") + QString::number(call.rows);
        if (call.records >= 0)
            line += QStringLiteral(" records=%1 errors=%2").arg(call.records).arg(call.errors);
        line += QStringLiteral(" %1ms").arg(double(nanoseconds) / 1e6, 0, 'f', 2);
        return line;
    }

    // Answers a complete request: the route's handler, or 404 for a call not in the contract.
    Reply dispatch(const HttpRequest& req, const std::string& peer, ReplyStream* stream = nullptr) {
        Reply res;
        std::string_view path = req.path;
        // Cuts the query off before the comparison, so a path followed by ?x=1 finds the same
        // route as the bare path. The match is otherwise exact, including case.
        if (const auto q = path.find('?'); q != std::string_view::npos)
            path = path.substr(0, q);
        // Method and path must both fit: a GET on a known path falls through to the same 404 as an
        // unknown path.
        if (req.method == http::verb::post) {
            for (const Route& route : routes()) {
                if (path == route.path) {
                    serve(route, req, peer, res, stream);
                    return res;
                }
            }
        }
        refuse(res, 404, QString::fromStdString(std::string(path)));
        return res;
    }

    // An error reply of the transport (unknown call, too large, unreadable), logged.
    void refuse(Reply& res, int status, const QString& path) {
        // The pair for an unreadable request. It stands for every status other than 404 and 413,
        // so a new kind of refusal needs its own branch.
        QString errorCode = c(code::kBadRequest);
        QString message = messages::badJson();
        if (status == 404) {
            errorCode = c(code::kUnknownCall);
            message = messages::unknownCall().arg(path);
        } else if (status == 413) {
            errorCode = c(code::kTooLarge);
            message = messages::tooLarge();
        }
        setError(res, status, errorCode, message, {});
        log(QStringLiteral("appserver: refused %1 status=%2 error=%3").arg(path).arg(status).arg(errorCode));
    }

    static void setJson(Reply& res, const json& body) {
        res.status = 200;
        res.body = body.dump();
    }

    const ProviderDef& provider(Call& call) {
        return providerNamed(call, requiredText(call.request, "provider"));
    }

    const ProviderDef& providerNamed(Call& call, const QString& name) {
        // Noted before the look-up, so that the log line names the provider even when it is not
        // found.
        call.whatKind = "provider";
        call.whatName = name;
        const ProviderDef* def = providers.find(name);
        if (!def)
            throw ServerError(c(code::kUnknownProvider), messages::unknownProvider().arg(name));
        return *def;
    }

    void onOpen(Call& call, Reply& res) {
        const QString program = requiredText(call.request, "program");
        const QString classId = optionalText(call.request, "classId");
        call.whatKind = "program";
        call.whatName = program;
        bool served = false;
        // Both parts must match within one pair, ignoring case; the name of one identity with the
        // class identifier of another is refused.
        for (const auto& [name, guid] : options.identities) {
            if (name.compare(program, Qt::CaseInsensitive) == 0 &&
                guid.compare(classId, Qt::CaseInsensitive) == 0)
                served = true;
        }
        if (!served)
            throw ServerError(c(code::kIdentity), messages::identityRefused().arg(program, classId));
        // Stored in the call as well, which gives the log line of the open call its session
        // number.
        call.session = sessions.open(program, classId);
        setJson(res, json{{"token", call.session->token.toStdString()},
                          {"server", "ptolvex-appserver"},
                          {"version", protocol::kVersion}});
    }

    void onRecords(Call& call, Reply& res) {
        const ProviderDef& def = provider(call);
        const QString commandText = optionalText(call.request, "commandText");
        auto params = MessageCodec::decodeParams(call.request.value("params", json()));
        if (!params.ok)
            throw ServerError(c(code::kBadRequest), messages::badField().arg(QStringLiteral("params")),
                              params.error);
        std::string body;
        body.reserve(RecordsService::kFlushBytes + RecordsService::kFlushBytes / 8);
        RecordsService::Flush flush;
        // Without a stream, as under serveBytes(), flush stays empty and there is nowhere to send
        // pieces, so the reply is returned whole in body. With one, body carries to the end
        // whatever has not been sent.
        if (call.stream)
            flush = [&call](std::string& bytes) { return call.stream->send(bytes); };
        const int rows =
            RecordsService::getRecords(*call.session, *call.db, def, commandText, params.value, body, flush);
        call.rows = rows;
        res.status = 200;
        // The end object follows the separator, with rows set to 12 for twelve records. It is
        // written only after getRecords() has returned; failed() puts an error object in the same
        // place, so a client can tell a complete reply from one that broke off.
        body += protocol::kTrailerSeparator;
        body += json{{"end", {{"rows", rows}}}}.dump();
        res.body = std::move(body);
    }

    void onApply(Call& call, Reply& res) {
        using Member = platform::DeltaCodec::Member;
        auto bad = [](const char* name, const QString& detail = {}) {
            return ServerError(c(code::kBadRequest), messages::badField().arg(QString::fromLatin1(name)),
                               detail);
        };
        const platform::DeltaCodec::ApplyRequest& request = call.apply;
        // The members are checked in a fixed order and the first bad one decides the error. The
        // provider must be present and valid, whereas commandText may be absent and is refused
        // only when its type is wrong.
        if (request.provider != Member::Valid)
            throw bad("provider");
        const ProviderDef& def = providerNamed(call, request.providerName);
        if (request.commandText == Member::Wrong)
            throw bad("commandText");
        const QString commandText = request.commandTextValue;
        int maxErrors = -1;
        // An absent maxErrors becomes -1, the lowest value let through: -1, 0 and 5 are passed on
        // as they are, and -2 is refused.
        if (request.maxErrors != Member::Absent) {
            if (request.maxErrors == Member::Wrong || request.maxErrorsValue < -1)
                throw bad("maxErrors");
            maxErrors = request.maxErrorsValue;
        }
        if (request.delta != Member::Valid)
            throw bad("delta", request.deltaError);
        const platform::Delta& delta = request.deltaValue;
        ApplyService::RecordHook hook;
#ifdef PTOLVEX_TEST_SEAMS
        if (options.stallApplyAfterRecords >= 0) {
            const int stallAt = options.stallApplyAfterRecords;
            hook = [this, stallAt](int index) {
                // The index counts from 0. With stallAt 3, records 0 and 1 return at once and
                // record 2, the third, stalls; with 0 or 1 the first record already does.
                if (index + 1 < stallAt)
                    return;
                log(QStringLiteral("appserver: apply stalled"));
                std::fprintf(stdout, "APPLY STALLED\n");
                // Flushed at once, because output to a pipe is buffered and a process waiting for
                // this text would otherwise not see it while the worker sleeps.
                std::fflush(stdout);
                for (;;)
                    std::this_thread::sleep_for(std::chrono::seconds(1));
            };
        }
#endif
        const platform::ApplyResult result =
            ApplyService::apply(*call.session, *call.db, def, commandText, delta, maxErrors, hook);
        // Set only after apply() has returned, so the log line of a call that threw carries no
        // record figures.
        call.records = int(delta.records.size());
        call.errors = result.errorCount;
        res.status = 200;
        platform::DeltaCodec::writeResult(res.body, result);
    }

    void onCall(Call& call, Reply& res) {
        const QString name = requiredText(call.request, "method");
        call.whatKind = "method";
        call.whatName = name;
        const MethodRegistry::Method* method = methods.find(name);
        if (!method)
            throw ServerError(c(code::kUnknownMethod), messages::unknownMethod().arg(name));
        // Rights are checked before the arguments are decoded, so a client that has not logged in
        // gets the rights error whatever its arguments look like. Methods with another access
        // value pass here.
        if (method->access == MethodAccess::LoggedIn && !call.session->authenticated)
            throw ServerError(c(code::kRights), messages::notLoggedIn());
        QVariantList args;
        // The arguments are optional: without the member the method is called with an empty list.
        if (call.request.contains("args")) {
            auto decoded = ValueCodec::decodeList(call.request["args"]);
            if (!decoded.ok)
                throw ServerError(c(code::kBadRequest), messages::badField().arg(QStringLiteral("args")),
                                  decoded.error);
            args = decoded.value.toList();
        }
        const QVariant result = method->handler(*call.session, *call.db, args);
        // The list is encoded after the method has run, and the reply carries it next to the
        // result.
        setJson(res, json{{"result", ValueCodec::encode(result)}, {"args", ValueCodec::encodeList(args)}});
    }

    void onPut(Call& call, Reply& res) {
        const QString name = requiredText(call.request, "name");
        call.whatKind = "property";
        call.whatName = name;
        if (!call.session->authenticated)
            throw ServerError(c(code::kRights), messages::notLoggedIn());
        if (!call.request.contains("value"))
            throw ServerError(c(code::kBadRequest), messages::badField().arg(QStringLiteral("value")));
        const auto value = ValueCodec::decode(call.request["value"]);
        // Only a real boolean is accepted; a number such as 1 is refused. The name is looked up
        // first, so a wrong value for a property that does not exist is reported as an unknown
        // property and not as a bad value.
        if (!value.ok || value.value.metaType().id() != QMetaType::Bool) {
            if (!Session::propertyNames().contains(name, Qt::CaseInsensitive))
                throw ServerError(c(code::kUnknownProperty), messages::unknownProperty().arg(name));
            throw ServerError(c(code::kBadRequest), messages::propertyNotBoolean().arg(name), value.error);
        }
        // Reached with a valid boolean. The session itself decides here whether the name exists,
        // so a false answer becomes the unknown property error.
        if (!call.session->setProperty(name, value.value.toBool()))
            throw ServerError(c(code::kUnknownProperty), messages::unknownProperty().arg(name));
        setJson(res, json::object());
    }

    void onClose(Call& call, Reply& res) {
        // The call still holds its own shared pointer, so the session object outlives its removal
        // from the store until serve() has released the lock and written the log line.
        sessions.close(call.session->token);
        setJson(res, json::object());
    }

    // Counts a new connection of an address; false when the address holds its limit already.
    bool admit(const std::string& address) {
        std::lock_guard lock(addressMutex);
        // Creates the count at 0 for a new address. With a limit of 64 the 64th connection raises
        // it from 63 to 64 and the next is refused without being counted. A limit of 0 or less is
        // taken as 1, so a refusal never leaves an empty entry behind.
        int& count = connectionsOf[address];
        if (count >= std::max(1, options.maxConnectionsPerAddress))
            return false;
        ++count;
        return true;
    }

    // HttpConnectionHost
    const ConnectionTimeouts& timeouts() const override {
        return connectionTimeouts;
    }
    void runOnWorker(std::function<void()> work) override {
        // The pool must exist before the first connection is accepted, which is why start()
        // creates it ahead of accept().
        workers->post(std::move(work));
    }
    HttpReply answer(const HttpRequest& request, const std::string& peer, ReplyStream* stream) override {
        try {
            return dispatch(request, peer, stream);
        } catch (...) {
            // serve() turns every std::exception into a reply; anything else must not end the worker
            Reply reply;
            // The call of serve() is gone by now, so a fresh one carries just the stream. That is
            // enough for failed() to choose between an error reply and a trailer for a reply
            // already on its way.
            Call call;
            call.stream = stream;
            failed(call, reply, 500, c(code::kInternal), messages::internalError(), {});
            return reply;
        }
    }
    bool stopping() const override {
        return stopRequested.load();
    }
    HttpReply refusal(int status, const std::string& path) override {
        Reply reply;
        refuse(reply, status, QString::fromStdString(path));
        return reply;
    }
    void connectionClosed(const std::string& address) override {
        std::lock_guard lock(addressMutex);
        const auto it = connectionsOf.find(address);
        // Must be called once for each connection that admit() let in, and not for a refused one,
        // or the count would drop below the connections really open.
        if (it != connectionsOf.end() && --it->second <= 0)
            connectionsOf.erase(it);
    }

    void accept();
    void onAccepted(tcp::socket socket);

    // Runs the sockets' work until the server stops. After its last piece of work an io thread
    // looks for the next for kIoSpin before it sleeps in the kernel: a client that calls again at
    // once (the next put, look-up or apply) finds it awake, so its request is read without a
    // wake-up of a sleeping thread on the way.
    static constexpr std::chrono::microseconds kIoSpin{200};
    void runIo() {
        const bool spins = WorkerPool::spinningPays();
        auto lastWork = std::chrono::steady_clock::now();
        for (;;) {
            // Runs everything that is ready without blocking. A context with no pending work marks
            // itself stopped here, which ends the loop just as stop() does.
            const std::size_t handled = io->poll();
            if (io->stopped())
                return;
            // While nothing is ready and less than 200 microseconds have passed since the last
            // work, poll again at once. Where spinning does not pay, the thread goes directly to
            // the blocking wait.
            if (handled == 0 && spins && std::chrono::steady_clock::now() - lastWork < kIoSpin)
                continue;
            // Sleeps until one handler has run. A return of 0 means that the context was stopped
            // or has run out of work.
            if (handled == 0 && io->run_one() == 0)
                return;
            lastWork = std::chrono::steady_clock::now();
        }
    }
};

void AppServer::Impl::accept() {
    // Each socket gets its own strand, so handlers running on it do not overlap even with several
    // io threads. One accept or one retry wait is pending at a time, and so a single timer is
    // enough.
    acceptor->async_accept(net::make_strand(*io), [this](beast::error_code ec, tcp::socket socket) {
        // A closed acceptor must not be armed again: each new accept would fail at once and come
        // straight back here.
        if (ec == net::error::operation_aborted || !acceptor->is_open())
            return;
        if (ec) {
            // out of descriptors or similar: try again shortly instead of spinning
            acceptRetry->expires_after(std::chrono::milliseconds(50));
            acceptRetry->async_wait([this](beast::error_code waitEc) {
                // A cancelled wait arrives with an error, and then accepting is not resumed.
                if (!waitEc)
                    accept();
            });
            return;
        }
        onAccepted(std::move(socket));
        accept();
    });
}

void AppServer::Impl::onAccepted(tcp::socket socket) {
    beast::error_code ec;
    const auto remote = socket.remote_endpoint(ec);
    // The client may be gone already. Returning destroys the socket, and since admit() has not run
    // yet there is no count to take back.
    if (ec)
        return;
    std::string peer = remote.address().to_string();
    if (!admit(peer)) {
        log(QStringLiteral("appserver: refused connection address=%1 (too many connections)")
                .arg(QString::fromStdString(peer)));
        // Closed here without creating a connection object, because this socket was not counted.
        socket.close(ec);
        return;
    }
    // Sends small replies at once instead of letting the system hold them back to join them with
    // later data. A failure is ignored, since the connection works without the option.
    socket.set_option(tcp::no_delay(true), ec);
    if (tls) {
        // The local pointer ends with this block, so after run() the connection lives through its
        // own pending operations. It refers to this Impl and to the TLS context, which must both
        // outlast it.
        auto conn = std::make_shared<HttpConnection<beast::ssl_stream<beast::tcp_stream>>>(
            *this, std::move(peer), std::move(socket), *tls);
        conn->run();
    } else {
        auto conn =
            std::make_shared<HttpConnection<beast::tcp_stream>>(*this, std::move(peer), std::move(socket));
        conn->run();
    }
}

AppServer::AppServer(AppServerOptions options) : d(std::make_unique<Impl>(std::move(options))) {
    // The parts name the registries inside Impl, so the registrations fill them in place, and
    // methods() and providers() can still adjust them before start().
    ServerParts parts{d->methods, d->providers, d->demoFiller};
    Registration::applyAll(parts);
}

AppServer::~AppServer() {
    // Does nothing when the server was never started or has already been stopped.
    stop();
}

MethodRegistry& AppServer::methods() {
    return d->methods;
}
ProviderRegistry& AppServer::providers() {
    return d->providers;
}
const DemoFiller& AppServer::demoFiller() const {
    return d->demoFiller;
}
int AppServer::port() const {
    return d->port;
}
QString AppServer::host() const {
    return d->options.host;
}
int AppServer::sessionCount() const {
    return d->sessions.count();
}
bool AppServer::usesTls() const {
    return d->tls != nullptr;
}

bool AppServer::start(QString* error) {
    auto failed = [&](const QString& text) {
        if (error)
            *error = text;
        d->acceptor.reset();
        d->io.reset();
        d->tls.reset();
        return false;
    };
    if (d->io)
        return failed(QStringLiteral("El servidor ya está en marcha"));
    const AppServerOptions& o = d->options;
    const bool wantsTls = !o.tlsCertificateFile.isEmpty() || !o.tlsKeyFile.isEmpty();
    // One file without the other is an error and not a reason to fall back to plain HTTP, which
    // the operator would hardly notice.
    if (wantsTls && (o.tlsCertificateFile.isEmpty() || o.tlsKeyFile.isEmpty()))
        return failed(messages::halfTls());
    if (!wantsTls && !o.allowPlain && !isLoopback(o.host))
        return failed(messages::plainRefused().arg(o.host));
    if (wantsTls) {
        d->tls = std::make_unique<net::ssl::context>(net::ssl::context::tls_server);
        // The flags and the minimum version below both put the floor at TLS 1.2, so an older
        // client fails in the hand-shake.
        d->tls->set_options(net::ssl::context::default_workarounds | net::ssl::context::no_sslv2 |
                            net::ssl::context::no_sslv3 | net::ssl::context::no_tlsv1 |
                            net::ssl::context::no_tlsv1_1 | net::ssl::context::single_dh_use);
        SSL_CTX_set_min_proto_version(d->tls->native_handle(), TLS1_2_VERSION);
        boost::system::error_code ec;
        // The certificate is loaded before the key because OpenSSL compares a key with the
        // certificate already present. A pair that does not belong together is thus reported here,
        // under the name of the key file.
        d->tls->use_certificate_chain_file(o.tlsCertificateFile.toStdString(), ec);
        if (ec)
            return failed(messages::badTls().arg(o.tlsCertificateFile, QString::fromStdString(ec.message())));
        d->tls->use_private_key_file(o.tlsKeyFile.toStdString(), net::ssl::context::pem, ec);
        if (ec)
            return failed(messages::badTls().arg(o.tlsKeyFile, QString::fromStdString(ec.message())));
    }

    const int ioThreads = o.ioThreads > 0 ? o.ioThreads : (d->tls ? 2 : 1);
    // The number is passed as the concurrency hint and must agree with the threads started below.
    d->io = std::make_unique<net::io_context>(ioThreads);
    d->acceptRetry = std::make_unique<net::steady_timer>(*d->io);
    boost::system::error_code ec;
    const auto address =
        net::ip::make_address(o.host.toStdString() == "localhost" ? "127.0.0.1" : o.host.toStdString(), ec);
    if (ec)
        return failed(
            messages::cannotListen().arg(o.host).arg(o.port).arg(QStringLiteral("dirección no válida")));
    // A port below 0 is treated as 0, which lets the system choose a free one.
    const tcp::endpoint endpoint(address, static_cast<unsigned short>(std::max(0, o.port)));
    d->acceptor = std::make_unique<tcp::acceptor>(*d->io);
    d->acceptor->open(endpoint.protocol(), ec);
    // SO_REUSEADDR lets a restarted server bind while old connections linger in TIME_WAIT; it never
    // lets two servers listen on one port (SO_REUSEPORT would, and they would split the clients)
    if (!ec)
        d->acceptor->set_option(net::socket_base::reuse_address(true), ec);
    if (!ec)
        d->acceptor->bind(endpoint, ec);
    if (ec == net::error::address_in_use)
        return failed(messages::portInUse().arg(o.port).arg(o.host));
    if (!ec)
        d->acceptor->listen(net::socket_base::max_listen_connections, ec);
    // Checked a second time because, with SO_REUSEADDR on Linux, two sockets can both bind a port
    // before either listens. The clash then shows up only at listen.
    if (ec == net::error::address_in_use)
        return failed(messages::portInUse().arg(o.port).arg(o.host));
    if (ec)
        return failed(
            messages::cannotListen().arg(o.host).arg(o.port).arg(QString::fromStdString(ec.message())));
    // Asks the socket instead of the options, since with port 0 only the socket knows the number
    // chosen.
    d->port = d->acceptor->local_endpoint().port();
    d->workers = std::make_unique<WorkerPool>(std::size_t(std::max(2, o.threads)));
    // The first accept must be pending before the io threads start. With no work the context would
    // stop on the first poll() and the threads would end at once.
    d->accept();
    for (int i = 0; i < ioThreads; ++i)
        d->ioThreads.emplace_back([this] {
            // Asio allows the run functions to be called again after a handler has thrown, without
            // a restart, so the thread goes back to the same context. It ends when runIo() returns
            // normally.
            for (;;) {
                try {
                    d->runIo();
                    return;
                } catch (const std::exception& e) {
                    // one connection's failure must not take the server down: log it and go on
                    d->log(QStringLiteral("appserver: connection error %1").arg(QString::fromUtf8(e.what())));
                }
            }
        });
    d->log(QStringLiteral("appserver: serving %1 on %2:%3%4")
               .arg(o.database.describe(), o.host)
               .arg(d->port)
               .arg(d->tls ? QStringLiteral(" (TLS)") : QString()));
    return true;
}

// The steps depend on their order: the io threads end first, then the workers, and only then go
// the objects both were using. It must not be called from an io thread, which cannot join itself.
// Sessions are kept, so they are still there after another start().
void AppServer::stop() {
    if (!d->io)
        return;
    d->stopRequested = true; // a worker waiting for a client to read gives up
    d->io->stop();
    for (std::thread& t : d->ioThreads)
        t.join();
    d->ioThreads.clear();
    beast::error_code ignored;
    // Nothing else touches the acceptor now that the io threads are joined.
    d->acceptor->close(ignored);
    // running handlers finish; queued ones are dropped with their connections
    d->workers->stop();
    // Must be finished before io is destroyed, because a running handler may still use its
    // connection and the stream on it.
    d->workers->join();
    d->workers.reset(); // the workers' database connections close with their threads
    // The acceptor and the timer refer to the context and therefore go before it.
    d->acceptor.reset();
    d->acceptRetry.reset();
    d->io.reset(); // destroys the pending operations and with them every connection
    // Released after the connections, which were created with this context.
    d->tls.reset();
    d->stopRequested = false;
}

std::string AppServer::serveBytes(std::string_view bytes, const QString& clientAddress) {
    http::request_parser<http::string_body> parser;
    limitHttpParser(parser);
    // Lets one put() go on from the header into the body instead of stopping after each part.
    parser.eager(true);
    beast::error_code ec;
    std::size_t used = 0;
    // Ends on an error, at the end of the input or when the message is complete. Bytes after a
    // complete message are ignored, so one call serves one request.
    while (!ec && used < bytes.size() && !parser.is_done()) {
        const std::size_t n = parser.put(net::buffer(bytes.data() + used, bytes.size() - used), ec);
        if (n == 0 && !ec)
            break;
        used += n;
    }
    if (!ec && !parser.is_done())
        parser.put_eof(ec);
    Impl::Reply reply;
    bool keepAlive = false;
    unsigned version = 11;
    if (ec) {
        // The target can be read only once the header is complete; before that the refusal is
        // logged without a path. Such a reply keeps the defaults set above, HTTP 1.1 and no
        // keep-alive.
        const std::string path = parser.is_header_done() ? std::string(parser.get().target()) : std::string();
        d->refuse(reply, ec == http::error::body_limit ? 413 : 400, QString::fromStdString(path));
    } else {
        auto& message = parser.get();
        HttpRequest request;
        request.method = message.method();
        request.path = std::string(message.target());
        // A missing token header reads as an empty string, which serve() looks up like any other
        // token when the call needs a session.
        request.token = std::string(message[protocol::kTokenHeader]);
        request.body = std::move(message.body());
        keepAlive = request.keepAlive = message.keep_alive();
        version = request.version = message.version();
        // No stream is passed, so the reply comes back in one piece. The handler runs on the
        // calling thread, which opens its own database connection when the call needs one; the
        // connection limit and the worker pool are not involved.
        reply = d->dispatch(request, clientAddress.toStdString());
    }
    auto res = makeHttpResponse(std::move(reply), version, keepAlive);
    std::ostringstream out;
    out << res;
    return out.str();
}

} // namespace appserver
