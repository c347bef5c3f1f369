#pragma once

#include <cstdint>

#include "devices/BikeDevice.h"

// Speed and calorie steps of the bikes that compute them from the cadence (the virtual bike and
// the partner smart bike); it also counts the engine time between two posts of a bike.
class RideCalories {
public:
    RideCalories();

    // Engine seconds since the last call, or since creation for the first.
    float TakeElapsedSeconds();

    // Speed of the reading from its cadence and the slope, and its calorie step over that many
    // seconds of riding; nothing for a weight below 1 kg.
    static void Update(BikeDevice::Status& reading, float slope, int weightKg, float elapsedSeconds);

private:
    std::int64_t lastTicks = 0;
};
