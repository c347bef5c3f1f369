#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "standin/RoomBots.h"

namespace standin {

class RoomService;

// The race engine of the room service: from a room's start ("0403") every rider stands for 5 s,
// then rides on from the speed of its last sample "0400" (bots: their profile); once a second
// every member gets a "0400" with every rider's record; each finisher gets its place and a
// "0417" to all. The champion race ends with "0404" (everyone finished or the map's time limit),
// the friend race with "0413", the team race with a "0404" after each finisher and a last one with
// the team averages; the start and the end are said again to a member that may have missed them
// (the network loses datagrams). Its rooms are opened directly, by a champion entry "0401" while
// champion bots are set, or are the service table's complete friend-race and team rooms, taken over
// at their first ready "0408" (their bots ride the table's profiles; the table's room is racing,
// then over). Attached to one service and living no longer than it; safe from any thread.
class RoomRace {
public:
    enum class Kind { Champion = 5, Friend = 6, Team = 7 };
    static constexpr double STANDING_SECONDS = 5;
    static constexpr std::int64_t BROADCAST_MS = 1000;
    static constexpr double MAX_SPEED_MPS = 40; // a sample above it is held there
    static constexpr int FINAL_REPEATS = 3;     // the end message again, once a second

    struct Options {
        double distanceMetres = 400;
        double timeLimitSeconds = 1800;
        std::int64_t mapId = 5001;
        std::string rewardTitles = "301"; // for every finished human of a champion or team race, the friend winner
        int rewardLevel = 2;
        int windDirection = 90; // degrees
        int windLevel = 2;
    };
    // A member with a client of its own.
    struct Human {
        std::int64_t roleId = 0;
        std::string roleName;
        int group = 0;
    };
    struct Standing {
        std::int64_t roleId = 0;
        int rankNo = 0;
        bool isOver = false;
        double distance = 0; // metres
        double costTime = 0; // seconds from the end of the standing start
    };

    // Takes over "0400", "0401" (while champion bots are set) and "0408" for its own and the table's rooms and
    // hands every other one to the handler that served it before.
    static std::unique_ptr<RoomRace> Attach(RoomService& service, Options options);
    ~RoomRace();
    RoomRace(const RoomRace&) = delete;
    RoomRace& operator=(const RoomRace&) = delete;

    // A room of these members, waiting for every human's ready "0408"; its id.
    std::string Open(Kind kind, std::vector<Human> humans, std::vector<RoomBot> bots);
    // A champion entry "0401" opens a room of the entering rider and these bots; none: the service's matching.
    void SetChampionBots(std::vector<RoomBot> bots);

    std::vector<Standing> Standings(const std::string& roomId) const;
    // The bytes of the last "0400" that member sent; empty before its first.
    std::string LastSample(const std::string& roomId, std::int64_t roleId) const;
    bool IsStarted(const std::string& roomId) const;
    bool IsOver(const std::string& roomId) const;
    std::string RoomOf(std::int64_t roleId) const;
    // The service's time at the engine's last tick, milliseconds.
    std::int64_t Now() const;
    // Frames of one id the room sent to its humans (each broadcast counts once), before any fault.
    int Sent(const std::string& roomId, const std::string& id) const;

    struct State;
    explicit RoomRace(std::shared_ptr<State> state);

private:
    std::shared_ptr<State> state; // shared with the service's handlers and tick, which may outlive this handle
};

} // namespace standin
