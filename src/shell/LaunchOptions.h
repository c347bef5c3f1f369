#pragma once

#include <string>

// What the command line chose for this run that start-up reads: where the version server is
// and whether this is a debug start (the server list instead of the version check).
struct LaunchOptions {
    std::string versionServer;
    bool isDebug = false;

    static LaunchOptions& Current();
};
