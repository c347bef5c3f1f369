/*
 * Checks the coach screen and the head-up display of a ride, using the shipped configuration. The
 * coach screen reports its readiness as values up to 1 through a callback given to Init, and the
 * tests record these with their times. The head-up display follows a GameController that the tests
 * create and start themselves, so the state of the ride decides whether invitations may appear,
 * what the clock shows and how quitting leads out.
 */
#include <chrono>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "ride/GameController.h"
#include "ride/ShippedConfiguration.h"
#include "screens/ride/GameUI.h"
#include "screens/ride/PilotUI.h"
#include "server/ConfigManager.h"
#include "support/ScreenTest.h"

namespace {

using namespace std::chrono_literals;

class RideScreensTest : public ScreenTest {
protected:
    // The configuration is stored before any screen opens, since routes and coaches are looked up
    // by number.
    RideScreensTest() { StoreShippedConfiguration(); }
    // Each call creates another controller object, so a test that starts a second ride destroys
    // the first one beforehand.
    GameController& Controller() { return GameObject::Create("GameController").AddComponent<GameController>(); }
};

TEST_F(RideScreensTest, WithoutACoachTheCoachScreenHidesItsVideoAndIsReadyAtOnce) {
    PilotUI* pilot = OpenAs<PilotUI>("GameUI", "PilotUI", 0);
    ASSERT_NE(pilot, nullptr);
    for (std::int64_t pilotID : {0, 424242}) {
        SCOPED_TRACE(pilotID);
        std::vector<float> reports;
        pilot->Init(GameType::Course, 1001, pilotID, [&](float value) { reports.push_back(value); });
        // The value 1 has to arrive during Init itself, as no frame has run yet. The 6 seconds
        // after it show that no further report follows.
        EXPECT_EQ(reports, std::vector<float>{1});
        StepFor(6s);
        EXPECT_EQ(reports, std::vector<float>{1});
        EXPECT_FALSE(IsShown("PilotUI", "video"));
        EXPECT_TRUE(pilot->VideoAddress().empty());
    }
}

TEST_F(RideScreensTest, ACoachedRidePreparesTheCoachVideoAndReportsOnceASecond) {
    PilotUI* pilot = OpenAs<PilotUI>("GameUI", "PilotUI", 0);
    ASSERT_NE(pilot, nullptr);
    std::vector<std::pair<float, float>> reports; // (value, seconds)
    // The start time is taken before Init, so the recorded seconds count from the call.
    const float begin = Time::time();
    pilot->Init(GameType::Course, 1001, 3001, [&](float value) { reports.emplace_back(value, Time::time() - begin); });
    EXPECT_EQ(pilot->VideoAddress(), "3001/Route_Lake.mp4");
    EXPECT_TRUE(IsShown("PilotUI", "video"));
    // Five reports take 5 seconds; the other 3 are there to catch a sixth.
    StepFor(8s);
    ASSERT_EQ(reports.size(), 5u);
    for (std::size_t i = 0; i < reports.size(); ++i) {
        SCOPED_TRACE(i);
        // The reports rise by a fifth each second: the first is 0.2 at 1 second and the last is
        // 1.0 at 5 seconds.
        EXPECT_FLOAT_EQ(reports[i].first, static_cast<float>(i + 1) / 5);
        EXPECT_NEAR(reports[i].second, static_cast<float>(i + 1), 0.05f);
    }
    EXPECT_EQ(reports.back().first, 1.0f);
    EXPECT_FALSE(pilot->beforePopInvite());
}

TEST_F(RideScreensTest, TheHeadUpDisplayLetsInvitationsInOnlyOnAFreeRideOrOnceTheRideHasFinished) {
    GameUI* hud = OpenAs<GameUI>("GameUI", "GameUI", 0);
    ASSERT_NE(hud, nullptr);
    EXPECT_FALSE(hud->beforePopInvite()); // no ride
    GameController& course = Controller();
    course.InitGame(GameType::Course, 1001, 3001);
    // A running course keeps invitations out; the same ride lets them in once Finish has been
    // called.
    EXPECT_FALSE(hud->beforePopInvite());
    course.Finish();
    EXPECT_TRUE(hud->isFinished());
    EXPECT_TRUE(hud->beforePopInvite());
    Object::Destroy(course.gameObject());
    Step();

    GameUI* free = OpenAs<GameUI>("GameUI", "GameUI", 0);
    ASSERT_NE(free, nullptr);
    // A training ride admits invitations while it is still under way, without Finish.
    Controller().InitGame(GameType::Training, 2004, 0);
    EXPECT_TRUE(free->beforePopInvite());
}

TEST_F(RideScreensTest, TheHeadUpDisplayShowsTheRideClockAndItsQuitLeavesTheRideThroughTheResult) {
    ASSERT_NE(Open("GameUI", "GameUI", 0), nullptr);
    GameController& controller = Controller();
    bool isStarted = false;
    bool hasQuit = false;
    // Both subscriptions are made before the ride is set up, so the start cannot be missed, and
    // the variables hold them until the test ends.
    Subscription started = GameController::onStart.Subscribe([&] { isStarted = true; });
    Subscription quit = GameController::onQuit.Subscribe([&] { hasQuit = true; });
    controller.InitGame(GameType::Training, 2004, 0);
    ASSERT_TRUE(StepUntil([&] { return isStarted; }, 10s));
    StepFor(0.1s);
    EXPECT_EQ(TextOf("GameUI", "top/txt_time"), "00:00:00");
    // With the 0.1 seconds from before, 65.6 seconds have passed; the clock drops the fraction and
    // shows 1 minute and 5 seconds.
    StepFor(65.5s);
    EXPECT_EQ(TextOf("GameUI", "top/txt_time"), "00:01:05");

    // Pause, quit, confirm: the ride is left through the result screen of the free ride.
    ASSERT_TRUE(Tap("GameUI", "pause"));
    ASSERT_TRUE(StepUntil([&] { return CanTap("GamePauseUI", "quit"); }, 5s));
    ASSERT_TRUE(Tap("GamePauseUI", "quit"));
    ASSERT_TRUE(StepUntil([&] { return Screen("GameExitUI") != nullptr; }, 5s));
    Step();
    ASSERT_TRUE(Tap("GameExitUI", "panel/confirm"));
    // No frame runs between the tap and this check, so the quit event has to be raised within the
    // tap itself.
    EXPECT_TRUE(hasQuit);
    EXPECT_TRUE(Traced("hud exit confirmed"));
    ASSERT_TRUE(StepUntil([&] { return Traced("hud result screen: TrainingResultUI"); }, 5s));
    // The result screen's confirm leads out (without the screen the HUD comes back to lead out).
    GameUI& hud = *Screen("GameUI")->GetComponent<GameUI>();
    ASSERT_TRUE(StepUntil([&] { return Screen("TrainingResultUI") || !hud.isHidden(); }, 5s));
    // The confirmation is called on the display directly, so this step works whether or not the
    // result screen has opened.
    hud.onResultConfirm();
    EXPECT_TRUE(root().loading()); // on its way home
    Step();
    EXPECT_EQ(Screen("GameUI"), nullptr);
}

} // namespace
