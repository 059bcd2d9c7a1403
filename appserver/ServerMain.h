// The command line of the server process: parses the options, prepares the database, serves until
// SIGINT or SIGTERM.
//
// Rules of use: call from main() only (it creates the QCoreApplication and blocks the stop signals).
// Options: --db sqlite:PATH | postgresql://user@host:port/db, --listen HOST:PORT (port 0: a free
// one; the chosen port is printed as "listening on HOST:PORT"), --create-schema (on an empty
// database), --demo-fill [--demo-scale employees=N,incapacities=M], --identity PROGRAM=GUID
// (repeatable), --threads N, --quiet, --test-stall-apply N (test builds only, PTOLVEX_TEST_SEAMS), --tls-cert
// FILE and
// --tls-key FILE (serve TLS only), --allow-plain (serve without TLS on an address other than
// loopback), --max-connections-per-address N. A port in use is an error: the server never shares it. The demo
// users' password comes from the environment (PTOLVEX_DEMO_PASSWORD), never from the command line.
#pragma once

#include <functional>

namespace appserver {

class AppServer;

//! Runs the server process; adjust (tests) may add methods and providers before it serves.
int runServerMain(int argc, char** argv, const std::function<void(AppServer&)>& adjust = {});

} // namespace appserver
