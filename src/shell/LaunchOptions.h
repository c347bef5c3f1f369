#pragma once

#include <string>

// What the command line chose for this run that start-up reads: where the version server is
// and whether this is a debug start (the server list instead of the version check).
struct LaunchOptions {
    std::string versionServer;
    bool isDebug = false;
    // Nobody is there to tap the dialog that ends start-up: the application quits with it.
    bool quitWhenStartupStops = false;
    // The run ends once start-up has opened the first screen.
    bool quitAfterStartup = false;

    static LaunchOptions& Current();
};
