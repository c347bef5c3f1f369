/*
 * Runs the team race on top of NetGame, adding a wind rule and its own handling of room-over
 * messages. The wind check looks for a rider sheltering the user, turns the result into a load
 * term and announces the change. A room-over reaches the ride controller only once the race counts
 * as over, while the reward for the user's own entry is shown whether or not others still ride.
 */
#include "ride/TeamPKGame.h"

#include <cmath>

#include "platform/core/Ref.h"
#include "platform/log/Log.h"
#include "ride/GameController.h"
#include "ride/GameRole.h"
#include "server/DataHandler.h"

void TeamPKGame::onInit() {
    NetGame::onInit();
    Log::Info("TeamPK : Init");
}

void TeamPKGame::onStart() {
    Log::Info("TeamPK: onStart");
    NetGame::onStart();
}

// Maps the difference to a term from -2 to 2; shelter caps a positive term at 1 and leaves a
// helping wind alone. Half of term times level is rounded, ties going to the even number by
// default: 140 at level 3 gives 1.5 and so 2, at level 1 it gives 0.5 and so 0.
int TeamPKGame::WindObstacleOf(float difference, bool isSheltered, int level) {
    int term = difference <= 30 ? -2 : difference <= 60 ? -1 : difference <= 120 ? 0 : difference <= 150 ? 1 : 2;
    if (term > 0 && isSheltered)
        term = 1;
    return static_cast<int>(std::nearbyint(static_cast<float>(term * level) * 0.5f));
}

void TeamPKGame::CheckWind() {
    GameRole* user = User();
    GameController* controller = GameController::Instance();
    if (windLevel <= 0 || !user || !controller)
        return;
    bool isSheltered = false;
    for (const Ref<GameRole>& rider : controller->Roles()) {
        if (!rider || rider.Get() == user)
            continue;
        const double ahead = rider->realDistance - user->realDistance;
        if (std::fabs(rider->lane - user->lane) < 1 && ahead > 0 && ahead < SHELTER_METRES) {
            isSheltered = true;
            break;
        }
    }
    windObstacle = WindObstacleOf(std::fabs(user->Heading() - wind), isSheltered, windLevel);
    OnObstacleChanged();
}

bool TeamPKGame::isRaceOver(const Messages::M0404_RoomOverResp& message) const {
    DataHandler* hub = DataHandler::Instance();
    return message.isgameover() == 1 || (hub && hub->ChampionData().IsGameOver());
}

void TeamPKGame::onRoomOver(const Messages::M0404_RoomOverResp& message) {
    Log::Info("TeamPK : OnRoomOver: {} riders, over {}", message.role_size(), message.isgameover());
    if (isRaceOver(message)) {
        if (GameController* controller = GameController::Instance())
            controller->OnRoomOver(message);
    }
    if (const Messages::SimpleRoomRoleInfo* own = userEntry(message))
        showReward(own->newtitle(), own->newlevel());
}
