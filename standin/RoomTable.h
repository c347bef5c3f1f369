#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "standin/RoomBots.h"

namespace messages {
class M0409_RoleAddressResp;
class M0419_RoomInfoResp;
class SimpleRoomRoleInfo;
} // namespace messages

namespace standin {

// The friend-race and team rooms of the room service, shared by its UDP handlers and the HTTP
// team-room routes of the same process. Every method is safe from any thread.
class RoomTable {
public:
    static constexpr int FRIEND_RACE = 6; // the game types the rooms carry
    static constexpr int TEAM_RACE = 7;
    static constexpr std::size_t MAX_MEMBERS = 8;
    static constexpr std::size_t TEAM_SEATS = 4;
    static constexpr std::chrono::seconds MATCH_WINDOW{300}; // a team room's matching time
    // Room states as the room messages carry them.
    static constexpr int MATCHING = 0;
    static constexpr int FORMED = 2;
    static constexpr int RACING = 3;
    static constexpr int OVER = -1;

    struct Member {
        std::int64_t roleId = 0;
        std::string name;
        int group = 1; // 1 red, 2 blue
        bool isReady = false;
        bool isBot = false; // one of the stand-in's own riders (SetBots): no client, always ready
    };
    struct Room {
        std::string id;
        int gameType = TEAM_RACE;
        std::int64_t mapId = 0;
        std::int64_t owner = 0;
        std::vector<Member> members; // in joining order; the owner first
        int state = MATCHING;
        std::chrono::steady_clock::time_point created;
        std::chrono::milliseconds matchWindow = MATCH_WINDOW; // from created
        std::int64_t startTimestamp = 0;                      // service milliseconds; 0 before the start

        const Member* Find(std::int64_t roleId) const;
        Member* Find(std::int64_t roleId);
        std::size_t CountOf(int group) const;
        // Seats a new member on the side with fewer members (red on a tie); false when full.
        bool Seat(Member member);
    };

    // The matching window of team rooms made from now on; a test makes it short.
    void SetMatchWindow(std::chrono::milliseconds window);
    std::chrono::milliseconds MatchWindow() const;
    // The stand-in's own riders: those of a group (1 red, 2 blue) take a team room's free seats at
    // its start, one without a group is a friend who accepts every invitation; each rides its profile.
    void SetBots(std::vector<RoomBot> bots);
    std::vector<RoomBot> Bots() const;
    std::optional<RoomBot> BotOf(std::int64_t roleId) const;
    // Stores the room under a new id ("team-1", "friend-2", ...) and returns that id.
    std::string Add(Room room);
    std::optional<Room> Find(const std::string& id) const;
    // Runs change on the stored room under the table's lock; false when there is no such room.
    bool Change(const std::string& id, const std::function<void(Room&)>& change);
    bool Remove(const std::string& id);
    std::vector<Room> All() const;
    // The room, not over, that has the role as a member.
    std::optional<Room> RoomOf(std::int64_t roleId) const;

    // The room's messages as its members receive them; now counts the windows and race times.
    static messages::M0419_RoomInfoResp InfoOf(const Room& room, std::chrono::steady_clock::time_point now);
    static messages::M0409_RoleAddressResp AddressOf(const Room& room, std::chrono::steady_clock::time_point now);
    static messages::SimpleRoomRoleInfo MemberInfo(const Room& room, const Member& member);
    static std::int64_t Milliseconds(std::chrono::steady_clock::time_point at);

private:
    mutable std::mutex mutex;
    std::map<std::string, Room> rooms;
    std::uint64_t made = 0;
    std::chrono::milliseconds matchWindow = MATCH_WINDOW;
    std::vector<RoomBot> bots;
};

} // namespace standin
