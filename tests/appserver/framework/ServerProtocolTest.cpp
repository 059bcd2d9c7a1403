// The endpoint: sessions, identities, refusals with clear errors, and a server that keeps serving.
#include "tests/appserver/framework/FrameworkFixture.h"

#include "platform/data/Exceptions.h"
#include "platform/remote/Protocol.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

namespace {

using fixture::ServerTest;
namespace protocol = platform::protocol;

// Exercises a running server from outside, in two ways. Raw HTTP posts send what a proper client
// would not, such as broken JSON or a closed token, and read the error code and message from the
// reply. The platform::RemoteServer client covers what a calling program sees: exceptions,
// lastError(), arguments that come back changed, and properties held until the next request. A
// session is opened first and logged in separately, and several tests depend on that difference.
// The tests run once for each backend in the list at the end.
class ServerProtocol : public ServerTest {
protected:
    // Status 0 means that no HTTP response came back. The two texts stay empty unless the body is
    // a JSON object with an error member.
    struct Reply {
        int status = 0;
        std::string code;
        std::string message;
    };

    // Posts a raw body, with a token when given.
    Reply post(const char* path, const std::string& body, const std::string& token = {}) {
        // Each post has its own client, so only the token header ties requests to a session.
        httplib::Client client(server_->host().toStdString(), server_->port());
        httplib::Headers headers;
        // Without a token the header is left out altogether rather than sent empty, which is how
        // the tests make a call with no session.
        if (!token.empty())
            headers.emplace(protocol::kTokenHeader, token);
        auto res = client.Post(path, headers, body, protocol::kContentType);
        Reply reply;
        if (!res)
            return reply;
        reply.status = res->status;
        // The last argument turns off exceptions: a body that is not JSON gives a discarded value,
        // for which is_object() is false, and the reply keeps its empty code.
        const auto json = nlohmann::json::parse(res->body, nullptr, false);
        if (json.is_object() && json.contains("error")) {
            reply.code = json["error"].value("code", "");
            reply.message = json["error"].value("message", "");
        }
        return reply;
    }

    // Opens a session but does not log in; a caller that needs a logged-in session must call
    // FxLogin with this token. Any failure to open gives an empty string.
    std::string openToken() {
        httplib::Client client(server_->host().toStdString(), server_->port());
        const nlohmann::json open{{"program", fixture::kProgram.toStdString()},
                                  {"classId", fixture::kGuid.toStdString()}};
        auto res = client.Post(protocol::kPathOpen, open.dump(), protocol::kContentType);
        return res && res->status == 200 ? nlohmann::json::parse(res->body).value("token", "")
                                         : std::string();
    }

