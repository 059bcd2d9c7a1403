// The server as an adversary meets it over loopback: idle and slow connections, too many connections
// from one address, a second server on the same port, password guessing, plain text and TLS.

#include "appserver/AppServer.h"
#include "appserver/Database.h"
#include "appserver/LoginThrottle.h"
#include "appserver/methods/PasswordHash.h"
#include "platform/data/Exceptions.h"
#include "platform/remote/Protocol.h"
#include "platform/remote/RemoteServer.h"
#include "tests/appserver/framework/FrameworkFixture.h"
#include "tests/appserver/schema/TestDatabases.h"
#include "tests/support/ServerFixture.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <nlohmann/json.hpp>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <set>
#include <thread>
#include <vector>

namespace protocol = platform::protocol;
using nlohmann::json;

namespace {

// A plain TCP connection from a chosen loopback source address.
class RawSocket {
public:
    // Binding to the source address before connecting makes the server see the connection as
    // coming from there, which is how one computer plays several clients. The bound port stays
    // zero, so the kernel picks a free one. connected_ only tells that the TCP handshake finished;
    // a server that then closes the connection on accept still leaves it true, so such refusals
    // are checked with closedByServer.
    RawSocket(int port, const char* source = "127.0.0.1") {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in from{};
        from.sin_family = AF_INET;
        inet_pton(AF_INET, source, &from.sin_addr);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&from), sizeof from);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(uint16_t(port));
        inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
        connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0;
    }
    ~RawSocket() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    // The destructor closes the descriptor, so a copy would close it twice. The tests therefore
    // hold sockets in vectors of unique_ptr.
    RawSocket(const RawSocket&) = delete;
    RawSocket& operator=(const RawSocket&) = delete;

    bool connected() const { return connected_; }
    bool send(const std::string& bytes) {
        // MSG_NOSIGNAL turns a write to a connection the server has closed into a plain error;
        // without it SIGPIPE would end the whole test process. The result is true only when the
        // kernel took all the bytes in one call.
        return ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == ssize_t(bytes.size());
    }
    //! True when the server closed the connection (end of stream or reset) within ms.
    bool closedByServer(int ms) {
        // End of stream also makes a socket readable, so poll wakes up for it. A timeout means the
        // connection is still open; with ms at 0 only the present state is looked at.
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, ms) <= 0)
            return false;
        // Zero from recv is end of stream and a negative value an error such as a reset. If the
        // server has sent bytes instead, they are consumed and the connection counts as open.
        char c[256];
        return ::recv(fd_, c, sizeof c, MSG_DONTWAIT) <= 0;
    }
    //! Everything the server sends until it closes (at most ms).
    std::string readAll(int ms) {
        std::string out;
        // The wait is cut into slices of 50 ms so that the deadline is looked at again between
        // them. When it passes, whatever has arrived is returned, with nothing to tell a cut reply
        // from a whole one.
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < end) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0)
                continue;
            char buf[4096];
            const ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
            if (n <= 0)
                break;
            out.append(buf, size_t(n));
        }
        return out;
    }

private:
    int fd_ = -1;
    bool connected_ = false;
};

// A status of 0 means that no HTTP/1.1 answer was read. The body stays null when the answer has no
// blank line, and is a discarded value when the text after it is not JSON.
struct RawReply {
    int status = 0;
    json body;
};

// One POST over a fresh connection from source, read to its end.
RawReply rawPost(int port, const char* source, const std::string& path, const std::string& token,
                 const json& request) {
    RawSocket socket(port, source);
    const std::string body = request.dump();
    // The request asks for the connection to be closed because readAll stops early only at end of
    // stream; on a connection kept alive it would sit out its full ten seconds.
    std::string text =
        "POST " + path +
        " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\nContent-Type: application/json\r\n";
    if (!token.empty())
        text += std::string(protocol::kTokenHeader) + ": " + token + "\r\n";
    text += "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
    RawReply reply;
    if (!socket.send(text))
        return reply;
    const std::string answer = socket.readAll(10000);
    if (answer.rfind("HTTP/1.1 ", 0) != 0)
        return reply;
    // The prefix "HTTP/1.1 " is nine characters long, so in "HTTP/1.1 200 OK" the three characters
    // from position 9 are "200".
    reply.status = std::stoi(answer.substr(9, 3));
    const auto split = answer.find("\r\n\r\n");
    // The body begins four characters after the start of the blank line's mark. Passing false as
    // the last argument makes a parse error yield a discarded value instead of an exception.
    if (split != std::string::npos)
        reply.body = json::parse(answer.substr(split + 4), nullptr, false);
    return reply;
}

