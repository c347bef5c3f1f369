/*
 * Drives the settings screen through taps and compares the toggles shown with the settings file on
 * disk and, in places, with the live sound and HDR state. OpenSettings puts the screen up, IsOn
 * reads a toggle and Stored parses the file. Restart rebuilds the services that own the values, so
 * a check after it sees what was saved and not what was still in memory.
 */
#include <chrono>
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/core/Object.h"
#include "platform/store/Settings.h"
#include "platform/ui/Toggle.h"
#include "playback/SoundManager.h"
#include "screens/home/SettingUI.h"
#include "support/ScreenTest.h"
#include "ui/DisplaySettings.h"

namespace {

using namespace std::chrono_literals;

const char* const SETTINGS = "SettingUI";

class SettingScreenTest : public ScreenTest {
protected:
    SettingScreenTest() { SoundManager::Initialize(); }

    // Opens the screen and steps into its first showing.
    void OpenSettings() {
        ASSERT_NE(Open("LobbyUI", SETTINGS, 0), nullptr);
        Step();
    }

    // A missing screen, path or Toggle fails the test here as well as returning false, so an
    // EXPECT_FALSE on a mistyped path cannot pass unnoticed.
    bool IsOn(const std::string& path) {
        GameObject* screen = Screen(SETTINGS);
        GameObject* found = screen ? screen->FindChild(path) : nullptr;
        Toggle* toggle = found ? found->GetComponent<Toggle>() : nullptr;
        EXPECT_NE(toggle, nullptr) << path;
        return toggle && toggle->isOn();
    }

    // What the settings file on disk holds, read as a fresh process would.
    nlohmann::json Stored() {
        // With exceptions off, a missing or broken file parses to a discarded value instead of
        // throwing.
        std::ifstream file(Settings::File());
        return nlohmann::json::parse(file, nullptr, false);
    }

    // The services that own the settings are made anew from the file, as after a restart.
    void Restart() {
        // The old screen and sound service go before the reload, and the new root and sound
        // service are made only after it, so both start from the file's values. The screen is
        // dereferenced unchecked and must be open.
        Screen(SETTINGS)->GetComponent<SettingUI>()->Close();
        Object::Destroy(SoundManager::Instance()->gameObject());
        Step();
        Settings::Reload();
        Object::Destroy(root().gameObject());
        Step();
        GameObject::Create("UIRoot").AddComponent<UIViewRoot>();
        SoundManager::Initialize();
        Step();
    }
};

TEST_F(SettingScreenTest, EverySwitchIsStoredByItsOwnerAndKeptAcrossARestart) {
    struct Case {
        const char* what;
        const char* tap;     // the toggle the rider taps
        const char* shownOn; // the pair's first toggle, on after the tap when isOn
        bool isOn;
        const char* key;
        nlohmann::json value; // as stored
    };
    // The rows run in order and build on each other: high quality comes before HDR off because the
    // HDR switch is hidden at low quality, and music on undoes the earlier music off. The quality
    // text is compared exactly, including the space in front of Low.
    const Case CASES[] = {
        {"sound off", "panel/sound/soundOff", "panel/sound/soundOn", false, SoundManager::SOUND_VOLUME, 0.0},
        {"music off", "panel/music/musicOff", "panel/music/musicOn", false, SoundManager::MUSIC_VOLUME, 0.0},
        {"low quality", "panel/quality/lowQuality", "panel/quality/lowQuality", true, DisplaySettings::QUALITY_KEY,
         " Low"},
        {"high quality", "panel/quality/highQuality", "panel/quality/lowQuality", false, DisplaySettings::QUALITY_KEY,
         ""},
        {"HDR off", "panel/effectGroup/effect/effectOff", "panel/effectGroup/effect/effectOn", false,
         DisplaySettings::HDR_KEY, 0},
        {"comments off", "panel/bullet/bulletOff", "panel/bullet/bulletOn", false, DisplaySettings::BULLET_KEY, 0},
        {"comments on", "panel/bullet/bulletOn", "panel/bullet/bulletOn", true, DisplaySettings::BULLET_KEY, 1},
        {"music on", "panel/music/musicOn", "panel/music/musicOn", true, SoundManager::MUSIC_VOLUME, 1.0},
    };
    root().SetQuality(""); // the HDR switch shows at high quality only
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.what);
        OpenSettings();
        ASSERT_TRUE(Tap(SETTINGS, c.tap));
        EXPECT_EQ(IsOn(c.shownOn), c.isOn);
        // A key absent from the file reads as null here, which equals none of the expected values.
        EXPECT_EQ(Stored()[c.key], c.value);
        Restart();
        OpenSettings();
        EXPECT_EQ(IsOn(c.shownOn), c.isOn) << "after the restart";
    }
}

