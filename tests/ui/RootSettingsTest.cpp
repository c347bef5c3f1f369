/*
 * Covers what the screen root keeps as settings and what it derives from the device: quality, HDR,
 * bullet, version text and display ratio. Tests of stored values write the settings, replace the
 * root and read the new one, because a root picks its settings up when it is made. Hardware
 * figures, screen size, manifest and debug start are process-wide, so the tests that change them
 * put values back for whatever runs next.
 */
#include "TestScreens.h"
#include "base/VersionInfo.h"
#include "platform/android/Manifest.h"
#include "platform/core/SystemInfo.h"
#include "platform/store/Settings.h"
#include "platform/ui/ImmediateGui.h"
#include "platform/ui/Screen.h"
#include "shell/ReLogin.h"
#include "support/EventRecorder.h"

namespace {

class RootSettingsTest : public UiScreenTest {
protected:
    // Puts the hardware figures back even when a test stops early on a failed assertion.
    ~RootSettingsTest() override {
        SystemInfo::SetProcessorCount(8);
        SystemInfo::SetProcessorFrequencyMhz(2400);
        SystemInfo::SetSystemMemorySizeMb(8000);
        SystemInfo::SetGraphicsMemorySizeMb(2048);
    }
    static void Device(int processors, int mhz, int memory, int graphicsMemory, const std::string& gpu) {
        SystemInfo::SetProcessorCount(processors);
        SystemInfo::SetProcessorFrequencyMhz(mhz);
        SystemInfo::SetSystemMemorySizeMb(memory);
        SystemInfo::SetGraphicsMemorySizeMb(graphicsMemory);
        SystemInfo::SetGraphicsDeviceName(gpu);
    }
    // A new root reads the settings as a new run would.
    UIViewRoot& Remake() {
        // Destruction needs a frame to finish; stepping first keeps the old root from living
        // beside the new one.
        Object::Destroy(root().gameObject());
        Step();
        return GameObject::Create("UIRoot").AddComponent<UIViewRoot>();
    }
};

TEST_F(RootSettingsTest, TheFirstRunChoosesTheQualityFromTheHardware) {
    struct Case {
        int processors, mhz, memory, graphicsMemory;
        const char* gpu;
        bool isHigh;
    };
    // Apart from the GPU names, each low row changes one figure of a row that passes: 3
    // processors, 2200 MHz, 5999 MB of memory or 1023 MB of graphics memory. A frequency of 0
    // still gives high quality, so it is not treated as a slow clock.
    const Case CASES[] = {
        {8, 2400, 8000, 2048, "Mali-G78 MP14", true},    {8, 2400, 8000, 2048, "Mali-G57 MC2", false},
        {8, 2400, 8000, 2048, "Adreno (TM) 650", true},  {8, 2400, 8000, 2048, "Adreno (TM) 619", false},
        {8, 2400, 8000, 2048, "Immortalis-G715", true},  {8, 2400, 8000, 2048, "Mali-G610 MC6", false},
        {8, 2400, 8000, 2048, "Mali-G710", true},        {8, 2400, 8000, 2048, "PowerVR Rogue GE8320", false},
        {8, 0, 8000, 2048, "Adreno (TM) 650", true},     {3, 2400, 8000, 2048, "Adreno (TM) 650", false},
        {8, 2200, 8000, 2048, "Adreno (TM) 650", false}, {8, 2400, 5999, 2048, "Adreno (TM) 650", false},
        {8, 2400, 8000, 1023, "Adreno (TM) 650", false},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.gpu);
        // Packs two figures into one number to tell rows with the same GPU apart: 8 processors at
        // 2400 MHz read as 802400.
        SCOPED_TRACE(c.processors * 100000 + c.mhz);
        Device(c.processors, c.mhz, c.memory, c.graphicsMemory, c.gpu);
        // Without a stored value the next root counts as a first run and chooses from the hardware
        // again.
        Settings::DeleteKey(UIViewRoot::QUALITY_KEY);
        UIViewRoot& fresh = Remake();
        EXPECT_EQ(fresh.HighQuality(), c.isHigh);
        // The fallback "N/A" matches neither expected value, so a setting that was never written
        // fails the check.
        EXPECT_EQ(Settings::GetString(UIViewRoot::QUALITY_KEY, "N/A"), c.isHigh ? "" : " Low");
    }
}

TEST_F(RootSettingsTest, AStoredQualityIsKeptWhateverTheHardware) {
    // The hardware is set to contradict the stored value in both halves, so a root that chose
    // again would be noticed.
    Device(2, 1000, 1000, 100, "PowerVR");
    Settings::SetString(UIViewRoot::QUALITY_KEY, "");
    EXPECT_TRUE(Remake().HighQuality());
    Device(8, 2400, 8000, 2048, "Adreno (TM) 650");
    Settings::SetString(UIViewRoot::QUALITY_KEY, " Low");
    EXPECT_FALSE(Remake().HighQuality());
}

