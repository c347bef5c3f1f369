#include "ride/TrainingNPC.h"

#include <algorithm>

#include "ride/GameController.h"
#include "ride/GameRole.h"

void TrainingNPC::Replay(float gameTime, float frameTime) {
    speed = 0;
    if (gameTime <= 0)
        return;
    float left = frameTime;
    while (left > 0 && pointIdx < data.datas.size()) {
        const DataItem& sample = data.datas[pointIdx];
        if (gameTime <= sample.Time()) {
            speed = sample.Speed();
            distance += left * speed;
            return;
        }
        // The sample ends inside this frame; one that ended before the frame began adds nothing,
        // so the rider never rides backwards after a late start or a long frame.
        const float after = gameTime - sample.Time();
        speed = sample.Speed();
        distance += std::max(0.0f, left - after) * speed;
        ++pointIdx;
        left = std::min(left, after);
    }
}

void TrainingNPC::CatchUp(float gameTime, double rideTime) {
    GameRole* rider = role.Get();
    if (!rider)
        return;
    Replay(gameTime, gameTime);
    rider->SetData(rider->startPoint, distance, speed, dir); // placed there, not rolled there
    rider->costTime = rideTime;
}

void TrainingNPC::Update() {
    GameController* controller = GameController::Instance();
    GameRole* rider = role.Get();
    if (!controller || !rider)
        return;
    Replay(controller->GameTime(), controller->DeltaTime());
    rider->SetData(distance, speed, dir);
    onReplayed(*rider);
}
