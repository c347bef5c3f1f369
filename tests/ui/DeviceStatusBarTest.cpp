/*
 * Puts a simulated phone behind the test status bar, changes one input at a time (battery, ping
 * time, reachability, bike link, clock) and reads the result back as a fill amount, colour or
 * text. The fixture sets up the phone, application shell and device facade, and each test then
 * calls OpenBar before it uses Bar, ColorAt or Fill. Changes are followed by a wait of 1.1 s
 * before the bar is read, because it does not have to react in the same frame. The last test also
 * writes a snapshot and looks for the same values in its SVG text.
 */
#include <chrono>
#include <memory>
#include <string>

#include <fmt/format.h>

#include "TestScreens.h"
#include "devices/FitnessDevice.h"
#include "platform/android/DeviceInfo.h"
#include "platform/core/Clocks.h"
#include "platform/ui/Image.h"
#include "shell/MyApplication.h"
#include "sim/SimulatedAndroid.h"
#include "support/ScopedClock.h"
#include "ui/DeviceStatus.h"
#include "ui/ScreenSnapshot.h"

namespace {

using namespace std::chrono_literals;
using android::DeviceInfo;

// The status bar of the test templates with the simulated phone around it: the partner host's
// bike for Bluetooth, the activity's pings through the application shell, the battery and the
// network the phone reports.
class DeviceStatusBarTest : public UiScreenTest {
protected:
    DeviceStatusBarTest() {
        android = std::make_unique<sim::SimulatedAndroid>();
        GameObject::Create("Application").AddComponent<MyApplication>();
        facade = &FitnessDevice::Initialize();
        Step();
    }
    // Both calls act on static state that outlives the fixture, so without them the next test
    // would start with this one's battery and network values.
    ~DeviceStatusBarTest() override {
        DeviceInfo::Reset();
        ScreenSnapshot::Disable();
    }

    DeviceStatus& OpenBar() {
        GameObject* screen = Open("TestUI", "StatusScreen");
        EXPECT_NE(screen, nullptr);
        Step();
        return *screen->FindChild("status")->GetComponent<DeviceStatus>();
    }
    // Found afresh through the open screen on each call, so OpenBar has to come first.
    GameObject& Bar() const { return *Screen("StatusScreen")->FindChild("status"); }
    Color ColorAt(const std::string& path) const { return UiHarness::ColorOf(Bar(), path); }
    float Fill() const { return UiHarness::Find(Bar(), "battery/fill")->GetComponent<Image>()->fillAmount(); }