TEST_F(RootSettingsTest, SettersStoreTheirValuesAndTellThePostProcessing) {
    EventRecorder<bool> hdr(UIViewRoot::onHDRChanged);
    // A text other than " Low", leading space included, is taken as high quality here.
    root().SetQuality("anything");
    EXPECT_TRUE(root().HighQuality());
    EXPECT_EQ(Settings::GetString(UIViewRoot::QUALITY_KEY, "N/A"), "");
    root().SetHDR(false);
    root().SetHDR(true);
    root().SetQuality(" Low");
    root().SetBullet(false);
    // The four events come from SetQuality, the two SetHDR calls and the second SetQuality;
    // SetBullet sends none. Low quality reports false although HDR was just switched on.
    EXPECT_EQ(hdr.All(), (std::vector<bool>{true, false, true, false}));
    // The stored HDR choice survives the drop to low quality, so the two settings stay
    // independent.
    EXPECT_EQ(Settings::GetInt(UIViewRoot::HDR_KEY, -1), 1);
    EXPECT_EQ(Settings::GetInt(UIViewRoot::BULLET_KEY, -1), 0);

    UIViewRoot& again = Remake();
    EXPECT_FALSE(again.HighQuality());
    EXPECT_TRUE(again.HDR());
    EXPECT_FALSE(again.Bullet());
}

TEST_F(RootSettingsTest, TheVersionTextIsDrawnTwiceNearTheLowerLeftCorner) {
    Step();
    const std::vector<GuiLabel>& labels = ImmediateGui::Labels();
    ASSERT_EQ(labels.size(), 2u);
    EXPECT_EQ(labels[0].text, "3.2.2 Build 52 ");
    // The grey copy is drawn first, two pixels left of and below the white one, and so forms its
    // shadow. With a height of 1080 the tops are at 1012 and 1010.
    EXPECT_EQ(labels[0].rect, (Rect{18, 1080 - 68, 200, 60}));
    EXPECT_EQ(labels[1].rect, (Rect{20, 1080 - 70, 200, 60}));
    EXPECT_EQ(labels[0].style.textColor, Color::Grey());
    EXPECT_EQ(labels[1].style.textColor, Color::White());
    EXPECT_EQ(labels[1].style.fontSize, 28);
    root().ShowVersion(false);
    Step();
    EXPECT_TRUE(ImmediateGui::Labels().empty());
}

TEST_F(RootSettingsTest, InDebugModeTheVersionTextStaysWithTheTestMark) {
    data.Write("manifest.json", R"({"isDebug": true})");
    ASSERT_TRUE(android::Manifest::Load(data / "manifest.json"));
    // Hiding has no effect in debug mode: both labels are still drawn.
    root().ShowVersion(false);
    Step();
    ASSERT_EQ(ImmediateGui::Labels().size(), 2u);
    EXPECT_EQ(root().versionTxt(), "3.2.2 Build 52 (Test)");
    // The loaded manifest is shared state and would leave later tests in debug mode.
    android::Manifest::Clear();
}

TEST_F(RootSettingsTest, ADebugStartCountsAsDebugModeForTheVersionText) {
    VersionInfo::SetDebugStart(true);
    root().ShowVersion(false);
    Step();
    EXPECT_EQ(ImmediateGui::Labels().size(), 2u);
    EXPECT_EQ(root().versionTxt(), "3.2.2 Build 52 (Test)");
    // Ends the debug start for later tests and also shows that hiding works again once it is off.
    VersionInfo::SetDebugStart(false);
    root().ShowVersion(false);
    Step();
    EXPECT_TRUE(ImmediateGui::Labels().empty());
    EXPECT_EQ(root().versionTxt(), "3.2.2 Build 52 ");
}

TEST_F(RootSettingsTest, ReloginAddsTheSwitchAccountFlowAndHearsItsReadyNotice) {
    int ready = 0;
    root().Relogin([&] { ++ready; });
    EXPECT_NE(root().gameObject().GetComponent<ReLogin>(), nullptr);
    ReLogin::onReady.Raise();
    EXPECT_EQ(ready, 1);
    Object::Destroy(root().gameObject());
    Step();
    // The root's subscription must end with it; otherwise this raise would run the callback a
    // second time.
    ReLogin::onReady.Raise();
    EXPECT_EQ(ready, 1);
}

TEST_F(RootSettingsTest, DisplayRatiosFollowTheScreen) {
    EXPECT_FLOAT_EQ(root().StandardRatio(), 1920.0f / 1080.0f);
    EXPECT_FALSE(root().needChangeSize());
    Screen::SetSize(2400, 1080);
    // The ratio is computed on request, so this call must follow the size change.
    root().CalculateRatio();
    // At equal height only the widths count: 2400 / 1920 = 1.25.
    EXPECT_FLOAT_EQ(root().StaticRatio(), (2400.0f / 1080.0f) / (1920.0f / 1080.0f));
    EXPECT_TRUE(root().needChangeSize());
    Screen::SetSize(1920, 1080);
}

} // namespace
