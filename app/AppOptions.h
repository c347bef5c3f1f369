#pragma once

#include <string>

#include "platform/log/Log.h"

// What the command line asked of this run.
struct AppOptions {
    std::string dataDir;
    std::string assetsDir;
    bool isFast = false;
    bool isTrace = false;
    double maxSeconds = 900;
    std::string logLevel = "warn";
    std::string versionServer;
    bool isDebug = false;
    std::string manifestFile;
    std::string riderFile;
    double freeSpaceMb = -1; // Below 0: the data folder's real free space.
    std::string network = "wifi";
    std::string snapshotDir;
    bool isExitAfterHome = false;
    double serverBoundSeconds = 0; // 0: the built-in bounds
};

inline Log::Level ParseLogLevel(const std::string& text) {
    if (text == "debug")
        return Log::Level::Debug;
    if (text == "info")
        return Log::Level::Info;
    if (text == "error")
        return Log::Level::Error;
    if (text == "off")
        return Log::Level::Off;
    return Log::Level::Warn;
}
