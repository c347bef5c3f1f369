/*
 * Parses the command line, starts the HTTP server and the room service, registers the route
 * families and then sleeps until a stop signal arrives. Order matters throughout: signals are
 * blocked before threads exist, the room service starts on top of the HTTP server, and the
 * team-room and champion routes need the room service. The addresses are printed last, when
 * everything is ready for requests. Shutdown runs the other way round. A failed start or
 * registration is logged and ends the program with status 1.
 */
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include "standin/CareerRoutes.h"
#include "standin/ChampionRoutes.h"
#include "standin/ConfigRoutes.h"
#include "standin/CourseRoutes.h"
#include "standin/DataRoutes.h"
#include "standin/EquipmentRoutes.h"
#include "standin/FaultSwitch.h"
#include "standin/FriendRoutes.h"
#include "standin/LoginRoutes.h"
#include "standin/MakerAccountRoutes.h"
#include "standin/MomentRoutes.h"
#include "standin/PromotionRoutes.h"
#include "standin/RankRoutes.h"
#include "standin/RecordedRiderRoutes.h"
#include "standin/RoomRace.h"
#include "standin/RoomService.h"
#include "standin/StandinServer.h"
#include "standin/TeamRoomRoutes.h"

namespace {

// Prints what the two routers hold at the time of the call, so it has to run after the last
// Register; a route added later would be missing from the list.
void PrintRoutes(standin::StandinServer& server) {
    std::cout << "# Routes of the stand-in\n\n"
                 "Printed by `standin --list-routes`; a test keeps this file equal to it. Besides these, the HTTP\n"
                 "server answers the version server's `POST /appVersion/getServer` and serves the resource\n"
                 "folder (`--resources`) below `/`: bundles, \"md5.json\", `video/...` and `ftp/...` files, with\n"
                 "`Content-Length` on HEAD. A path that ends in \"/\" also takes an id after it.\n";
    const auto section = [](const char* title, const std::vector<std::string>& routes) {
        std::cout << "\n## " << title << "\n\n";
        for (const std::string& route : routes)
            std::cout << "- `" << route << "`\n";
    };
    section("Game API (below /api)", server.GameApi().Listed());
    section("Account API (below /account)", server.AccountApi().Listed());
}

// The champion race is as long as the fixture champion map's route; 10 km when the fixtures
// do not say.
double ChampionMetres(const std::filesystem::path& config, std::int64_t championId) {
    std::ifstream file(config / "match.json");
    // With exceptions switched off, a missing or malformed file gives a discarded value instead of
    // a throw. That value is not an object, so the check below covers both cases.
    const nlohmann::json match = nlohmann::json::parse(file, nullptr, false);
    if (!match.is_object())
        return 10000;
    // Stays 0 when no champion has the id. The route search defaults a missing pathId to -1, so a
    // route without one is not taken for path 0.
    std::int64_t pathId = 0;
    for (const nlohmann::json& champion : match.value("champions", nlohmann::json::array()))
        if (champion.value("championId", std::int64_t{0}) == championId)
            pathId = champion.value("pathId", std::int64_t{0});
    // A route counts only with a distance above 0. For example, a champion with pathId 12 and a
    // route {"pathId": 12, "distance": 8500} give 8500, while the same route with distance 0 is
    // passed over and the search goes on.
    for (const nlohmann::json& route : match.value("pathLines", nlohmann::json::array()))
        if (route.value("pathId", std::int64_t{-1}) == pathId && route.value("distance", 0.0) > 0)
            return route.value("distance", 0.0);
    return 10000;
}

} // namespace

