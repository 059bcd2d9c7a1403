// The process's local time zone, read once.
//
// With TZ unset, the C library checks /etc/localtime (a stat) on every local-time conversion, and
// every local date-time the codecs and the server build is one. pinLocalZone() names that same file
// in TZ, so the zone is read once and the checks stop; a change of the machine's zone then takes a
// restart, as for any long-running process. A TZ the user set is kept as it is.
//
// Rules of use: call it first in main(), before any thread starts (setenv is not safe while
// another thread reads the environment).
#pragma once

#include <cstdlib>

namespace platform {

inline void pinLocalZone() {
    if (std::getenv("TZ") == nullptr)
        ::setenv("TZ", ":/etc/localtime", 0);
}

} // namespace platform