    std::unique_ptr<sim::SimulatedAndroid> android;
    FitnessDevice* facade = nullptr;
};

TEST_F(DeviceStatusBarTest, TheBatteryFillsAndColoursByItsCharge) {
    struct Case {
        float level;
        bool isCharging;
        float fill;
        Color color;
    };
    // The row at 0.1 while charging shows a full green bar, where the same charge without the
    // cable is a red tenth. The row after it, 0.5 and not charging, makes the fill come down from
    // 1 again.
    const Case CASES[] = {
        {0.1f, false, 0.1f, Color::Red()},    {0.25f, false, 0.25f, DeviceStatus::orange},
        {0.4f, false, 0.4f, Color::Yellow()}, {0.8f, false, 0.8f, Color::Green()},
        {0.1f, true, 1, Color::Green()},      {0.5f, false, 0.5f, Color::Green()},
    };
    OpenBar();
    for (const Case& c : CASES) {
        SCOPED_TRACE(std::to_string(c.level) + (c.isCharging ? " charging" : ""));
        DeviceInfo::SetBattery(c.level, c.isCharging);
        StepFor(1.1s);
        EXPECT_FLOAT_EQ(Fill(), c.fill);
        EXPECT_EQ(ColorAt("battery/fill"), c.color);
    }
}

TEST_F(DeviceStatusBarTest, TheNetworkIconFollowsTheMeanOfTheLastFivePings) {
    DeviceStatus& bar = OpenBar();
    android->Activity().SetPingSeconds(0.03);
    ASSERT_TRUE(StepUntil([&] { return bar.history().size() == 3; }, 10s));
    StepFor(1.1s);
    EXPECT_EQ(ColorAt("wifi"), Color::Green());
    android->Activity().SetPingSeconds(0.2);
    ASSERT_TRUE(StepUntil([&] { return bar.history().size() == 5; }, 10s));
    // Waiting for index 3 to turn slow fixes the mix at three fast and two slow pings, even if
    // another fast one arrived during the wait above.
    ASSERT_TRUE(StepUntil([&] { return bar.history()[3] > 0.1f; }, 10s));
    // (3 * 0.03 + 2 * 0.2) / 5 = 0.098.
    EXPECT_NEAR(bar.latency(), 0.098f, 0.0005f);
    StepFor(1.1s);
    EXPECT_EQ(ColorAt("wifi"), Color::Yellow());
    // Pings kept arriving during the wait, yet the history stays at its fixed length.
    EXPECT_EQ(bar.history().size(), DeviceStatus::FREQUENCY);

    // Unanswered pings count as their time-out.
    android->Activity().SetPingAnswers(false);
    // With three of the five entries at 0.5 or more, the mean is at least 1.5 / 5 = 0.3, whatever
    // the two older ones hold.
    ASSERT_TRUE(StepUntil([&] { return bar.history().back() >= 0.5f && bar.history()[2] >= 0.5f; }, 20s));
    StepFor(1.1s);
    EXPECT_EQ(ColorAt("wifi"), Color::Red());

    // The slow pings are still in the history, so grey here shows that a missing network outranks
    // the latency colour.
    DeviceInfo::SetReachability(android::NetworkReachability::NotReachable);
    StepFor(1.1s);
    EXPECT_EQ(ColorAt("wifi"), Color::Grey());
}

TEST_F(DeviceStatusBarTest, BluetoothIsWhiteWhileTheBikeReportsItsCadenceSensor) {
    OpenBar();
    ASSERT_TRUE(StepUntil([&] { return facade->IsCadenceConnected(); }, 5s));
    StepFor(1.1s);
    EXPECT_EQ(ColorAt("bluetooth"), Color::White());
    android->Host().SetBikeLinked(false);
    // The facade notices the lost link after some frames. Waiting on it first keeps that delay
    // apart from the bar's own refresh.
    ASSERT_TRUE(StepUntil([&] { return !facade->IsCadenceConnected(); }, 5s));
    StepFor(1.1s);
    EXPECT_EQ(ColorAt("bluetooth"), Color::Grey());
}

TEST_F(DeviceStatusBarTest, TheClockShowsTheLocalHourAndMinuteAndTheSnapshotShowsTheBar) {
    ManualUtcClock clock;
    clock.Set(LocalTimeTicks(2026, 5, 3, 9, 5));
    // Declared after the clock it refers to, so it is destroyed first and the clock outlives its
    // use.
    ScopedUtcClock installed(clock);
    DeviceInfo::SetBattery(0.25f, false);
    OpenBar();
    StepFor(1.1s);
    EXPECT_EQ(UiHarness::TextOf(Bar(), "time"), "09:05");

    ASSERT_TRUE(ScreenSnapshot::Write(data / "status.svg", "status bar"));
    std::string picture = data.Read("status.svg");
    EXPECT_NE(picture.find(">09:05</text>"), std::string::npos);
    // The battery shows a quarter of its width, in orange.
    Rect fill = UiHarness::ScreenRectOf(Bar(), "battery/fill");
    // The rectangle is that of the whole, unfilled image, so its width is scaled by the charge: a
    // width of 40 would be looked for as "10.0".
    EXPECT_NE(picture.find(fmt::format(R"svg(width="{:.1f}" height="{:.1f}" fill="rgb(255,128,0)")svg",
                                       fill.width * 0.25f, fill.height)),
              std::string::npos)
        << picture;
}

} // namespace