// A server over the framework's fixture schema, with the test's options.
class ConnectionTest : public testing::TestWithParam<testsupport::Backend> {
protected:
    // A skip or a failed ASSERT in here returns from this helper only, not from the test that
    // called it. Each test must therefore check IsSkipped() and HasFatalFailure() right after the
    // call, before it touches server_.
    void startServer(appserver::AppServerOptions options) {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        // The database takes its name from the running test, cut to 40 characters.
        database_ = std::make_unique<testsupport::FreshDatabase>(GetParam(),
                                                                 QString::fromLatin1(info->name()).left(40));
        if (!database_->available())
            GTEST_SKIP() << database_->reason().toStdString();
        QString error;
        auto db = appserver::Database::open(database_->config(), QStringLiteral("fixture-setup"), &error);
        ASSERT_TRUE(db) << error.toStdString();
        ASSERT_TRUE(db->runScript(fixture::schemaDdl()).ok);
        // the access rules of client statements, as --create-schema gives them to the real schema
        const QString access = db->engine().accessScript(database_->config());
        if (!access.isEmpty()) {
            ASSERT_TRUE(db->runScript(access).ok);
        }
        // The set-up connection is closed once schema and access rules are in place, so the server
        // starts with its own connections alone.
        db.reset();
        server_ = std::make_unique<testsupport::ServerFixture>(database_->config(), &fixture::registerFixture,
                                                               options);
        ASSERT_TRUE(server_->start(&error)) << error.toStdString();
    }

    // A real client opened on the server and logged in.
    void logIn(platform::RemoteServer& client) {
        // Connecting comes first, since the log-in is itself a remote method called on the open
        // connection. A refusal at either step leaves as an exception for the caller to deal with.
        client.connectTo(server_->host(), server_->port(), fixture::kProgram, fixture::kGuid);
        QVariantList login{QStringLiteral("ana"), 1};
        client.callMethod(QStringLiteral("FxLogin"), login);
    }
    // A real client's round trip: open, log in, call.
    QVariant realCall() {
        // The client is local, so its connection ends with the call and holds no slot of the
        // per-address limit afterwards.
        platform::RemoteServer client;
        logIn(client);
        QVariantList args{QStringLiteral("eco")};
        return client.callMethod(QStringLiteral("FxEcho"), args);
    }

    // Members are destroyed in reverse order, so the server goes before the database it works on.
    // Keep database_ declared first.
    std::unique_ptr<testsupport::FreshDatabase> database_;
    std::unique_ptr<testsupport::ServerFixture> server_;
};

