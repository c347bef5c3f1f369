/*
 * Selects the route's path from the mode and game type; without a controller, info stays
 * unchanged.
 */
#include "ride/GamePath.h"

#include "ride/AbstractGame.h"
#include "ride/GameController.h"

void GamePath::SetPath() {
    GameController* controller = GameController::Instance();
    if (!controller)
        return;
    AbstractGame* mode = controller->game();
    info.SelectPath(mode ? mode->Config() : nullptr, controller->gameType());
}
