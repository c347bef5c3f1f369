/*
 * Timers are driven by stepping the engine a fixed 1/30 s per frame and counting callbacks. Each
 * timer belongs to an owner component, and the tests cover how often it fires, its cancelling,
 * extreme lengths, the owner's destruction and the choice of clock. Game timers follow the time
 * scale, unscaled ones ignore it, and real ones follow a clock that the test moves by hand.
 */
#include <chrono>
#include <limits>

#include "platform/core/Clocks.h"
#include "platform/core/GameObject.h"
#include "support/EngineTest.h"
#include "support/ScopedClock.h"

namespace {

class Holder : public Component {};

class TimersTest : public EngineTest {};

TEST_F(TimersTest, ARepeatingTimerFiresAtMostOnceAFrame) {
    Holder& holder = AddObjectWith<Holder>("holder");
    int fired = 0;
    (void)engine().GetTimers().Every(holder, 0.01f, [&] { ++fired; });
    // A frame of about 0.033 s spans three intervals of 0.01 s, yet they give one call; the missed
    // ones are not made up in later frames, so three frames give three calls.
    Step();
    EXPECT_EQ(fired, 1) << "three intervals passed in one frame";
    Step(2);
    EXPECT_EQ(fired, 3);
}

TEST_F(TimersTest, OneShotTimersFireOnceAndCanBeCancelled) {
    Holder& holder = AddObjectWith<Holder>("holder");
    int once = 0;
    int cancelled = 0;
    (void)engine().GetTimers().Once(holder, 0.1f, [&] { ++once; });
    TimerId doomed = engine().GetTimers().Once(holder, 0.1f, [&] { ++cancelled; });
    // Two frames are about 0.067 s, short of the 0.1 s delay, so the cancel comes while both
    // timers are still waiting.
    Step(2);
    EXPECT_EQ(once, 0);
    engine().GetTimers().Cancel(doomed);
    Step(10);
    EXPECT_EQ(once, 1);
    EXPECT_EQ(cancelled, 0);
}

TEST_F(TimersTest, ATimerOfAnyLengthNeverFiresEarly) {
    Holder& holder = AddObjectWith<Holder>("holder");
    // These lengths exceed what an int64 tick count can hold. A wrapped due time would lie in the
    // past and fire at once, so it has to stay at the far bound.
    const float LENGTHS[] = {1e30f, std::numeric_limits<float>::max(), std::numeric_limits<float>::infinity(), 1e13f};
    int fired = 0;
    for (float seconds : LENGTHS) {
        (void)engine().GetTimers().Once(holder, seconds, [&] { ++fired; });
        (void)engine().GetTimers().Every(holder, seconds, [&] { ++fired; });
    }
    Step(30);
    EXPECT_EQ(fired, 0);
}

TEST_F(TimersTest, TimersOfADestroyedOwnerNeverFire) {
    Holder& holder = AddObjectWith<Holder>("holder");
    int fired = 0;
    (void)engine().GetTimers().Every(holder, 0.1f, [&] { ++fired; });
    Object::Destroy(holder.gameObject());
    Step(10);
    EXPECT_EQ(fired, 0);
    // The timer must be removed as well as silent, or timers of dead owners would pile up.
    EXPECT_EQ(engine().GetTimers().Count(), 0u);
}

TEST_F(TimersTest, GameTimersPauseWithTheTimeScaleAndUnscaledOnesDoNot) {
    Holder& holder = AddObjectWith<Holder>("holder");
    int game = 0;
    int unscaled = 0;
    (void)engine().GetTimers().Once(holder, 0.5f, [&] { ++game; });
    (void)engine().GetTimers().Once(
        holder, 0.5f, [&] { ++unscaled; }, Timers::Clock::Unscaled);
    // At scale 0 thirty frames add a full unscaled second but no game time. The next fifteen
    // frames at scale 1 supply just the 0.5 s that the game timer waits for.
    engine().SetTimeScale(0);
    Step(30);
    EXPECT_EQ(game, 0);
    EXPECT_EQ(unscaled, 1);
    engine().SetTimeScale(1);
    Step(15);
    EXPECT_EQ(game, 1);
}

TEST_F(TimersTest, RealTimeTimersKeepTheirPaceHoweverFastTheEngineRuns) {
    // This clock moves only through Advance, so the frames stepped below add no real time at all.
    ManualRealClock clock;
    ScopedRealClock realTime(clock);
    Holder& holder = AddObjectWith<Holder>("holder");
    int once = 0;
    int every = 0;
    (void)engine().GetTimers().Once(holder, 2, [&] { ++once; }, Timers::Clock::Real);
    (void)engine().GetTimers().Every(holder, 1, [&] { ++every; }, Timers::Clock::Real);
    engine().SetTimeScale(30);
    Step(300); // ten minutes of engine time, as under --fast
    EXPECT_EQ(once, 0);
    EXPECT_EQ(every, 0);
    // 1.5 s passes the repeating timer's 1 s but not the one-shot's 2 s.
    clock.Advance(std::chrono::milliseconds(1500));
    Step();
    EXPECT_EQ(every, 1);
    EXPECT_EQ(once, 0);
    clock.Advance(std::chrono::seconds(10)); // a stalled frame: one firing, then the pace again
    Step(5);
    EXPECT_EQ(once, 1);
    EXPECT_EQ(every, 2);
    clock.Advance(std::chrono::seconds(1));
    Step();
    EXPECT_EQ(every, 3);
}

} // namespace
