// The HUD's part in a friend-race invitation accepted over a Training ride or a finished ride.
#include <functional>

#include "base/HomeTask.h"
#include "platform/log/Trace.h"
#include "ride/GameController.h"
#include "screens/ride/GameUI.h"
#include "server/DataHandler.h"
#include "ui/ConfirmUI.h"
#include "ui/UIViewRoot.h"

namespace {

bool IsTraining() {
    const GameController* controller = GameController::Instance();
    return controller && controller->gameType() == GameType::Training;
}

// Looks for an open dialog by type: dynamic_cast finds a ConfirmUI, or a subclass of it, among the
// root's views. With no root the answer is no.
bool IsDialogOpen() {
    const UIViewRoot* root = UIViewRoot::Instance();
    if (!root)
        return false;
    for (UIView* view : root->Views())
        if (dynamic_cast<ConfirmUI*>(view))
            return true;
    return false;
}

// Asks the room to let the rider go, then says yes whatever the room answers.
void LeaveThenAccept(std::function<void(bool)> callback) {
    DataHandler* hub = DataHandler::Instance();
    if (!hub) {
        callback(true);
        return;
    }
    // The callback is moved into the reply handler, because the answer arrives through it and may
    // outlast this call.
    hub->ExitNetGame([callback = std::move(callback)](bool) { callback(true); });
}

void RestoreTimeScale() {
    if (GameController* controller = GameController::Instance())
        controller->SetTimeScale(1);
}

} // namespace

void GameUI::beforeInviteAccepted(const std::function<void(bool)>& callback) {
    if (!callback)
        return;
    // Tested before the game type, so a finished ride of whatever type, Training included, is left
    // without a question.
    if (gameFinished) {
        LeaveThenAccept(callback);
        return;
    }
    if (!IsTraining()) {
        callback(false);
        return;
    }
    if (IsDialogOpen())
        return;
    // Both buttons capture the callback by copy, since the caller's reference need not live until
    // the rider presses one. Cancel answers false directly, while OK goes through the room exit
    // first.
    ConfirmUI::Show(
        INVITE_QUESTION, ConfirmUI::CANCEL_TEXT, [callback] { callback(false); }, ConfirmUI::OK_TEXT,
        [callback] { LeaveThenAccept(callback); });
}

void GameUI::afterInviteAccepted(const std::function<void(bool)>& callback) {
    if (callback)
        callback(false);
}

// Only two rooms lead out of the ride: TeamPK, and FriendPK with a map ID above 0. A FriendPK room
// with map 0 leaves isLeaving false, so the HUD stays open.
void GameUI::onInviteAccpeted(bool accepted) {
    DataHandler* hub = DataHandler::Instance();
    if (!accepted || !hub || !UIViewRoot::Instance())
        return;
    const ::ChampionData& room = hub->ChampionData();
    bool isLeaving = false;
    if (room.GameType() == GameType::TeamPK) {
        Trace::Line("hud leaves the ride for the team room");
        isLeaving = EndGame(HomeTask::Task::TeamPK);
    } else if (room.GameType() == GameType::FriendPK && room.MapID() > 0) {
        Trace::Line("hud leaves the ride for the friend race");
        isLeaving = NextGame(GameType::FriendPK, room.MapID());
    }
    // A refused hand-over leaves the rider in his ride, with its HUD.
    if (!isLeaving)
        return;
    // Done only once EndGame or NextGame has agreed, so a refusal also leaves the ride's time
    // scale as it was.
    RestoreTimeScale();
    Close();
}
