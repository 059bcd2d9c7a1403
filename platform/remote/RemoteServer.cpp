#include "platform/remote/RemoteServer.h"

#include "platform/data/Exceptions.h"
#include "platform/remote/DeltaCodec.h"
#include "platform/remote/HttpLink.h"
#include "platform/remote/MessageCodec.h"
#include "platform/remote/Messages.h"
#include "platform/remote/Protocol.h"
#include "platform/remote/RecordReader.h"
#include "platform/remote/ValueCodec.h"
#include "platform/remote/WireInteger.h"

#include <QHash>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>

#include <httplib.h>

namespace platform {

using nlohmann::json;
namespace msg = remote_messages;

namespace {

enum class ErrorFamily { Connection, Provider };

[[noreturn]] void throwFamily(ErrorFamily family, const QString& message, const QString& detail) {
    if (family == ErrorFamily::Provider)
        throw EDatabaseError(message, detail);
    throw EOleError(message, detail);
}

} // namespace

struct RemoteServer::Impl {
    // A plain connection travels on the link; a TLS one on cpp-httplib's client, which speaks TLS
    // through OpenSSL and checks the server's certificate.
    std::unique_ptr<HttpLink> link;
    std::unique_ptr<httplib::Client> tlsClient;
    std::string token;
    QString host;
    int port = 0;
    RemoteTimeouts timeouts;
    RemoteSecurity security;
    RemoteErrorInfo lastError;
    // What this session's properties were last set to, by lower-case name: the server changes them
    // only on a put, so a put of the value it already holds is not sent again.
    QHash<QString, QVariant> sentProperties;
    // Puts not sent yet (elision on), one per property with its last value, in the order first made.
    // Nothing reads a property but the server's own work on a later request, so they are sent just
    // before the next request (or the close): a property put twice in between travels once, and one
    // put back to the value the server holds does not travel at all.
    struct HeldPut {
        QString key, name;
        QVariant value;
    };
    QList<HeldPut> heldPuts;
    bool elidePuts = true;
    quint64 changes = 0;

    // Why a request has no whole reply.
    enum class Lost { NoServer, Certificate, Tls, Connection };
    struct Failed {
        Lost kind = Lost::Connection;
        QString what;
    };

    bool open() const { return link || tlsClient; }

    static bool sameValue(const QVariant& a, const QVariant& b) {
        return a.metaType() == b.metaType() && a == b;
    }

    bool serverHolds(const QString& key, const QVariant& value) const {
        const auto held = sentProperties.constFind(key);
        return held != sentProperties.constEnd() && sameValue(*held, value);
    }

    void sendPut(const QString& name, const QVariant& value) {
        const QString key = name.toLower();
        sentProperties.remove(key); // until the server confirms, what it holds is unknown
        const json request{{"name", name.toStdString()}, {"value", ValueCodec::encode(value)}};
        (void)postJson(protocol::kPathPut, request, ErrorFamily::Connection);
        sentProperties.insert(key, value);
    }

    // Sends the held puts in order. A refused one is dropped and its error thrown (the request that
    // was to follow is not sent); the puts after it stay held.
    void sendHeldPuts() {
        while (!heldPuts.isEmpty()) {
            const HeldPut put = heldPuts.takeFirst();
            if (!serverHolds(put.key, put.value))
                sendPut(put.name, put.value);
        }
    }

    void makeClient() {
        if (!security.tls) {
            link = std::make_unique<HttpLink>(
                host.toStdString(), port,
                HttpLink::Timeouts{timeouts.connectMs, timeouts.readMs, timeouts.writeMs});
            return;
        }
        const QString bracketed =
            host.contains(QLatin1Char(':')) ? QLatin1Char('[') + host + QLatin1Char(']') : host;
        tlsClient = std::make_unique<httplib::Client>(
            QStringLiteral("https://%1:%2").arg(bracketed).arg(port).toStdString());
        tlsClient->enable_server_certificate_verification(true);
        if (!security.caFile.isEmpty())
            tlsClient->set_ca_cert_path(security.caFile.toStdString());
        tlsClient->set_keep_alive(true);
        tlsClient->set_tcp_nodelay(true);
        tlsClient->set_connection_timeout(std::chrono::milliseconds(timeouts.connectMs));
        tlsClient->set_read_timeout(std::chrono::milliseconds(timeouts.readMs));
        tlsClient->set_write_timeout(std::chrono::milliseconds(timeouts.writeMs));
    }

    void dropClient() {
        link.reset();
        if (tlsClient)
            tlsClient->stop();
        tlsClient.reset();
    }

