// ptolvex-workflow-service: the stand-in workflow web service as a program, for scripts/run --workflow.
//
// Usage: ptolvex-workflow-service [--port N] [--db SQLITE_FILE]   (default port 8451)
// Serves until it is stopped (SIGTERM / SIGINT).
#include "tests/workflow-service/WorkflowServiceStandIn.h"

#include <QCoreApplication>
#include <QStringList>

#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace {
volatile std::sig_atomic_t stopRequested = 0;
void onSignal(int) {
    stopRequested = 1;
}
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    int port = 8451;
    QString database;
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args.at(i) == QLatin1String("--port"))
            port = args.at(++i).toInt();
        else if (args.at(i) == QLatin1String("--db"))
            database = args.at(++i);
    }
    testsupport::WorkflowServiceStandIn service;
    if (!database.isEmpty())
        service.setDatabase(database);
    if (!service.start(port)) {
        std::fprintf(stderr, "El servicio de flujo de trabajo no pudo escuchar en el puerto %d\n", port);
        return 1;
    }
    std::signal(SIGTERM, onSignal);
    std::signal(SIGINT, onSignal);
    std::printf("Servicio de flujo de trabajo (sustituto) en %s\n", service.endpoint().toUtf8().constData());
    std::fflush(stdout);
    while (!stopRequested)
        ::usleep(100000);
    service.stop();
    return 0;
}
