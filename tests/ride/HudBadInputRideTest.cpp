/*
 * Feeds the HUD input it cannot fully show: a course whose step list is empty, and a bike that
 * stops sending readings in the middle of a ride. Both tests check that the ride carries on to its
 * normal end or its next reading, with the readouts holding plain values meanwhile.
 */
#include <chrono>
#include <string>

#include "HudRideTest.h"
#include "server/CourseDataConfig.h"

namespace {

using namespace std::chrono_literals;

class HudBadInputRideTest : public HudRideTest {};

TEST_F(HudBadInputRideTest, ACourseWithoutStepsShowsWhatItHasAndEndsAtItsStartIntoTheResult) {
    Configs::CourseDataConfig& script = *Route(ROUTE).Step();
    // The list is emptied before Calc() and before the ride starts, so what Calc() derives comes
    // from no steps at all.
    script.courseDataVos.clear();
    script.Calc();
    RideTo(GameType::Course);
    ASSERT_TRUE(StepUntil([&] { return Traced("hud finish"); }, 30s));
    EXPECT_EQ(TextOf("GameUI", "top/txt_time"), "00:00:00") << "nothing left of an empty course";
    EXPECT_EQ(TextOf("GameUI", "courseCadence/target/value"), "0");
    ASSERT_TRUE(StepUntil([&] { return Traced("hud result screen: CourseResultUI"); }, 10s));
    EXPECT_TRUE(TracedWith("hud course step").empty());
}

TEST_F(HudBadInputRideTest, ReadingsThatStopLeaveTheReadoutsAtWhatTheBikeLastToldAndTheClockRunning) {
    RideToTheCountDownEnd(GameType::Training);
    StepFor(3s);
    ASSERT_TRUE(android->ApplyFault("bikeSilent"));
    StepFor(1s);
    // Sampled a second after the fault, so that a reading still on its way does not count as a
    // change.
    const std::string level = TextOf("GameUI", "body/level/value");
    const std::string clock = TextOf("GameUI", "top/txt_time");
    StepFor(10s);
    EXPECT_TRUE(Controller().isPlaying());
    EXPECT_NE(TextOf("GameUI", "top/txt_time"), clock) << "the ride clock goes on";
    EXPECT_EQ(TextOf("GameUI", "body/level/value"), level);
    // Compared with the device's own last value, since the readout has to match what the bike told
    // last.
    EXPECT_EQ(TextOf("GameUI", "cadence/rpm/value"), std::to_string(FitnessDevice::Instance()->RPM()));
    EXPECT_TRUE(CanTap("GameUI", "pause")) << "the rider can still leave";

    ASSERT_TRUE(android->ApplyFault("bikeResume"));
    ASSERT_TRUE(
        StepUntil([&] { return TextOf("GameUI", "cadence/rpm/value") == std::to_string(STEADY_CADENCE); }, 10s));
}

} // namespace
