/*
 * Runs a private PostgreSQL server by driving its command-line programs through runTool(). start()
 * makes the folder, runs initdb, starts the server and creates the owner role; createDatabase()
 * and config() depend on that having succeeded. The state is the running flag, folder, port and
 * last start error, and a failed start shows up as available() being false. shared() keeps one
 * instance for the process, which stopShared() or the destructor shuts down.
 */
#include "tests/support/PostgresCluster.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace testsupport {

// Binding to port 0 makes the kernel pick a free port, which getsockname() then reads back. The
// result is 0 when any step fails.
int freeLocalPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return 0;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
        port = ntohs(addr.sin_port);
    ::close(fd);
    return port;
}

QString PostgresCluster::binFolder() {
    const QString env = qEnvironmentVariable("PTOLVEX_PG_BIN");
    if (!env.isEmpty())
        return env;
    return QStringLiteral("/usr/lib/postgresql/15/bin");
}

namespace {
// Stays null until shared() is first called, so stopShared() can tell that there is nothing to
// stop without starting a cluster itself.
PostgresCluster* sharedCluster = nullptr;
}

PostgresCluster& PostgresCluster::shared() {
    static PostgresCluster cluster;
    // The static initialiser runs start() once per process, even when it fails. Later callers then
    // see available() as false at once instead of repeating a slow failure.
    static const bool started = [] {
        sharedCluster = &cluster;
        return cluster.start({QStringLiteral("fsync=off"), QStringLiteral("max_connections=300")});
    }();
    (void)started;
    return cluster;
}

void PostgresCluster::stopShared() {
    if (sharedCluster)
        sharedCluster->stop();
}

PostgresCluster::~PostgresCluster() {
    stop();
}

int PostgresCluster::runTool(const QString& program, const QStringList& arguments, QString* output) const {
    QProcess p;
    // Error output is merged in, so the text handed back on failure includes what the tool wrote
    // to standard error.
    p.setProcessChannelMode(QProcess::MergedChannels);
    // The postgres user may have no access to the caller's current directory, so the tools run
    // from the temporary folder.
    p.setWorkingDirectory(QDir::tempPath());
    const QString tool = binFolder() + QLatin1Char('/') + program;
    // initdb and pg_ctl refuse to run as root, so root switches to the postgres user first.
    if (::geteuid() == 0)
        p.start(QStringLiteral("runuser"),
                QStringList{QStringLiteral("-u"), QStringLiteral("postgres"), QStringLiteral("--"), tool} +
                    arguments);
    else
        p.start(tool, arguments);
    // Also taken when the program could not be started. The limit is 120000 ms, two minutes, and
    // the result is -1, as it is for a crash.
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
        if (output)
            *output = QStringLiteral("%1 did not finish").arg(program);
        return -1;
    }
    if (output)
        *output = QString::fromLocal8Bit(p.readAll());
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

QString PostgresCluster::ownerRole() {
    return QStringLiteral("ptolvex_esquema");
}

