#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "base/GameType.h"
#include "platform/core/Math.h"

class GameObject;
class PathClip;

namespace Configs {
class GameConfig;
}

// The route's path of one ride and its sampler: where along the route's clip a distance lies.
// Owned by its GamePath. Lengths of 0 or less sample the clip's start instead of looping.
struct PathInfo {
    static constexpr float START_POINT = 10; // metres

    std::int64_t pathId = 0;
    std::string name;   // the route's course-data key
    float distance = 0; // the ride distance, metres
    float startPoint = 0;
    float endPoint = 0;
    std::shared_ptr<const PathClip> clip; // none for routes without a 3D path
    float pathDistance = 0;               // the route's full length, which the clip covers once
    float offset = 0;                     // metres added to every sampled distance

    // Takes the route of the configuration; without one the record stays as it is.
    void SelectPath(const Configs::GameConfig* game, GameType gameType);
    void SampleAnimation(GameObject* target, float dist) const;
    // Where SampleAnimation puts an object at that distance, its rotation left out; the origin
    // without clip.
    Vector3 SamplePosition(float dist) const;
    float NormalizedTime(float dist) const;
    float Time(float dist, int direction) const;
    // The clip time of a distance, in [0, clip length]; 0 without clip or route length.
    float ClipTime(float dist) const;
    float Length() const;

    static float OffsetOf(GameType gameType);
};
