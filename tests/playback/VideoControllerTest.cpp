/*
 * Checks the controller that drives a video player: finding the video, starting and seeking it,
 * correcting drift, and relaying the player's events. The fixture writes a generated video where
 * the resource facade looks for a local copy, then builds a screen with a player and a controller.
 * Two states run through the tests: playing() is what the game wants, isPlaying() is what the
 * player does. Interruptions, app pause and focus loss change only the second, so the first
 * decides whether playback resumes.
 */
#include "playback/VideoController.h"

#include <fstream>

#include <gtest/gtest.h>

#include "SoundTestSupport.h"
#include "loading/ResourceManager.h"
#include "platform/audio/SoundFileBytes.h"
#include "platform/audio/VideoPlayer.h"
#include "platform/core/Application.h"
#include "platform/store/Settings.h"
#include "playback/AudioNotification.h"
#include "support/EventRecorder.h"

namespace {

using namespace std::chrono_literals;

class VideoControllerTest : public SoundTest {
protected:
    // A controller on a player of a 60 s local course video at 30 frames per second.
    VideoController& Controller(double seconds = 60) {
        // The copy must exist before SetUrl, or the controller would resolve to the resource
        // server's address instead.
        localCopy = WriteLocalMovie("KC01001.mp4", seconds);
        GameObject& screen = GameObject::Create("VideoScreen");
        // Keeps the player still until a test calls Play.
        screen.AddComponent<VideoPlayer>().playOnAwake = false;
        VideoController& controller = screen.AddComponent<VideoController>();
        controller.SetUrl("KC01001.mp4");
        return controller;
    }

    // Playing, a second in.
    VideoController& Running() {
        VideoController& controller = Controller();
        controller.Play();
        // Preparing the video can take some frames, so the second of playback is counted from the
        // moment it really runs.
        EXPECT_TRUE(StepUntil([&] { return controller.isPlaying(); }, 1s));
        StepFor(1s);
        return controller;
    }

    std::filesystem::path localCopy; // of the last Controller

    void Interrupt(const std::string& notice) {
        AudioNotification& relay = AudioNotification::Initialize();
        // The method is found by its name in text, so the result is checked to catch a notice that
        // nobody received.
        EXPECT_TRUE(relay.gameObject().SendMessage("onAudioInterruption", notice));
    }
};

TEST_F(VideoControllerTest, TheUrlIsTheResourceFacadesLocalCopyWithTheStoredVideoVolume) {
    struct Case {
        const char* what;
        std::optional<float> stored;
        bool hasSoundService;
        float volume;
    };
    // The last case stores 0 and still expects 1: the controller takes its volume from the sound
    // service, not from the settings, and plays at full volume when there is no service.
    const Case CASES[] = {
        {"video sound on", 1.0f, true, 1.0f},
        {"video sound off", 0.0f, true, 0.0f},
        {"no sound service yet", 0.0f, false, 1.0f},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.what);
        Settings::SetFloat(SoundManager::VIDEO_VOLUME, *c.stored);
        // The service must exist before the controller is built, for the stored volume to reach
        // the player.
        if (c.hasSoundService)
            SoundManager::Initialize();
        VideoController& controller = Controller();
        EXPECT_EQ(controller.Url(), localCopy.string());
        EXPECT_EQ(controller.file, "KC01001.mp4");
        EXPECT_FLOAT_EQ(controller.gameObject().GetComponent<VideoPlayer>()->GetDirectAudioVolume(0), c.volume);
        Object::Destroy(controller.gameObject());
        // The restart also removes the sound service, which the case without one depends on.
        RestartNotice().Raise();
        Step();
    }
}

