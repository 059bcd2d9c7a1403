// Records replies sent as the engine yields the rows: a large one arrives whole and equal, chunked,
// and ends with its trailer; a statement that fails after rows went out reaches the client as its
// error; a client that stops reading is cut by the write deadline and gives its worker back.
#include "tests/appserver/framework/FrameworkFixture.h"

#include "platform/data/Exceptions.h"
#include "platform/remote/Protocol.h"
#include "platform/remote/ValueCodec.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

using fixture::ServerTest;
using nlohmann::json;
namespace protocol = platform::protocol;

constexpr int kRows = 60000; // about 20 MB of packet: far more than the socket buffers hold

QString padding() {
    return QString(200, QLatin1Char('x'));
}

QString noteOf(int row) {
    return QStringLiteral("fila \"%1\" año \\ ñandú ").arg(row) + padding();
}

class StreamedRecords : public ServerTest {
protected:
    void fill() {
        const QString sql =
            QStringLiteral(
                "INSERT INTO fx_incap (cod_empr, rmt_inca, cod_empl, num_dias, obs_erva, fec_desd) "
                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                "SELECT 1, i, 1000 + i, i * 0.5, 'fila \"' || i || '\" año \\ ñandú ' || '%2', "
                "'2026-01-05 08:30:00' FROM n")
                .arg(kRows)
                .arg(padding());
        const appserver::SqlOutcome out = direct(sql);
        ASSERT_TRUE(out.ok) << out.error.toStdString();
    }

    // A session logged in over a raw HTTP client, for looking at the reply's bytes.
    std::string rawLogin(httplib::Client& http) {
        const json open{{"program", fixture::kProgram.toStdString()},
                        {"classId", fixture::kGuid.toStdString()}};
        auto opened = http.Post(protocol::kPathOpen, open.dump(), protocol::kContentType);
        EXPECT_TRUE(opened && opened->status == 200);
        const std::string token = opened ? json::parse(opened->body).value("token", "") : std::string();
        const json login{{"method", "FxLogin"},
                         {"args", platform::ValueCodec::encodeList({QStringLiteral("ana"), 1})}};
        auto logged = http.Post(protocol::kPathCall, {{protocol::kTokenHeader, token}}, login.dump(),
                                protocol::kContentType);
        EXPECT_TRUE(logged && logged->status == 200);
        return token;
    }

    static std::string recordsRequest(const QString& sql) {
        return json{{"provider", fixture::kProvider.toStdString()}, {"commandText", sql.toStdString()}}
            .dump();
    }

    // A statement that fails at row 40000 of kRows, after many rows went out.
    QString failingStatement() const {
        const QString failing = GetParam() == testsupport::Backend::SQLite
                                    ? QStringLiteral("abs(rmt_inca * 0 - 9223372036854775807 - 1)")
                                    : QStringLiteral("1 / (rmt_inca * 0)");
        return QStringLiteral("select rmt_inca, obs_erva, case when rmt_inca < 40000 then 0 else %1 end as x "
                              "from fx_incap")
            .arg(failing);
    }
};

TEST_P(StreamedRecords, LargeReplyArrivesWholeAndEqual) {
    fill();
    auto client = login();
    const platform::DataPacket p = client->getRecords(
        fixture::kProvider, QStringLiteral("select * from fx_incap order by rmt_inca"), {});
    ASSERT_EQ(p.rows.size(), kRows);
    const int rmt = fixture::fieldIndex(p, QStringLiteral("rmt_inca"));
    const int dias = fixture::fieldIndex(p, QStringLiteral("num_dias"));
    const int obs = fixture::fieldIndex(p, QStringLiteral("obs_erva"));
    const int desd = fixture::fieldIndex(p, QStringLiteral("fec_desd"));
    const QDateTime when(QDate(2026, 1, 5), QTime(8, 30));
    int wrong = 0;
    for (int r = 0; r < kRows; ++r) {
        const auto& row = p.rows[r];
        if (row[rmt].toInt() != r + 1 || row[dias].toDouble() != (r + 1) * 0.5 ||
            row[obs].toString() != noteOf(r + 1) || row[desd].toDateTime() != when)
            ++wrong;
    }
    EXPECT_EQ(wrong, 0);
    // the connection goes on serving after a streamed reply
    EXPECT_EQ(
        client
            ->getRecords(fixture::kProvider, QStringLiteral("select * from fx_incap where rmt_inca = 7"), {})
            .rows.size(),
        1);

    // on the wire: the large reply is chunked and ends with its trailer; a small one keeps its length
    httplib::Client http(server_->host().toStdString(), server_->port());
    const std::string token = rawLogin(http);
    const httplib::Headers headers{{protocol::kTokenHeader, token}};
    auto large = http.Post(protocol::kPathRecords, headers,
                           recordsRequest(QStringLiteral("select * from fx_incap")), protocol::kContentType);
    ASSERT_TRUE(large);
    EXPECT_EQ(large->status, 200);
    EXPECT_EQ(large->get_header_value("Transfer-Encoding"), "chunked");
    const std::size_t end = large->body.find(protocol::kTrailerSeparator);
    ASSERT_NE(end, std::string::npos);
    EXPECT_EQ(json::parse(large->body.substr(end + 1)), (json{{"end", {{"rows", kRows}}}}));
    auto small = http.Post(protocol::kPathRecords, headers,
                           recordsRequest(QStringLiteral("select * from fx_incap where rmt_inca < 3")),
                           protocol::kContentType);
    ASSERT_TRUE(small);
    EXPECT_TRUE(small->has_header("Content-Length"));
    EXPECT_FALSE(small->has_header("Transfer-Encoding"));
}

