#pragma once

#include <string>

// The version of this application: sent as the headers "ver" and "x-ver", as "versionNo" of the
// version check, and at the start of the resource folder name.
struct VersionInfo {
    static constexpr const char* CODE = "3.2.2";
    static constexpr const char* BUILD = "52";              // shown only in the version text
    static constexpr const char* PACKAGE_VERSION = "3.2.2"; // the application package's own version

    static std::string Version();

    // A debug start of the application (its --debug command line) counts as debug mode for the
    // version text, as a debug manifest does. Set once at launch.
    static void SetDebugStart(bool isDebug);
    static bool IsDebugStart();

private:
    static inline bool isDebugStart = false;
};
