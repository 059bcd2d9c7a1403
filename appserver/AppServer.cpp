#include "appserver/AppServer.h"

#include "appserver/ApplyService.h"
#include "appserver/Database.h"
#include "appserver/Messages.h"
#include "appserver/RecordsService.h"
#include "appserver/ServerError.h"
#include "appserver/Session.h"
#include "appserver/SessionStore.h"
#include "platform/data/Exceptions.h"
#include "platform/remote/MessageCodec.h"
#include "platform/remote/Protocol.h"
#include "platform/remote/ValueCodec.h"
#include "platform/remote/WireInteger.h"

#include <QElapsedTimer>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <unordered_map>

namespace appserver {

using nlohmann::json;
namespace code = platform::protocol::code;
namespace protocol = platform::protocol;
using platform::MessageCodec;
using platform::ValueCodec;

namespace {

QString c(const char* text) { return QString::fromLatin1(text); }

std::atomic<quint64> nextServerId{1};
std::atomic<quint64> nextConnectionId{1};

// The database connections of this thread, one per server instance.
thread_local std::unordered_map<quint64, std::unique_ptr<Database>> threadDatabases;

int statusOf(const QString& errorCode)
{
    static const QHash<QString, int> statuses{
        {c(code::kBadRequest), 400},      {c(code::kTooLarge), 413},       {c(code::kUnknownCall), 404},
        {c(code::kSession), 401},         {c(code::kIdentity), 403},       {c(code::kUnknownProvider), 404},
        {c(code::kUnknownMethod), 404},   {c(code::kUnknownProperty), 404}, {c(code::kStatement), 422},
        {c(code::kParameter), 422},       {c(code::kDatabase), 500},       {c(code::kMethod), 422},
        {c(code::kRights), 403},          {c(code::kInternal), 500}};
    return statuses.value(errorCode, 500);
}

std::string errorBody(const QString& errorCode, const QString& message, const QString& detail)
{
    const json body{{"error", {{"code", errorCode.toStdString()}, {"message", message.toStdString()},
                               {"detail", detail.toStdString()}}}};
    return body.dump();
}

// Reads a member of the request that must be a string.
QString requiredText(const json& request, const char* key)
{
    const auto it = request.find(key);
    if (it == request.end() || !it->is_string())
        throw ServerError(c(code::kBadRequest), messages::badField().arg(QString::fromLatin1(key)));
    return QString::fromStdString(it->get_ref<const std::string&>());
}

QString optionalText(const json& request, const char* key)
{
    const auto it = request.find(key);
    if (it == request.end() || it->is_null())
        return {};
    if (!it->is_string())
        throw ServerError(c(code::kBadRequest), messages::badField().arg(QString::fromLatin1(key)));
    return QString::fromStdString(it->get_ref<const std::string&>());
}

} // namespace

QVector<QPair<QString, QString>> AppServerOptions::defaultIdentities()
{
    return {{QStringLiteral("VPtolvex.VPtolvexDmr"), QStringLiteral("{6A1C3F52-0D4B-4E8A-9B21-7F3C2E5A9D10}")},
            {QStringLiteral("VPtolvexBD.VPtolvex"), QStringLiteral("{B84E2D17-5C69-4A3F-8E0D-2C71F9A6B345}")}};
}

struct AppServer::Impl {
    explicit Impl(AppServerOptions o) : options(std::move(o)), sessions(options.sessionIdleSeconds) {}

    AppServerOptions options;
    MethodRegistry methods;
    ProviderRegistry providers;
    DemoFiller demoFiller;
    SessionStore sessions;
    httplib::Server http;
    std::thread thread;
    int port = 0;
    quint64 id = nextServerId++;
    std::mutex logMutex;

    // What one request carries through its handler.
    struct Call {
        json request;
        std::shared_ptr<Session> session;
        Database* db = nullptr;
        QString what;   // provider or method for the log
        QString extra;  // rows, errors for the log
    };

    void log(const QString& line)
    {
        if (options.log) {
            options.log(line);
            return;
        }
        std::lock_guard lock(logMutex);
        std::fprintf(stderr, "%s\n", line.toUtf8().constData());
    }

