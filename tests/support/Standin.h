#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "standin/ManualClock.h"
#include "standin/RoomService.h"
#include "standin/StandinServer.h"

namespace httplib {
class Client;
class Result;
} // namespace httplib

// The stand-in servers of one test, in this process on a free loopback port: started by the
// constructor with the options below and stopped by the destructor, which ends every stall. A
// start that fails throws, so gtest fails the test with the reason and runs nothing against
// servers that are not there. It is a handle: `standin->Faults()`, `*standin`.
class Standin {
public:
    // Every member has an initializer, so that a designated initializer may leave any out.
    struct Options {
        std::filesystem::path fixturesDir{};  // the version records to seed; empty: none
        std::filesystem::path resourcesDir{}; // the resource server's files; empty: none
        // Route families of the game and account APIs, each from its fixtures folder; empty: not served.
        std::filesystem::path configRoutes{};
        std::filesystem::path dataRoutes{};
        // Families over the data routes' records; each needs dataRoutes.
        std::filesystem::path courseRoutes{};
        std::filesystem::path careerRoutes{};
        std::filesystem::path friendRoutes{};
        std::filesystem::path momentRoutes{};        // the "friends" fixtures; needs friendRoutes
        bool equipmentRoutes = false;                // the save refuses items the role does not own; needs dataRoutes
        std::filesystem::path loginRoutes{};         // its sessions are handed to the data routes when both are served
        std::filesystem::path makerRoutes{};         // the phone sign-in with sent codes; needs loginRoutes
        std::filesystem::path recordedRiderRoutes{}; // needs dataRoutes for its sessions
        std::filesystem::path promotionRoutes{};     // the configuration folder; needs dataRoutes and courseRoutes
        std::filesystem::path rankRoutes{};          // the leaderboards; needs dataRoutes for its sessions
        const standin::Clock* clock = nullptr;       // null: Clock(); another must outlive the servers
        std::uint16_t roomPort = 0;                  // advertised by version records without their own
        bool rooms = false;                     // the room service on a free UDP port, advertised in roomPort's place
        std::filesystem::path teamRoomRoutes{}; // over the room service's table; needs rooms and dataRoutes
    };

    // A folder of the shipped fixtures ("config", "data", "login", "maker", "rides"); the whole of them when empty.
    static std::filesystem::path ShippedFixtures(std::string_view folder = {});

    Standin();
    explicit Standin(Options options);
    ~Standin();
    Standin(const Standin&) = delete;
    Standin& operator=(const Standin&) = delete;

    standin::StandinServer& Server() const { return *server; }
    standin::StandinServer* operator->() const { return server.get(); }
    standin::StandinServer& operator*() const { return *server; }

    // The room service; only with Options::rooms.
    standin::RoomService& Rooms() const;
    // Answers the game API's role fetch with this rider, which the data fixtures carry none of:
    // the hub fetches it again after a ride's upload.
    void ServeRole(std::int64_t roleId) const;
    std::uint16_t RoomPort() const { return Rooms().Port(); }

    // The servers' own clock: it moves only when the test advances it. Not for Options::clock.
    standin::ManualClock& Clock();

    // A real HTTP client aimed at the servers (needs <httplib.h>).
    httplib::Client Client() const;
    // POSTs the version check exactly as the application sends it.
    httplib::Result PostVersionCheck(const std::string& versionNo) const;

private:
    standin::ManualClock ownClock;
    std::unique_ptr<standin::StandinServer> server;
    std::unique_ptr<standin::RoomService> rooms; // stopped before the servers it advertises on
};

// A reply body as JSON; fails the test and yields null when it is none.
nlohmann::json ParseJson(const std::string& body);
