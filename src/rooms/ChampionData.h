#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/GameStatus.h"
#include "base/GameType.h"
#include "rooms/Messages.h"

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

    // The room record of the game server's replies ("/game/ifGameStart"): its scalar fields by
    // name; absent or null members keep their values, the member table is not part of it.
    template<typename BasicJsonType> friend void from_json(const BasicJsonType& json, ChampionData& room) {
        room.readJson(json, "roomId", room.roomId);
        room.readJson(json, "startTime", room.startTime);
        room.readJson(json, "gameTime", room.gameTime);
        room.readJson(json, "mapId", room.mapId);
        room.readJson(json, "wind", room.wind);
        room.readJson(json, "windLevel", room.windLevel);
        room.readJson(json, "isGameOver", room.isGameOver);
        room.readJson(json, "avgRedTime", room.avgRedTime);
        room.readJson(json, "avgBlueTime", room.avgBlueTime);
        std::int32_t number = static_cast<std::int32_t>(room.gameType);
        room.readJson(json, "gameType", number);
        room.gameType = static_cast<GameType>(number);
        number = static_cast<std::int32_t>(room.status);
        room.readJson(json, "status", number);
        room.status = static_cast<GameStatus>(number);
    }

private:
    template<typename BasicJsonType, typename Field>
    static void readJson(const BasicJsonType& json, const char* key, Field& field) {
        auto found = json.find(key);
        if (found != json.end() && !found->is_null())
            field = found->template get<Field>();
    }

    std::vector<std::pair<std::int64_t, Messages::SimpleRoomRoleInfo>> roles;
};