    void setReadTimeout(int ms) {
        if (link)
            link->setReadTimeout(ms);
        if (tlsClient)
            tlsClient->set_read_timeout(std::chrono::milliseconds(ms));
    }

    // Posts body to path (with the session's token) and hands the reply to receiver; false, with
    // why, when no whole reply came.
    bool exchange(const char* path, const std::string& body, const HttpLink::Receiver& receiver,
                  Failed& why) {
        if (link) {
            std::vector<std::pair<std::string, std::string>> headers;
            if (!token.empty())
                headers.emplace_back(protocol::kTokenHeader, token);
            const HttpLink::Failure f = link->post(path, headers, protocol::kContentType, body, receiver);
            if (f == HttpLink::Failure::None)
                return true;
            why.what = QString::fromStdString(link->failureText());
            why.kind = f == HttpLink::Failure::Connect || f == HttpLink::Failure::ConnectTimeout
                           ? Lost::NoServer
                           : Lost::Connection;
            return false;
        }
        httplib::Request req;
        req.method = "POST";
        req.path = path;
        if (!token.empty())
            req.headers.emplace(protocol::kTokenHeader, token);
        req.headers.emplace("Content-Type", protocol::kContentType);
        req.body = body;
        req.response_handler = [&receiver](const httplib::Response& r) {
            return !receiver.status || receiver.status(r.status);
        };
        req.content_receiver = [&receiver](const char* data, std::size_t size, std::uint64_t, std::uint64_t) {
            return !receiver.body || receiver.body(data, size);
        };
        httplib::Response res;
        httplib::Error error = httplib::Error::Success;
        if (tlsClient->send(req, res, error))
            return true;
        why.what = QString::fromStdString(httplib::to_string(error));
        switch (error) {
        case httplib::Error::Connection:
        case httplib::Error::ConnectionTimeout:
            why.kind = Lost::NoServer;
            break;
        case httplib::Error::SSLServerVerification:
            why.kind = Lost::Certificate;
            break;
        case httplib::Error::SSLConnection:
        case httplib::Error::SSLLoadingCerts:
            why.kind = Lost::Tls;
            break;
        default:
            why.kind = Lost::Connection;
        }
        return false;
    }

    // Throws the transport's failure (no server, TLS, lost connection) as the connection error.
    [[noreturn]] void transportFailed(const Failed& why) const {
        switch (why.kind) {
        case Lost::NoServer:
            throw EOleError(msg::cannotConnect().arg(host).arg(port), why.what);
        case Lost::Certificate:
            throw EOleError(msg::certificateRefused().arg(host).arg(port), why.what);
        case Lost::Tls:
            throw EOleError(msg::tlsFailed().arg(host).arg(port), why.what);
        default:
            throw EOleError(msg::connectionLost().arg(why.what), why.what);
        }
    }

    // Throws the server's error object (of an error reply, or of a records trailer) as its family's
    // exception; anything else as a reply that is not the contract's.
    [[noreturn]] void serverError(int status, const std::string& body, ErrorFamily family) {
        json reply = json::parse(body, nullptr, false);
        if (reply.is_discarded() || !reply.is_object() || !reply.contains("error") ||
            !reply["error"].is_object())
            throw EOleError(msg::badReply().arg(status), QString::fromStdString(body.substr(0, 200)));
        const json& e = reply["error"];
        lastError.code = MessageCodec::textOf(e, "code");
        lastError.message = MessageCodec::textOf(e, "message");
        lastError.detail = MessageCodec::textOf(e, "detail");
        const QString detail = lastError.code + QStringLiteral(": ") + lastError.detail;
        throwFamily(family, lastError.message, detail);
    }

    // Posts a request and answers the body of a 200 reply; throws for anything else.
    std::string post(const char* path, const std::string& body, ErrorFamily family) {
        if (!open())
            throw EOleError(msg::notConnected());
        int status = 0;
        std::string reply;
        const HttpLink::Receiver receiver{[&status](int s) {
                                              status = s;
                                              return true;
                                          },
                                          [&reply](const char* data, std::size_t size) {
                                              reply.append(data, size);
                                              return true;
                                          }};
        Failed why;
        if (!exchange(path, body, receiver, why))
            transportFailed(why);
        if (status == 200)
            return reply;
        serverError(status, reply, family);
    }