// 250 connections that never finish a request (200 silent, 25 stuck in the header, 25 stuck in the
// body) face four worker threads. If each one held a worker while it waited, the real call could
// not be answered.
TEST_P(ConnectionTest, IdleAndSlowClientsDoNotKeepARealRequestWaiting) {
    appserver::AppServerOptions options;
    options.threads = 4; // far fewer workers than hostile connections
    // Raised well above the 250 connections opened here, which all come from one address;
    // otherwise the per-address limit would close them and the timeouts would go untested.
    options.maxConnectionsPerAddress = 1000;
    options.headerTimeoutSeconds = 3;
    options.bodyTimeoutSeconds = 4;
    startServer(options);
    if (IsSkipped() || HasFatalFailure())
        return;
    const int port = server_->port();
    std::vector<std::unique_ptr<RawSocket>> idle, slowHeader, slowBody;
    for (int i = 0; i < 200; ++i)
        idle.push_back(std::make_unique<RawSocket>(port));
    // The first kind never sends the blank line that ends a header. The second sends a whole
    // header announcing 5000 bytes and then a single one; at one more byte a second the body would
    // take over 80 minutes.
    for (int i = 0; i < 25; ++i) {
        slowHeader.push_back(std::make_unique<RawSocket>(port));
        slowHeader.back()->send("POST /v1/call HTTP/1.1\r\n");
        slowBody.push_back(std::make_unique<RawSocket>(port));
        slowBody.back()->send("POST /v1/call HTTP/1.1\r\nHost: x\r\nContent-Length: 5000\r\n\r\n{");
    }
    // Written by the test and read by the drip thread, hence atomic.
    std::atomic<bool> done{false};
    // The thread walks both vectors by reference, so they must not grow or shrink until it is
    // joined. It goes on writing to sockets the server has already cut, where send just returns
    // false.
    std::thread drip([&] { // a header line, a body byte every second
        for (int round = 0; !done; ++round) {
            for (auto& s : slowHeader)
                s->send("X-Slow-" + std::to_string(round) + ": x\r\n");
            for (auto& s : slowBody)
                s->send(" ");
            // One second is slept in ten steps with a look at done before each, so the join at the
            // end waits about 100 ms rather than a full second.
            for (int i = 0; i < 10 && !done; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    });
    for (auto& s : idle)
        ASSERT_TRUE(s->connected());
    // Gives the server time to accept the crowd before the real client arrives, so that the call
    // really competes with it.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    QVariant answer;
    EXPECT_NO_THROW(answer = realCall());
    EXPECT_EQ(answer.toString(), QStringLiteral("eco"));

    // a header or a body that never ends is cut at its deadline, however steadily it drips
    EXPECT_TRUE(slowHeader.front()->closedByServer(8000));
    // Eight seconds is well beyond the header limit of 3 and the body limit of 4. The steady drip
    // matters: a limit that started again with each byte received would never expire here.
    EXPECT_TRUE(slowBody.front()->closedByServer(8000));
    EXPECT_FALSE(idle.front()->closedByServer(0)) << "an idle connection waits for its next request";
    // The flag must be set before the join, or the thread would loop forever. The join must come
    // before the thread object goes out of scope, because destroying a joinable std::thread
    // terminates the process.
    done = true;
    drip.join();
}

TEST_P(ConnectionTest, LimitsTheConnectionsOfOneAddressOnly) {
    appserver::AppServerOptions options;
    options.maxConnectionsPerAddress = 3;
    startServer(options);
    if (IsSkipped() || HasFatalFailure())
        return;
    const int port = server_->port();
    std::vector<std::unique_ptr<RawSocket>> held;
    for (int i = 0; i < 3; ++i)
        held.push_back(std::make_unique<RawSocket>(port));
    // Lets the server accept and count the three held connections before the fourth one arrives.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    RawSocket fourth(port);
    EXPECT_TRUE(fourth.closedByServer(3000)) << "the fourth connection of 127.0.0.1 is closed on accept";
    // The second client uses another address of the loopback range while the three held
    // connections are still open, so a limit counted over the whole server would refuse it.
    EXPECT_EQ(
        rawPost(port, "127.0.0.2", protocol::kPathOpen, {},
                json{{"program", fixture::kProgram.toStdString()}, {"classId", fixture::kGuid.toStdString()}})
            .status,
        200)
        << "another address is not affected";
    // Dropping the pointer closes one socket. The server notices that in its own time, so the call
    // is tried up to 50 times with 50 ms between refusals, about 2.5 seconds in all; an exception
    // before then only means the slot is not free yet.
    held.pop_back();
    bool served = false;
    for (int attempt = 0; attempt < 50 && !served; ++attempt) {
        try {
            served = realCall().toString() == QStringLiteral("eco");
        } catch (const platform::Exception&) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    EXPECT_TRUE(served) << "a freed slot takes a new connection";
}

TEST_P(ConnectionTest, AClientCarriesOnAfterTheServerClosedItsIdleConnection) {
    appserver::AppServerOptions options;
    options.idleTimeoutSeconds = 1;
    startServer(options);
    if (IsSkipped() || HasFatalFailure())
        return;
    platform::RemoteServer client;
    logIn(client);
    // 1.6 seconds is past the idle limit of one second, so the client's connection is gone by the
    // next call. That call must succeed on the same client object with no second log-in.
    std::this_thread::sleep_for(std::chrono::milliseconds(1600));
    QVariantList args{QStringLiteral("otra vez")};
    EXPECT_EQ(client.callMethod(QStringLiteral("FxEcho"), args).toString(), QStringLiteral("otra vez"));
}

// A reply far larger than the socket takes in one write reaches the client whole and in order, and
// the connection serves the next call after it.
TEST_P(ConnectionTest, AReplyLargerThanTheSocketTakesAtOnceArrivesWhole) {
    startServer({});
    if (IsSkipped() || HasFatalFailure())
        return;
    platform::RemoteServer client;
    logIn(client);
    QString big;
    big.reserve(6 * 1024 * 1024);
    // Each piece carries its own number, so a block lost, repeated or out of order shows up in the
    // comparison. The size is counted in UTF-16 units; the accented letter takes two bytes in
    // UTF-8, so the text on the wire is longer still.
    for (int i = 0; big.size() < 6 * 1024 * 1024; ++i)
        big += QStringLiteral("línea %1 ").arg(i);
    QVariantList args{big};
    EXPECT_EQ(client.callMethod(QStringLiteral("FxEcho"), args).toString(), big);
    QVariantList next{QStringLiteral("después")};
    EXPECT_EQ(client.callMethod(QStringLiteral("FxEcho"), next).toString(), QStringLiteral("después"));
}

TEST_P(ConnectionTest, ASecondServerOnATakenPortRefusesToStart) {
    startServer({});
    if (IsSkipped() || HasFatalFailure())
        return;
    appserver::AppServerOptions options;
    options.database = database_->config();
    // The port is known only once the first server is running, so the second one's options are
    // filled in after startServer.
    options.port = server_->port();
    options.log = [](const QString&) {};
    appserver::AppServer second(options);
    QString error;
    EXPECT_FALSE(second.start(&error));
    EXPECT_TRUE(error.contains(QStringLiteral("ya está en uso"))) << error.toStdString();
    EXPECT_EQ(realCall().toString(), QStringLiteral("eco")) << "the first keeps serving";
}

// The server started first only supplies a database configuration that works, so that the refusal
// below can be put down to the host. The options name every interface and no certificate.
TEST_P(ConnectionTest, RefusesToListenInTheClearBeyondLoopback) {
    startServer({});
    if (IsSkipped() || HasFatalFailure())
        return;
    appserver::AppServerOptions options;
    options.database = database_->config();
    options.host = QStringLiteral("0.0.0.0");
    options.log = [](const QString&) {};
    appserver::AppServer open(options);
    QString error;
    EXPECT_FALSE(open.start(&error));
    EXPECT_TRUE(error.contains(QStringLiteral("sin TLS"))) << error.toStdString();

    platform::RemoteServer client; // nor does a client send anything in the clear to another computer
    // The address belongs to a range reserved for documentation, so no real computer would be
    // contacted even if the client did try. The message is checked as well, since an ordinary
    // connection failure must not pass for the refusal.
    try {
        client.connectTo(QStringLiteral("192.0.2.10"), 8450, fixture::kProgram, fixture::kGuid);
        ADD_FAILURE() << "connected in the clear";
    } catch (const platform::EOleError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("sin cifrar"))) << e.message().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, ConnectionTest, testing::ValuesIn(testsupport::allBackends()),
                         testsupport::backendName);

// Certificates made for the test with the openssl tool: an authority that signed the server's
// certificate (for 127.0.0.1), and another authority that did not.
class Certificates {
public:
    // The order counts: sign() needs the key and certificate that make("ca") leaves in the
    // directory. The chain stops at the first failure, and ok() then tells the test. The files go
    // away with this object's temporary directory.
    Certificates() {
        ok_ = dir_.isValid() && make(QStringLiteral("ca")) && make(QStringLiteral("other")) && sign();
    }
    bool ok() const { return ok_; }
    QString path(const char* name) const { return dir_.filePath(QString::fromLatin1(name)); }

private:
    // Runs the tool inside the temporary directory, so the other methods can use bare file names.
    // False covers a tool that cannot be started, one that takes over 30 seconds and one that
    // exits with an error.
    bool run(const QStringList& args) {
        QProcess p;
        p.setWorkingDirectory(dir_.path());
        p.start(QStringLiteral("openssl"), args);
        return p.waitForFinished(30000) && p.exitCode() == 0;
    }
    // Makes a self-signed certificate with its key, as name.pem and name.key. The -nodes option
    // leaves the key unencrypted, so no passphrase is asked for.
    bool make(const QString& name) {
        return run({"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                    "-days", "2", "-subj", "/CN=Autoridad " + name, "-keyout", name + ".key", "-out",
                    name + ".pem"});
    }
    bool sign() {
        QFile ext(dir_.filePath(QStringLiteral("ext.cnf")));
        if (!ext.open(QIODevice::WriteOnly))
            return false;
        // A client that connects by IP address checks it against the certificate's subjectAltName,
        // so the common name alone would not do. The file is closed before openssl runs so that
        // the line is on disk when it is read.
        ext.write("subjectAltName=IP:127.0.0.1\n");
        ext.close();
        return run({"req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-subj",
                    "/CN=127.0.0.1", "-keyout", "server.key", "-out", "server.csr"}) &&
               run({"x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey", "ca.key",
                    "-CAcreateserial", "-days", "2", "-extfile", "ext.cnf", "-out", "server.pem"});
    }

    QTemporaryDir dir_;
    bool ok_ = false;
};

// A suite of its own that reuses startServer and the members. The tests registered for
// ConnectionTest are not run again under this name.
class TlsTest : public ConnectionTest {};

TEST_P(TlsTest, TheClientTrustsOnlyTheConfiguredAuthority) {
    Certificates certs;
    ASSERT_TRUE(certs.ok()) << "openssl could not make the test certificates";
    appserver::AppServerOptions options;
    options.tlsCertificateFile = certs.path("server.pem");
    options.tlsKeyFile = certs.path("server.key");
    options.idleTimeoutSeconds = 1;
    startServer(options);
    if (IsSkipped() || HasFatalFailure())
        return;
    // Makes sure the server really took the certificate, so the checks below are about an
    // encrypted connection.
    ASSERT_TRUE(server_->server().usesTls());

    platform::RemoteServer trusted;
    trusted.setSecurity({true, certs.path("ca.pem"), false});
    trusted.connectTo(server_->host(), server_->port(), fixture::kProgram, fixture::kGuid);
    QVariantList login{QStringLiteral("ana"), 1};
    trusted.callMethod(QStringLiteral("FxLogin"), login);
    QVariantList args{QStringLiteral("cifrado")};
    EXPECT_EQ(trusted.callMethod(QStringLiteral("FxEcho"), args).toString(), QStringLiteral("cifrado"));
    // a reply large enough to be streamed in chunks arrives whole through TLS too
    const platform::DataPacket big = trusted.getRecords(
        fixture::kProvider,
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000) "
                       "SELECT i, 'cifrado por trozos ' || i AS t FROM n"),
        {});
    // An ASSERT, because last() below needs a list that is not empty. The last row is the one that
    // would be missing if the stream were cut short.
    ASSERT_EQ(big.rows.size(), 20000);
    EXPECT_EQ(big.rows.last()[0].toInt(), 20000);
    EXPECT_EQ(big.rows.last()[1].toString(), QStringLiteral("cifrado por trozos 20000"));
    std::this_thread::sleep_for(std::chrono::milliseconds(1600)); // the server closes the idle connection
    // The idle limit has closed the first connection, so this call needs a new one, and with it a
    // new TLS handshake, under the same session.
    EXPECT_EQ(trusted.callMethod(QStringLiteral("FxEcho"), args).toString(), QStringLiteral("cifrado"));

    platform::RemoteServer stranger;
    // Differs from the first client in the authority file alone, so a refusal here can only come
    // from checking who signed the certificate.
    stranger.setSecurity({true, certs.path("other.pem"), false});
    try {
        stranger.connectTo(server_->host(), server_->port(), fixture::kProgram, fixture::kGuid);
        ADD_FAILURE() << "a certificate of another authority was accepted";
    } catch (const platform::EOleError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("certificado"))) << e.message().toStdString();
    }

    platform::RemoteServer plain; // the TLS server does not answer in the clear
    EXPECT_THROW(plain.connectTo(server_->host(), server_->port(), fixture::kProgram, fixture::kGuid),
                 platform::EOleError);
}

