#pragma once

#include <cstdint>
#include <string>

#include "platform/core/Component.h"
#include "ride/PathInfo.h"

// The route's path of the ride: a component next to the ride controller, which sets it up once
// the mode has its game data. Riders, arches and the camera sample their places through it.
class GamePath final : public Component {
public:
    PathInfo info;

    // SelectPath with the current mode's configuration and the ride's game type.
    void SetPath();
    void InitPath() { SetPath(); }

    bool Valid() const { return info.clip != nullptr; }
    const std::string& Name() const { return info.name; }
    std::int64_t PathID() const { return info.pathId; }
    float Distance() const { return info.distance; }
    float Length() const { return info.Length(); }
    float StartPoint() const { return info.startPoint; }
    float EndPoint() const { return info.endPoint; }
    void SampleAnimation(GameObject* target, float dist) const { info.SampleAnimation(target, dist); }
    Vector3 SamplePosition(float dist) const { return info.SamplePosition(dist); }
    float NormalizedTime(float dist) const { return info.NormalizedTime(dist); }
    float Time(float dist, int direction) const { return info.Time(dist, direction); }
};