    Database& database()
    {
        auto& slot = threadDatabases[id];
        if (!slot) {
            QString error;
            slot = Database::open(options.database,
                                  QStringLiteral("appserver-%1-%2").arg(id).arg(nextConnectionId++), &error);
            if (!slot)
                throw ServerError(c(code::kDatabase), messages::databaseError().arg(QStringLiteral("conexión")), error);
        }
        return *slot;
    }

    // Runs a handler with the request's JSON, its session (unless open) and this thread's database,
    // and turns every failure into an error reply.
    void serve(const char* name, bool needsSession, const httplib::Request& req, httplib::Response& res,
               const std::function<void(Call&, httplib::Response&)>& handler)
    {
        QElapsedTimer timer;
        timer.start();
        Call call;
        int status = 200;
        QString errorCode;
        try {
            call.request = json::parse(req.body, nullptr, false);
            if (call.request.is_discarded() || !call.request.is_object())
                throw ServerError(c(code::kBadRequest), messages::badJson());
            std::unique_lock<std::mutex> sessionLock;
            if (needsSession) {
                call.session = sessions.find(QString::fromStdString(req.get_header_value(protocol::kTokenHeader)));
                if (!call.session)
                    throw ServerError(c(code::kSession), messages::noSession());
                sessionLock = std::unique_lock(call.session->requestLock());
                call.db = &database();
            }
            handler(call, res);
            if (call.db && call.db->inTransaction())
                call.db->rollback(); // a handler must never leave a transaction open
        } catch (const ServerError& e) {
            errorCode = e.code();
            status = statusOf(e.code());
            res.status = status;
            res.body = errorBody(e.code(), e.message(), e.detail());
            res.set_header("Content-Type", protocol::kContentType);
        } catch (const platform::Exception& e) {
            errorCode = c(code::kMethod);
            status = statusOf(errorCode);
            res.status = status;
            res.body = errorBody(errorCode, e.message(), e.detail());
            res.set_header("Content-Type", protocol::kContentType);
        } catch (const json::exception& e) {
            errorCode = c(code::kBadRequest);
            status = 400;
            res.status = status;
            res.body = errorBody(errorCode, messages::badField().arg(QString::fromUtf8(e.what())), {});
            res.set_header("Content-Type", protocol::kContentType);
        } catch (const std::exception& e) {
            errorCode = c(code::kInternal);
            status = 500;
            res.status = status;
            res.body = errorBody(errorCode, messages::internalError(), QString::fromUtf8(e.what()));
            res.set_header("Content-Type", protocol::kContentType);
        }
        if (call.db && call.db->inTransaction())
            call.db->rollback();
        QString line = QStringLiteral("appserver: %1 session=%2 %3 status=%4")
                           .arg(QString::fromLatin1(name))
                           .arg(call.session ? QString::number(call.session->serial) : QStringLiteral("-"))
                           .arg(call.what)
                           .arg(status);
        if (!errorCode.isEmpty())
            line += QStringLiteral(" error=") + errorCode;
        if (!call.extra.isEmpty())
            line += QLatin1Char(' ') + call.extra;
        line += QStringLiteral(" %1ms").arg(double(timer.nsecsElapsed()) / 1e6, 0, 'f', 2);
        log(line);
    }

    void setJson(httplib::Response& res, const json& body)
    {
        res.status = 200;
        res.body = body.dump();
        res.set_header("Content-Type", protocol::kContentType);
    }

    const ProviderDef& provider(Call& call)
    {
        const QString name = requiredText(call.request, "provider");
        call.what = QStringLiteral("provider=") + name;
        const ProviderDef* def = providers.find(name);
        if (!def)
            throw ServerError(c(code::kUnknownProvider), messages::unknownProvider().arg(name));
        return *def;
    }

    void onOpen(Call& call, httplib::Response& res)
    {
        const QString program = requiredText(call.request, "program");
        const QString classId = optionalText(call.request, "classId");
        call.what = QStringLiteral("program=") + program;
        bool served = false;
        for (const auto& [name, guid] : options.identities) {
            if (name.compare(program, Qt::CaseInsensitive) == 0 && guid.compare(classId, Qt::CaseInsensitive) == 0)
                served = true;
        }
        if (!served)
            throw ServerError(c(code::kIdentity), messages::identityRefused().arg(program, classId));
        call.session = sessions.open(program, classId);
        setJson(res, json{{"token", call.session->token.toStdString()},
                          {"server", "ptolvex-appserver"},
                          {"version", protocol::kVersion}});
    }

