/*
 * Checks how a ride steers its videos: the course video by cadence, ride clock and phase, and the
 * intro video by the ride's time scale. The player reads game time, warm time and cadence through
 * functions that return the fixture's fields, so a test sets a field, steps the engine or calls a
 * phase handler, and reads the outcome from the video controller. onWarm comes first in the course
 * video tests, as it loads the video and starts the rate and drift control.
 */
#include "ride/GamePlayer.h"

#include <gtest/gtest.h>

#include "platform/audio/VideoPlayer.h"
#include "playback/SoundTestSupport.h"
#include "playback/VideoController.h"
#include "ride/PilotGameVideo.h"
#include "server/GameConfigs.h"
#include "support/ScopedValue.h"

namespace {

using namespace std::chrono_literals;

class GamePlayerTest : public SoundTest {
protected:
    GamePlayerTest() {
        // Ten minutes long, so the furthest position a test seeks to, 113 s, lies well inside it.
        courseCopy = WriteLocalMovie("KC01001.mp4", 600);
        GameObject& screen = GameObject::Create("VideoScreen");
        // Nothing may play before onWarm asks for it.
        screen.AddComponent<VideoPlayer>().playOnAwake = false;
        controller = Ref<VideoController>(&screen.AddComponent<VideoController>());
        GamePlayer& added = AddObjectWith<GamePlayer>("GamePlayer");
        added.video = controller;
        added.ride.gameTime = [this] { return gameTime; };
        added.ride.warmTime = [this] { return warmTime; };
        added.ride.cadence = [this] { return cadence; };
        player = Ref<GamePlayer>(&added);
        course.video = "KC01001.mp4";
        course.minCadence = 60;
        course.maxCadence = 90;
        course.minSpeed = 0.5f;
        course.maxSpeed = 1.5f;
    }
    ~GamePlayerTest() override {
        // The engine outlives this fixture's fields; the player must not read them any more.
        if (GamePlayer* alive = player.Get()) {
            // Captures nothing: decltype only names the field's type, so the function returns 0
            // without touching the fixture.
            alive->ride.gameTime = [] { return decltype(gameTime){}; };
            alive->ride.warmTime = [] { return decltype(warmTime){}; };
            alive->ride.cadence = [] { return decltype(cadence){}; };
        }
    }

