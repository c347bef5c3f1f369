#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "base/GameStatus.h"
#include "base/GameType.h"
#include "rooms/Messages.h"

// One room of the friends' team-room list. The fields are the keys of the room-list reply.
class TeamRoomData {
public:
    static constexpr std::int32_t MAX_MEMBERS = 8;

    TeamRoomData() = default;
    explicit TeamRoomData(std::string id) : roomId(std::move(id)) {}

    const std::string& RoomID() const { return roomId; }
    std::int64_t MapID() const { return gameId; }
    std::int64_t RoomTime() const { return roomTime; }
    std::int64_t RoleMatchTime() const { return roleMatchTime; }
    std::int64_t GameTime() const { return gameTime; }
    float StartPoint() const { return startPoint; }
    std::int32_t Direction() const { return direction; }
    std::int32_t RoleCount() const { return roleCount; }
    float Wind() const { return wdirection; }
    std::int32_t WindLevel() const { return wlevel; }
    std::int64_t OwnerID() const { return ownerId; }
    const std::string& OwnerName() const { return ownerName; }
    ::GameType GameType() const { return ::GameType::TeamPK; }
    std::string OwnerNameEllipsis() const;
    GameStatus RoomStatus() const;

    // Each applies only to the entry its room id names.
    void OnRoomStart(const Messages::M0403_RoomStartResp& message);
    void OnRoomOK(const Messages::M0407_RoomOkResp& message);
    void OnRoleAddress(const Messages::M0409_RoleAddressResp& message);
    void OnRoomInfo(const Messages::M0419_RoomInfoResp& message);
    void UpdateRoomInfo(const TeamRoomData& other);

    std::string roomId;
    std::int64_t gameId = 0;
    std::int64_t roomTime = 0;      // server milliseconds, copied only
    std::int64_t roleMatchTime = 0; // milliseconds
    std::int64_t gameTime = 0;      // milliseconds
    float startPoint = 0;
    std::int32_t direction = 0;
    std::int32_t roleCount = 0;
    std::int32_t roomState = 0; // -1 over, 0 matching, 1 and 2 formed, 3 racing
    float wdirection = 0;
    std::int32_t wlevel = 0;
    std::int64_t ownerId = 0;
    std::string ownerName;
};

// The text whole when it has at most `shown` characters (UTF-16 code units), else its first
// `shown` characters followed by "...".
std::string EllipsisAfter(const std::string& text, std::size_t shown);
