// ptolvex-appserver: the module's application server as a process (options: see ServerMain.h).
#include "appserver/ServerMain.h"
#include "platform/remote/LocalZone.h"

int main(int argc, char** argv) {
    platform::pinLocalZone();
    return appserver::runServerMain(argc, argv);
}
