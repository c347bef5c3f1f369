/*
 * Checks that nested clock guards, and one left by an exception, restore what was installed before
 * them, reading through Clocks to see which clock answers.
 */
#include <chrono>
#include <stdexcept>

#include <gtest/gtest.h>

#include "support/ScopedClock.h"

namespace {

using namespace std::chrono_literals;

TEST(ScopedClockRestoreTest, AnInnerGuardPutsTheOuterClockBackAndTheLastOneTheSystemsOwn) {
    const auto before = std::chrono::steady_clock::now();
    ManualRealClock outer;
    ManualRealClock inner;
    // The clocks are moved by different amounts, 1 s and 2 s, so that a reading can tell the two
    // apart.
    outer.Advance(1s);
    inner.Advance(2s);
    {
        ScopedRealClock outerTime(outer);
        {
            ScopedRealClock innerTime(inner);
            EXPECT_EQ(Clocks::RealNow(), inner.Now());
        }
        EXPECT_EQ(Clocks::RealNow(), outer.Now());
    }
    EXPECT_GE(Clocks::RealNow(), before);
}

TEST(ScopedClockRestoreTest, AScopeLeftByAnExceptionStillPutsTheSystemsClockBack) {
    const std::int64_t before = Clocks::UtcNowTicks();
    ManualUtcClock utc(Clocks::UNIX_EPOCH_TICKS);
    EXPECT_THROW(
        {
            ScopedUtcClock utcTime(utc);
            EXPECT_EQ(Clocks::UtcNowTicks(), Clocks::UNIX_EPOCH_TICKS);
            throw std::runtime_error("leaves the scope");
        },
        std::runtime_error);
    // Were the manual clock still installed, this would read the Unix epoch, long before `before`.
    EXPECT_GE(Clocks::UtcNowTicks(), before);
}

} // namespace
