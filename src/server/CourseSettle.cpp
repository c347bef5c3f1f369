/*
 * Reduces the samples of a ride to the six aggregates of its result, in one pass over datas. They
 * are cleared first, so a repeated call starts afresh and a ride without samples leaves zeros.
 */
#include "server/CourseSettle.h"

#include <algorithm>

void CourseSettle::Calc() {
    watt = heartRate = averageVelocity = drag = maxAverageVelocity = maxHeartRate = 0;
    if (datas.empty())
        return;
    // Summed in double: an hour of samples would lose the small ones in a float sum.
    double wattSum = 0, heartSum = 0, speedSum = 0, dragSum = 0;
    // Seeded from the first sample, not 0, so the maximum is one that was really sampled.
    float maxSpeed = datas.front().speed;
    std::int32_t maxHeart = datas.front().heartRate;
    for (const PointData& sample : datas) {
        wattSum += sample.watt;
        heartSum += sample.heartRate;
        speedSum += sample.speed;
        dragSum += sample.drag;
        maxSpeed = std::max(maxSpeed, sample.speed);
        maxHeart = std::max(maxHeart, sample.heartRate);
    }
    const double count = static_cast<double>(datas.size());
    watt = static_cast<float>(wattSum / count);
    heartRate = static_cast<float>(heartSum / count);
    averageVelocity = static_cast<float>(speedSum / count);
    drag = static_cast<float>(dragSum / count);
    maxAverageVelocity = maxSpeed;
    maxHeartRate = static_cast<float>(maxHeart);
}
