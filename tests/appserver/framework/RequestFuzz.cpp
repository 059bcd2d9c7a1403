// libFuzzer target of the server's request reading: the HTTP request (header, body, limits) and the
// JSON decoding of every call, through AppServer::serveBytes over a SQLite database with the schema
// and the demo data. An input whose first byte is 0x80 or more is a call body: the byte picks the
// call, and the rest is wrapped in a well-formed request with a live, logged-in session token, so the
// mutations reach the decoding of each call; any other input is a raw HTTP request, where the text
// @TOKEN@ stands for that token.
#include "appserver/AppServer.h"
#include "appserver/Database.h"
#include "appserver/Session.h"
#include "appserver/demo/DemoData.h"
#include "platform/remote/Protocol.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

struct Target {
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<appserver::AppServer> server;
    std::string token;
};

Target* prepare() {
    auto* t = new Target;
    t->dir = std::make_unique<QTemporaryDir>();
    const auto config = appserver::DatabaseConfig::parse(QStringLiteral("sqlite:") +
                                                         t->dir->filePath(QStringLiteral("fuzz.db")));
    if (!config.ok)
        std::abort();
    {
        QString error;
        auto db = appserver::Database::open(config.value, QStringLiteral("fuzz-setup"), &error);
        if (!db || !db->createSchema().ok ||
            !appserver::DemoData::fill(*db,
                                       {{QStringLiteral("password"), QStringLiteral("clave-de-fuzz")},
                                        {QStringLiteral("employees"), 20},
                                        {QStringLiteral("incapacities"), 50}},
                                       &error)) {
            std::fprintf(stderr, "fuzz set-up failed: %s\n", error.toUtf8().constData());
            std::abort();
        }
    }
    appserver::AppServerOptions options;
    options.database = config.value;
    options.quiet = true;
    t->server = std::make_unique<appserver::AppServer>(options);
    // a log-in without Argon2, so that the logged-in calls are reached quickly
    t->server->methods().add(
        QStringLiteral("FuzzLogin"),
        [](appserver::Session& session, appserver::Database&, QVariantList&) -> QVariant {
            session.authenticated = true;
            session.userCode = QStringLiteral("admin");
            session.userType = QStringLiteral("D");
            session.companies = {1, 2};
            session.currentCompany = 1;
            return 0;
        },
        appserver::MethodAccess::AnySession);
    const auto identity = appserver::AppServerOptions::defaultIdentities().first();
    const std::string open =
        nlohmann::json{{"program", identity.first.toStdString()}, {"classId", identity.second.toStdString()}}
            .dump();
    const std::string reply = t->server->serveBytes(
        "POST /v1/open HTTP/1.1\r\nContent-Length: " + std::to_string(open.size()) + "\r\n\r\n" + open);
    const auto body = nlohmann::json::parse(reply.substr(reply.find("\r\n\r\n") + 4), nullptr, false);
    t->token = body.is_object() ? body.value("token", "") : std::string();
    if (t->token.empty())
        std::abort();
    const std::string login = R"({"method":"FuzzLogin","args":[]})";
    t->server->serveBytes("POST /v1/call HTTP/1.1\r\nX-Session-Token: " + t->token +
                          "\r\nContent-Length: " + std::to_string(login.size()) + "\r\n\r\n" + login);
    return t;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static int argc = 1;
    static char name[] = "appserver_request_fuzz";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    static Target* target = prepare();
    if (size == 0)
        return 0;
    std::string input(reinterpret_cast<const char*>(data), size);
    if (data[0] >= 0x80) {
        static const char* paths[] = {platform::protocol::kPathOpen,  platform::protocol::kPathRecords,
                                      platform::protocol::kPathApply, platform::protocol::kPathCall,
                                      platform::protocol::kPathPut,   platform::protocol::kPathClose};
        const char* path = paths[(data[0] - 0x80) % 6];
        if (path == std::string(platform::protocol::kPathClose))
            path = platform::protocol::kPathPut; // keep the session open for the next inputs
        const std::string body = input.substr(1);
        input = std::string("POST ") + path +
                " HTTP/1.1\r\nContent-Type: application/json\r\nX-Session-Token: " + target->token +
                "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
    } else {
        for (std::size_t at = input.find("@TOKEN@"); at != std::string::npos; at = input.find("@TOKEN@", at))
            input.replace(at, 7, target->token);
    }
    const std::string reply = target->server->serveBytes(input);
    if (reply.rfind("HTTP/1.", 0) != 0)
        std::abort(); // every input gets an HTTP reply
    return 0;
}