TEST_P(StreamedRecords, StatementFailingAfterRowsWentReachesTheClientAsItsError) {
    fill();
    auto client = login();
    try {
        (void)client->getRecords(fixture::kProvider, failingStatement(), {});
        ADD_FAILURE() << "a failed statement answered a packet";
    } catch (const platform::EDatabaseError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Error de la base de datos: %1").arg(fixture::kProvider));
        EXPECT_EQ(client->lastError().code, QString::fromLatin1(protocol::code::kDatabase));
    }
    // the reply had begun (status 200, rows on the wire): its trailer is the error
    httplib::Client http(server_->host().toStdString(), server_->port());
    const std::string token = rawLogin(http);
    auto res = http.Post(protocol::kPathRecords, {{protocol::kTokenHeader, token}},
                         recordsRequest(failingStatement()), protocol::kContentType);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    const std::size_t end = res->body.find(protocol::kTrailerSeparator);
    ASSERT_NE(end, std::string::npos);
    EXPECT_GT(end, 1000000u);
    const json trailer = json::parse(res->body.substr(end + 1), nullptr, false);
    EXPECT_EQ(trailer.value("/error/code"_json_pointer, std::string()), protocol::code::kDatabase);
    // and the session goes on
    EXPECT_EQ(
        client
            ->getRecords(fixture::kProvider, QStringLiteral("select * from fx_incap where rmt_inca = 7"), {})
            .rows.size(),
        1);
}

TEST_P(StreamedRecords, ClientThatStopsReadingIsCutAndFreesItsWorker) {
    fill();
    appserver::AppServerOptions options;
    options.threads = 2;
    options.writeTimeoutSeconds = 1;
    testsupport::ServerFixture server(database_->config(), &fixture::registerFixture, options);
    QString error;
    ASSERT_TRUE(server.start(&error)) << error.toStdString();
    const std::string body = recordsRequest(QStringLiteral("select * from fx_incap"));
    // as many readers that never read as the server has workers, each with its own session
    std::vector<int> stalled;
    for (int i = 0; i < 2; ++i) {
        httplib::Client http(server.host().toStdString(), server.port());
        const std::string token = rawLogin(http);
        const std::string request = "POST " + std::string(protocol::kPathRecords) +
                                    " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n" +
                                    protocol::kTokenHeader + ": " + token +
                                    "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
        const int s = ::socket(AF_INET, SOCK_STREAM, 0);
        const int small = 4096;
        ::setsockopt(s, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(quint16(server.port()));
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ASSERT_EQ(::connect(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
        ASSERT_EQ(::send(s, request.data(), request.size(), 0), ssize_t(request.size()));
        stalled.push_back(s);
    }
    // both handlers give up once the deadline has cut their connection (they log the abandoned reply)
    auto abandoned = [&server] {
        int n = 0;
        for (const QString& line : server.logLines())
            n += line.contains(QLatin1String("records")) && line.contains(QLatin1String("error=interno"));
        return n;
    };
    for (int wait = 0; wait < 600 && abandoned() < 2; ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(abandoned(), 2);
    // a well-behaved client is answered: the workers are back
    platform::RemoteServer client;
    client.setTimeouts(platform::RemoteTimeouts{5000, 30000, 30000});
    client.connectTo(server.host(), server.port(), fixture::kProgram, fixture::kGuid);
    QVariantList args{QStringLiteral("ana"), 1};
    client.callMethod(QStringLiteral("FxLogin"), args);
    EXPECT_EQ(
        client.getRecords(fixture::kProvider, QStringLiteral("select * from fx_incap where rmt_inca = 7"), {})
            .rows.size(),
        1);
    // the stalled connections were closed without the end of their reply
    for (int s : stalled) {
        std::string tail;
        char buffer[65536];
        bool closed = false;
        for (;;) {
            pollfd p{s, POLLIN, 0};
            if (::poll(&p, 1, 10000) <= 0)
                break;
            const ssize_t n = ::recv(s, buffer, sizeof buffer, 0);
            if (n <= 0) {
                closed = true;
                break;
            }
            tail.append(buffer, std::size_t(n));
            if (tail.size() > 4096)
                tail.erase(0, tail.size() - 4096);
        }
        EXPECT_TRUE(closed);
        EXPECT_EQ(tail.find("\"end\""), std::string::npos);
        ::close(s);
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, StreamedRecords, testing::ValuesIn(testsupport::allBackends()),
                         testsupport::backendName);

} // namespace
