/*
 * Turns a cadence into a speed and a calorie step, and measures the engine time that a step
 * covers. The speed picks the effort value (met) that the calorie formula scales by weight and
 * time.
 */
#include "devices/RideCalories.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"

RideCalories::RideCalories() : lastTicks(Engine::Current().GameTicks()) {}

float RideCalories::TakeElapsedSeconds() {
    // Calories count the riding time since the last post, so the total does not depend on how
    // many frames a timer's interval took.
    const std::int64_t now = Engine::Current().GameTicks();
    const float elapsed = static_cast<float>(static_cast<double>(now - lastTicks) / Engine::TICKS_PER_SECOND);
    lastTicks = now;
    return elapsed;
}

void RideCalories::Update(BikeDevice::Status& reading, float slope, int weightKg, float elapsedSeconds) {
    if (weightKg < 1)
        return;
    // Slope 0 at 60 rpm gives factor 2.74 and about 5.70 m/s, so met stays 16; at 60 kg over 0.2 s
    // the step is about 0.053.
    const float factor = std::lerp(2.74f, 2.4f, std::clamp(slope, 0.0f, 1.0f));
    const float rpm = static_cast<float>(reading.rpm);
    reading.speed = factor * rpm * 60.0f * 2.08f * 0.001f / 3.6f;
    const float speed = reading.speed;
    float met = 16;
    if (reading.rpm == 0)
        met = 0;
    else if (speed < 2.78f)
        met = 4;
    else if (speed < 3.33f)
        met = 6;
    else if (speed < 3.89f)
        met = 8;
    else if (speed < 4.44f)
        met = 10;
    else if (speed < 5.55f)
        met = 12;
    reading.calorie = elapsedSeconds * (met * static_cast<float>(weightKg) * 0.0167f / 60.0f);
}
