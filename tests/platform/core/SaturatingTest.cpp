/*
 * These tests pin down conversions and arithmetic that stop at the bounds of the result type
 * instead of wrapping, and then the engine's conversion of seconds to ticks, which has to keep the
 * same promise. Each table row holds the input and the expected results, and one loop runs a row
 * through several target types or operations. SCOPED_TRACE adds the row's input to a failure,
 * since the expectations share their lines. No state passes between the tests.
 */
#include "platform/core/Saturating.h"

#include <cstdint>
#include <limits>

#include <gtest/gtest.h>

#include "platform/core/Engine.h"

namespace {

constexpr std::int64_t MAX64 = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t MIN64 = std::numeric_limits<std::int64_t>::min();
constexpr double INF = std::numeric_limits<double>::infinity();
constexpr double NOT_A_NUMBER = std::numeric_limits<double>::quiet_NaN();

TEST(SaturatingTest, CastsFloatingValuesToTheNearestBoundAndNaNToZero) {
    struct Case {
        double value;
        std::int64_t to64;
        std::int32_t to32;
        std::uint32_t toUnsigned;
    };
    // Fractions are cut toward zero, so -1.9 becomes -1 in the signed types and 0 in the unsigned
    // one. The rows near 2^63 matter because a double cannot hold MAX64 itself: the nearest values
    // are 2^63, which must clamp, and 2^63 - 1024, which must pass unchanged.
    const Case CASES[] = {
        {0.0, 0, 0, 0},
        {-1.9, -1, -1, 0},
        {1.9, 1, 1, 1},
        {NOT_A_NUMBER, 0, 0, 0},
        {INF, MAX64, INT32_MAX, UINT32_MAX},
        {-INF, MIN64, INT32_MIN, 0},
        {1e300, MAX64, INT32_MAX, UINT32_MAX},
        {-1e300, MIN64, INT32_MIN, 0},
        {9223372036854775808.0, MAX64, INT32_MAX, UINT32_MAX},               // 2^63, one past the largest int64
        {9223372036854774784.0, 9223372036854774784, INT32_MAX, UINT32_MAX}, // the largest double below
        {-9223372036854775808.0, MIN64, INT32_MIN, 0},
        {2147483648.0, 2147483648, INT32_MAX, 2147483648u},
        {4294967296.0, 4294967296, INT32_MAX, UINT32_MAX},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(Saturating::Cast<std::int64_t>(c.value), c.to64);
        EXPECT_EQ(Saturating::Cast<std::int32_t>(c.value), c.to32);
        EXPECT_EQ(Saturating::Cast<std::uint32_t>(c.value), c.toUnsigned);
        EXPECT_EQ(Saturating::Cast<std::int32_t>(static_cast<float>(c.value)), c.to32);
    }
}

TEST(SaturatingTest, CastsWholeNumbersAcrossWidthsAndSigns) {
    EXPECT_EQ(Saturating::Cast<std::int32_t>(MAX64), INT32_MAX);
    EXPECT_EQ(Saturating::Cast<std::int32_t>(MIN64), INT32_MIN);
    EXPECT_EQ(Saturating::Cast<std::int32_t>(std::int64_t{-5}), -5);
    EXPECT_EQ(Saturating::Cast<std::int64_t>(std::numeric_limits<std::uint64_t>::max()), MAX64);
    // A negative value becomes 0 in an unsigned type; a plain cast would wrap -1 to the largest
    // size_t.
    EXPECT_EQ(Saturating::Cast<std::uint64_t>(MIN64), 0u);
    EXPECT_EQ(Saturating::Cast<std::size_t>(-1), 0u);
}

TEST(SaturatingTest, AddsSubtractsAndMultipliesUpToTheBounds) {
    struct Case {
        std::int64_t a;
        std::int64_t b;
        std::int64_t sum;
        std::int64_t difference;
        std::int64_t product;
    };
    // Each row feeds all three operations, so one pair can overflow in one and stay exact in
    // another. For MIN64 and -1 the sum falls below the range and stays at MIN64, the difference
    // is exactly MIN64 + 1, and the product 2^63 is one past MAX64 and clamps to it.
    const Case CASES[] = {
        {2, 3, 5, -1, 6},
        {MAX64, 1, MAX64, MAX64 - 1, MAX64},
        {MIN64, -1, MIN64, MIN64 + 1, MAX64},
        {MIN64, 1, MIN64 + 1, MIN64, MIN64},
        {MAX64, MAX64, MAX64, 0, MAX64},
        {MIN64, MIN64, MIN64, 0, MAX64},
        {MAX64, MIN64, -1, MAX64, MIN64},
        {MIN64, MAX64, -1, MIN64, MIN64},
        {-3'000'000'000, 10'000'000'000, 7'000'000'000, -13'000'000'000, MIN64},
        {0, MIN64, MIN64, MAX64, 0},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(testing::Message() << c.a << ", " << c.b);
        EXPECT_EQ(Saturating::Add(c.a, c.b), c.sum);
        EXPECT_EQ(Saturating::Sub(c.a, c.b), c.difference);
        EXPECT_EQ(Saturating::Mul(c.a, c.b), c.product);
    }
}

TEST(SaturatingTest, SecondsOfAnySizeBecomeTicksWithoutOverflow) {
    struct Case {
        double seconds;
        std::int64_t ticks;
    };
    // 1e13 seconds fits an int64 as a number but no longer does once scaled to ticks, so the bound
    // has to be applied after the multiplication.
    const Case CASES[] = {
        {1.5, Engine::TICKS_PER_SECOND * 3 / 2},
        {-0.25, -Engine::TICKS_PER_SECOND / 4},
        {NOT_A_NUMBER, 0},
        {INF, MAX64},
        {-INF, MIN64},
        {1e300, MAX64},
        {-1e300, MIN64},
        {1e13, MAX64},
        {-1e13, MIN64},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(Engine::SecondsToTicks(c.seconds), c.ticks);
    }
}

} // namespace
