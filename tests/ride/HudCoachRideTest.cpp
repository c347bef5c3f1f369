/*
 * Rides a course with its coach and checks how the coach video follows the ride clock, the pause
 * and the switch in the pause dialog. A test first stores a local movie if it wants a playable
 * video, then starts the ride, and from there compares the player's position with
 * PilotUI::MatchingPosition(). Without the movie, the spinner and the running ride are what is
 * left to check.
 */
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "HudRideTest.h"
#include "loading/ResourceManager.h"
#include "platform/audio/SoundFileBytes.h"
#include "platform/ui/Toggle.h"
#include "playback/VideoController.h"
#include "screens/ride/GamePauseUI.h"
#include "screens/ride/PilotUI.h"

namespace {

using namespace std::chrono_literals;

// A course ridden with its coach (3001), whose video has a local copy unless a test leaves it out.
class HudCoachRideTest : public HudRideTest {
protected:
    static constexpr std::int64_t COACH = 3001;

    // Has to run before RideWithTheCoach(), so that the copy is in place when the ride looks for
    // its video.
    void StoreCoachVideo() {
        ResourceManager::Instance()->Select("http://127.0.0.1:1/res", "3.2.2"); // copies only
        const std::optional<std::filesystem::path> copy =
            ResourceManager::Instance()->LocalMoviePath(std::to_string(COACH) + "/Route_Lake.mp4");
        ASSERT_TRUE(copy);
        // An output stream creates the file but not its folders, so the coach's folder is made
        // first.
        std::filesystem::create_directories(copy->parent_path());
        const SoundFileBytes::Bytes movie = SoundFileBytes::Mp4(900, 30);
        // The stream is a temporary: it closes at the end of this statement, so the movie is fully
        // written before the ride starts.
        std::ofstream(*copy, std::ios::binary)
            .write(reinterpret_cast<const char*>(movie.data()), static_cast<std::streamsize>(movie.size()));
    }
    // Returns once the pause button is shown, which happens when the count-down has ended.
    void RideWithTheCoach() {
        ASSERT_TRUE(BikeRolls());
        EnterHome();
        Screen("HomeUI")->GetComponent<UIView>()->Close();
        ASSERT_TRUE(Ride(GameType::Course, COURSE, COACH));
        ASSERT_TRUE(StepUntil([&] { return IsShown("GameUI", "pause"); }, 10s));
    }

    static PilotUI& Coach() { return *GameObject::Find("PilotUI")->GetComponent<PilotUI>(); }
    // Seconds the video is ahead of the ride clock; negative when it lags behind.
    static double Drift() { return Coach().Player()->time() - PilotUI::MatchingPosition(); }
};

TEST_F(HudCoachRideTest, TheCoachVideoKeepsStepWithTheRideClockAndADriftOfMoreThanFiveSecondsIsSeekedAway) {
    StoreCoachVideo();
    RideWithTheCoach();
    ASSERT_EQ(Controller().pilotID(), COACH) << "the course lists its coach";
    EXPECT_TRUE(Coach().IsVideoShown());
    EXPECT_EQ(Coach().VideoAddress(), "3001/Route_Lake.mp4");
    ASSERT_TRUE(StepUntil([&] { return Coach().Player()->isPlaying(); }, 5s));
    StepFor(10s);
    EXPECT_LT(std::abs(Drift()), 1.0) << "in step with the ride clock, count-down included";
    EXPECT_FALSE(IsShown("PilotUI", "video/loading"));

    struct Case {
        double drift; // seconds the video is put off the ride clock
        bool isCorrected;
    };
    // Either side of the five-second limit: 4 stays as it is, while 6 and -6 are brought back
    // under 1. Each case sets the position afresh, so the drift left by the case before does not
    // matter.
    for (const Case c : {Case{4, false}, Case{6, true}, Case{-6, true}}) {
        SCOPED_TRACE(c.drift);
        Coach().Player()->Play(PilotUI::MatchingPosition() + c.drift);
        // One full check interval and half a second more, so at least one check falls after the
        // jump.
        StepFor(PilotUI::CHECK_TIME_EVERY * 1s + 0.5s);
        if (c.isCorrected)
            EXPECT_LT(std::abs(Drift()), 1.0);
        else
            EXPECT_NEAR(Drift(), c.drift, 0.2) << "left alone";
    }

    // Paused with the ride: the overlay hides and the video stands.
    ASSERT_TRUE(Tap("GameUI", "pause"));
    Step();
    EXPECT_FALSE(Coach().Player()->isPlaying());
    EXPECT_EQ(Coach().gameObject().transform.localScale.x, 0);
}

TEST_F(HudCoachRideTest, WithTheCoachVideoSwitchedOffEachRealStepChangeShowsTheHintAndPlaysItsClip) {
    StoreCoachVideo();
    RideWithTheCoach();
    ASSERT_TRUE(Tap("GameUI", "pause"));
    ASSERT_TRUE(StepUntil([&] { return CanTap("GamePauseUI", "back"); }, 5s));
    ASSERT_TRUE(Tap("GamePauseUI", "coach/pilotVideo"));
    // The toggle is already off while the dialog is open; the overlay follows only after back is
    // tapped.
    EXPECT_FALSE(Screen("GamePauseUI")->GetComponent<GamePauseUI>()->pilotVideo->isOn());
    ASSERT_TRUE(Tap("GamePauseUI", "back"));
    Step();
    EXPECT_FALSE(Coach().IsVideoShown()) << "the switch is applied on back";
    EXPECT_FALSE(Coach().Player()->isPlaying());

    // The fixture course moves to its second step at 60 s of the ride clock.
    ClearTrace();
    // 90 s reaches past the step change at 60 s. The trace was cleared just before, so an older
    // line cannot end the wait.
    ASSERT_TRUE(StepUntil([&] { return Traced("coach hint at step 2"); }, 90s));
    EXPECT_FALSE(IsShown("PilotUI", "hint")) << "it slides in a second later";
    StepFor(1.2s);
    EXPECT_TRUE(IsShown("PilotUI", "hint"));
    EXPECT_FALSE(TextOf("PilotUI", "hint/txt").empty());
}

TEST_F(HudCoachRideTest, ACoachVideoThatNeverPreparesKeepsItsSpinnerAndTheRideGoesOn) {
    RideWithTheCoach(); // no local copy, and the resource server has none either
    StepFor(5s);
    // Once a video plays this spinner is hidden; here there is nothing to play, so it stays while
    // the ride clock runs on.
    EXPECT_TRUE(IsShown("PilotUI", "video/loading"));
    EXPECT_TRUE(Controller().isPlaying());
    EXPECT_GT(Controller().GameTime(), 4);
}

} // namespace
