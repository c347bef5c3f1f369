#pragma once

#include <vector>

// A curve through keys, cubic between neighbours (each key's tangents give the slopes) and
// flat beyond the first and last key. A curve without keys is 0 everywhere.
class AnimationCurve {
public:
    struct Key {
        float time = 0;
        float value = 0;
        float inTangent = 0;
        float outTangent = 0;
    };

    AnimationCurve() = default;
    // Keys in any order; they are kept sorted by time.
    explicit AnimationCurve(std::vector<Key> keys);

    float Evaluate(float time) const;
    const std::vector<Key>& keys() const { return sorted; }

private:
    std::vector<Key> sorted;
};