TEST_F(SettingScreenTest, AStoredSoundOfZeroShowsTheOffToggleAndOpeningStoresNothing) {
    SoundManager::Instance()->SetSound(0);
    // Taken after the zero is stored and before the screen opens, so a toggle that writes while it
    // is being set up shows as a difference.
    const nlohmann::json before = Stored();
    OpenSettings();
    Step();
    EXPECT_TRUE(IsOn("panel/sound/soundOff"));
    EXPECT_FALSE(IsOn("panel/sound/soundOn"));
    EXPECT_EQ(Stored(), before);
    ASSERT_TRUE(Tap(SETTINGS, "panel/sound/soundOn"));
    EXPECT_EQ(Stored()[SoundManager::SOUND_VOLUME], 1.0);
    EXPECT_GT(SoundManager::Instance()->SoundVolume(), 0);
}

TEST_F(SettingScreenTest, LowQualityHidesTheHDRSwitchAtOnceAndHighQualityShowsItWithItsState) {
    root().SetQuality("");
    root().SetHDR(true);
    OpenSettings();
    ASSERT_TRUE(IsShown(SETTINGS, "panel/effectGroup"));
    ASSERT_TRUE(Tap(SETTINGS, "panel/quality/lowQuality"));
    EXPECT_FALSE(IsShown(SETTINGS, "panel/effectGroup"));
    EXPECT_FALSE(CanTap(SETTINGS, "panel/effectGroup/effect/effectOff"));
    // Starts false and listens only from here, so true can come only from the tap on high quality
    // that follows.
    bool hdrWish = false;
    Subscription heard = UIViewRoot::onHDRChanged.Subscribe([&](bool isOn) { hdrWish = isOn; });
    ASSERT_TRUE(Tap(SETTINGS, "panel/quality/highQuality"));
    EXPECT_TRUE(IsShown(SETTINGS, "panel/effectGroup"));
    EXPECT_TRUE(IsOn("panel/effectGroup/effect/effectOn")) << "the HDR switch kept its state while hidden";
    EXPECT_TRUE(hdrWish);
}

TEST_F(SettingScreenTest, TheThreeAccountItemsAreHiddenAndTheBackButtonAnswersOnce) {
    OpenSettings();
    Step();
    for (const char* hidden : {"panel/txt_privacy", "panel/btn_delete", "panel/btn_switch"}) {
        SCOPED_TRACE(hidden);
        EXPECT_FALSE(IsShown(SETTINGS, hidden));
    }
    EXPECT_TRUE(CanTap(SETTINGS, "panel/btn_quit"));
    ASSERT_TRUE(Tap(SETTINGS, "quit"));
    EXPECT_FALSE(CanTap(SETTINGS, "quit")) << "the back button answers once";
    // The change of screens may take several frames, so this waits for both halves: home is up and
    // settings is gone.
    ASSERT_TRUE(StepUntil([&] { return Screen("HomeUI") != nullptr && Screen(SETTINGS) == nullptr; }, 2s));
}

} // namespace
