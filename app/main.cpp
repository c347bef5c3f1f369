/*
 * Turns the command line into an AppOptions, sets the process-wide log level, trace switch and
 * folders from it, then runs the frame loop and exits with the code the loop returns. The flags
 * are bound to the fields by reference, so a flag that is not given leaves its field at the
 * default from AppOptions. The process-wide settings come before the loop because it builds the
 * engine and starts the scenes.
 */
#include <CLI/CLI.hpp>

#include "AppOptions.h"
#include "FrameLoop.h"
#include "platform/log/Log.h"
#include "platform/log/Trace.h"
#include "platform/store/DataFolder.h"

int main(int argc, char** argv) {
    AppOptions options;
    CLI::App cli{"cyclegame: the indoor-cycling game and trainer"};
    cli.add_option("--data-dir", options.dataDir, "Private data folder (default: $XDG_DATA_HOME/cyclegame)");
    cli.add_option("--assets-dir", options.assetsDir,
                   "Read-only assets folder with the file \"server\" (default: the source tree's assets)")
        ->check(CLI::ExistingDirectory);
    cli.add_flag("--fast", options.isFast, "Run frames as fast as possible instead of in real time");
    cli.add_flag("--trace", options.isTrace, "Print what a rider would see, one line each");
    cli.add_option("--max-seconds", options.maxSeconds,
                   "End the run after this many seconds of real time (default 900)")
        ->check(CLI::PositiveNumber);
    cli.add_option("--log-level", options.logLevel, "debug, info, warn, error or off (default warn)")
        ->check(CLI::IsMember({"debug", "info", "warn", "error", "off"}));
    cli.add_option("--version-server", options.versionServer, "Base URL of the version server");
    cli.add_flag("--debug", options.isDebug, "Debug start: take the server from the assets folder's file \"server\"");
    cli.add_option("--manifest", options.manifestFile, "JSON file of the manifest entries (isDebug, ftp, account_info)")
        ->check(CLI::ExistingFile);
    cli.add_option("--rider", options.riderFile, "JSON file scripting the rider and the simulated devices")
        ->check(CLI::ExistingFile);
    // FrameLoop overrides the device's figure only from 0 up, so the default of -1 keeps the real
    // free space; 1.5 is reported as 1,572,864 bytes.
    cli.add_option("--free-space-mb", options.freeSpaceMb, "Free storage the device reports, in MiB");
    cli.add_option("--network", options.network, "The network the device reports: wifi, mobile or none")
        ->check(CLI::IsMember({"wifi", "mobile", "none"}));
    cli.add_flag("--exit-after-home", options.isExitAfterHome, "End the run once start-up has opened the first screen");
    cli.add_option("--server-bound-seconds", options.serverBoundSeconds,
                   "Bound every real-time wait of start-up on the servers to this (default: the built-in bounds)")
        ->check(CLI::PositiveNumber);
    cli.add_option("--snapshot", options.snapshotDir,
                   "Write an SVG of the screen stack here whenever a screen opens or closes");
    // The macro returns from main itself when parsing ends the run, with 0 after --help and
    // CLI11's own code for a rejected flag, so nothing below runs then.
    CLI11_PARSE(cli, argc, argv);

    Log::Configure(ParseLogLevel(options.logLevel));
    Trace::Enable(options.isTrace);
    DataFolder::Set(options.dataDir.empty() ? DataFolder::Default() : std::filesystem::path(options.dataDir));
    DataFolder::SetAssets(options.assetsDir.empty() ? std::string(CYCLEGAME_ASSETS_DIR) : options.assetsDir);

    // The loop keeps its own copy, so changing options after this has no effect on the run.
    FrameLoop loop(options);
    return loop.Run();
}
