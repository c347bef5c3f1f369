/*
 * Releases waiting riders one at a time from the frame update. Fill stores them and arms isDue; a
 * release clears the flag and a one-shot timer sets it again, so riders held back by a missing
 * user or hook are not let in all at once later.
 */
#include "ride/ComputerRiderQueue.h"

#include "platform/core/Engine.h"
#include "ride/CourseRiders.h"
#include "ride/GameController.h"
#include "ride/GameRole.h"

void ComputerRiderQueue::Fill(std::vector<NPCData> riders, int firstLane) {
    waiting = std::move(riders);
    nextLane = firstLane;
    isDue = true;
}

void ComputerRiderQueue::OnDestroy() {
    if (Engine::HasCurrent())
        Engine::Current().GetTimers().Cancel(dueTimer);
}

void ComputerRiderQueue::Update() {
    GameController* controller = GameController::Instance();
    const GameRole* user = controller ? controller->User() : nullptr;
    if (waiting.empty() || !isDue || !user || user->realDistance <= AFTER || !CourseRiders::computer)
        return;
    // Copied, because erasing the front would leave a reference dangling.
    const NPCData rider = waiting.front();
    waiting.erase(waiting.begin());
    CourseRiders::computer(*controller, rider, nextLane++);
    isDue = false;
    dueTimer = Engine::Current().GetTimers().Once(*this, EVERY, [this] { isDue = true; });
}
