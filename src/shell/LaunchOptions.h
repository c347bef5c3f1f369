#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "shell/RiderTaps.h"

// What the command line chose for this run that start-up reads: where the version server is
// and whether this is a debug start (the server list instead of the version check).
struct LaunchOptions {
    std::string versionServer;
    bool isDebug = false;
    // Nobody is there to tap the dialog that ends start-up: the application quits with it.
    bool quitWhenStartupStops = false;
    // The run ends once start-up has opened the first screen, unless there are taps.
    bool quitAfterStartup = false;
    // The rider file's taps, carried out after the first screen; the run ends after the last.
    std::vector<RiderTap> taps;
    // The rider file's start taps, carried out from the launch on (the maker edition's consent,
    // sign-in and role screens); the run goes on after the last.
    std::vector<RiderTap> startTaps;
    // Above 0: every real-time bound of start-up on the servers (each request, each download's
    // silence, the digest list, the bundle downloads' progress, the table pictures) is this long.
    std::chrono::milliseconds serverBound{0};
    // The room client's waits count real time: set by the application, whose --fast runs game time ahead.
    bool isRoomRealTime = false;

    static LaunchOptions& Current();
};
