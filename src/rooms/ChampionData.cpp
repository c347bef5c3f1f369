#include "rooms/ChampionData.h"

#include "platform/core/Clocks.h"

std::vector<Messages::SimpleRoomRoleInfo> ChampionData::Roles() const {
    std::vector<Messages::SimpleRoomRoleInfo> members;
    members.reserve(roles.size());
    for (const auto& entry : roles)
        members.push_back(entry.second);
    return members;
}

const Messages::SimpleRoomRoleInfo* ChampionData::FindRole(std::int64_t roleId) const {
    for (const auto& entry : roles)
        if (entry.first == roleId)
            return &entry.second;
    return nullptr;
}

void ChampionData::SetRole(const Messages::SimpleRoomRoleInfo& role) {
    for (auto& entry : roles)
        if (entry.first == role.roleid()) {
            entry.second = role;
            return;
        }
    roles.emplace_back(role.roleid(), role);
}

void ChampionData::Drop() {
    startTime = 0;
    gameTime = 0;
    mapId = 0;
    gameType = GameType::Unknown;
    status = GameStatus::None;
    roomId.clear();
    matchingExpireTime = Clocks::UtcNowTicks();
    isGameOver = 0;
    wind = 0;
    windLevel = 0;
    roles.clear();
    avgRedTime = 0;
    avgBlueTime = 0;
}
