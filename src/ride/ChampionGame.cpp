#include "ride/ChampionGame.h"

#include "platform/log/Log.h"
#include "ride/GameController.h"

void ChampionGame::onRoomOver(const Messages::M0404_RoomOverResp& message) {
    if (isRoomOver)
        return;
    isRoomOver = true;
    // The riders' names and titles are the room's texts and stay out of the log.
    Log::Info("OnRoomOver: {} riders", message.role_size());
    if (GameController* controller = GameController::Instance())
        controller->OnRoomOver(message);
    if (const Messages::SimpleRoomRoleInfo* own = userEntry(message))
        showReward(own->newtitle(), own->newlevel());
}