INSTANTIATE_TEST_SUITE_P(Backends, TlsTest, testing::ValuesIn(testsupport::allBackends()),
                         testsupport::backendName);

// The real log-in over the demo data, with short waits.
class LoginSafetyTest : public testdb::DemoDatabaseTest {
protected:
    void SetUp() override {
        DemoDatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        appserver::AppServerOptions options;
        // The first wait is 2 seconds and none is longer than 8. The allowance of 100 failures per
        // address is far above what these tests use, so only the wait for a user at an address
        // comes into play.
        options.loginThrottle.firstDelayMs = 2000;
        options.loginThrottle.maxDelayMs = 8000;
        options.loginThrottle.freeAddressFailures = 100;
        server_ = std::make_unique<testsupport::ServerFixture>(fresh_->config(),
                                                               testsupport::ServerFixture::Setup{}, options);
        QString error;
        ASSERT_TRUE(server_->start(&error)) << error.toStdString();
    }

    // Opens a session from the given address and returns its token, which later calls must send
    // back. An empty string means the server refused.
    std::string open(const char* source) {
        const auto identity = appserver::AppServerOptions::defaultIdentities().first();
        const RawReply r = rawPost(
            server_->port(), source, protocol::kPathOpen, {},
            json{{"program", identity.first.toStdString()}, {"classId", identity.second.toStdString()}});
        return r.status == 200 ? r.body.value("token", "") : std::string();
    }