TEST_F(VideoControllerTest, AFileSetBeforeTheStartIsApplied) {
    ResourceManager::Initialize().Select(MOVIE_ROOT, "3.2.2");
    GameObject& screen = GameObject::Create("VideoScreen");
    screen.AddComponent<VideoPlayer>().playOnAwake = false;
    // Only the field is set, without SetUrl; the next frame's start has to turn it into a URL.
    screen.AddComponent<VideoController>().file = "KC02002.mp4";
    Step();
    // Without a local copy the player streams the video from the resource server.
    EXPECT_EQ(screen.GetComponent<VideoController>()->Url(), std::string(MOVIE_ROOT) + "/video/KC02002.mp4");
}

TEST_F(VideoControllerTest, AnInterruptionPausesAndItsEndResumesWhatTheGameWantsRunning) {
    VideoController& controller = Running();
    // Pauses the player but keeps the game's wish, which lets "Ended" start it again.
    Interrupt("Began");
    EXPECT_FALSE(controller.isPlaying());
    EXPECT_TRUE(controller.playing()) << "the game still wants it";
    EXPECT_TRUE(log.Contains("Audio OnAudioInterruption Began"));
    EXPECT_TRUE(log.Contains("Audio SyncPlayer false"));
    Interrupt("Ended");
    EXPECT_TRUE(controller.isPlaying());
    // Only "Ended" resumes, so an unknown text is treated like the beginning of an interruption.
    Interrupt("Something else");
    EXPECT_FALSE(controller.isPlaying()) << "any other notice pauses";
}

TEST_F(VideoControllerTest, AVideoTheGamePausedStaysPaused) {
    VideoController& controller = Running();
    // Pause by the game withdraws the wish itself, so none of the endings below may start the
    // player.
    controller.Pause();
    Interrupt("Began");
    Interrupt("Ended");
    Application::OnPause().Raise(true);
    Application::OnPause().Raise(false);
    Application::OnFocus().Raise(true);
    EXPECT_FALSE(controller.isPlaying());
    // The log shows that no resume was even tried, not just that the player is still at the end.
    EXPECT_FALSE(log.Contains("Audio SyncPlayer true"));
}

TEST_F(VideoControllerTest, PauseAndFocusLossPauseThePlayerUntilTheyEnd) {
    struct Case {
        const char* what;
        std::function<void(bool)> away; // true: the app goes away
    };
    // The two events have opposite senses: true means going away for pause but coming back for
    // focus, hence the negation.
    const Case CASES[] = {
        {"pause", [](bool away) { Application::OnPause().Raise(away); }},
        {"focus", [](bool away) { Application::OnFocus().Raise(!away); }},
    };
    // One controller serves both cases, so the second relies on the first having resumed playback.
    VideoController& controller = Running();
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.what);
        c.away(true);
        // Read after the app has gone away, so the second that follows must not move it at all.
        const double heldAt = controller.time();
        StepFor(1s);
        EXPECT_FALSE(controller.isPlaying());
        EXPECT_DOUBLE_EQ(controller.time(), heldAt);
        c.away(false);
        EXPECT_TRUE(controller.isPlaying());
    }
}

TEST_F(VideoControllerTest, DriftOfMoreThanFiveSecondsIsCorrected) {
    struct Case {
        double rideTime;
        bool isCorrected;
    };
    // With the video at 20 s, a difference of exactly 5 s is still allowed: 15.0 and 25.0 stay,
    // while 14.99 and 25.01 move the video to the ride time.
    const Case CASES[] = {{25.0, false}, {15.0, false}, {25.01, true}, {14.99, true}, {20.5, false}};
    VideoController& controller = Running();
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.rideTime);
        controller.Play(20.0); // The player is prepared, so this is exact and at once.
        controller.CheckTime(c.rideTime);
        EXPECT_DOUBLE_EQ(controller.time(), c.isCorrected ? c.rideTime : 20.0);
    }
    controller.Play(10.0);
    controller.CheckTime(40.0);
    // The line is logged with the position before the jump: 10 of 60 s, which is frame 10 * 30 =
    // 300 of 60 * 30 = 1800, at 30 frames per second.
    EXPECT_TRUE(log.Contains("Check Time: game=40, video=10/60,300, 1800, 30, "));
    EXPECT_DOUBLE_EQ(controller.time(), 40.0);
}

