#pragma once

#include "ride/GameType.h"
#include "rooms/GameStatus.h"
#include "rooms/Messages.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// The state of the one live room the rider is in. The data hub owns it; readers reach it
// through the hub each time and keep no reference.
class ChampionData {
public:
    static constexpr std::int32_t MATCH_TIME_PK = 60;   // Seconds of a friend-race invitation.
    static constexpr std::int64_t MATCH_TIME_4V4 = 300; // Seconds of a team room's matching window.

    std::string roomId;
    std::int64_t matchingExpireTime = 0; // UTC ticks.
    std::int64_t startTime = 0;          // Server milliseconds.
    float gameTime = 0;                  // Seconds.
    std::int64_t mapId = 0;
    GameType gameType = GameType::Unknown;
    GameStatus status = GameStatus::None;
    float wind = 0; // Degrees.
    std::int32_t windLevel = 0;
    std::int32_t isGameOver = 0;
    double avgRedTime = 0;  // Seconds.
    double avgBlueTime = 0; // Seconds.

    // The members in the order their role ids entered the table.
    std::vector<Messages::SimpleRoomRoleInfo> Roles() const;
    const Messages::SimpleRoomRoleInfo* FindRole(std::int64_t roleId) const;
    // Replaces the entry of that role id in place, or appends a new one.
    void SetRole(const Messages::SimpleRoomRoleInfo& role);
    void ClearRoles() { roles.clear(); }
    std::size_t RoleCount() const { return roles.size(); }

    // Clears the whole room state; the matching deadline becomes now.
    void Drop();

private:
    std::vector<std::pair<std::int64_t, Messages::SimpleRoomRoleInfo>> roles;
};
