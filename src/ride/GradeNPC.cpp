/*
 * Ends a recorded rider's replay once it has passed the ride distance, giving it the next free
 * place.
 */
#include "ride/GradeNPC.h"

#include <algorithm>

#include "ride/AbstractGame.h"
#include "ride/GameController.h"
#include "ride/GameRole.h"

void GradeNPC::onReplayed(GameRole& rider) {
    GameController* controller = GameController::Instance();
    AbstractGame* mode = controller ? controller->game() : nullptr;
    if (!mode || rider.isOver != 0 || distance <= mode->Distance())
        return;
    const auto& roles = controller->Roles();
    const auto ranked = std::count_if(roles.begin(), roles.end(),
                                      [](const Ref<GameRole>& other) { return other && other->rankNo > 0; });
    // With the user ranked 1 and one recorded rider ranked 2, this one gets 3.
    rider.SetRoleOver(1 + static_cast<int>(ranked));
    speed = 0;
}
