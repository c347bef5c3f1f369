/*
 * Runs background music in simulated time and checks which track is requested, how its volume
 * moves and when its player and clip are let go. A test gives the manager a track list, calls Play
 * and steps frames until a player has its AudioSource. The evidence comes from the log, the trace
 * lines, the asset paths requested and the number of clip handles still out. Volume moves by a
 * third per second between 0 and 0.7, so a complete fade takes 2.1 s, and the tests wait 2.2 s to
 * be past it.
 */
#include <gtest/gtest.h>

#include "SoundTestSupport.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Application.h"
#include "platform/log/Trace.h"
#include "playback/MusicPlayer.h"
#include "playback/SoundPlayer.h"

namespace {

using namespace std::chrono_literals;

// The way to 0.7 takes 63 such steps, 2.1 s at 30 frames a second.
constexpr float FRAME_VOLUME = 1.0f / 90.0f; // one frame of a 3 s fade
constexpr double TRACK_SECONDS = 30;

class MusicPlayerFadeTest : public SoundTest {
protected:
    MusicPlayerFadeTest() {
        Trace::Enable(true);
        Trace::SetSink([this](const std::string& line) { traced.push_back(line); });
    }
    // The sink is global and captures this, so it has to be removed before the fixture and its
    // list of lines are gone.
    ~MusicPlayerFadeTest() override {
        Trace::SetSink(nullptr);
        Trace::Enable(false);
    }

    // Home music of one track of the given length, playing from this frame on.
    MusicPlayer& PlayingHomeMusic(double seconds = TRACK_SECONDS) {
        assets->AddClip("Audio/BGM/UI", "Assets/Audio/BGM/UI/home.wav", seconds);
        LoadedManager("UI/home.wav\n").Play(GameType::Unknown, 0);
        // The clip is loaded and the player made some frames after Play, so this steps until the
        // track has started, for at most 1 s.
        EXPECT_TRUE(StepUntil([&] { return Playing() != nullptr; }, 1s));
        return *Playing();
    }

    // The music player whose track has started, if any.
    MusicPlayer* Playing() const {
        for (MusicPlayer* player : MusicPlayers())
            if (player->gameObject().GetComponent<AudioSource>())
                return player;
        return nullptr;
    }

    // Counts requests for the path, including those that were never answered.
    int MusicLoads(const std::string& path) const {
        return static_cast<int>(std::count(assets->requested.begin(), assets->requested.end(), path));
    }

    std::vector<std::string> traced;
};

TEST_F(MusicPlayerFadeTest, TheGameTypeChoosesTheGroup) {
    struct Case {
        GameType type;
        const char* line;
        const char* path;
    };
    // Several game types share a group, and a number outside the enum falls back to UI and is
    // logged as a plain number.
    const Case CASES[] = {
        {GameType::Unknown, "Music Player Play Unknown, 0, UI", "Assets/Audio/BGM/UI/u.wav"},
        {GameType::FTP, "Music Player Play FTP, 0, Training", "Assets/Audio/BGM/Training/t.wav"},
        {GameType::Training, "Music Player Play Training, 0, Training", "Assets/Audio/BGM/Training/t.wav"},
        {GameType::Course, "Music Player Play Course, 0, Course", "Assets/Audio/BGM/Course/c.wav"},
        {GameType::DiyCourse, "Music Player Play DiyCourse, 0, Course", "Assets/Audio/BGM/Course/c.wav"},
        {GameType::Grade, "Music Player Play Grade, 0, Match", "Assets/Audio/BGM/Match/m.wav"},
        {GameType::Champion, "Music Player Play Champion, 0, Match", "Assets/Audio/BGM/Match/m.wav"},
        {GameType::FriendPK, "Music Player Play FriendPK, 0, Match", "Assets/Audio/BGM/Match/m.wav"},
        {GameType::TeamPK, "Music Player Play TeamPK, 0, Match", "Assets/Audio/BGM/Match/m.wav"},
        {static_cast<GameType>(42), "Music Player Play 42, 0, UI", "Assets/Audio/BGM/UI/u.wav"},
    };
    // One track per group, so the path requested depends on the group alone.
    SoundManager& manager = LoadedManager("UI/u.wav\nTraining/t.wav\nCourse/c.wav\nMatch/m.wav\n");
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.line);
        manager.Play(c.type, 0);
        EXPECT_TRUE(log.Contains(c.line));
        // The request goes out within Play, so no frame has to pass before it is checked.
        EXPECT_EQ(assets->requested.back(), c.path);
    }
    manager.Play(GameType::Unknown, 3);
    EXPECT_TRUE(log.Contains("Music Player Play Unknown, 3"));
    EXPECT_TRUE(log.Contains("Music Player Play Unknown, 3, UI"));
}