    // ProgramLogin over the wire from a source address: the reply's result, error text and echoed input.
    struct Login {
        // Stays at -1 when the reply is not a 200 or carries no integer result, so it cannot be
        // mistaken for the 0 of a log-in or the 1 of a refusal.
        int result = -1;
        std::string error;
        json echoedIn;
    };
    Login login(const char* source, const std::string& token, const std::string& user,
                const std::string& password) {
        // On the wire an array travels as an object with "a" and an integer as one with "i". The
        // user and the password are elements 1 and 2 of the input; the tests rely on these
        // positions when they read the echo.
        const json in{
            {"a", json::array({"", user, password, "C", json{{"i", 1}}, "VPtolvex", "127.0.0.1", "HTTP"})}};
        const RawReply r = rawPost(
            server_->port(), source, protocol::kPathCall, token,
            json{{"method", "ProgramLogin"}, {"args", json::array({in, json{{"a", json::array()}}, ""})}});
        Login out;
        if (r.status != 200)
            return out;
        out.result = r.body["result"].value("i", -1);
        // The arguments come back with the reply, and the third one, sent empty, returns holding
        // the error text.
        out.error = r.body["args"][2].is_string() ? r.body["args"][2].get<std::string>() : std::string();
        out.echoedIn = r.body["args"][0];
        return out;
    }

