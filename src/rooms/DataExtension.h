#pragma once

#include "base/GameStatus.h"
#include "rooms/Messages.h"

// Readings of one room member record.
namespace DataExtension {

inline bool IsMale(const Messages::SimpleRoomRoleInfo& member) { return member.sex() == "男" || member.sex() == "0"; }
// Passed through unchecked: a side the server invents stays what it sent.
inline ::Team Team(const Messages::SimpleRoomRoleInfo& member) { return static_cast<::Team>(member.group()); }
inline bool IsOwner(const Messages::SimpleRoomRoleInfo& member) { return member.isowner() == 1; }
// Neither finished nor marked as never started.
inline bool IsRiding(const Messages::SimpleRoomRoleInfo& member) {
    return member.isover() == 0 && member.isstart() != -1;
}

} // namespace DataExtension
