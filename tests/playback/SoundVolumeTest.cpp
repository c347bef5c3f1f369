/*
 * Checks how stored settings and the setters turn into the volumes of the sound service, and how
 * that service lives on. At start a stored value acts as a switch between full volume and silence,
 * while the setters scale the volume and write to the settings. Restarts between checks force a
 * new service to read its settings again.
 */
#include <gtest/gtest.h>

#include "SoundTestSupport.h"
#include "platform/audio/AudioListener.h"
#include "platform/store/Settings.h"

namespace {

class SoundVolumeTest : public SoundTest {};

TEST_F(SoundVolumeTest, StoredSwitchesGiveFullVolumeOrSilence) {
    struct Case {
        const char* what;
        std::optional<float> stored; // for all three keys; none: never stored
        float sound, music, video;
    };
    // Full volume is 0.5 for sound, 0.7 for music and 1.0 for video. A stored 0.25 still gives 0.5
    // for sound, not 0.125, and a missing key counts as on.
    const Case CASES[] = {
        {"never stored", std::nullopt, 0.5f, 0.7f, 1.0f},      {"stored on", 1.0f, 0.5f, 0.7f, 1.0f},
        {"any positive value is on", 0.25f, 0.5f, 0.7f, 1.0f}, {"stored off", 0.0f, 0.0f, 0.0f, 0.0f},
        {"negative is off", -1.0f, 0.0f, 0.0f, 0.0f},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.what);
        for (const char* key : {SoundManager::SOUND_VOLUME, SoundManager::MUSIC_VOLUME, SoundManager::VIDEO_VOLUME}) {
            if (c.stored)
                Settings::SetFloat(key, *c.stored);
            else
                Settings::DeleteKey(key);
        }
        SoundManager& manager = SoundManager::Initialize();
        EXPECT_FLOAT_EQ(manager.SoundVolume(), c.sound);
        EXPECT_FLOAT_EQ(manager.MusicVolume(), c.music);
        EXPECT_FLOAT_EQ(manager.VideoVolume(), c.video);
        // Ends this case's service, so that the next Initialize reads the keys stored for the next
        // case.
        RestartNotice().Raise();
        Step();
    }
}

TEST_F(SoundVolumeTest, SettersClampStoreAndScale) {
    struct Case {
        float given, stored, sound, music;
    };
    // The value is clamped to 0..1 before it is stored, so 3 becomes 1 and -2 becomes 0. Unlike at
    // start, the volume follows the value: 0.5 gives 0.5 * 0.5 = 0.25 for sound and 0.5 * 0.7 =
    // 0.35 for music.
    const Case CASES[] = {
        {1, 1, 0.5f, 0.7f}, {0, 0, 0, 0}, {0.5f, 0.5f, 0.25f, 0.35f}, {3, 1, 0.5f, 0.7f}, {-2, 0, 0, 0}};
    SoundManager& manager = SoundManager::Initialize();
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.given);
        manager.SetSound(c.given);
        manager.SetMusic(c.given);
        EXPECT_FLOAT_EQ(manager.SoundVolume(), c.sound);
        EXPECT_FLOAT_EQ(manager.MusicVolume(), c.music);
        Settings::Reload(); // What is on disk, not what is cached.
        // The default of -1 lies outside the clamped range, so a key that was not written cannot
        // pass as a stored 0.
        EXPECT_FLOAT_EQ(Settings::GetFloat(SoundManager::SOUND_VOLUME, -1), c.stored);
        EXPECT_FLOAT_EQ(Settings::GetFloat(SoundManager::MUSIC_VOLUME, -1), c.stored);
    }
    EXPECT_FALSE(Settings::HasKey(SoundManager::VIDEO_VOLUME)) << "the video volume is only read";
}

TEST_F(SoundVolumeTest, SwitchesSurviveARestart) {
    SoundManager::Initialize().SetMusic(0);
    SoundManager::Instance()->SetSound(1);
    RestartNotice().Raise();
    Step();
    // Drops cached values, so the new service can only see what the setters wrote to disk.
    Settings::Reload();
    SoundManager& again = SoundManager::Initialize();
    EXPECT_FLOAT_EQ(again.MusicVolume(), 0.0f);
    EXPECT_FLOAT_EQ(again.SoundVolume(), 0.5f);
}

TEST_F(SoundVolumeTest, TheServiceCarriesTheListenerAndSurvivesSceneLoads) {
    SoundManager& manager = SoundManager::Initialize();
    EXPECT_EQ(AudioListener::Current(), manager.gameObject().GetComponent<AudioListener>());
    EXPECT_EQ(manager.gameObject().name(), "SoundManager");
    engine().Scenes().RegisterBuilder("Other", [](Scene&) {});
    auto load = engine().Scenes().LoadScene("Other", LoadSceneMode::Single);
    // The load has to be finished first; before that, a living service would prove nothing.
    ASSERT_TRUE(StepUntil([&] { return load.IsDone(); }, std::chrono::seconds(1)));
    EXPECT_TRUE(SoundManager::IsValid());
}

} // namespace