    std::unique_ptr<testsupport::ServerFixture> server_;
};

TEST_P(LoginSafetyTest, WrongPasswordsWaitLongerAndLockNobodyElsewhereOut) {
    const std::string attacker = open("127.0.0.3");
    ASSERT_FALSE(attacker.empty());
    EXPECT_EQ(login("127.0.0.3", attacker, "admin", "mala-1").result, 1);
    // The server runs in this same process, so the counter includes its checks. It is read after
    // the first wrong password, which did cost one.
    const quint64 checks = appserver::PasswordHash::verifications();
    const Login early = login("127.0.0.3", attacker, "admin", testdb::demoPassword().toStdString());
    EXPECT_EQ(early.result, 1) << "even the right password waits out the delay";
    EXPECT_NE(early.error.find("intente de nuevo"), std::string::npos) << early.error;
    EXPECT_EQ(appserver::PasswordHash::verifications(), checks)
        << "a refusal within the wait checks no password";

    // the waits grow: after two failures the first wait is no longer enough
    std::this_thread::sleep_for(std::chrono::milliseconds(2100));
    // At 2.1 seconds the first wait of 2 is over, so this password is really checked and fails.
    // The early attempt must not have lengthened the wait, or this one would still be told to try
    // again.
    const Login second = login("127.0.0.3", attacker, "admin", "mala-2");
    EXPECT_EQ(second.result, 1);
    EXPECT_EQ(second.error.find("intente de nuevo"), std::string::npos)
        << "the first wait is over: " << second.error;
    // The second failure doubles the wait to 4 seconds, so the same pause of 2.1 now falls short
    // and the third attempt is turned away.
    std::this_thread::sleep_for(std::chrono::milliseconds(2100));
    EXPECT_NE(login("127.0.0.3", attacker, "admin", "mala-3").error.find("intente de nuevo"),
              std::string::npos);

    // the clerk at her own computer is not locked out
    const std::string clerk = open("127.0.0.4");
    // Same user, another address, while the first address is still waiting: the right password
    // must work at once, so the wait cannot be kept by user name alone.
    const Login own = login("127.0.0.4", clerk, "admin", testdb::demoPassword().toStdString());
    EXPECT_EQ(own.result, 0) << own.error;

    bool logged = false;
    // The wrong passwords all contain "mala", so one search finds any of them in the log. The
    // failure itself must be logged with the address it came from.
    for (const QString& line : server_->logLines()) {
        EXPECT_FALSE(line.contains(QStringLiteral("mala"))) << line.toStdString();
        EXPECT_FALSE(line.contains(testdb::demoPassword())) << line.toStdString();
        logged = logged || (line.contains(QStringLiteral("log-in failed")) &&
                            line.contains(QStringLiteral("127.0.0.3")));
    }
    EXPECT_TRUE(logged);
}

