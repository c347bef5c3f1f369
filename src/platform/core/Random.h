#pragma once

#include <cstdint>
#include <random>

// The one random source of the game; tests seed it for repeatable runs.
namespace Random {

void Seed(std::uint32_t seed);
// In [min, maxExclusive); min when the range is empty.
int Range(int min, int maxExclusive);
// In [min, max].
float Range(float min, float max);
// In [0, 1].
float Value();
std::mt19937& Engine();

} // namespace Random
