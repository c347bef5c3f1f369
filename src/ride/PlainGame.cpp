/*
 * Looks up the ride's configuration and route when loading, then puts the user into the ride on
 * init, except in room races.
 */
#include "ride/PlainGame.h"

#include "ride/GameController.h"
#include "server/ConfigManager.h"
#include "server/GameConfigs.h"

void PlainGame::LoadGameData(std::int64_t id) {
    AbstractGame::LoadGameData(id);
    ConfigManager* store = ConfigManager::Instance();
    game = store ? store->getGame(type, id) : nullptr;
    // Both pointers stay null when the store or the configuration is absent.
    path = game ? game->Path() : nullptr;
}

void PlainGame::onInit() {
    AbstractGame::onInit();
    if (IsRoomRace(type))
        return; // room members come from the room
    Messages::SimpleRoomRoleInfo info = UserInfo();
    // Courses and the FTP test put the user on lane 1, other types on lane 0.
    const bool isCourse = type == GameType::Course || type == GameType::DiyCourse || type == GameType::FTP;
    info.set_startpoint(0);
    info.set_direction(1);
    if (GameController* controller = GameController::Instance())
        controller->AddUser(info, isCourse ? 1 : 0);
}
