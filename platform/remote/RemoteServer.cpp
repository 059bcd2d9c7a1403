#include "platform/remote/RemoteServer.h"

#include "platform/data/Exceptions.h"
#include "platform/remote/DeltaCodec.h"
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
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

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
    std::unique_ptr<httplib::Client> client;
    // The socket of the plain connection, corked from its creation: the transport writes a request's
    // header and body apart, and the cork makes them leave as one segment once the body is written
    // (flushWritten), so the server reads the request whole after one wake-up.
    int corkedSocket = -1;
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
        corkedSocket = -1; // a socket of an earlier connection is closed; its number may be reused
        if (security.tls) {
            const QString bracketed =
                host.contains(QLatin1Char(':')) ? QLatin1Char('[') + host + QLatin1Char(']') : host;
            client = std::make_unique<httplib::Client>(
                QStringLiteral("https://%1:%2").arg(bracketed).arg(port).toStdString());
            client->enable_server_certificate_verification(true);
            if (!security.caFile.isEmpty())
                client->set_ca_cert_path(security.caFile.toStdString());
        } else {
            client = std::make_unique<httplib::Client>(host.toStdString(), port);
            client->set_socket_options([this](socket_t socket) {
                const int on = 1;
                ::setsockopt(socket, IPPROTO_TCP, TCP_CORK, &on, sizeof on);
                corkedSocket = socket;
            });
        }
        client->set_keep_alive(true);
        client->set_tcp_nodelay(true);
        client->set_connection_timeout(std::chrono::milliseconds(timeouts.connectMs));
        client->set_read_timeout(std::chrono::milliseconds(timeouts.readMs));
        client->set_write_timeout(std::chrono::milliseconds(timeouts.writeMs));
    }

    // Sends what is corked now and corks again for the next request.
    void flushWritten() const {
        if (corkedSocket < 0)
            return;
        const int off = 0, on = 1;
        ::setsockopt(corkedSocket, IPPROTO_TCP, TCP_CORK, &off, sizeof off);
        ::setsockopt(corkedSocket, IPPROTO_TCP, TCP_CORK, &on, sizeof on);
    }

    // Sends a POST of body (never empty: every request is a JSON object) on the connection; the
    // body is handed over through a content provider, the one point where the request is known to
    // be written whole, to uncork it there.
    bool send(httplib::Request& req, const std::string& body, httplib::Response& res, httplib::Error& error) {
        req.method = "POST";
        req.headers.emplace("Content-Type", protocol::kContentType);
        req.content_length_ = body.size();
        req.content_provider_ = [this, &body](std::size_t offset, std::size_t length,
                                              httplib::DataSink& sink) {
            if (!sink.write(body.data() + offset, length))
                return false;
            if (offset + length == body.size())
                flushWritten();
            return true;
        };
        return client->send(req, res, error);
    }

    httplib::Headers headers() const {
        httplib::Headers h;
        if (!token.empty())
            h.emplace(protocol::kTokenHeader, token);
        return h;
    }

    // Throws the transport's failure (no server, TLS, lost connection) as the connection error.
    [[noreturn]] void transportFailed(httplib::Error err) const {
        const QString what = QString::fromStdString(httplib::to_string(err));
        if (err == httplib::Error::Connection || err == httplib::Error::ConnectionTimeout)
            throw EOleError(msg::cannotConnect().arg(host).arg(port), what);
        if (err == httplib::Error::SSLServerVerification)
            throw EOleError(msg::certificateRefused().arg(host).arg(port), what);
        if (err == httplib::Error::SSLConnection || err == httplib::Error::SSLLoadingCerts)
            throw EOleError(msg::tlsFailed().arg(host).arg(port), what);
        throw EOleError(msg::connectionLost().arg(what), what);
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
        if (!client)
            throw EOleError(msg::notConnected());
        httplib::Request req;
        req.path = path;
        req.headers = headers();
        httplib::Response res;
        httplib::Error error = httplib::Error::Success;
        if (!send(req, body, res, error))
            transportFailed(error);
        if (res.status == 200)
            return std::move(res.body);
        serverError(res.status, res.body, family);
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
        d->client.reset();
        throw;
    }
    const QString token = MessageCodec::textOf(reply, "token");
    if (token.isEmpty()) {
        d->client.reset();
        throw EOleError(msg::badReply().arg(QStringLiteral("open")));
    }
    d->token = token.toStdString();
    d->sentProperties.clear();
    d->heldPuts.clear();
    ++d->changes;
}

void RemoteServer::disconnect() {
    if (!d->client)
        return;
    ++d->changes;
    if (!d->token.empty()) {
        try {
            d->sendHeldPuts(); // what the client set reaches the session before it ends
        } catch (const Exception&) {
            // closing is best effort: a server that refuses or is gone ends the session anyway
        }
        d->client->set_read_timeout(std::chrono::milliseconds(2000));
        httplib::Request req;
        req.path = protocol::kPathClose;
        req.headers = d->headers();
        httplib::Response res;
        httplib::Error error = httplib::Error::Success;
        (void)d->send(req, "{}", res, error);
    }
    d->token.clear();
    d->sentProperties.clear();
    d->heldPuts.clear();
    d->client->stop();
    d->client.reset();
}

bool RemoteServer::isConnected() const {
    return d->client && !d->token.empty();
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
    if (!d->client)
        throw EOleError(msg::notConnected());
    d->sendHeldPuts();
    const json request{{"provider", providerName.toStdString()},
                       {"commandText", commandText.toStdString()},
                       {"params", MessageCodec::encodeParams(params)}};
    // the rows are parsed as they arrive; an error reply's body is kept whole
    httplib::Request req;
    req.path = protocol::kPathRecords;
    req.headers = d->headers();
    const std::string body = request.dump();
    int status = 0;
    RecordsReceiver receiver;
    std::string errorBody;
    bool refused = false;
    req.response_handler = [&status](const httplib::Response& r) {
        status = r.status;
        return true;
    };
    req.content_receiver = [&](const char* data, std::size_t size, std::uint64_t, std::uint64_t) {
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
    };
    httplib::Response res;
    httplib::Error error = httplib::Error::Success;
    const bool sent = d->send(req, body, res, error);
    if (refused)
        throw EOleError(msg::badReply().arg(providerName), receiver.finish().error);
    if (!sent)
        d->transportFailed(error);
    if (res.status != 200)
        d->serverError(res.status, errorBody, ErrorFamily::Provider);
    if (!receiver.sawTrailer()) // the reply ended early: what came is not the whole packet
        throw EOleError(msg::connectionLost().arg(QStringLiteral("respuesta incompleta")),
                        QStringLiteral("records reply without trailer"));
    const json trailer = json::parse(receiver.trailer(), nullptr, false);
    if (trailer.is_object() && trailer.contains("error"))
        d->serverError(res.status, receiver.trailer(), ErrorFamily::Provider);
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
