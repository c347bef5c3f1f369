/*
 * Moves the coach around its scripted pace. A timer calls ChangeAI, which picks a lane or a new
 * drift target, and the frame update moves the current drift toward that target and passes the
 * change to the rider as extra elapsed time.
 */
#include "ride/CourseCoach.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "ride/GameController.h"
#include "ride/GameRole.h"

void CourseCoach::Awake() {
    decisionTimer = Engine::Current().GetTimers().Once(*this, FIRST_DECISION, [this] {
        ChangeAI();
        decisionTimer = Engine::Current().GetTimers().Every(*this, DECISION_EVERY, [this] { ChangeAI(); });
    });
}

void CourseCoach::Update() {
    GameRole* rider = role.Get();
    if (!rider || rider->isOver != 0)
        return;
    feed(*rider);
    rider->Elapse(drift(Time::deltaTime()));
}

// Returns only this frame's change: toward 0.5 from 0, a frame of 0.02 seconds gives 0.002, and
// the full drift takes 5 seconds. Stopping exactly at the target is what lets the equality test
// above end the movement.
float CourseCoach::drift(float frameTime) {
    if (targetElapse == currentElapse)
        return 0;
    const float step = (targetElapse > currentElapse ? DRIFT_RATE : -DRIFT_RATE) * frameTime;
    const float before = currentElapse;
    currentElapse += step;
    if ((step > 0 && currentElapse > targetElapse) || (step < 0 && currentElapse < targetElapse))
        currentElapse = targetElapse;
    return currentElapse - before;
}

std::vector<int> CourseCoach::LaneChoices(int laneID) {
    std::vector<int> lanes;
    for (int lane = laneID - 1; lane <= laneID + 1; ++lane)
        if (lane >= 0 && lane < GameController::MAX_LANE)
            lanes.push_back(lane);
    return lanes;
}

void CourseCoach::ChangeAI() {
    GameRole* rider = role.Get();
    if (!rider || rider->speed <= 0)
        return;
    // A lane change leaves the drift target alone; in the other cases a new target is drawn.
    if (std::abs(currentElapse) > LANE_CHANGE_DRIFT && Random::Value() < LANE_CHANGE_ODDS) {
        const std::vector<int> lanes = LaneChoices(rider->laneID);
        // The rider's own lane is among the choices, so the pick may change nothing.
        rider->SetLane(lanes[static_cast<std::size_t>(Random::Range(0, static_cast<int>(lanes.size())))]);
        return;
    }
    targetElapse = Random::Range(DRIFT_MIN, DRIFT_MAX);
}
