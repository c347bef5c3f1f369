/*
 * Plays voice clips through the sound manager and checks which asset path it asks for, how loud
 * the clip is and what stays held afterwards. Each test gets the manager from LoadedManager, calls
 * Play and then reads the assets object, where requested lists the paths and HandlesOut counts
 * what is held. The path tests look right after Play, while the playback tests step the clock
 * first.
 */
#include <gtest/gtest.h>

#include "SoundTestSupport.h"
#include "platform/audio/AudioSource.h"
#include "playback/SoundPlayer.h"
#include "server/AccountManager.h"

namespace {

using namespace std::chrono_literals;

class VoiceClipTest : public SoundTest {};

TEST_F(VoiceClipTest, TheAccountsSexPicksTheVoice) {
    struct Case {
        const char* what;
        std::optional<std::string> sex; // none: nobody signed in
        const char* path;
    };
    const Case CASES[] = {
        {"male", "男", "Assets/Audio/Effect/man/12.mp3"},
        {"male by code", "0", "Assets/Audio/Effect/man/12.mp3"},
        {"female", "女", "Assets/Audio/Effect/woman/12.mp3"},
        {"no account yet", std::nullopt, "Assets/Audio/Effect/woman/12.mp3"},
    };
    SoundManager& manager = LoadedManager("");
    AccountManager& accounts = AccountManager::Initialize();
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.what);
        // Drops the account left by the previous case, so the signed-out case really has none.
        accounts.current.reset();
        if (c.sex) {
            accounts.current = RoleInfo{};
            accounts.current->UpdateSex(*c.sex);
        }
        manager.Play(12);
        EXPECT_EQ(assets->requested.back(), c.path);
    }
}

TEST_F(VoiceClipTest, NamesAreReadAsDecimalNumbers) {
    struct Case {
        const char* name;
        const char* path;
    };
    // The whole string has to be a number: 12x gives clip 0, not 12. A minus sign is kept, so -3
    // asks for -3.mp3.
    const Case CASES[] = {
        {"7", "Assets/Audio/Effect/woman/7.mp3"},   {"abc", "Assets/Audio/Effect/woman/0.mp3"},
        {"", "Assets/Audio/Effect/woman/0.mp3"},    {"12x", "Assets/Audio/Effect/woman/0.mp3"},
        {"-3", "Assets/Audio/Effect/woman/-3.mp3"},
    };
    SoundManager& manager = LoadedManager("");
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.name);
        manager.Play(std::string(c.name));
        EXPECT_EQ(assets->requested.back(), c.path);
    }
}

TEST_F(VoiceClipTest, AVoiceClipPlaysAtTheEffectVolumeAndIsGivenBackWhenDone) {
    assets->AddClip("Audio/Effect/woman", "Assets/Audio/Effect/woman/3.mp3", 1.5);
    SoundManager& manager = LoadedManager("");
    manager.SetSound(1);
    manager.Play(3);
    ASSERT_TRUE(
        StepUntil([&] { return !SoundPlayers().empty() && SoundPlayers()[0]->gameObject().name() == "3"; }, 1s));
    const AudioSource* source = SoundPlayers()[0]->gameObject().GetComponent<AudioSource>();
    ASSERT_NE(source, nullptr);
    EXPECT_FLOAT_EQ(source->volume(), 0.5f);
    EXPECT_FALSE(source->loop);
    EXPECT_TRUE(source->isPlaying());
    // Two handles: the click and this clip. The 1.6 s below outlast the 1.5 s clip, which gives
    // its handle back.
    EXPECT_EQ(assets->HandlesOut(), 2);
    StepFor(1.6s);
    EXPECT_TRUE(SoundPlayers().empty());
    EXPECT_EQ(assets->HandlesOut(), 1) << "only the click stays";
}

TEST_F(VoiceClipTest, AMissingVoiceClipPlaysNothingAndHoldsNothing) {
    SoundManager& manager = LoadedManager("");
    // No clip 99 was added, so the one handle still out is the click's.
    manager.Play(99);
    StepFor(1s);
    EXPECT_TRUE(SoundPlayers().empty());
    EXPECT_EQ(assets->HandlesOut(), 1);
}

} // namespace
