// The server process of the crash tests: ptolvex-appserver plus the framework fixture's
// log-in method and providers.
#include "appserver/ServerMain.h"
#include "tests/appserver/framework/FrameworkFixture.h"

int main(int argc, char** argv) {
    return appserver::runServerMain(argc, argv, &fixture::registerFixture);
}
