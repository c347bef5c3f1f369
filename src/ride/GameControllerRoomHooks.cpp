#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/log/Log.h"
#include "ride/GameController.h"
#include "server/DataHandler.h"

// The ride controller's room hooks: the room race modes hand every room message here after the
// data hub has applied it to the room state, so the room's status and time are read from there.

namespace {

float RoomSeconds() {
    DataHandler* hub = DataHandler::Instance();
    return hub ? static_cast<float>(hub->ChampionData().gameTime) : 0;
}

GameStatus RoomStatus() {
    DataHandler* hub = DataHandler::Instance();
    return hub ? hub->ChampionData().status : GameStatus::None;
}

} // namespace

GameRole* GameController::findRole(std::int64_t roleId) const {
    auto found = rolesById.find(roleId);
    if (found != rolesById.end() && found->second && found->second->roleId == roleId)
        return found->second.Get();
    // A rider whose id was set after it was added (computer and recorded riders) is found the long way.
    for (const Ref<GameRole>& rider : roles)
        if (rider && rider->roleId == roleId)
            return rider.Get();
    return nullptr;
}

void GameController::OnRoomCadence(const Messages::M0400_RoomCadenceResp& message) {
    for (const Messages::SimpleRoleRunInfo& run : message.info())
        if (GameRole* rider = findRole(run.roleid()))
            rider->SetData(run);
}

void GameController::OnRoomStart(const Messages::M0403_RoomStartResp& message) {
    // A copy of the start (the room repeats it, or the network does) must not put the riders'
    // stamps back, which would let older run records move them backwards, nor start the clock again.
    if (ready) {
        Log::Info("OnRoomStart: the ride has started already; the repeated start changes nothing");
        return;
    }
    for (const Ref<GameRole>& rider : roles)
        if (rider)
            rider->SetTimeStamp(std::max(rider->packTime, message.timestamp()));
    playing = true;
    gameTime = std::max(0.0f, RoomSeconds() - 5);
    onGameReady();
}

void GameController::OnRoleAddress(const Messages::M0409_RoleAddressResp& message) {
    DataHandler* hub = DataHandler::Instance();
    if (!hub)
        return;
    for (const Messages::SimpleRoomRoleInfo& member : hub->ChampionData().Roles()) {
        GameRole* rider = findRole(member.roleid());
        if (!rider) {
            // Never more riders than the room holds, whatever ids the snapshots bring.
            if (roles.size() >= static_cast<std::size_t>(ChampionData::MaxMembers(type)))
                continue;
            rider = &createRole();
            addRider(*rider, true);
        }
        // The answer may come long after the last run record: never set a rider's stamp back.
        rider->SetTimeStamp(std::max(rider->packTime, message.starttimestamp()));
        rider->SetData(member, -1);
        rolesById[member.roleid()] = Ref<GameRole>(rider);
    }
    const GameStatus status = RoomStatus();
    playing = status > GameStatus::Ready;
    gameTime = std::max(0.0f, RoomSeconds() - 5);
    if (status == GameStatus::NoReady)
        StartCoroutine(waitForScenePrepared());
    else if (status > GameStatus::Ready)
        onGameReady();
}

void GameController::OnRoleOver(const Messages::M0417_RoleOverResp& message) {
    GameRole* rider = findRole(message.roleid());
    if (!rider)
        return;
    // A repeated notice of a placed finisher would count the rider itself and move it down.
    if (rider->isOver != 0 && rider->rankNo > 0)
        return;
    const auto placed =
        std::count_if(roles.begin(), roles.end(), [](const Ref<GameRole>& each) { return each && each->rankNo > 0; });
    rider->SetRoleOver(1 + static_cast<int>(placed));
}

void GameController::OnRoomOver(const Messages::M0404_RoomOverResp& message) {
    for (const Messages::SimpleRoomRoleInfo& record : message.role())
        if (GameRole* rider = findRole(record.roleid()))
            rider->SetRoleOver(record);
    GameOver();
}

void GameController::OnGameExit(bool success, const std::string&) {
    if (!success && user && user->isOver == 0)
        return; // refused: the rider stays in the race
    cancelChecks();
    onQuit.Raise();
}
