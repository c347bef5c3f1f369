/*
 * Sorts the keys once on construction, then finds the two around a time by binary search and
 * blends them.
 */
#include "platform/ui/AnimationCurve.h"

#include <algorithm>

AnimationCurve::AnimationCurve(std::vector<Key> keys) : sorted(std::move(keys)) {
    // Stable, so keys that share a time keep their given order: between the ends of the curve, it
    // jumps there to the value of the last one.
    std::stable_sort(sorted.begin(), sorted.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
}

float AnimationCurve::Evaluate(float time) const {
    if (sorted.empty())
        return 0;
    if (time <= sorted.front().time)
        return sorted.front().value;
    if (time >= sorted.back().time)
        return sorted.back().value;
    // A time strictly between the first and last key has a key on either side, so both after and
    // after - 1 exist.
    auto after =
        std::upper_bound(sorted.begin(), sorted.end(), time, [](float t, const Key& key) { return t < key.time; });
    const Key& b = *after;
    const Key& a = *(after - 1);
    float span = b.time - a.time;
    if (span <= 0)
        return b.value;
    float t = (time - a.time) / span;
    float t2 = t * t;
    float t3 = t2 * t;
    // Cubic Hermite basis; the tangents are slopes per unit of time, so they scale with the span.
    return (2 * t3 - 3 * t2 + 1) * a.value + (t3 - 2 * t2 + t) * span * a.outTangent + (-2 * t3 + 3 * t2) * b.value +
           (t3 - t2) * span * b.inTangent;
}