    json postJson(const char* path, const json& request, ErrorFamily family) {
        const std::string body = post(path, request.dump(), family);
        json reply = json::parse(body, nullptr, false);
        if (reply.is_discarded() || !reply.is_object())
            throw EOleError(msg::badReply().arg(QString::fromLatin1(path)));
        return reply;
    }
};

RemoteServer::RemoteServer() : d(std::make_unique<Impl>()) {}

RemoteServer::~RemoteServer() {
    try {
        disconnect();
    } catch (...) {
        // the server may be gone already; nothing to tell anyone from a destructor
    }
}

void RemoteServer::connectTo(const QString& host, int port, const QString& serverName,
                             const QString& serverGuid) {
    disconnect();
    d->host = host;
    d->port = port;
    if (!d->security.tls && !d->security.allowPlainRemote && !isLoopbackHost(host))
        throw EOleError(msg::plainRefused().arg(host));
    d->makeClient();
    const json request{{"program", serverName.toStdString()}, {"classId", serverGuid.toStdString()}};
    json reply;
    try {
        reply = d->postJson(protocol::kPathOpen, request, ErrorFamily::Connection);
    } catch (...) {
        d->dropClient();
        throw;
    }
    const QString token = MessageCodec::textOf(reply, "token");
    if (token.isEmpty()) {
        d->dropClient();
        throw EOleError(msg::badReply().arg(QStringLiteral("open")));
    }
    d->token = token.toStdString();
    d->sentProperties.clear();
    d->heldPuts.clear();
    ++d->changes;
}

void RemoteServer::disconnect() {
    if (!d->open())
        return;
    ++d->changes;
    if (!d->token.empty()) {
        try {
            d->sendHeldPuts(); // what the client set reaches the session before it ends
        } catch (const Exception&) {
            // closing is best effort: a server that refuses or is gone ends the session anyway
        }
        d->setReadTimeout(2000);
        Impl::Failed ignored;
        (void)d->exchange(protocol::kPathClose, "{}", {}, ignored);
    }
    d->token.clear();
    d->sentProperties.clear();
    d->heldPuts.clear();
    d->dropClient();
}

bool RemoteServer::isConnected() const {
    return d->open() && !d->token.empty();
}

QVariant RemoteServer::callMethod(const QString& name, QVariantList& args) {
    d->sendHeldPuts();
    ++d->changes; // a method may write
    const json request{{"method", name.toStdString()}, {"args", ValueCodec::encodeList(args)}};
    const json reply = d->postJson(protocol::kPathCall, request, ErrorFamily::Connection);
    QVariant result;
    if (reply.contains("result")) {
        auto r = ValueCodec::decode(reply["result"]);
        if (!r.ok)
            throw EOleError(msg::badReply().arg(name), r.error);
        result = r.value;
    }
    if (reply.contains("args")) {
        auto a = ValueCodec::decodeList(reply["args"]);
        if (!a.ok)
            throw EOleError(msg::badReply().arg(name), a.error);
        args = a.value.toList();
    }
    return result;
}

void RemoteServer::putProperty(const QString& name, const QVariant& value) {
    if (!d->elidePuts || !isConnected()) {
        ++d->changes;
        d->sendPut(name, value);
        return;
    }
    const QString key = name.toLower();
    for (Impl::HeldPut& held : d->heldPuts) {
        if (held.key != key)
            continue;
        if (!Impl::sameValue(held.value, value)) {
            held.value = value;
            ++d->changes;
        }
        return;
    }
    if (d->serverHolds(key, value))
        return;
    d->heldPuts.append({key, name, value});
    ++d->changes;
}

void RemoteServer::sendHeldPuts() {
    d->sendHeldPuts();
}

namespace {

// The body of a records reply as it arrives: the packet's bytes go to the reader at once, the
// trailer after the line feed is kept apart (see Protocol.h: records).
class RecordsReceiver {
public:
    //! Takes the next bytes; false when they cannot be a records reply.
    bool take(const char* data, std::size_t size) {
        if (inTrailer_)
            return keepTrailer(data, size);
        const void* end = std::memchr(data, protocol::kTrailerSeparator, size);
        if (!end)
            return stream_.feed(data, size);
        const std::size_t packet = std::size_t(static_cast<const char*>(end) - data);
        inTrailer_ = true;
        if (packet > 0 && !stream_.feed(data, packet))
            return false;
        return keepTrailer(data + packet + 1, size - packet - 1);
    }
    bool sawTrailer() const { return inTrailer_; }
    const std::string& trailer() const { return trailer_; }
    RecordReader::Parsed finish() { return stream_.finish(); }

private:
    bool keepTrailer(const char* data, std::size_t size) {
        if (trailer_.size() + size > kMaxTrailerBytes)
            return false;
        trailer_.append(data, size);
        return true;
    }
    static constexpr std::size_t kMaxTrailerBytes = 64 * 1024;
    RecordReader::Stream stream_;
    std::string trailer_;
    bool inTrailer_ = false;
};

} // namespace

DataPacket RemoteServer::getRecords(const QString& providerName, const QString& commandText,
                                    const ParamList& params) {
    if (!d->open())
        throw EOleError(msg::notConnected());
    d->sendHeldPuts();
    const json request{{"provider", providerName.toStdString()},
                       {"commandText", commandText.toStdString()},
                       {"params", MessageCodec::encodeParams(params)}};
    // the rows are parsed as they arrive; an error reply's body is kept whole
    const std::string body = request.dump();
    int status = 0;
    RecordsReceiver receiver;
    std::string errorBody;
    bool refused = false;
    const HttpLink::Receiver onReply{
        [&status](int s) {
            status = s;
            return true;
        },
        [&](const char* data, std::size_t size) {
            if (status != 200) {
                errorBody.append(data,
                                 std::min<std::size_t>(size, protocol::kMaxRequestBytes - errorBody.size()));
                return true;
            }
            if (!receiver.take(data, size)) {
                refused = true;
                return false;
            }
            return true;
        }};
    Impl::Failed why;
    const bool sent = d->exchange(protocol::kPathRecords, body, onReply, why);
    if (refused)
        throw EOleError(msg::badReply().arg(providerName), receiver.finish().error);
    if (!sent)
        d->transportFailed(why);
    if (status != 200)
        d->serverError(status, errorBody, ErrorFamily::Provider);
    if (!receiver.sawTrailer()) // the reply ended early: what came is not the whole packet
        throw EOleError(msg::connectionLost().arg(QStringLiteral("respuesta incompleta")),
                        QStringLiteral("records reply without trailer"));
    const json trailer = json::parse(receiver.trailer(), nullptr, false);
    if (trailer.is_object() && trailer.contains("error"))
        d->serverError(status, receiver.trailer(), ErrorFamily::Provider);
    auto parsed = receiver.finish();
    if (!parsed.ok)
        throw EOleError(msg::badReply().arg(providerName), parsed.error);
    std::optional<qint64> rows;
    if (const auto end = trailer.is_object() ? trailer.find("end") : trailer.end();
        end != trailer.end() && end->is_object())
        rows = WireInteger::member<qint64>(*end, "rows", -1);
    if (!rows || *rows != qint64(parsed.packet.rows.size()))
        throw EOleError(msg::badReply().arg(providerName), QStringLiteral("records trailer does not match"));
    return std::move(parsed.packet);
}

ApplyResult RemoteServer::applyUpdates(const QString& providerName, const QString& commandText,
                                       const Delta& delta, int maxErrors) {
    d->sendHeldPuts();
    ++d->changes;
    // written and read as a stream: no JSON document of the delta or of the result is built
    std::string request;
    request.reserve(4096);
    DeltaCodec::writeRequest(request, providerName, commandText, maxErrors, delta);
    const std::string body = d->post(protocol::kPathApply, request, ErrorFamily::Provider);
    auto result = DeltaCodec::readResult(body);
    if (!result.ok)
        throw EOleError(msg::badReply().arg(providerName), result.error);
    // the server names the row's columns; the dataset reads them by its own fields
    DeltaCodec::mapCurrentRows(result.value, delta.fields);
    return std::move(result.value);
}

void RemoteServer::setTimeouts(const RemoteTimeouts& timeouts) {
    d->timeouts = timeouts;
}

void RemoteServer::setSecurity(const RemoteSecurity& security) {
    d->security = security;
}

const RemoteSecurity& RemoteServer::security() const {
    return d->security;
}

bool RemoteServer::isLoopbackHost(const QString& host) {
    QString h = host.trimmed().toLower();
    if (h.startsWith(QLatin1Char('[')) && h.endsWith(QLatin1Char(']')))
        h = h.mid(1, h.size() - 2);
    if (h == QLatin1String("localhost") || h == QLatin1String("::1") || h == QLatin1String("0:0:0:0:0:0:0:1"))
        return true;
    const QStringList parts = h.split(QLatin1Char('.'));
    if (parts.size() != 4 || parts.first() != QLatin1String("127"))
        return false;
    for (const QString& part : parts) {
        bool ok = false;
        const int n = part.toInt(&ok);
        if (!ok || n < 0 || n > 255)
            return false;
    }
    return true;
}

void RemoteServer::setPutElision(bool on) {
    if (!on && isConnected())
        d->sendHeldPuts();
    d->elidePuts = on;
}

quint64 RemoteServer::changeCount() const {
    return d->changes;
}

const RemoteErrorInfo& RemoteServer::lastError() const {
    return d->lastError;
}

QString RemoteServer::host() const {
    return d->host;
}

int RemoteServer::port() const {
    return d->port;
}

} // namespace platform
