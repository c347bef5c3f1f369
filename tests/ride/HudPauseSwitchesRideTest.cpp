/*
 * Rides a course with its coach, flips the coach figure's switch in the pause dialog and checks
 * the figure in the scene, then checks that a free ride's dialog lacks the switches. Pause and
 * Back each wait until the dialog is ready or gone, so the tests can call them in turn. The course
 * test pauses twice, to see both that the switch is kept and that it works in both directions.
 */
#include <chrono>

#include "HudRideTest.h"
#include "platform/ui/Toggle.h"
#include "screens/ride/GamePauseUI.h"

namespace {

using namespace std::chrono_literals;

// The pause dialog's coach switches over a course ridden with its coach, and their absence where
// no coach rides along.
class HudPauseSwitchesRideTest : public HudRideTest {
protected:
    static constexpr std::int64_t COACH = 3001;

    // Unlike RideTo, which passes 0 for the coach, this passes COACH to the ride.
    void RideWithTheCoach() {
        ASSERT_TRUE(BikeRolls());
        EnterHome();
        Screen("HomeUI")->GetComponent<UIView>()->Close();
        ASSERT_TRUE(Ride(GameType::Course, COURSE, COACH));
        ASSERT_TRUE(StepUntil([&] { return CanTap("GameUI", "pause"); }, 10s));
    }
    void Pause() {
        ASSERT_TRUE(Tap("GameUI", "pause"));
        ASSERT_TRUE(StepUntil([&] { return CanTap("GamePauseUI", "back"); }, 5s));
    }
    void Back() {
        ASSERT_TRUE(Tap("GamePauseUI", "back"));
        ASSERT_TRUE(StepUntil([&] { return Screen("GamePauseUI") == nullptr; }, 5s));
    }
    // Looked up anew at each call and dereferenced at once, so call it only between Pause and
    // Back.
    static GamePauseUI& Dialog() { return *GameObject::Find("GamePauseUI")->GetComponent<GamePauseUI>(); }
    static GameObject& CoachFigure() { return *Controller().Coach()->Role(); }
};

TEST_F(HudPauseSwitchesRideTest, TheCoachFigureSwitchHidesAndShowsTheFigureOnBackAndIsKeptToTheNextPause) {
    RideWithTheCoach();
    // CoachFigure dereferences both the coach and its figure, so both are checked before its first
    // use.
    ASSERT_NE(Controller().Coach(), nullptr);
    ASSERT_NE(Controller().Coach()->Role(), nullptr) << "the coach has a figure in the scene";
    ASSERT_TRUE(CoachFigure().activeSelf());

    Pause();
    EXPECT_TRUE(IsShown("GamePauseUI", "coach/pilot")) << "the coach switches show where a coach rides";
    EXPECT_TRUE(Dialog().pilot->isOn()) << "starts from the figure as it is";
    ASSERT_TRUE(Tap("GamePauseUI", "coach/pilot"));
    EXPECT_TRUE(CoachFigure().activeSelf()) << "applied only when the dialog is left with back";
    Back();
    EXPECT_FALSE(CoachFigure().activeSelf());

    Pause();
    EXPECT_FALSE(Dialog().pilot->isOn()) << "the switch is kept from the last pause";
    ASSERT_TRUE(Tap("GamePauseUI", "coach/pilot"));
    Back();
    EXPECT_TRUE(CoachFigure().activeSelf());
}

TEST_F(HudPauseSwitchesRideTest, AFreeRideHasNoCoachSwitches) {
    RideToTheCountDownEnd(GameType::Training);
    ASSERT_TRUE(Tap("GameUI", "pause"));
    // Waits for the open dialog first, so that the switches are not missing merely because it has
    // yet to appear.
    ASSERT_TRUE(StepUntil([&] { return CanTap("GamePauseUI", "back"); }, 5s));
    EXPECT_FALSE(IsShown("GamePauseUI", "coach/pilot"));
    EXPECT_FALSE(IsShown("GamePauseUI", "coach/pilotVideo"));
}

} // namespace