    void onRecords(Call& call, httplib::Response& res)
    {
        const ProviderDef& def = provider(call);
        const QString commandText = optionalText(call.request, "commandText");
        auto params = MessageCodec::decodeParams(call.request.value("params", json()));
        if (!params.ok)
            throw ServerError(c(code::kBadRequest), messages::badField().arg(QStringLiteral("params")), params.error);
        std::string body;
        body.reserve(1 << 16);
        const int rows = RecordsService::getRecords(*call.session, *call.db, def, commandText, params.value, body);
        call.extra = QStringLiteral("rows=%1").arg(rows);
        res.status = 200;
        res.body = std::move(body);
        res.set_header("Content-Type", protocol::kContentType);
    }

    void onApply(Call& call, httplib::Response& res)
    {
        const ProviderDef& def = provider(call);
        const QString commandText = optionalText(call.request, "commandText");
        const auto maxErrors = platform::WireInteger::member<int>(call.request, "maxErrors", -1);
        if (!maxErrors || *maxErrors < -1)
            throw ServerError(c(code::kBadRequest), messages::badField().arg(QStringLiteral("maxErrors")));
        if (!call.request.contains("delta"))
            throw ServerError(c(code::kBadRequest), messages::badField().arg(QStringLiteral("delta")));
        auto delta = MessageCodec::decodeDelta(call.request["delta"]);
        if (!delta.ok)
            throw ServerError(c(code::kBadRequest), messages::badField().arg(QStringLiteral("delta")), delta.error);
        ApplyService::RecordHook hook;
        if (options.stallApplyAfterRecords >= 0) {
            const int stallAt = options.stallApplyAfterRecords;
            hook = [this, stallAt](int index) {
                if (index + 1 < stallAt)
                    return;
                log(QStringLiteral("appserver: apply stalled"));
                std::fprintf(stdout, "APPLY STALLED\n");
                std::fflush(stdout);
                for (;;)
                    std::this_thread::sleep_for(std::chrono::seconds(1));
            };
        }
        const platform::ApplyResult result =
            ApplyService::apply(*call.session, *call.db, def, commandText, delta.value, *maxErrors, hook);
        call.extra = QStringLiteral("records=%1 errors=%2").arg(delta.value.records.size()).arg(result.errorCount);
        setJson(res, MessageCodec::encodeApplyResult(result));
    }

    void onCall(Call& call, httplib::Response& res)
    {
        const QString name = requiredText(call.request, "method");
        call.what = QStringLiteral("method=") + name;
        const MethodRegistry::Method* method = methods.find(name);
        if (!method)
            throw ServerError(c(code::kUnknownMethod), messages::unknownMethod().arg(name));
        if (method->access == MethodAccess::LoggedIn && !call.session->authenticated)
            throw ServerError(c(code::kRights), messages::notLoggedIn());
        QVariantList args;
        if (call.request.contains("args")) {
            auto decoded = ValueCodec::decodeList(call.request["args"]);
            if (!decoded.ok)
                throw ServerError(c(code::kBadRequest), messages::badField().arg(QStringLiteral("args")), decoded.error);
            args = decoded.value.toList();
        }
        const QVariant result = method->handler(*call.session, *call.db, args);
        setJson(res, json{{"result", ValueCodec::encode(result)}, {"args", ValueCodec::encodeList(args)}});
    }

    void onPut(Call& call, httplib::Response& res)
    {
        const QString name = requiredText(call.request, "name");
        call.what = QStringLiteral("property=") + name;
        if (!call.session->authenticated)
            throw ServerError(c(code::kRights), messages::notLoggedIn());
        if (!call.request.contains("value"))
            throw ServerError(c(code::kBadRequest), messages::badField().arg(QStringLiteral("value")));
        const auto value = ValueCodec::decode(call.request["value"]);
        if (!value.ok || value.value.metaType().id() != QMetaType::Bool) {
            if (!Session::propertyNames().contains(name, Qt::CaseInsensitive))
                throw ServerError(c(code::kUnknownProperty), messages::unknownProperty().arg(name));
            throw ServerError(c(code::kBadRequest), messages::propertyNotBoolean().arg(name), value.error);
        }
        if (!call.session->setProperty(name, value.value.toBool()))
            throw ServerError(c(code::kUnknownProperty), messages::unknownProperty().arg(name));
        setJson(res, json::object());
    }