TEST_F(VideoControllerTest, DriftChecksOutsideTheVideoOrWhileNotPlayingChangeNothing) {
    VideoController& controller = Running();
    const double now = controller.time();
    controller.CheckTime(-1);
    // The video is 60 s long, so 60 itself is already outside. The video stands near 1 s, and the
    // drift alone would otherwise cause a jump.
    controller.CheckTime(60);
    controller.CheckTime(75);
    EXPECT_DOUBLE_EQ(controller.time(), now);
    controller.Pause();
    // Time 30 lies inside the video and far from its position, so only the pause keeps it from
    // being corrected.
    controller.CheckTime(30);
    EXPECT_DOUBLE_EQ(controller.time(), now);
}

TEST_F(VideoControllerTest, NoticesAreRelayedWithALogLine) {
    VideoController& controller = Controller(2);
    // The recorders are attached before Play, since preparing, starting and seeking are all
    // reported within the next Step.
    EventRecorder<> prepared(controller.prepareCompleted);
    EventRecorder<> started(controller.started);
    EventRecorder<> ended(controller.loopPointReached);
    EventRecorder<> seeks(controller.seekCompleted);
    controller.Play(1.0);
    Step();
    EXPECT_EQ(prepared.Count(), 1u);
    EXPECT_EQ(started.Count(), 1u);
    EXPECT_EQ(seeks.Count(), 1u);
    // Starting at 1 s of a 2 s video means frame 30 of 60, at 30 frames per second.
    EXPECT_TRUE(log.Contains("VideoController.OnPrepareCompleted 30, 60, 30, 1/2"));
    // One second of video is left, so 1.5 s runs past its end.
    StepFor(1.5s);
    EXPECT_EQ(ended.Count(), 1u);
    EXPECT_TRUE(log.Contains("VideoController.OnLoopPointReached 60, 60, 30, 2/2"));
}

TEST_F(VideoControllerTest, PlayerErrorsAreLoggedAndRelayed) {
    // Built by hand because Controller would write a local copy, and here the file must be absent.
    GameObject& screen = GameObject::Create("VideoScreen");
    screen.AddComponent<VideoPlayer>().playOnAwake = false;
    VideoController& controller = screen.AddComponent<VideoController>();
    EventRecorder<const std::string&> errors(controller.errorReceived);
    controller.SetUrl("absent.mp4");
    controller.Play();
    Step();
    ASSERT_EQ(errors.Count(), 1u);
    // Only the file name is required in the message; the log line is then compared with whatever
    // text the player gave.
    EXPECT_NE(errors.Last().find("absent.mp4"), std::string::npos);
    // Nothing was prepared, so the line shows frame -1 and zero for the frame count, frame rate,
    // time and length.
    EXPECT_TRUE(log.Contains("VideoController.OnErrorReceived " + errors.Last() + " -1, 0, 0, 0/0"));
}

TEST_F(VideoControllerTest, WithoutAPlayerEverythingAnswersNothing) {
    // The object has no VideoPlayer, so each call has to cope with its absence.
    VideoController& controller = AddObjectWith<VideoController>("NoPlayer");
    controller.SetUrl("KC01001.mp4");
    controller.Play(3);
    controller.CheckTime(10);
    controller.SetPlaybackSpeed(2);
    Interrupt("Ended");
    Step();
    // URL and speed are not remembered by the controller: the file set above reads back as empty
    // and the speed of 2 as 0.
    EXPECT_EQ(controller.Url(), "");
    EXPECT_FALSE(controller.IsPrepared());
    EXPECT_FALSE(controller.isPlaying());
    EXPECT_EQ(controller.playbackSpeed(), 0.0f);
    EXPECT_EQ(controller.time(), 0.0);
}

} // namespace
