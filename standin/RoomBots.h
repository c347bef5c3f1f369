#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace standin {

// A server-side member of a race room: it needs no client, is always ready and rides a scripted
// speed profile, so that one client can race a whole room alone.
struct RoomBot {
    struct Stage {
        double fromSecond = 0; // race seconds after the 5 s standing start
        double speedMps = 0;
    };

    std::int64_t roleId = 0;
    std::string roleName;
    int group = 0; // team of a team race: 1 red, 2 blue
    std::vector<Stage> stages;

    double SpeedAt(double raceSeconds) const;
};

// Ready-made profiles for tests and benchmarks.
class RoomBots {
public:
    // One bot at a constant speed.
    static RoomBot Steady(std::int64_t roleId, double speedMps, int group = 0);
    // count bots from firstRoleId on, each a little faster than the one before, with a surge
    // after surgeSecond; when isTeams they ride blue, red, blue, ... (seven make four against the user's red four).
    static std::vector<RoomBot> Field(std::int64_t firstRoleId, int count, double slowestMps, double surgeSecond,
                                      bool isTeams);
    // The stand-in program's own riders of its room table (RoomTable::SetBots): the fixture friend
    // FRIEND_ROLE, who accepts every invitation, and seven team bots that fill a team room.
    static constexpr std::int64_t FRIEND_ROLE = 10002;
    static std::vector<RoomBot> TableRiders();
};

} // namespace standin