TEST_F(MusicPlayerFadeTest, FadesInToTheMusicVolumeOverTwoPointOneSeconds) {
    MusicPlayer& player = PlayingHomeMusic();
    EXPECT_EQ(player.gameObject().name(), "home");
    EXPECT_NE(std::find(traced.begin(), traced.end(), "home music started: home"), traced.end());
    StepFor(1s);
    // After 1 s the volume is a third, give or take one frame, since the exact frame on which the
    // fade starts is not fixed.
    EXPECT_NEAR(player.Volume(), 1.0f / 3.0f, FRAME_VOLUME * 1.01f);
    StepFor(1s);
    // Two seconds make about 0.667, which is still short of the goal.
    EXPECT_LT(player.Volume(), 0.7f);
    StepFor(0.2s);
    // Past 2.1 s the volume stops at exactly 0.7 and does not overshoot.
    EXPECT_FLOAT_EQ(player.Volume(), 0.7f);
    EXPECT_TRUE(log.Contains("Music Player Start: home"));
}

TEST_F(MusicPlayerFadeTest, SwitchingMusicOffFadesToSilenceAndOnAgainFadesBack) {
    MusicPlayer& player = PlayingHomeMusic();
    StepFor(2.2s);
    SoundManager::Instance()->SetMusic(0);
    StepFor(1s);
    // The fade down has the same speed: 0.7 less a third is about 0.367 after 1 s.
    EXPECT_NEAR(player.Volume(), 0.7f - 1.0f / 3.0f, FRAME_VOLUME * 1.01f);
    StepFor(1.2s);
    EXPECT_FLOAT_EQ(player.Volume(), 0.0f);
    ASSERT_EQ(Playing(), &player) << "the track keeps running silently";
    // Because the source still plays at volume 0, switching music on again can raise the same
    // player instead of loading a track.
    EXPECT_TRUE(player.gameObject().GetComponent<AudioSource>()->isPlaying());
    SoundManager::Instance()->SetMusic(1);
    StepFor(2.2s);
    EXPECT_FLOAT_EQ(player.Volume(), 0.7f);
}

TEST_F(MusicPlayerFadeTest, StopDuringTheDelayEndsThePlayerAtOnce) {
    assets->AddClip("Audio/BGM/UI", "Assets/Audio/BGM/UI/home.wav", TRACK_SECONDS);
    SoundManager& manager = LoadedManager("UI/home.wav\n");
    manager.Play(GameType::Unknown, 3);
    // During the delay of 3 s the player object is already there, although nothing sounds yet.
    ASSERT_TRUE(StepUntil([&] { return !MusicPlayers().empty(); }, 1s));
    manager.Stop();
    Step();
    EXPECT_TRUE(MusicPlayers().empty());
    // Longer than the delay, so a start that was merely postponed would show up in the log.
    StepFor(4s);
    EXPECT_FALSE(log.Contains("Music Player Start: home"));
    EXPECT_EQ(assets->HandlesOut(), 1) << "only the click is still held";
}

TEST_F(MusicPlayerFadeTest, StopDuringPlaybackReachesSilenceAfterTwoPointOneSecondsWithoutANextTrack) {
    MusicPlayer& player = PlayingHomeMusic();
    StepFor(2.2s);
    SoundManager::Instance()->Stop();
    StepFor(1s);
    ASSERT_TRUE(Playing());
    EXPECT_NEAR(player.Volume(), 0.7f - 1.0f / 3.0f, FRAME_VOLUME * 1.01f);
    StepFor(1.2s);
    // 2.2 s after the Stop the fade is over and the player has been removed.
    EXPECT_TRUE(MusicPlayers().empty());
    EXPECT_TRUE(log.Contains("Music Player Stop: home"));
    EXPECT_NE(std::find(traced.begin(), traced.end(), "music stopped"), traced.end());
    // Leaves time for a next track to be requested, which would raise the count of loads to 2.
    StepFor(2s);
    EXPECT_EQ(MusicLoads("Assets/Audio/BGM/UI/home.wav"), 1) << "no end notice, so no next track";
    EXPECT_EQ(assets->HandlesOut(), 1);
}

