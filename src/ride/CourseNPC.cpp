/*
 * Keeps one computer rider moving near the user. The slow tick picks a direction and a distance
 * when the rider is out of range, the quicker tick derives its speed from the user's, and each
 * frame adds speed to distance. Direction 0 means not yet placed, and pacing waits for the first
 * placement.
 */
#include "ride/CourseNPC.h"

#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "ride/GameController.h"
#include "ride/GameRole.h"

namespace {

GameRole* UserRider() {
    GameController* controller = GameController::Instance();
    return controller ? controller->User() : nullptr;
}

} // namespace

void CourseNPC::Awake() {
    Timers& timers = Engine::Current().GetTimers();
    // The first ticks come at once, after the set-up.
    timers.Once(*this, 0, [this] { ChangeAI(); });
    timers.Every(*this, PLACE_EVERY, [this] { ChangeAI(); });
    timers.Once(*this, 0, [this] { ChangeSpeed(); });
    timers.Every(*this, PACE_EVERY, [this] { ChangeSpeed(); });
}

void CourseNPC::SetInstance(GameRole& rider, const NPCData& record, int lane) {
    GameNPC::SetInstance(rider, record, lane);
    rider.canStand = false;
}

bool CourseNPC::OutOfRange() const {
    if (dir == 0)
        return true;
    const GameRole* rider = role.Get();
    const GameRole* user = UserRider();
    if (!rider || !user)
        return false;
    // Multiplying by the user's direction makes ahead positive whichever way the user rides: user
    // at 500 with direction -1, rider at 450, gives 50 ahead.
    const double ahead = (rider->Point() - user->Point()) * user->direction;
    return ahead < -BEHIND_LIMIT || ahead > AHEAD_LIMIT;
}

void CourseNPC::ChangeAI() {
    GameRole* rider = role.Get();
    const GameRole* user = UserRider();
    if (!rider || !user || !OutOfRange())
        return;
    // Both appear ahead of the user: the oncoming one counts its distance against its own way.
    if (Random::Value() < ONCOMING_ODDS) {
        dir = -user->direction;
        // With the user riding direction 1, this rider gets -1, and -110 along its own way is 110
        // ahead.
        distance = Random::Range(-PLACE_FAR, -PLACE_NEAR);
    } else {
        dir = user->direction;
        distance = Random::Range(PLACE_NEAR, PLACE_FAR);
    }
    rider->SetData(user->Point(), distance, speed, dir);
    // The placement above still passed the old speed; this sets one that suits the new direction
    // at once.
    ChangeSpeed();
}

void CourseNPC::ChangeSpeed() {
    GameRole* rider = role.Get();
    const GameRole* user = UserRider();
    if (!rider || !user || dir == 0)
        return;
    const bool isOncoming = user->direction != dir;
    // At a user speed of 10, an oncoming rider gets 9 to 11 and one going the same way 7 to 9, so
    // the user catches up.
    speed = static_cast<float>(user->speed) * (isOncoming ? Random::Range(0.9f, 1.1f) : Random::Range(0.7f, 0.9f));
    rider->SetData(distance, speed, dir);
}

void CourseNPC::Update() { distance += Time::deltaTime() * speed; }
