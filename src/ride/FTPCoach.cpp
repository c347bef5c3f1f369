/*
 * Copies the user's speed to the coach while the coach's isOver is 0; without a controller or user
 * the speed stays unchanged.
 */
#include "ride/FTPCoach.h"

#include "ride/GameController.h"
#include "ride/GameRole.h"

void FTPCoach::feed(GameRole& rider) {
    GameController* controller = GameController::Instance();
    const GameRole* user = controller ? controller->User() : nullptr;
    if (user && rider.isOver == 0)
        rider.speed = user->speed;
}
