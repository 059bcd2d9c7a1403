/*
 * Runs an HTTP server on a thread of its own and answers the open, close, put and call requests of
 * the remote protocol with JSON. The constructor registers the four routes, binds the port and
 * only then starts the thread. The routes run on the HTTP library's threads and share the
 * counters, the recorded names and the handler with the test's thread through the mutex in Impl.
 * stop(), which the destructor also runs, ends the listener and joins the thread.
 */
#include "tests/core/FakeAppServer.h"

#include "platform/remote/Protocol.h"
#include "platform/remote/ValueCodec.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <stdexcept>
#include <thread>

using nlohmann::json;

struct FakeAppServer::Impl {
    httplib::Server server;
    std::thread thread;
    // Guards the counters, the lists and the handler, which the routes and the test use from
    // different threads; mutable so that the const getters can lock it.
    mutable std::mutex mutex;
    QString program;
    QString classId;
    CallHandler handler;
    int opens = 0;
    int closes = 0;
    QStringList calls;
    QStringList puts;
    int nextToken = 0;
    // Makes a second stop() return at once, as when a test stops the server and the destructor
    // then calls it again.
    bool stopped = false;
};

namespace {

void errorReply(httplib::Response& res, int status, const char* code, const std::string& message) {
    res.status = status;
    const json body{{"error", {{"code", code}, {"message", message}, {"detail", "fake"}}}};
    res.set_content(body.dump(), platform::protocol::kContentType);
}

} // namespace

FakeAppServer::FakeAppServer(QString program, QString classId) : d(std::make_unique<Impl>()) {
    d->program = std::move(program);
    d->classId = std::move(classId);
    // The routes capture this plain pointer; it stays valid while they run because the destructor
    // joins the thread before d is released.
    Impl* impl = d.get();
    d->server.set_tcp_nodelay(true);
    d->server.set_keep_alive_timeout(1); // stop() waits for idle keep-alive connections
    d->server.Post(
        platform::protocol::kPathOpen, [impl](const httplib::Request& req, httplib::Response& res) {
            const json request = json::parse(req.body, nullptr, false);
            const QString program = QString::fromStdString(request.value("program", std::string()));
            const QString classId = QString::fromStdString(request.value("classId", std::string()));
            std::lock_guard lock(impl->mutex);
            // Case is ignored in both identifiers. A refused open returns before the counter and
            // the token number move, so opens() counts accepted sessions only.
            if (program.compare(impl->program, Qt::CaseInsensitive) != 0 ||
                (!impl->classId.isEmpty() && classId.compare(impl->classId, Qt::CaseInsensitive) != 0)) {
                errorReply(res, 403, platform::protocol::code::kIdentity, "Servidor no servido");
                return;
            }
            ++impl->opens;
            // The increment comes before the use, so the first session gets token t1 and the next
            // t2.
            const json reply{
                {"token", "t" + std::to_string(++impl->nextToken)}, {"server", "fake"}, {"version", 1}};
            res.set_content(reply.dump(), platform::protocol::kContentType);
        });
    d->server.Post(platform::protocol::kPathClose, [impl](const httplib::Request&, httplib::Response& res) {
        std::lock_guard lock(impl->mutex);
        // The request is not read, so a close counts whatever token it carries.
        ++impl->closes;
        res.set_content("{}", platform::protocol::kContentType);
    });
    d->server.Post(platform::protocol::kPathPut, [impl](const httplib::Request& req, httplib::Response& res) {
        const json request = json::parse(req.body, nullptr, false);
        const auto value = platform::ValueCodec::decode(request["value"]);
        std::lock_guard lock(impl->mutex);
        impl->puts.append(QString::fromStdString(request.value("name", std::string())) + QLatin1Char('=') +
                          value.value.toString());
        res.set_content("{}", platform::protocol::kContentType);
    });
    d->server.Post(
        platform::protocol::kPathCall, [impl](const httplib::Request& req, httplib::Response& res) {
            const json request = json::parse(req.body, nullptr, false);
            const QString method = QString::fromStdString(request.value("method", std::string()));
            auto decoded = platform::ValueCodec::decodeList(request["args"]);
            // The handler changes this list in place, and the list is encoded into the reply after
            // the call; that is how by-reference arguments travel back.
            QVariantList args = decoded.value.toList();
            CallHandler handler;
            {
                // The handler is copied under the lock but run outside it: the mutex is not
                // recursive, so a handler that called opens() or calls() with the lock held would
                // deadlock. The name is recorded before the handler check, so calls() also lists
                // methods answered as unknown.
                std::lock_guard lock(impl->mutex);
                impl->calls.append(method);
                handler = impl->handler;
            }
            if (!handler) {
                errorReply(res, 404, platform::protocol::code::kUnknownMethod, "Método desconocido");
                return;
            }
            try {
                const QVariant result = handler(method, args);
                const json reply{{"result", platform::ValueCodec::encode(result)},
                                 {"args", platform::ValueCodec::encodeList(args)}};
                res.set_content(reply.dump(), platform::protocol::kContentType);
            } catch (const std::exception& e) {
                errorReply(res, 500, platform::protocol::code::kMethod, e.what());
            }
        });
    // Binding before the thread starts makes port() valid as soon as the constructor returns.
    port_ = d->server.bind_to_any_port("127.0.0.1");
    d->thread = std::thread([impl] { impl->server.listen_after_bind(); });
}

FakeAppServer::~FakeAppServer() {
    stop();
}

// Takes effect from the next call request; a call already running goes on with its own copy.
void FakeAppServer::setCallHandler(CallHandler handler) {
    std::lock_guard lock(d->mutex);
    d->handler = std::move(handler);
}

void FakeAppServer::stop() {
    if (d->stopped)
        return;
    d->stopped = true;
    // The listener has to be told to stop before the join, which otherwise would wait for a loop
    // that goes on serving.
    d->server.stop();
    if (d->thread.joinable())
        d->thread.join();
}

int FakeAppServer::opens() const {
    std::lock_guard lock(d->mutex);
    return d->opens;
}

int FakeAppServer::closes() const {
    std::lock_guard lock(d->mutex);
    return d->closes;
}

QStringList FakeAppServer::calls() const {
    std::lock_guard lock(d->mutex);
    return d->calls;
}

QStringList FakeAppServer::puts() const {
    std::lock_guard lock(d->mutex);
    return d->puts;
}