TEST_P(LoginSafetyTest, TheReplyCarriesNoPasswordAndTheRecheckRunsNoArgon2) {
    const std::string token = open("127.0.0.1");
    const Login ok = login("127.0.0.1", token, "admin", testdb::demoPassword().toStdString());
    ASSERT_EQ(ok.result, 0) << ok.error;
    EXPECT_EQ(ok.echoedIn.dump().find(testdb::demoPassword().toStdString()), std::string::npos)
        << ok.echoedIn.dump();
    EXPECT_EQ(ok.echoedIn["a"][1], "admin") << "the rest of the input travels back as it was";

    // Calls the method with the credentials as one text: user, password and program separated by
    // spaces. It reuses the token of the log-in above, since the re-check depends on that session.
    auto path = [&](const std::string& credentials) {
        const json args = json::array({json{{"a", json::array({"\"VNmEntid\",\"VNmPainc\""})}}, credentials,
                                       "", "", json{{"a", json::array()}}});
        return rawPost(server_->port(), "127.0.0.1", protocol::kPathCall, token,
                       json{{"method", "BuscarPathProgramaArreglo"}, {"args", args}});
    };
    const quint64 before = appserver::PasswordHash::verifications();
    const RawReply right = path("admin " + testdb::demoPassword().toStdString() + " 1D");
    EXPECT_EQ(right.status, 200) << right.body.dump();
    EXPECT_EQ(right.body["args"][4]["a"][0], "VNmEntid\nVNmPainc");
    EXPECT_EQ(path("admin otra-clave 1D").status, 403);
    // The count covers both calls, the accepted one and the one refused with 403, so neither ran
    // the slow hash.
    EXPECT_EQ(appserver::PasswordHash::verifications(), before)
        << "the re-check compares the session's digest";
}

