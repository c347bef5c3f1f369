#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Result.h"

class GameObject;

// A keyframed motion along a path: local position and rotation against the clip's own time,
// sampled at any time in [0, Length] by a binary search and interpolation between the two
// neighbouring keys. Immutable once read; shared by every rider of a ride.
class PathClip {
public:
    struct Key {
        float time = 0; // clip seconds, strictly increasing from key to key
        Vector3 position;
        Quaternion rotation;
    };
    struct Pose {
        Vector3 position;
        Quaternion rotation;
    };

    static constexpr std::size_t MAX_KEYS = 1'000'000;

    // Text form: {"keys": [{"t": 0, "p": [x, y, z], "r": [x, y, z, w]}, ...]} with "r" optional
    // (the identity) or given as Euler degrees under "e". label names the clip in every error.
    static Result<std::shared_ptr<const PathClip>> Parse(std::string_view text, const std::string& label);
    // From keys already in memory; the same checks as Parse.
    static Result<std::shared_ptr<const PathClip>> FromKeys(std::vector<Key> keys, const std::string& label);

    // The time of the last key; 0 for a clip of a single key.
    float Length() const { return keys.back().time; }
    std::size_t KeyCount() const { return keys.size(); }
    // Times outside [0, Length] are held at the nearest end.
    Pose Sample(float time) const;
    // Sample's position alone, without the rotation's interpolation.
    Vector3 SamplePosition(float time) const;
    // Sets the object's local position and rotation as the clip animates it at that time.
    void SampleOnto(GameObject& target, float time) const;

private:
    explicit PathClip(std::vector<Key> checked) : keys(std::move(checked)) {}
    // The first key after time, or none when time is held at an end.
    const Key* keyAfter(float time) const;

    std::vector<Key> keys; // never empty
};
