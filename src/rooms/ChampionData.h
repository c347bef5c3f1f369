#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/GameStatus.h"
#include "base/GameType.h"
#include "rooms/Messages.h"

class TeamRoomData;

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
    ::GameType gameType = ::GameType::Unknown;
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
    // Leaves the room but keeps the last members and team averages for the result screens.
    void ShortReset();

    // A room holds at most the riders its type allows (a team room 8, a friend race 2); a
    // message listing more is not applied, and a member beyond them is not added.
    static constexpr int MAX_MEMBERS = 8;
    static constexpr int MAX_FRIEND_MEMBERS = 2;
    // No Part bounds a champion room; this only keeps a hostile service from growing the table.
    static constexpr int MAX_CHAMPION_MEMBERS = 32;
    static int MaxMembers(::GameType type);

    // The rider asked to enter a champion room ("0401"): only the answer to that request may
    // make a room the rider's.
    void AskEntry() { isEntryAsked = true; }
    bool IsEntryAsked() const { return isEntryAsked; }
    // The rider invited a friend ("0410"): only the answer to that invitation may open a friend race.
    void AskInvite() { isInviteAsked = true; }
    // The rider's ride told the room it is ready ("0408"): only the answer to that makes it Ready.
    void AskReady() { isReadyAsked = true; }
    // The room held is one the rider asked for (entry, invitation, team room) or that the game
    // server returned as the rider's; false without a room.
    bool IsAskedFor() const { return isAskedFor && !roomId.empty(); }

    // Read side, computed on each call.
    const std::string& RoomID() const { return roomId; }
    std::int64_t MapID() const { return mapId; }
    ::GameType GameType() const { return gameType; }
    GameStatus Status() const { return status; }
    float GameTime() const { return gameTime; }
    float Wind() const { return wind; }
    std::int32_t WindLevel() const { return windLevel; }
    double AvgRedTime() const { return avgRedTime; }
    double AvgBlueTime() const { return avgBlueTime; }
    // Whole seconds to the deadline, truncated toward zero; negative once it has passed.
    std::int64_t Expire() const;
    std::vector<Messages::SimpleRoomRoleInfo> RedTeam() const;
    std::vector<Messages::SimpleRoomRoleInfo> BlueTeam() const;
    std::int64_t Creator() const;
    std::string RoomName() const;
    std::string RoomNameEllipsis() const;
    bool IsGameOver() const;
    bool IsPlaying(std::int64_t ownRoleId) const;
    std::int32_t IsStart() const;
    double MaxTime() const;
    double AvgCostTime(const std::vector<Messages::SimpleRoomRoleInfo>& members) const;
    // The time limit of a race configuration in seconds (0: none); the data hub installs the
    // configuration store's. Returns the previous source.
    static std::function<double(std::int64_t)> SetRaceTimeLimits(std::function<double(std::int64_t)> source);

    // Write side: one operation per room message. Each keeps the record whole: a message of
    // another room, a late copy or an overfull member list leaves it as it was.
    void OnEnterRoom(const Messages::M0401_RoomEnterResp& message);
    void OnRoomOK(const Messages::M0407_RoomOkResp& message);
    void OnRoleReady(const Messages::M0408_RoleReadyResp& message);
    void OnRoomStart(const Messages::M0403_RoomStartResp& message);
    void OnRoomCadence(const Messages::M0400_RoomCadenceResp& message);
    void OnRoleOver(const Messages::M0417_RoleOverResp& message);
    void OnRoomOver(const Messages::M0404_RoomOverResp& message);
    void OnPkOver(const Messages::M0413_PkOverResp& message);
    void OnRoleAddress(const Messages::M0409_RoleAddressResp& message);
    void OnRoomInfo(const Messages::M0419_RoomInfoResp& message, std::int64_t ownRoleId);
    void OnPk(const Messages::M0410_PkResp& message);
    void OnRefusePK(const Messages::M0412_RefusePkResp& message);
    void OnCancelPk(const Messages::M0416_CancelPkResp& message);
    void OnAcceptPkTimeout(const Messages::M0411_AcceptPkTimeoutResp& message);
    void OnRoomCancel(const Messages::M0418_RoomCancelResp& message);
    void OnGameExit(bool success, const std::string& message);
    void OnInviteExpired();
    void OnAcceptRoomOK(const std::string& room, std::int64_t raceId);
    void StartGame4v4(const std::string& room);
    void StartGame4v4(const TeamRoomData& room);
    void Return(const std::string& room, ::GameType type);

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
        room.gameType = static_cast<::GameType>(number);
        number = static_cast<std::int32_t>(room.status);
        room.readJson(json, "status", number);
        room.status = static_cast<GameStatus>(number);
    }

private:
    bool isInRoom() const;
    // The status a snapshot's room state stands for; `formed` for a complete room (1 and 2).
    void applyRoomState(std::int32_t roomState, GameStatus formed, const char* id);
    bool hasRoom(const std::string& id) const { return !roomId.empty() && id == roomId; }
    // A message left out: the first of each id in the client's life reaches the log.
    void leaveOut(const char* id, const char* why);
    template<typename List> bool isOverfull(const List& members, const char* id, ::GameType type);
    void setRoleTakingWind(const Messages::SimpleRoomRoleInfo& role);
    Messages::SimpleRoomRoleInfo* findRole(std::int64_t roleId);
    std::vector<Messages::SimpleRoomRoleInfo> teamOf(Team side) const;

    template<typename BasicJsonType, typename Field>
    static void readJson(const BasicJsonType& json, const char* key, Field& field) {
        auto found = json.find(key);
        if (found != json.end() && !found->is_null())
            field = found->template get<Field>();
    }

    std::vector<std::pair<std::int64_t, Messages::SimpleRoomRoleInfo>> roles;
    bool isEntryAsked = false;
    bool isInviteAsked = false;
    bool isReadyAsked = false;
    bool isAskedFor = false;
    std::vector<std::string> leftOut; // ids already logged as left out
};
