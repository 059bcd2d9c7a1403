// A real request beside hostile connections, against the same request on a quiet server, in the
// same run: 500 idle connections and 100 slow ones (50 sending a header line every 4 s, 50 a body
// byte every 5 s; those cut at their deadline connect again) spread over ten loopback addresses.
// Goal: the real request (connect, open a session, one call) answered within one second.
// Also the log-in's credential re-check: the session digest against a second Argon2 run.
#include "appserver/AppServer.h"
#include "appserver/Database.h"
#include "appserver/Session.h"
#include "appserver/methods/PasswordHash.h"
#include "platform/remote/RemoteServer.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace {

const QString kProgram = QStringLiteral("VPtolvex.VPtolvexDmr");
const QString kGuid = QStringLiteral("{6A1C3F52-0D4B-4E8A-9B21-7F3C2E5A9D10}");

// Binds to the given source address before connecting, so the server sees the connection come from
// there; the port stays 0 and the system picks one. The caller owns the returned descriptor. A
// failed connect closes the socket and gives -1.
int connectFrom(const std::string& source, int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in from{};
    from.sin_family = AF_INET;
    inet_pton(AF_INET, source.c_str(), &from.sin_addr);
    ::bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(uint16_t(port));
    inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// A descriptor of -1 and a partial send both count as failure. MSG_NOSIGNAL turns a connection
// closed by the server into an error return, where SIGPIPE would end the process.
bool sendText(int fd, const std::string& text) {
    return fd >= 0 && ::send(fd, text.data(), text.size(), MSG_NOSIGNAL) == ssize_t(text.size());
}

// folder is declared before server and so destroyed after it: the SQLite file's directory is
// removed only once the server is gone.
struct Server {
    QTemporaryDir folder;
    std::unique_ptr<appserver::AppServer> server;

    Server() {
        // Both ends of each connection live in this process, so 600 connections need 1200
        // descriptors, more than the common soft limit of 1024. The soft limit is raised to the
        // hard one, which needs no privileges.
        rlimit files{};
        getrlimit(RLIMIT_NOFILE, &files);
        files.rlim_cur = files.rlim_max; // 600 hostile sockets and their server ends
        setrlimit(RLIMIT_NOFILE, &files);
        appserver::AppServerOptions options;
        options.database = appserver::DatabaseConfig::parse(QStringLiteral("sqlite:") +
                                                            folder.filePath(QStringLiteral("b.db")))
                               .value;
        options.quiet = true;
        server = std::make_unique<appserver::AppServer>(options);
        // Open to any session, so the real request can call it without a log-in. It returns its
        // first argument, or an invalid QVariant when there is none.
        server->methods().add(
            QStringLiteral("BenchEcho"),
            [](appserver::Session&, appserver::Database&, QVariantList& args) -> QVariant {
                return args.value(0);
            },
            appserver::MethodAccess::AnySession);
        QString error;
        if (!server->start(&error))
            std::fprintf(stderr, "%s\n", error.toUtf8().constData());
    }
};

// The server lives until main ends it: its workers' database connections close through Qt, so they
// must close before Qt's own statics go at exit.
std::unique_ptr<Server>& serverSlot() {
    // Handed out by reference so that main can empty it.
    static std::unique_ptr<Server> s;
    return s;
}

// Built by the first benchmark that asks and shared by the later ones. A call after main's reset
// would start a new server.
Server& server() {
    std::unique_ptr<Server>& s = serverSlot();
    if (!s)
        s = std::make_unique<Server>();
    return *s;
}

// The hostile crowd: opened on construction, dripping until destruction.
class Crowd {
public:
    // The thread starts last, when slow_ is complete, because run() works on that vector without a
    // lock.
    explicit Crowd(int port) : port_(port) {
        for (int i = 0; i < 500; ++i)
            idle_.push_back(connectFrom(source(i), port));
        for (int i = 0; i < 100; ++i)
            slow_.push_back(startSlow(i));
        drip_ = std::thread([this] { run(); });
    }
    ~Crowd() {
        // The thread must be joined before the descriptors are closed, since run() closes and
        // replaces entries of slow_ until it ends.
        done_ = true;
        drip_.join();
        for (int fd : idle_)
            if (fd >= 0)
                ::close(fd);
        for (int fd : slow_)
            if (fd >= 0)
                ::close(fd);
    }
    // Counts the idle connections that were established at construction; one that the server
    // closes later keeps its descriptor and still counts.
    int open() const {
        int n = 0;
        for (int fd : idle_)
            n += fd >= 0;
        return n;
    }

private:
    static std::string source(int i) { return "127.0.1." + std::to_string(1 + i % 10); }
    // Even i sends a request line and never ends its headers. Odd i completes the headers,
    // promises 100000 bytes and sends one; at a byte every 5 s the rest would take almost six
    // days. The result may be -1, and run() then tries again at that slot's next turn.
    int startSlow(int i) {
        const int fd = connectFrom(source(i), port_);
        sendText(fd, i % 2 == 0 ? std::string("POST /v1/call HTTP/1.1\r\n")
                                : std::string("POST /v1/call HTTP/1.1\r\nContent-Length: 100000\r\n\r\n{"));
        return fd;
    }
    void run() {
        for (int second = 1; !done_; ++second) {
            for (int i = 0; i < int(slow_.size()); ++i) {
                const bool header = i % 2 == 0;
                // Pass 4 serves the header senders, pass 5 the body senders and pass 20 both.
                if ((header && second % 4 != 0) || (!header && second % 5 != 0))
                    continue;
                if (!sendText(slow_[i], header ? std::string("X-Slow: x\r\n") : std::string(" "))) {
                    ::close(slow_[i]);
                    slow_[i] = startSlow(i); // cut at its deadline: come back
                }
            }
            // The second is slept in tenths, so the destructor waits for about 100 ms at most and
            // not for a full second.
            for (int t = 0; t < 10 && !done_; ++t)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }

    int port_;
    std::vector<int> idle_;
    // Belongs to the drip thread from its start until the join.
    std::vector<int> slow_;
    std::atomic<bool> done_{false};
    std::thread drip_;
};

// Mean seconds of the quiet run; 0 when that benchmark was not run, and the ratio is then reported
// as 0.
double quietSeconds = 0;

// The client is created and destroyed in each call, so every measured request pays for the
// connection and the session as well as for the call.
void realRequest(benchmark::State& state) {
    platform::RemoteServer client;
    client.connectTo(QStringLiteral("127.0.0.1"), server().server->port(), kProgram, kGuid);
    QVariantList args{QStringLiteral("eco")};
    if (client.callMethod(QStringLiteral("BenchEcho"), args).toString() != QLatin1String("eco"))
        state.SkipWithError("wrong answer");
}

void BM_RealRequestOnAQuietServer(benchmark::State& state) {
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        realRequest(state);
    quietSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
                   double(state.iterations());
}

void BM_RealRequestBeside500IdleAnd100SlowClients(benchmark::State& state) {
    Crowd crowd(server().server->port());
    // Gives the server half a second to take in the crowd before the first request is timed.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    double worst = 0;
    const auto begin = std::chrono::steady_clock::now();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        realRequest(state);
        // The slowest single request is kept because the one-second goal concerns each request,
        // and a mean would hide one long wait.
        worst =
            std::max(worst, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    const double mean = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count() /
                        double(state.iterations());
    state.counters["idle_open"] = crowd.open();
    state.counters["vs_quiet"] = quietSeconds > 0 ? mean / quietSeconds : 0;
    state.counters["worst_s"] = worst;
    state.counters["goal_s"] = 1.0;
}

void BM_RecheckWithSessionDigest(benchmark::State& state) {
    // Computed once, outside the loop: only the comparison with a given password is timed.
    const QByteArray digest = appserver::PasswordHash::sessionDigest(QStringLiteral("clave-de-prueba-1"));
    for (auto _ : state)
        benchmark::DoNotOptimize(
            appserver::PasswordHash::digestMatches(digest, QStringLiteral("clave-de-prueba-1")));
}

void BM_RecheckWithArgon2(benchmark::State& state) {
    static const QString hash = appserver::PasswordHash::hash(QStringLiteral("clave-de-prueba-1"));
    for (auto _ : state)
        benchmark::DoNotOptimize(appserver::PasswordHash::verify(hash, QStringLiteral("clave-de-prueba-1")));
}

} // namespace

// The quiet run is registered first because the next one divides by its mean. Real time is used
// because the request is mostly spent waiting for server threads, which this thread's CPU time
// would not show.
BENCHMARK(BM_RealRequestOnAQuietServer)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(50);
BENCHMARK(BM_RealRequestBeside500IdleAnd100SlowClients)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(50);
BENCHMARK(BM_RecheckWithSessionDigest)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RecheckWithArgon2)->Unit(benchmark::kMillisecond)->Iterations(10);

int main(int argc, char** argv) {
    // The application object has to exist before the server is created and until it is gone; the
    // slot is therefore emptied while app is still in scope.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    serverSlot().reset();
    benchmark::Shutdown();
    return 0;
}
