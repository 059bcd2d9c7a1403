// ptolvex-appserver: the module's application server as a process (options: see ServerMain.h).
#include "appserver/ServerMain.h"

int main(int argc, char** argv) {
    return appserver::runServerMain(argc, argv);
}