TEST_F(MusicPlayerFadeTest, AClipThatArrivesAfterStopDoesNotStart) {
    assets->AddClip("Audio/BGM/UI", "Assets/Audio/BGM/UI/home.wav", TRACK_SECONDS);
    SoundManager& manager = LoadedManager("UI/home.wav\n");
    // Holds the load open, so that Stop comes between the request and its answer.
    assets->isHoldingAnswers = true;
    manager.Play(GameType::Unknown, 0);
    manager.Stop();
    assets->AnswerHeld();
    StepFor(1s);
    EXPECT_TRUE(MusicPlayers().empty());
    EXPECT_EQ(assets->HandlesOut(), 1) << "the late clip is given back";

    manager.Play(GameType::Unknown, 0); // Music asked for after the Stop plays.
    // Answers are still being held, so the second request has to be released by hand too.
    assets->AnswerHeld();
    EXPECT_TRUE(StepUntil([&] { return Playing() != nullptr; }, 1s));
}

TEST_F(MusicPlayerFadeTest, ATrackThatEndsStartsTheNextOneOfItsGroup) {
    MusicPlayer& first = PlayingHomeMusic(10);
    // The Ref turns false when the player is destroyed; the plain reference must not be used after
    // that.
    Ref<MusicPlayer> firstRef(&first);
    // By 7.1 s of a 10 s track the end has been announced and the volume is falling, so the fade
    // runs inside the track's last 3 s.
    StepFor(7.1s);
    EXPECT_TRUE(log.Contains("Music Player End"));
    EXPECT_LT(first.Volume(), 0.7f);
    // This is about 9.3 s in: the fade of 2.1 s is done and the player is gone before the clip
    // itself would have run out.
    StepFor(2.2s);
    EXPECT_FALSE(firstRef) << "faded out and removed";
    EXPECT_TRUE(log.Contains("Music Player Destroy"));
    EXPECT_TRUE(StepUntil([&] { return Playing() != nullptr; }, 1s));
    // The group has a single track, so the next one is the same file, requested again.
    EXPECT_EQ(MusicLoads("Assets/Audio/BGM/UI/home.wav"), 2);
    EXPECT_EQ(assets->HandlesOut(), 2) << "the click and the playing track";
    EXPECT_EQ(std::count(traced.begin(), traced.end(), "home music started: home"), 1) << "only the first is traced";
}

TEST_F(MusicPlayerFadeTest, AGroupOfTracksShorterThanTheFadeDoesNotSpin) {
    assets->AddClip("Audio/BGM/UI", "Assets/Audio/BGM/UI/short.wav", 1.0);
    LoadedManager("UI/short.wav\n").Play(GameType::Unknown, 0);
    std::size_t mostPlayers = 0;
    // 900 frames are 30 s. At one track every 3 s that makes about 10 loads, and the bounds below
    // allow one either way.
    for (int frame = 0; frame < 30 * 30; ++frame) {
        Step();
        // Looked at on each frame, because two players overlapping for a moment would not show at
        // the end.
        mostPlayers = std::max(mostPlayers, MusicPlayers().size());
    }
    const int loads = MusicLoads("Assets/Audio/BGM/UI/short.wav");
    EXPECT_GE(loads, 9);
    EXPECT_LE(loads, 11) << "at most one track every 3 s";
    EXPECT_LE(mostPlayers, 1u);
    // The last track loaded has not ended yet, hence one less than the loads.
    EXPECT_EQ(log.Count("Music Player Destroy"), loads - 1) << "each track ended by itself and asked for the next";
    EXPECT_EQ(log.Count("Music Player End"), loads - 1);
}

TEST_F(MusicPlayerFadeTest, PauseAndFocusLossMuteTheMusicButNotEffects) {
    MusicPlayer& player = PlayingHomeMusic();
    // The reference stays valid because the track is far longer than this test.
    const AudioSource& source = *player.gameObject().GetComponent<AudioSource>();
    Application::OnPause().Raise(true);
    EXPECT_TRUE(source.mute);
    Application::OnPause().Raise(false);
    EXPECT_FALSE(source.mute);
    Application::OnFocus().Raise(false);
    // Losing the focus mutes on its own, without a pause.
    EXPECT_TRUE(source.mute);
    SoundManager::Instance()->OnClick();
    // The click's player needs a moment to appear.
    Step(2);
    ASSERT_FALSE(SoundPlayers().empty());
    // The music is still muted at this point, so the mute belongs to its source and not to all
    // sound.
    EXPECT_FALSE(SoundPlayers()[0]->gameObject().GetComponent<AudioSource>()->mute);
    Application::OnFocus().Raise(true);
    EXPECT_FALSE(source.mute);
}

} // namespace
