/*
 * Checks how an AudioSource moves through its clip as the test steps engine frames: playing,
 * looping, pausing, stopping and clamping. The fixture supplies a source with a generated clip,
 * and the tests advance time with StepFor and then read the position and the count of end notices.
 * One further test covers which AudioListener counts as the current one.
 */
#include <gtest/gtest.h>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "support/EngineTest.h"
#include "support/EventRecorder.h"

namespace {

using namespace std::chrono_literals;

// SourceWith steps one frame before handing the source out, so the times in the tests count from
// Play.
class AudioSourcePlaybackTest : public EngineTest {
protected:
    AudioSource& SourceWith(double seconds) {
        AudioSource& source = AddObjectWith<AudioSource>("Sound");
        source.SetClip(AudioClip::Make("tone", seconds));
        Step(); // The source starts with the next frame.
        return source;
    }
};

TEST_F(AudioSourcePlaybackTest, PlaysToTheEndOfTheClipAndRaisesTheEndNoticeOnce) {
    AudioSource& source = SourceWith(1.0);
    EventRecorder<> ended(source.OnEnd);
    source.Play();
    StepFor(0.5s);
    EXPECT_TRUE(source.isPlaying());
    EXPECT_NEAR(source.time(), 0.5, 1e-9);
    StepFor(0.5s);
    EXPECT_FALSE(source.isPlaying());
    EXPECT_EQ(ended.Count(), 1u);
    EXPECT_EQ(source.time(), 0.0);
    // Another second without playback shows that the notice is not raised again.
    StepFor(1s);
    EXPECT_EQ(ended.Count(), 1u);
}

TEST_F(AudioSourcePlaybackTest, LoopingWrapsWithoutAnEndNotice) {
    AudioSource& source = SourceWith(1.0);
    EventRecorder<> ended(source.OnEnd);
    source.loop = true;
    source.Play();
    // 2.5 s over a 1 s clip is two full rounds and 0.5 s of the third.
    StepFor(2.5s);
    EXPECT_TRUE(source.isPlaying());
    EXPECT_NEAR(source.time(), 0.5, 1e-9);
    EXPECT_EQ(ended.Count(), 0u);
}

TEST_F(AudioSourcePlaybackTest, PauseHoldsThePositionAndStopGoesBackToTheStart) {
    AudioSource& source = SourceWith(3.0);
    source.Play();
    StepFor(1s);
    source.Pause();
    StepFor(1s);
    EXPECT_FALSE(source.isPlaying());
    EXPECT_NEAR(source.time(), 1.0, 1e-9);
    // UnPause resumes from the held 1.0 s, so one more second gives 2.0; a restart would give 1.0.
    source.UnPause();
    StepFor(1s);
    EXPECT_NEAR(source.time(), 2.0, 1e-9);
    source.Stop();
    EXPECT_EQ(source.time(), 0.0);
    StepFor(1s);
    EXPECT_EQ(source.time(), 0.0);
}

TEST_F(AudioSourcePlaybackTest, KeepsPlayingWhileGameTimeIsStopped) {
    AudioSource& source = SourceWith(2.0);
    source.Play();
    // Sound advances by real frame time, so a time scale of 0 must not hold it.
    Time::SetTimeScale(0);
    StepFor(1s);
    EXPECT_NEAR(source.time(), 1.0, 1e-9);
}

TEST_F(AudioSourcePlaybackTest, ClampsVolumeAndPosition) {
    AudioSource& source = SourceWith(2.0);
    source.SetVolume(1.5f);
    EXPECT_EQ(source.volume(), 1.0f);
    source.SetVolume(-1.0f);
    EXPECT_EQ(source.volume(), 0.0f);
    // The upper bound is the clip length of 2.0 s, the lower one 0.
    source.SetTime(5.0);
    EXPECT_EQ(source.time(), 2.0);
    source.SetTime(-1.0);
    EXPECT_EQ(source.time(), 0.0);
}

TEST_F(AudioSourcePlaybackTest, WithoutAClipPlayDoesNothing) {
    AudioSource& source = AddObjectWith<AudioSource>("Empty");
    source.Play();
    Step();
    EXPECT_FALSE(source.isPlaying());
}

TEST_F(AudioSourcePlaybackTest, TheFirstEnabledListenerIsTheCurrentOne) {
    EXPECT_EQ(AudioListener::Current(), nullptr);
    AudioListener& first = AddObjectWith<AudioListener>("Ear");
    AudioListener& second = AddObjectWith<AudioListener>("Second ear");
    EXPECT_EQ(AudioListener::Current(), &first);
    // Disabling the current listener hands the role to the next enabled one without a Step.
    first.SetEnabled(false);
    EXPECT_EQ(AudioListener::Current(), &second);
}

} // namespace
