#pragma once

#include <nlohmann/json.hpp>

#include "platform/store/JsonFields.h"
#include "rooms/TeamRoomData.h"

// One entry of the team-room list reply, each field from the key of its own name; a member of
// the wrong type fails the record, and so the reply, rather than listing a room half read.
inline void from_json(const nlohmann::json& json, TeamRoomData& room) {
    JsonFields fields(json, "TeamRoomData", FieldPolicy::Strict);
    fields.Read("roomId", room.roomId)
        .Read("gameId", room.gameId)
        .Read("roomTime", room.roomTime)
        .Read("roleMatchTime", room.roleMatchTime)
        .Read("gameTime", room.gameTime)
        .Read("startPoint", room.startPoint)
        .Read("direction", room.direction)
        .Read("roleCount", room.roleCount)
        .Read("roomState", room.roomState)
        .Read("wdirection", room.wdirection)
        .Read("wlevel", room.wlevel)
        .Read("ownerId", room.ownerId)
        .Read("ownerName", room.ownerName);
    ThrowIfFailed(fields.Finish(), json);
}