    // The server still answers a normal call.
    void expectStillServing() {
        // Uses a fresh log-in, so the answer does not depend on the session the test has been
        // sending bad requests through.
        auto client = login();
        QVariantList args{QStringLiteral("hola")};
        EXPECT_EQ(client->callMethod(QStringLiteral("FxEcho"), args).toString(), QStringLiteral("hola"));
    }
};

TEST_P(ServerProtocol, RefusesCallsWithoutOrWithStaleToken) {
    const std::string body = R"({"method":"FxEcho","args":[]})";
    EXPECT_EQ(post(protocol::kPathCall, body).code, protocol::code::kSession);
    EXPECT_EQ(post(protocol::kPathCall, body, "00ff").code, protocol::code::kSession);
    const std::string token = openToken();
    ASSERT_FALSE(token.empty());
    // The close has to succeed, or the next call would be testing a live token instead of a stale
    // one.
    EXPECT_EQ(post(protocol::kPathClose, "{}", token).status, 200);
    const Reply stale = post(protocol::kPathCall, body, token);
    EXPECT_EQ(stale.status, 401);
    EXPECT_EQ(stale.code, protocol::code::kSession);
    EXPECT_FALSE(stale.message.empty());
}

TEST_P(ServerProtocol, RefusesAnIdentityItDoesNotServe) {
    platform::RemoteServer client;
    try {
        client.connectTo(server_->host(), server_->port(), QStringLiteral("Otro.Servidor"), fixture::kGuid);
        FAIL() << "connected to an identity the server does not serve";
    } catch (const platform::EOleError& e) {
        // The error code is read from the client after the exception, so lastError() must survive
        // the failed connection.
        EXPECT_EQ(client.lastError().code, QString::fromLatin1(protocol::code::kIdentity));
        EXPECT_TRUE(e.message().contains(QStringLiteral("Otro.Servidor")));
    }
    EXPECT_FALSE(client.isConnected());
}

// When message is null the text is not compared, only required not to be empty. The body is a
// std::string because some cases build theirs at run time.
struct BadRequest {
    const char* name;
    const char* path;
    std::string body;
    const char* code;
    const char* message = nullptr; // the exact Spanish text, where the case checks it
};

// An apply request around a delta's text.
std::string applyBody(const std::string& delta) {
    // The delta is spliced in as raw text instead of going through a JSON library, so that it can
    // be invalid. With [] the result ends in "delta":[]}.
    return R"({"provider":"DtsPFxIncap","maxErrors":-1,"delta":)" + delta + "}";
}

TEST_P(ServerProtocol, AnswersBadRequestsWithClearErrorsAndKeepsServing) {
    // a session that logged in, for the calls that need one
    const std::string token = openToken();
    httplib::Client raw(server_->host().toStdString(), server_->port());
    httplib::Headers headers{{protocol::kTokenHeader, token}};
    // This becomes {"method":"FxLogin","args":["ana",{"i":1}]}. Text arguments go as they are,
    // while an integer travels in an object tagged i; a bare 12 is one of the refused cases below.
    const nlohmann::json login{{"method", "FxLogin"}, {"args", {"ana", {{"i", 1}}}}};
    // Without this log-in, calls could be refused for missing rights before the fault each case is
    // about is reached.
    ASSERT_EQ(raw.Post(protocol::kPathCall, headers, login.dump(), protocol::kContentType)->status, 200);

    // The exact messages separate two kinds of refusal: text that is not valid JSON, and valid
    // JSON with a wrong value, where the message names the top-level field, delta or maxErrors. A
    // fault deep inside a record is still reported as delta. The 200 nested brackets are balanced,
    // so it is their depth that is refused. Flags and maxErrors must be written as integers: 3.0
    // and 1.0 are refused although they are whole.
    const std::vector<BadRequest> cases{
        {"MalformedJson", protocol::kPathCall, "{\"method\": ", protocol::code::kBadRequest},
        {"NotAnObject", protocol::kPathCall, "[1,2]", protocol::code::kBadRequest},
        {"MethodNotText", protocol::kPathCall, R"({"method": 5})", protocol::code::kBadRequest},
        {"UntaggedNumberArgument", protocol::kPathCall, R"({"method":"FxEcho","args":[12]})",
         protocol::code::kBadRequest},
        {"UnknownMethod", protocol::kPathCall, R"({"method":"NoExiste","args":[]})",
         protocol::code::kUnknownMethod},
        {"UnknownProvider", protocol::kPathRecords, R"({"provider":"DtsPNoExiste","commandText":"select 1"})",
         protocol::code::kUnknownProvider},
        {"ParamsNotAList", protocol::kPathRecords,
         R"({"provider":"DtsPTemporal","commandText":"select 1","params":{}})", protocol::code::kBadRequest},
        {"MaxErrorsNotInteger", protocol::kPathApply,
         R"({"provider":"DtsPFxIncap","maxErrors":"x","delta":{"records":[]}})", protocol::code::kBadRequest},
        {"DeltaKindUnknown", protocol::kPathApply,
         R"({"provider":"DtsPFxIncap","maxErrors":-1,"delta":{"records":[{"kind":"merge"}]}})",
         protocol::code::kBadRequest},
        // the streamed apply reader refuses what a JSON parser refuses, and wrong kinds of values
        {"DeltaTextNotUtf8", protocol::kPathApply, applyBody("{\"table\":\"NM\xff\",\"records\":[]}"),
         protocol::code::kBadRequest, "La solicitud no es un JSON válido"},
        {"DeltaLoneSurrogate", protocol::kPathApply, applyBody(R"({"table":"\ud800x","records":[]})"),
         protocol::code::kBadRequest, "La solicitud no es un JSON válido"},
        {"DeltaControlCharacter", protocol::kPathApply, applyBody("{\"table\":\"a\nb\",\"records\":[]}"),
         protocol::code::kBadRequest, "La solicitud no es un JSON válido"},
        {"ApplyTrailingText", protocol::kPathApply, applyBody(R"({"records":[]})") + "x",
         protocol::code::kBadRequest, "La solicitud no es un JSON válido"},
        {"DeltaTrailingComma", protocol::kPathApply, applyBody(R"({"records":[],})"),
         protocol::code::kBadRequest, "La solicitud no es un JSON válido"},
        {"DeltaNotAnObject", protocol::kPathApply, applyBody("[]"), protocol::code::kBadRequest,
         "La solicitud tiene un campo inválido: delta"},
        {"DeltaWithoutRecords", protocol::kPathApply, applyBody("{}"), protocol::code::kBadRequest,
         "La solicitud tiene un campo inválido: delta"},
        {"DeltaFloatFlags", protocol::kPathApply,
         applyBody(R"({"fields":[{"name":"a","type":"Integer","flags":3.0}],"records":[]})"),
         protocol::code::kBadRequest, "La solicitud tiene un campo inválido: delta"},
        {"DeltaTaggedIntegerWithFraction", protocol::kPathApply,
         applyBody(
             R"({"fields":[{"name":"a","type":"Integer"}],"records":[{"kind":"insert","new":[{"i":1.5}]}]})"),
         protocol::code::kBadRequest, "La solicitud tiene un campo inválido: delta"},
        {"DeltaValueTwoTags", protocol::kPathApply,
         applyBody(
             R"({"fields":[{"name":"a","type":"Integer"}],"records":[{"kind":"insert","new":[{"i":1,"d":2}]}]})"),
         protocol::code::kBadRequest, "La solicitud tiene un campo inválido: delta"},
        {"DeltaNestedTooDeep", protocol::kPathApply,
         applyBody(R"({"records":[{"kind":"insert","new":[)" + std::string(200, '[') + std::string(200, ']') +
                   "]}]}"),
         protocol::code::kBadRequest, "La solicitud no es un JSON válido"},
        {"MaxErrorsFloat", protocol::kPathApply,
         R"({"provider":"DtsPFxIncap","maxErrors":1.0,"delta":{"records":[]}})", protocol::code::kBadRequest,
         "La solicitud tiene un campo inválido: maxErrors"},
        {"PropertyNotBoolean", protocol::kPathPut, R"({"name":"Modificar","value":{"i":1}})",
         protocol::code::kBadRequest},
        {"UnknownProperty", protocol::kPathPut, R"({"name":"NoExiste","value":true})",
         protocol::code::kUnknownProperty},
        {"UnknownPath", "/v1/borrar", "{}", protocol::code::kUnknownCall},
        {"OversizedBody", protocol::kPathCall, std::string(protocol::kMaxRequestBytes + 1024, ' '),
         protocol::code::kTooLarge},
    };
    // The cases share one token, so they also show that a refusal does not end the session: a lost
    // session would answer the following cases with the session code. The checks are EXPECTs so
    // that one failing case does not hide the rest.
    for (const BadRequest& c : cases) {
        const Reply reply = post(c.path, c.body, token);
        EXPECT_EQ(reply.code, c.code) << c.name;
        // This also catches a request that got no response, since its status is 0.
        EXPECT_GE(reply.status, 400) << c.name;
        EXPECT_FALSE(reply.message.empty()) << c.name;
        if (c.message) {
            EXPECT_EQ(reply.message, c.message) << c.name;
        }
    }
    expectStillServing();
}

TEST_P(ServerProtocol, ReturnsByReferenceArgumentsAndMethodErrors) {
    auto client = std::make_unique<platform::RemoteServer>();
    client->connectTo(server_->host(), server_->port(), fixture::kProgram, fixture::kGuid);
    // The list is both input and output. FxLogin replaces the first value, so "ana" comes back as
    // "ok", while the 1 in second place comes back unchanged.
    QVariantList args{QStringLiteral("ana"), 1};
    EXPECT_EQ(client->callMethod(QStringLiteral("FxLogin"), args).toInt(), 0);
    EXPECT_EQ(args.value(0).toString(), QStringLiteral("ok"));
    EXPECT_EQ(args.value(1).toInt(), 1);
    // Even a call without arguments needs a named list, because callMethod can write to it.
    QVariantList none;
    try {
        client->callMethod(QStringLiteral("FxFail"), none);
        FAIL() << "the method error did not reach the caller";
    } catch (const platform::EOleError& e) {
        // The text must arrive exactly as the method gave it, with nothing added around it; the
        // code tells a failure inside the method from a refusal by the server.
        EXPECT_EQ(e.message(), QStringLiteral("El cálculo falló"));
        EXPECT_EQ(client->lastError().code, QString::fromLatin1(protocol::code::kMethod));
    }
}

TEST_P(ServerProtocol, RefusesLoggedInMethodsBeforeTheLogIn) {
    platform::RemoteServer client;
    // Connecting opens the session only. No log-in follows, so the refusals below are about rights
    // and not about a missing session.
    client.connectTo(server_->host(), server_->port(), fixture::kProgram, fixture::kGuid);
    QVariantList args{1};
    EXPECT_THROW(client.callMethod(QStringLiteral("FxEcho"), args), platform::EOleError);
    EXPECT_EQ(client.lastError().code, QString::fromLatin1(protocol::code::kRights));
    client.putProperty(QStringLiteral("Modificar"), true); // held until the next request
    // The property put itself does not throw, because nothing has been sent yet. The refusal
    // appears only when the held puts go out.
    EXPECT_THROW(client.sendHeldPuts(), platform::EOleError);
    EXPECT_EQ(client.lastError().code, QString::fromLatin1(protocol::code::kRights));
}

TEST_P(ServerProtocol, KeepsEditingPropertiesPerSession) {
    auto first = login(QStringLiteral("ana"));
    auto second = login(QStringLiteral("luis"));
    // These puts are held and reach the server with the next request of the same client, here the
    // first FxFlag call.
    first->putProperty(QStringLiteral("Modificar"), true);
    first->putProperty(QStringLiteral("Dia31Pagos"), true);
    // The second session sets Modificar to false and never touches Dia31Pagos, so the checks below
    // cover both an explicit value and an untouched one that must not pick up the other session's
    // true.
    second->putProperty(QStringLiteral("Modificar"), false);
    QVariantList m{QStringLiteral("Modificar")};
    QVariantList d{QStringLiteral("Dia31Pagos")};
    EXPECT_TRUE(first->callMethod(QStringLiteral("FxFlag"), m).toBool());
    EXPECT_TRUE(first->callMethod(QStringLiteral("FxFlag"), d).toBool());
    // The lists are filled again because the earlier calls may have overwritten the property names
    // in them.
    m = {QStringLiteral("Modificar")};
    d = {QStringLiteral("Dia31Pagos")};
    EXPECT_FALSE(second->callMethod(QStringLiteral("FxFlag"), m).toBool());
    EXPECT_FALSE(second->callMethod(QStringLiteral("FxFlag"), d).toBool());
}

TEST_P(ServerProtocol, LogsCallsWithoutTokensOrArguments) {
    const std::string token = openToken();
    // The user name is a distinctive word, so that finding it in the log could not be a
    // coincidence.
    auto client = login(QStringLiteral("secreto_usuario"));
    QVariantList args{QStringLiteral("clave-muy-secreta")};
    client->callMethod(QStringLiteral("FxEcho"), args);
    const QString log = server_->logLines().join(QLatin1Char('\n'));
    // Finding the method name first shows that the call was logged; on an empty log the checks for
    // absent texts would pass without proving anything.
    EXPECT_TRUE(log.contains(QStringLiteral("method=FxEcho")));
    // A failed openToken() is caught here as well, because every string contains the empty one.
    EXPECT_FALSE(log.contains(QString::fromStdString(token)));
    EXPECT_FALSE(log.contains(QStringLiteral("clave-muy-secreta")));
    EXPECT_FALSE(log.contains(QStringLiteral("secreto_usuario")));
}

TEST_P(ServerProtocol, ReportsALostServerAsAConnectionError) {
    auto client = login();
    // The server is destroyed after the log-in, so the client holds a session that was good and
    // now has nobody to answer it.
    server_.reset();
    QVariantList args{1};
    try {
        client->callMethod(QStringLiteral("FxEcho"), args);
        FAIL() << "a call to a stopped server succeeded";
    } catch (const platform::EOleError& e) {
        // The wording is left open, as only an exception with some text is required.
        EXPECT_FALSE(e.message().isEmpty());
    }
}

// A backend added to allBackends() gets every test of this suite without changes here, and
// backendName supplies the suffix that tells the runs apart.
INSTANTIATE_TEST_SUITE_P(Backends, ServerProtocol, testing::ValuesIn(testsupport::allBackends()),
                         testsupport::backendName);

} // namespace
