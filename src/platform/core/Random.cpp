/*
 * Draws numbers from a single generator, created on first use with a random seed, so Seed makes
 * later draws repeatable.
 */
#include "platform/core/Random.h"

namespace Random {

std::mt19937& Engine() {
    static std::mt19937 generator{std::random_device{}()};
    return generator;
}

void Seed(std::uint32_t seed) { Engine().seed(seed); }

int Range(int min, int maxExclusive) {
    if (maxExclusive <= min)
        return min;
    // This distribution includes its upper bound: Range(0, 3) draws 0, 1 or 2.
    return std::uniform_int_distribution<int>(min, maxExclusive - 1)(Engine());
}

float Range(float min, float max) {
    if (max <= min)
        return min;
    return std::uniform_real_distribution<float>(min, max)(Engine());
}

float Value() { return Range(0.0f, 1.0f); }

} // namespace Random