    void onClose(Call& call, httplib::Response& res)
    {
        sessions.close(call.session->token);
        setJson(res, json::object());
    }

    void route()
    {
        http.set_tcp_nodelay(true);
        http.set_payload_max_length(protocol::kMaxRequestBytes);
        http.set_keep_alive_max_count(1000000);
        http.set_keep_alive_timeout(5); // an idle client reconnects by itself; stop() waits at most this long
        http.set_read_timeout(30, 0);
        http.set_write_timeout(60, 0);
        const int threads = std::max(2, options.threads);
        http.new_task_queue = [threads] { return new httplib::ThreadPool(size_t(threads)); };
        auto bind = [this](const char* path, const char* name, bool needsSession,
                           void (Impl::*member)(Call&, httplib::Response&)) {
            http.Post(path, [this, name, needsSession, member](const httplib::Request& req, httplib::Response& res) {
                serve(name, needsSession, req, res, [this, member](Call& call, httplib::Response& r) { (this->*member)(call, r); });
            });
        };
        bind(protocol::kPathOpen, "open", false, &Impl::onOpen);
        bind(protocol::kPathRecords, "records", true, &Impl::onRecords);
        bind(protocol::kPathApply, "apply", true, &Impl::onApply);
        bind(protocol::kPathCall, "call", true, &Impl::onCall);
        bind(protocol::kPathPut, "put", true, &Impl::onPut);
        bind(protocol::kPathClose, "close", true, &Impl::onClose);
        http.set_error_handler([this](const httplib::Request& req, httplib::Response& res) {
            if (!res.body.empty())
                return;
            QString errorCode = c(code::kInternal);
            QString message = messages::internalError();
            if (res.status == 404) {
                errorCode = c(code::kUnknownCall);
                message = messages::unknownCall().arg(QString::fromStdString(req.path));
            } else if (res.status == 413) {
                errorCode = c(code::kTooLarge);
                message = messages::tooLarge();
            } else if (res.status == 400) {
                errorCode = c(code::kBadRequest);
                message = messages::badJson();
            }
            res.body = errorBody(errorCode, message, {});
            res.set_header("Content-Type", protocol::kContentType);
            log(QStringLiteral("appserver: refused %1 status=%2 error=%3")
                    .arg(QString::fromStdString(req.path)).arg(res.status).arg(errorCode));
        });
        http.set_exception_handler([this](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
            res.status = 500;
            res.body = errorBody(c(code::kInternal), messages::internalError(), {});
            res.set_header("Content-Type", protocol::kContentType);
        });
    }
};

AppServer::AppServer(AppServerOptions options) : d(std::make_unique<Impl>(std::move(options)))
{
    ServerParts parts{d->methods, d->providers, d->demoFiller};
    Registration::applyAll(parts);
    d->route();
}

AppServer::~AppServer()
{
    stop();
}

MethodRegistry& AppServer::methods() { return d->methods; }
ProviderRegistry& AppServer::providers() { return d->providers; }
const DemoFiller& AppServer::demoFiller() const { return d->demoFiller; }
int AppServer::port() const { return d->port; }
QString AppServer::host() const { return d->options.host; }
int AppServer::sessionCount() const { return d->sessions.count(); }

bool AppServer::start(QString* error)
{
    const std::string host = d->options.host.toStdString();
    if (d->options.port > 0) {
        if (!d->http.bind_to_port(host, d->options.port)) {
            if (error)
                *error = QStringLiteral("no se pudo escuchar en %1:%2").arg(d->options.host).arg(d->options.port);
            return false;
        }
        d->port = d->options.port;
    } else {
        d->port = d->http.bind_to_any_port(host);
        if (d->port <= 0) {
            if (error)
                *error = QStringLiteral("no se pudo escuchar en %1").arg(d->options.host);
            return false;
        }
    }
    d->thread = std::thread([this] { d->http.listen_after_bind(); });
    for (int waited = 0; !d->http.is_running() && waited < 5000; ++waited)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    d->log(QStringLiteral("appserver: serving %1 on %2:%3")
               .arg(d->options.database.describe(), d->options.host).arg(d->port));
    return true;
}

void AppServer::stop()
{
    if (!d->thread.joinable())
        return;
    d->http.stop();
    d->thread.join();
}

} // namespace appserver