    std::filesystem::path courseCopy; // the course video's local copy
    Ref<VideoController> controller;
    Ref<GamePlayer> player;
    Configs::CourseConfig course;
    float gameTime = 0;
    float warmTime = 0;
    int cadence = 0;
};

TEST_F(GamePlayerTest, TheCadenceSetsTheTargetRate) {
    struct Case {
        int cadence, minCadence, maxCadence;
        float rate;
    };
    // Between the bounds the rate is linear, outside them it is held: cadence 75 is 15/30 of the
    // way from 60 to 90, so 0.5 + 0.5 * (1.5 - 0.5) = 1.0. Equal bounds leave no range to divide
    // by.
    const Case CASES[] = {
        {40, 60, 90, 0.5f}, {60, 60, 90, 0.5f}, {75, 60, 90, 1.0f}, {90, 60, 90, 1.5f}, {200, 60, 90, 1.5f},
        {70, 70, 70, 0.5f}, {71, 70, 70, 1.5f}, {69, 70, 70, 0.5f}, // equal bounds: a step at the bound
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(::testing::Message() << c.cadence << " in " << c.minCadence << ".." << c.maxCadence);
        EXPECT_FLOAT_EQ(GamePlayer::TargetRate(c.cadence, c.minCadence, c.maxCadence, 0.5f, 1.5f), c.rate);
    }
}

TEST_F(GamePlayerTest, TheRateMovesOnePerSecondTowardTheTarget) {
    player->onWarm(GameType::Course, course);
    // The first rate is set at once, without a ramp: cadence 0 gives the slowest rate.
    EXPECT_FLOAT_EQ(controller->playbackSpeed(), 0.5f);
    cadence = 120;
    StepFor(0.5s);
    EXPECT_NEAR(controller->playbackSpeed(), 1.0f, 1e-4);
    StepFor(0.5s);
    EXPECT_FLOAT_EQ(controller->playbackSpeed(), 1.5f) << "0.5 to 1.5 in 1 s at 30 frames a second";
    cadence = 75;
    // The way from 1.5 to 1.0 takes only 0.5 s; the other half second shows that the rate stops at
    // the target and does not overshoot.
    StepFor(1s);
    EXPECT_FLOAT_EQ(controller->playbackSpeed(), 1.0f);
    cadence = 0;
    StepFor(1s);
    EXPECT_FLOAT_EQ(controller->playbackSpeed(), 0.5f) << "never below the slowest rate";
}

TEST_F(GamePlayerTest, TheWarmUpStartsTheCourseVideoFromTheStartWithSoundOnlyForCourses) {
    struct Case {
        GameType type;
        VideoPlayer::AudioOutputMode mode;
    };
    const Case CASES[] = {{GameType::Course, VideoPlayer::AudioOutputMode::Direct},
                          {GameType::DiyCourse, VideoPlayer::AudioOutputMode::Direct},
                          {GameType::Training, VideoPlayer::AudioOutputMode::None},
                          {GameType::Grade, VideoPlayer::AudioOutputMode::None}};
    for (const Case& c : CASES) {
        SCOPED_TRACE(ToString(c.type));
        player->onWarm(c.type, course);
        EXPECT_EQ(controller->audioOutputMode(), c.mode);
        EXPECT_EQ(controller->Url(), courseCopy.string());
        // playing() is true as soon as the game has asked for playback; isPlaying() is checked
        // only after a step has let the video start.
        EXPECT_TRUE(controller->playing());
        Step();
        EXPECT_TRUE(controller->isPlaying());
        EXPECT_NEAR(controller->time(), 0.0, 1e-9);
        // Stopped between cases, so that the next one has to start the video by itself.
        controller->Stop();
    }
}

TEST_F(GamePlayerTest, DriftChecksRunFromOneSecondAfterTheWarmUpEveryFiveSeconds) {
    player->onWarm(GameType::Course, course);
    warmTime = 10;
    gameTime = 0;
    // The check at 1 s finds a ride clock of 0 and leaves the video alone. Had it acted, the video
    // would stand at 0 + 10 + 3 = 13 s.
    StepFor(1.1s);
    EXPECT_LT(controller->time(), 2.0) << "no check before the ride clock runs";
    gameTime = 30; // The ride expects 30 + 10 + 3 s.
    // Reaches 6.1 s after the warm-up, just past the check at 6 s. The video then plays on for 0.1
    // s at half speed, well within the tolerance.
    StepFor(5s);
    EXPECT_NEAR(controller->time(), 43.0, 0.5);
    gameTime = 100;
    // Ends at 10.1 s, before the check due at 11 s, so the video is still near 45 s; the 1.1 s
    // after it take in that check, which seeks to 100 + 10 + 3.
    StepFor(4s);
    EXPECT_LT(controller->time(), 100.0) << "the next check is 5 s after the last";
    StepFor(1.1s);
    EXPECT_NEAR(controller->time(), 113.0, 0.5);
}

TEST_F(GamePlayerTest, PauseHoldsTheVideoAndResumeSeeksToTheRidePosition) {
    player->onWarm(GameType::Course, course);
    Step();
    player->onPause(true);
    EXPECT_FALSE(controller->isPlaying());
    gameTime = 12;
    warmTime = 4;
    player->onPause(false);
    EXPECT_TRUE(controller->isPlaying());
    // 12 + 4 + 3 s, taken from the ride's clocks and not from where the video was held. No step
    // follows the seek, so the value is exact.
    EXPECT_DOUBLE_EQ(controller->time(), 19.0);
    player->onQuit();
    EXPECT_FALSE(controller->isPlaying());
}

TEST_F(GamePlayerTest, AfterTheFinishTheVideoPausesAtItsEnd) {
    WriteLocalMovie("short.mp4", 3);
    course.video = "short.mp4";
    player->onWarm(GameType::Course, course);
    // The finish does not cut the video off: it plays on, 2.5 of its 3 s after the next 5 s.
    player->onFinish();
    StepFor(5s);
    EXPECT_TRUE(controller->isPlaying()) << "at half speed, 3 s of video take 6 s";
    StepFor(2s);
    EXPECT_FALSE(controller->isPlaying());
    EXPECT_FALSE(controller->playing()) << "paused by the game, so no interruption resumes it";
}

TEST(PilotGameVideoTest, TimesAreMinutesAndSeconds) {
    struct Case {
        double seconds;
        const char* text;
    };
    // Fractions are cut off, not rounded; minutes run past 59 without turning into hours; negative
    // times read as zero.
    const Case CASES[] = {{0, "00:00"},    {59.9, "00:59"},  {61, "01:01"},
                          {3599, "59:59"}, {6000, "100:00"}, {-4, "00:00"}};
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(PilotGameVideo::ToTimeFormat(c.seconds), c.text);
    }
}

TEST_F(GamePlayerTest, TheIntroVideoFollowsTheRidesPauseOnceASecond) {
    const std::filesystem::path introCopy = WriteLocalMovie(PilotGameVideo::VIDEO_FILE, 120);
    GameObject& intro = GameObject::Create("Pilot");
    VideoPlayer& video = intro.AddComponent<VideoPlayer>();
    video.playOnAwake = false;
    PilotGameVideo& pilot = intro.AddComponent<PilotGameVideo>();
    pilot.video = Ref<VideoPlayer>(&video);
    float rideScale = 1;
    // The function reads rideScale by reference, so the variable is declared before it and
    // outlives it.
    ScopedValue rideClock(PilotGameVideo::rideTimeScale, [&rideScale] { return rideScale; });
    // The extra 0.1 s keeps the test just behind the once-a-second checks, so each 1 s step below
    // contains exactly one of them.
    StepFor(2.1s);
    EXPECT_TRUE(video.isPlaying());
    EXPECT_EQ(video.url(), introCopy.string());
    // VideoTime is a sample taken at a check, not the running position.
    EXPECT_NEAR(PilotGameVideo::VideoTime, 2.0, 0.1) << "read at the second check";
    rideScale = 0;
    StepFor(1s);
    EXPECT_FALSE(video.isPlaying());
    rideScale = 1;
    StepFor(1s);
    EXPECT_TRUE(video.isPlaying());
}

} // namespace
