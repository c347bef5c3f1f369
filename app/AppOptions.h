#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include "platform/log/Log.h"

// The edition a run is unless --edition says otherwise: the maker's own when the application was
// built with CYCLEGAME_MAKER_EDITION, else the partner's. Only the application is built with it,
// so every test process starts as the partner edition and chooses the edition it tests.
#ifdef CYCLEGAME_MAKER_EDITION
inline constexpr const char* BUILT_EDITION = "zumiro";
#else
inline constexpr const char* BUILT_EDITION = "wexo";
#endif

// What the command line asked of this run.
struct AppOptions {
    std::string dataDir;
    std::string assetsDir;
    bool isFast = false;
    bool isTrace = false;
    double maxSeconds = 900;
    std::string logLevel = "error";
    std::string versionServer;
    bool isDebug = false;
    std::string manifestFile;
    std::string riderFile;
    double freeSpaceMb = -1; // Below 0: the data folder's real free space.
    std::string network = "wifi";
    std::string snapshotDir;
    bool isExitAfterHome = false;
    double serverBoundSeconds = 0; // 0: the built-in bounds
    std::string edition = BUILT_EDITION;
};

// Every wrong flag ends the run with this one code, whatever CLI11's own code for it would be.
constexpr int USAGE_EXIT_CODE = 2;

inline Log::Level ParseLogLevel(const std::string& text) {
    if (text == "debug")
        return Log::Level::Debug;
    if (text == "info")
        return Log::Level::Info;
    if (text == "warn")
        return Log::Level::Warn;
    if (text == "off")
        return Log::Level::Off;
    return Log::Level::Error;
}

// Longest bound a run takes, in seconds: "inf" or 1e300 would overflow the clock's count and
// leave the run without a bound.
constexpr double MAX_BOUND_SECONDS = 1e6;
// Most free storage a device reports, in MiB, well inside the byte count it is kept in.
constexpr double MAX_FREE_SPACE_MB = 1e9;

// CLI11's PositiveNumber prints its double bounds in full (309 digits) when it rejects a value.
inline std::string CheckPositiveSeconds(std::string& text) {
    double seconds = 0;
    if (!CLI::detail::lexical_cast(text, seconds))
        return "not a number: " + text;
    if (!(seconds > 0) || !(seconds <= MAX_BOUND_SECONDS))
        return fmt::format("seconds must be more than 0 and at most {}, not {}", MAX_BOUND_SECONDS, text);
    return {};
}

inline std::string CheckFreeSpace(std::string& text) {
    double mb = 0;
    if (!CLI::detail::lexical_cast(text, mb))
        return "not a number: " + text;
    if (!(mb >= 0) || !(mb <= MAX_FREE_SPACE_MB))
        return fmt::format("MiB from 0 to {}, not {}", MAX_FREE_SPACE_MB, text);
    return {};
}

// Reads the command line into options. Answers an exit code when the run ends here: 0 after
// --help, USAGE_EXIT_CODE with CLI11's message on err for anything it cannot take.
inline std::optional<int> ParseCommandLine(int argc, const char* const* argv, AppOptions& options, std::ostream& out,
                                           std::ostream& err) {
    CLI::App cli{"cyclegame: the indoor-cycling game and trainer"};
    cli.add_option("--data-dir", options.dataDir, "Private data folder (default: $XDG_DATA_HOME/cyclegame)");
    cli.add_option("--assets-dir", options.assetsDir,
                   "Read-only assets folder with the file \"server\" (default: the source tree's assets)")
        ->check(CLI::ExistingDirectory);
    cli.add_flag("--fast", options.isFast, "Run frames as fast as possible instead of in real time");
    cli.add_flag("--trace", options.isTrace, "Print what a rider would see, one line each");
    cli.add_option("--max-seconds", options.maxSeconds,
                   "End the run after this many seconds of real time (default 900)")
        ->check(CLI::Validator(CheckPositiveSeconds, "SECONDS > 0"));
    cli.add_option("--log-level", options.logLevel, "debug, info, warn, error or off (default error)")
        ->check(CLI::IsMember({"debug", "info", "warn", "error", "off"}));
    cli.add_option("--version-server", options.versionServer, "Base URL of the version server");
    cli.add_flag("--debug", options.isDebug, "Debug start: take the server from the assets folder's file \"server\"");
    cli.add_option("--manifest", options.manifestFile, "JSON file of the manifest entries (isDebug, ftp, account_info)")
        ->check(CLI::ExistingFile);
    cli.add_option("--rider", options.riderFile, "JSON file scripting the rider and the simulated devices")
        ->check(CLI::ExistingFile);
    cli.add_option("--free-space-mb", options.freeSpaceMb, "Free storage the device reports, in MiB")
        ->check(CLI::Validator(CheckFreeSpace, "MIB >= 0"));
    cli.add_option("--network", options.network, "The network the device reports: wifi, mobile or none")
        ->check(CLI::IsMember({"wifi", "mobile", "none"}));
    cli.add_flag("--exit-after-home", options.isExitAfterHome, "End the run once start-up has opened the first screen");
    cli.add_option("--server-bound-seconds", options.serverBoundSeconds,
                   "Bound every real-time wait of start-up on the servers to this (default: the built-in bounds)")
        ->check(CLI::Validator(CheckPositiveSeconds, "SECONDS > 0"));
    cli.add_option(
           "--edition", options.edition,
           std::string("wexo (the partner host app's sign-in) or zumiro (the maker's phone sign-in); default ") +
               BUILT_EDITION)
        ->check(CLI::IsMember({"wexo", "zumiro"}));
    cli.add_option("--snapshot", options.snapshotDir,
                   "Write an SVG of the screen stack here whenever a screen opens or closes");
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        const int code = cli.exit(error, out, err);
        return code == static_cast<int>(CLI::ExitCodes::Success) ? code : USAGE_EXIT_CODE;
    }
    return std::nullopt;
}

// The same for arguments held as texts, the program's name first.
inline std::optional<int> ParseCommandLine(const std::vector<std::string>& arguments, AppOptions& options,
                                           std::ostream& out, std::ostream& err) {
    std::vector<const char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(argument.c_str());
    return ParseCommandLine(static_cast<int>(argv.size()), argv.data(), options, out, err);
}