bool PostgresCluster::start(const QStringList& settings) {
    if (running_)
        return true;
    if (!QFileInfo::exists(binFolder() + QStringLiteral("/initdb"))) {
        error_ = QStringLiteral("PostgreSQL not installed in ") + binFolder();
        return false;
    }
    char pattern[] = "/tmp/ptolvex-pg-XXXXXX";
    // mkdtemp() replaces the XXXXXX in place, so pattern holds the real folder name from here on.
    if (!::mkdtemp(pattern)) {
        error_ = QStringLiteral("mkdtemp failed");
        return false;
    }
    folder_ = QString::fromLocal8Bit(pattern);
    // mkdtemp() gives access to its creator only. Under root the tools run as postgres, which
    // could not write there without this change of owner.
    if (::geteuid() == 0) {
        const passwd* pg = ::getpwnam("postgres");
        if (!pg || ::chown(pattern, pg->pw_uid, pg->pw_gid) != 0) {
            error_ = QStringLiteral("no postgres user to own the cluster");
            return false;
        }
    }
    const QString data = folder_ + QStringLiteral("/data");
    QString out;
    if (runTool(QStringLiteral("initdb"),
                {QStringLiteral("-D"), data, QStringLiteral("-A"), QStringLiteral("trust"),
                 QStringLiteral("-U"), QStringLiteral("postgres"), QStringLiteral("-E"),
                 QStringLiteral("UTF8"), QStringLiteral("--no-sync")},
                &out) != 0) {
        error_ = QStringLiteral("initdb failed: ") + out;
        return false;
    }
    // Another process can take the port between freeLocalPort() closing it and the server binding
    // it, so each of up to five attempts picks a new one.
    for (int attempt = 0; attempt < 5 && !running_; ++attempt) {
        port_ = freeLocalPort();
        // The -k option puts the Unix socket in the cluster's own folder, so the default socket
        // directory need not be writable.
        QString options = QStringLiteral("-p %1 -k %2 -c listen_addresses=127.0.0.1").arg(port_).arg(folder_);
        for (const QString& s : settings)
            options += QStringLiteral(" -c ") + s;
        // With -w, pg_ctl returns once the server is ready, so the psql call below can connect
        // straight away.
        running_ = runTool(QStringLiteral("pg_ctl"),
                           {QStringLiteral("-D"), data, QStringLiteral("-o"), options, QStringLiteral("-l"),
                            folder_ + QStringLiteral("/log"), QStringLiteral("-w"), QStringLiteral("start")},
                           &out) == 0;
    }
    if (!running_) {
        error_ = QStringLiteral("pg_ctl start failed: ") + out;
        return false;
    }
    // the server owns the schema as a login role that may create roles but is no superuser
    if (runTool(QStringLiteral("psql"),
                {QStringLiteral("-h"), QStringLiteral("127.0.0.1"), QStringLiteral("-p"),
                 QString::number(port_), QStringLiteral("-U"), QStringLiteral("postgres"),
                 QStringLiteral("-d"), QStringLiteral("postgres"), QStringLiteral("-v"),
                 QStringLiteral("ON_ERROR_STOP=1"), QStringLiteral("-c"),
                 QStringLiteral("CREATE ROLE %1 LOGIN CREATEROLE NOSUPERUSER").arg(ownerRole())},
                &out) != 0) {
        error_ = QStringLiteral("could not create the owner role: ") + out;
        stop();
        return false;
    }
    return true;
}

void PostgresCluster::stop() {
    // An empty folder name means there is nothing to clean up. This makes a second call harmless,
    // such as the destructor's after stopShared().
    if (folder_.isEmpty())
        return;
    if (running_) {
        runTool(QStringLiteral("pg_ctl"),
                {QStringLiteral("-D"), folder_ + QStringLiteral("/data"), QStringLiteral("-m"),
                 QStringLiteral("immediate"), QStringLiteral("-w"), QStringLiteral("stop")});
        running_ = false;
    }
    QDir(folder_).removeRecursively();
    folder_.clear();
}

bool PostgresCluster::createDatabase(const QString& name, QString* error) {
    if (!running_) {
        if (error)
            *error = error_;
        return false;
    }
    const QStringList common{QStringLiteral("-h"),   QStringLiteral("127.0.0.1"), QStringLiteral("-p"),
                             QString::number(port_), QStringLiteral("-U"),        QStringLiteral("postgres")};
    // The result is ignored: if the old database could not be dropped, createdb fails on the
    // existing name and its output becomes the error.
    runTool(QStringLiteral("dropdb"), common + QStringList{QStringLiteral("--if-exists"), name});
    QString out;
    if (runTool(QStringLiteral("createdb"), common + QStringList{QStringLiteral("-O"), ownerRole(), name},
                &out) != 0) {
        if (error)
            *error = out;
        return false;
    }
    return true;
}

appserver::DatabaseConfig PostgresCluster::config(const QString& database) const {
    appserver::DatabaseConfig c;
    c.dialect = appserver::Dialect::PostgreSQL;
    c.host = QStringLiteral("127.0.0.1");
    c.port = port_;
    // No password is set, because initdb was run with trust authentication.
    c.user = ownerRole();
    c.database = database;
    return c;
}

} // namespace testsupport