// Runs the stand-in servers until SIGINT or SIGTERM. The first line on stdout names the HTTP
// address and the second the room service's, so that a script that asked for port 0 learns both.
int main(int argc, char** argv) {
    CLI::App app{"Local stand-in servers"};
    standin::StandinServer::Options options;
    // Set before the options are declared, so that capture_default_str shows this folder in the
    // help text.
    options.fixturesDir = STANDIN_FIXTURES_DIR;
    app.add_option("--http-port", options.httpPort, "HTTP port on 127.0.0.1; 0 picks a free one")
        ->capture_default_str();
    app.add_option("--fixtures", options.fixturesDir, "folder of the JSON fixtures")
        ->check(CLI::ExistingDirectory)
        ->capture_default_str();
    app.add_option("--resources", options.resourcesDir, "folder served by the resource server")
        ->check(CLI::ExistingDirectory);
    app.add_option("--db", options.databasePath, "SQLite database file, or :memory:");
    standin::RoomService::Options rooms;
    app.add_option("--udp-port", rooms.port,
                   "room service port on 127.0.0.1, advertised in the server records; 0 picks a free one")
        ->capture_default_str();
    std::string logLevel = "info";
    app.add_option("--log-level", logLevel,
                   "least level on standard error; info shows each HTTP request's method, path and status")
        ->check(CLI::IsMember({"debug", "info", "warn", "error", "off"}))
        ->capture_default_str();
    // The parser fills plain integers, which start from the defaults in the options and are turned
    // back into durations after parsing. Without the option, the default value goes round
    // unchanged.
    std::int64_t readTimeoutMs = options.readTimeout.count();
    std::int64_t keepAliveSeconds = options.keepAliveIdle.count();
    // Whole ranges, so that a wrong value is named in one short line (PositiveNumber prints its
    // double bound in full) and no negative count wraps into a size without a limit.
    app.add_option("--read-timeout-ms", readTimeoutMs, "longest wait for each read of a request (and write of a reply)")
        ->check(CLI::Range(std::int64_t{1}, std::int64_t{3'600'000}));
    app.add_option("--keep-alive-s", keepAliveSeconds, "a connection without a further request is closed after this")
        ->check(CLI::Range(std::int64_t{1}, std::int64_t{86'400}));
    app.add_option("--max-workers", options.maxWorkers, "connections served at once; more wait for a worker")
        ->check(CLI::Range(std::int64_t{1}, std::int64_t{65'536}));
    // The upper bound is 1 << 30, that is 1,073,741,824 bytes.
    app.add_option("--max-body-bytes", options.maxBodyBytes, "a longer request body is refused with 413")
        ->check(CLI::Range(std::int64_t{1}, std::int64_t{1} << 30));
    std::vector<std::string> faultSwitches;
    app.add_option("--fault", faultSwitches,
                   std::string("arm a fault for the requests of one path; repeat for more paths. ") +
                       standin::FaultSwitch::FORMAT)
        ->check(CLI::Validator(
            [](std::string& text) {
                // The validator's answer is an error text, and an empty one means accepted.
                // Parsing here reports a bad switch as a usage error before any server starts.
                const standin::Outcome<standin::FaultSwitch> parsed = standin::FaultSwitch::Parse(text);
                return parsed ? std::string() : parsed.Error();
            },
            "FAULT"));
    bool isListingRoutes = false;
    app.add_flag("--list-routes", isListingRoutes,
                 "print every HTTP route of the game and account APIs (the text of docs/standin-routes.md) and end");
    // Returns from main on a parse error and after --help, so nothing below runs in those cases.
    CLI11_PARSE(app, argc, argv);
    options.readTimeout = std::chrono::milliseconds(readTimeoutMs);
    // One option governs both directions: the write timeout follows the read timeout.
    options.writeTimeout = options.readTimeout;
    options.keepAliveIdle = std::chrono::seconds(keepAliveSeconds);
    // Stdout carries only the address line; diagnostics go to stderr.
    spdlog::set_default_logger(spdlog::stderr_color_mt("standin"));
    // from_str gives "off" for a name it does not know; the IsMember check above keeps a misspelt
    // level from silencing the log that way.
    spdlog::set_level(spdlog::level::from_str(logLevel));

    // Blocked before any thread starts, so every thread inherits the mask and only sigwait sees them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // A signal that arrives during the start stays pending and is picked up by sigwait below, so
    // the program finishes starting and then stops in the normal way.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    auto server = standin::StandinServer::Start(options);
    if (!server) {
        spdlog::error("standin: {}", server.Error());
        return 1;
    }
    // Every route family of the stand-in game and account APIs, from the same fixtures folder.
    const std::filesystem::path fixtures = options.fixturesDir;
    // A plain pointer for the Register calls; server keeps the ownership.
    standin::StandinServer* served = server->get();
    // The list is built in full before the loop begins, so every family has tried to register by
    // the time the first result is checked. With several failures, only the first in list order is
    // logged.
    for (auto registered :
         {standin::ConfigRoutes::Register(*served, fixtures / "config"),
          standin::DataRoutes::Register(*served, fixtures / "data"),
          standin::CourseRoutes::Register(*served, fixtures / "data"),
          standin::CareerRoutes::Register(*served, fixtures / "career"), standin::EquipmentRoutes::Register(*served),
          standin::FriendRoutes::Register(*served, fixtures / "data"),
          standin::MomentRoutes::Register(*served, fixtures / "friends"),
          standin::LoginRoutes::Register(*served, fixtures / "login", standin::DataRoutes::SessionHandOver(*served)),
          standin::MakerAccountRoutes::Register(*served, fixtures / "maker"),
          standin::RecordedRiderRoutes::Register(*served, fixtures / "rides"),
          standin::PromotionRoutes::Register(*served, fixtures / "config"),
          standin::RankRoutes::Register(*served, fixtures / "rank")}) {
        if (!registered) {
            spdlog::error("standin: {}", registered.Error());
            return 1;
        }
    }
    // Started before the team-room and champion routes, which take a reference to it.
    auto roomService = standin::RoomService::Start(*served, rooms);
    if (!roomService) {
        spdlog::error("standin: {}", roomService.Error());
        return 1;
    }
    if (auto teamRooms = standin::TeamRoomRoutes::Register(*served, fixtures / "data", **roomService); !teamRooms) {
        spdlog::error("standin: {}", teamRooms.Error());
        return 1;
    }
    static_cast<void>(standin::ChampionRoutes::Register(*served, **roomService));
    // A champion entry races three bots over the fixture champion map's route.
    auto race = standin::RoomRace::Attach(
        **roomService, {.distanceMetres = ChampionMetres(fixtures / "config", 5001), .timeLimitSeconds = 1800});
    race->SetChampionBots(standin::RoomBots::Field(900001, 3, 7.5, 60, false));
    // The fixture friend answers invitations and team bots fill a started team room; both race like the bots.
    (*roomService)->Table().SetBots(standin::RoomBots::TableRiders());
    // Placed after the last registration so that the list is complete. The servers really run at
    // this point, hence the same stop order as at the end of main.
    if (isListingRoutes) {
        PrintRoutes(**server);
        (*server)->Stop();
        race.reset();
        roomService->reset();
        return 0;
    }
    for (const std::string& text : faultSwitches) {
        // Parsed a second time because the validator only checks the text and keeps no result. The
        // same text was accepted there, so the outcome is used without a check.
        const standin::Outcome<standin::FaultSwitch> armed = standin::FaultSwitch::Parse(text);
        (*server)->Faults().Set(armed->path, armed->fault, armed->repeat);
        spdlog::info("standin: fault armed: {}", text);
    }
    // std::endl flushes, so a script reading through a pipe gets each address at once rather than
    // when a buffer fills.
    std::cout << "standin http 127.0.0.1:" << (*server)->Port() << std::endl;
    std::cout << "standin udp 127.0.0.1:" << (*roomService)->Port() << std::endl;

    int received = 0;
    // Blocks the main thread; from here on the work is done on the servers' own threads.
    sigwait(&stopSignals, &received);
    spdlog::info("standin: stopping on signal {}", received);
    // The team-room routes use the room service: no request may still run when it goes.
    (*server)->Stop();
    // The race is attached to the room service, so it goes first.
    race.reset();
    roomService->reset();
    return 0;
}