TEST_P(LoginSafetyTest, UsersWithOnePasswordHaveDifferentHashes) {
    const appserver::SqlOutcome r = db().exec(QStringLiteral("SELECT pas_usua FROM gn_clave"), QVariantMap{});
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    // With no rows or a single one the comparison at the end would hold without proving anything.
    ASSERT_GE(r.rows.size(), 3);
    std::set<QString> hashes;
    for (const QVariantList& row : r.rows) {
        hashes.insert(row.value(0).toString());
        EXPECT_TRUE(appserver::PasswordHash::verify(row.value(0).toString(), testdb::demoPassword()));
    }
    // The set drops duplicates, so equal sizes mean that no two users share a hash, although every
    // one of them verifies against the same password.
    EXPECT_EQ(hashes.size(), size_t(r.rows.size()));
}

INSTANTIATE_TEST_SUITE_P(Backends, LoginSafetyTest, testdb::kBothEngines, testdb::engineLabel);

TEST(LoginThrottleSchedule, ThirtyWrongPasswordsTakeAtLeastThirtySeconds) {
    const appserver::LoginThrottleOptions defaults;
    qint64 total = 0;
    // The sum is of the waits alone, without the time the attempts take. With the defaults the
    // first two are 1 and 2 seconds, and the thirtieth has reached the cap of 30.
    for (int failure = 1; failure < 30; ++failure) // the wait before each of the attempts 2..30
        total += appserver::LoginThrottle::delayMs(failure, defaults);
    EXPECT_GE(total, 30000);
    EXPECT_EQ(appserver::LoginThrottle::delayMs(1, defaults), 1000);
    EXPECT_EQ(appserver::LoginThrottle::delayMs(2, defaults), 2000);
    EXPECT_EQ(appserver::LoginThrottle::delayMs(30, defaults), 30000) << "capped";
}

TEST(LoginThrottleRules, GuessesWaitPerUserAndAddressAndAnAddressAfterItsAllowance) {
    // With the first and the longest wait both at 60000 ms, waits do not grow and the test runs
    // well within one. The third value lets an address fail twice before it has to wait whatever
    // the user.
    appserver::LoginThrottle t({60000, 60000, 2, 900});
    const QString a = QStringLiteral("10.0.0.1"), b = QStringLiteral("10.0.0.2");
    // begin() returns the seconds to wait, 0 meaning go ahead, and counts the attempt as failed
    // until succeeded() says otherwise. That is why the next guess, sent before this one has an
    // outcome, already waits; the user's name is compared without regard to case.
    EXPECT_EQ(t.begin(a, QStringLiteral("ana")), 0);
    EXPECT_EQ(t.begin(a, QStringLiteral("ANA")), 60) << "a guess sent alongside the first one waits too";
    EXPECT_EQ(t.begin(b, QStringLiteral("ana")), 0) << "the same user elsewhere does not wait";
    t.succeeded(b, QStringLiteral("ana"));
    EXPECT_EQ(t.begin(b, QStringLiteral("ana")), 0) << "a right password clears the wait";
    t.succeeded(b, QStringLiteral("ana"));

    // The guess turned away above did not count, or this would already be the third failure. After
    // ana, luis and pedro the address has gone past its allowance of two, so maria, never tried
    // before, has to wait.
    EXPECT_EQ(t.begin(a, QStringLiteral("luis")), 0);  // the address's second failure: still allowed
    EXPECT_EQ(t.begin(a, QStringLiteral("pedro")), 0); // its third: the address waits from now on
    EXPECT_GT(t.begin(a, QStringLiteral("maria")), 0);
    // The other address had both its attempts cleared by succeeded(), so nothing counts against it
    // and the same user may try from there.
    EXPECT_EQ(t.begin(b, QStringLiteral("maria")), 0);
}

} // namespace
