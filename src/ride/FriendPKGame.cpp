/*
 * Keeps a friend race in its voice room and handles the result. It joins on init and after each
 * role address message, and leaves before the address is requested again and on destruction.
 */
#include "ride/FriendPKGame.h"

#include "devices/ALiRTCSDK.h"
#include "platform/log/Log.h"
#include "ride/GameController.h"
#include "server/DataHandler.h"

void FriendPKGame::OnDestroy() {
    NetGame::OnDestroy();
    LeaveRoom();
}

void FriendPKGame::onInit() {
    NetGame::onInit();
    JoinRoom();
}

void FriendPKGame::Send_M0409() {
    // Leaves first; OnRoleAddress joins again with the room id held at that time.
    LeaveRoom();
    NetGame::Send_M0409();
}

void FriendPKGame::OnRoleAddress(const Messages::M0409_RoleAddressResp& message) {
    NetGame::OnRoleAddress(message);
    JoinRoom();
}

void FriendPKGame::onPkOver(const Messages::M0413_PkOverResp& message) {
    // A repeated message would end the game and show the reward twice.
    if (isPkOver)
        return;
    isPkOver = true;
    Log::Info("OnPkOver: winner {}", message.winnerid());
    if (GameController* controller = GameController::Instance())
        controller->GameOver();
    // The game ends for either rider, but only the winner's own account sees the reward.
    if (message.winnerid() == accountRoleId())
        showReward(message.newtitle(), message.newlevel());
}

void FriendPKGame::JoinRoom() {
    ALiRTCSDK* voice = ALiRTCSDK::Instance();
    DataHandler* hub = DataHandler::Instance();
    // Without the voice service or the data hub the race goes on without voice.
    if (voice && hub)
        voice->JoinRoom(hub->ChampionData().roomId, accountRoleId(), [](bool) {});
}

void FriendPKGame::LeaveRoom() {
    if (ALiRTCSDK* voice = ALiRTCSDK::Instance())
        voice->LeaveRoom();
}
