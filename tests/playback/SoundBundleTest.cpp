/*
 * Runs the sound service on asset bundles that the fixture packs first, so a test fails when the
 * assets and the code disagree. The constructor packs the assets, then initializes the bundle
 * loader and expects a manifest. Loaded starts the service without SetAssets, unlike the tests on
 * memory assets, and waits for both load answers. The tests then compare what the service plays
 * with the bundles the loader reports in use.
 */
#include <gtest/gtest.h>

#include "SoundTestSupport.h"
#include "bundler/Bundler.h"
#include "loading/ResourceManager.h"
#include "loading/ResourcesLoader.h"
#include "platform/audio/AudioSource.h"
#include "playback/AudioClipAsset.h"
#include "playback/MusicPlayer.h"
#include "playback/SoundPlayer.h"

namespace {

using namespace std::chrono_literals;

// The game's own sound assets, packed by the bundler and served by the bundle loader.
class SoundBundleTest : public SoundTest {
protected:
    SoundBundleTest() {
        // Packing has to come before the loader is initialized, because a manifest is expected
        // right after.
        Result<BundlerReport> packed = Bundler::Run({CYCLEGAME_ASSETS_DIR, ResourceManager::AssetPath()});
        EXPECT_TRUE(packed) << (packed ? "" : packed.error().message);
        ResourcesLoader::Initialize();
        EXPECT_TRUE(ResourcesLoader::Instance()->HasManifest());
    }

    // The count is a fixture member, so an answer that arrives after a timed-out wait still writes
    // to a live object.
    SoundManager& Loaded() {
        SoundManager& manager = SoundManager::Initialize(); // On the bundles, as the game runs it.
        manager.LoadData([this](int, int count) { loadedCount = count; });
        EXPECT_TRUE(StepUntil([this] { return loadedCount == 2; }, 2s));
        return manager;
    }

    // Names are given in lower case here, although LoadAsset is called with mixed case:
    // "Audio/BGM/UI" is looked up as "audio/bgm/ui".
    bool InService(const std::string& bundle) const {
        return ResourcesLoader::Instance()->Bundles().usingResource.Contains(bundle);
    }
};

TEST_F(SoundBundleTest, LoadsTheClickAndTheMusicTableOfTheGame) {
    SoundManager& manager = Loaded();
    ASSERT_NE(manager.ButtonClick(), nullptr);
    EXPECT_EQ(manager.ButtonClick()->name(), "click");
    EXPECT_GT(manager.ButtonClick()->length(), 0.0);
    for (const char* group : {"UI", "Course", "Training", "Match"}) {
        SCOPED_TRACE(group);
        ASSERT_TRUE(manager.BgmDict().contains(group));
        EXPECT_FALSE(manager.BgmDict().at(group).empty());
    }
    EXPECT_FALSE(InService("audio/bgm/sound")) << "the table is read once and let go";
}

TEST_F(SoundBundleTest, EveryTrackOfTheTableIsInItsGroupsBundle) {
    SoundManager& manager = Loaded();
    int answered = 0;
    int found = 0;
    for (const auto& [group, files] : manager.BgmDict()) {
        for (const std::string& file : files) {
            // Group "UI" with file "home.wav" asks bundle "Audio/BGM/UI" for
            // "Assets/Audio/BGM/UI/home.wav".
            ResourcesLoader::Instance()->LoadAsset<AudioClip>(
                "Audio/BGM/" + group, "Assets/Audio/BGM/" + group + "/" + file,
                [&](std::shared_ptr<const AudioClip> clip, LoadTaskHandle) {
                    // Counting answers apart from clips makes a missing track show up as found <
                    // tracks instead of as a timeout.
                    ++answered;
                    found += clip ? 1 : 0;
                },
                true);
        }
    }
    int tracks = 0;
    for (const auto& entry : manager.BgmDict())
        tracks += static_cast<int>(entry.second.size());
    ASSERT_TRUE(StepUntil([&] { return answered == tracks; }, 2s));
    EXPECT_EQ(found, tracks);
}

TEST_F(SoundBundleTest, HomeMusicAndVoiceClipsPlayFromTheBundlesAndAreGivenBack) {
    SoundManager& manager = Loaded();
    manager.Play(GameType::Unknown, 0);
    manager.Play(std::string("3"));
    // Both players must exist before the bundles are checked, since loading takes some frames.
    ASSERT_TRUE(StepUntil([&] { return !MusicPlayers().empty() && !SoundPlayers().empty(); }, 2s));
    EXPECT_TRUE(InService("audio/bgm/ui"));
    EXPECT_TRUE(InService("audio/effect/woman"));
    // The voice ends by itself at the end of its clip, while the music goes on until Stop.
    EXPECT_TRUE(StepUntil([&] { return SoundPlayers().empty(); }, 2s));
    manager.Stop();
    EXPECT_TRUE(StepUntil([&] { return MusicPlayers().empty(); }, 4s));
    // Polled rather than checked at once, so the bundles may be let go some frames after the
    // players.
    EXPECT_TRUE(StepUntil([&] { return !InService("audio/bgm/ui") && !InService("audio/effect/woman"); }, 1s))
        << "nothing holds the track or the voice any more";
    EXPECT_TRUE(InService("audio/effect/click")) << "the click stays for the whole run";
}

} // namespace
