/*
 * Drives the real home screen through the simulated phone and checks what opening it starts, what
 * its status bar shows and how its entries and avatar answer the pointer. Each test opens HomeUI
 * from the LobbyUI bundle and steps frames before reading the widgets, since services, pings and
 * tweens need frames to take effect. Singletons, clocks and device readings a test depends on are
 * set before the screen opens. The fixture owns the simulated phone and raises the restart notice
 * on the way out.
 */
#include <any>
#include <chrono>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "base/IMessageHandler.h"
#include "base/Message.h"
#include "base/MessageManager.h"
#include "platform/android/DeviceInfo.h"
#include "platform/core/Clocks.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "rooms/UDPClient.h"
#include "screens/home/HomeRole.h"
#include "screens/home/HomeUI.h"
#include "screens/home/NotificationManager.h"
#include "shell/MyApplication.h"
#include "sim/SimulatedAndroid.h"
#include "support/ScopedClock.h"
#include "support/ScreenTest.h"
#include "transport/HttpUtility.h"
#include "ui/DeviceStatus.h"

namespace {

using namespace std::chrono_literals;

class HomeScreenTest : public ScreenTest {
protected:
    // The body runs before the base class is torn down, so Step() still has its harness. The
    // notice goes out first and gets one frame to act on, and the phone is released last so that
    // it exists while that frame runs.
    ~HomeScreenTest() override {
        RestartNotice().Raise();
        Step();
        android::DeviceInfo::Reset();
        android.reset();
    }
    std::unique_ptr<sim::SimulatedAndroid> android = std::make_unique<sim::SimulatedAndroid>();
};

// Selecting an address does not start the room client, which the first IsRunning check pins down;
// the later check therefore credits the start to the opened screen. The single notification
// channel is counted on the simulated phone rather than asked of the service.
TEST_F(HomeScreenTest, TheHomeScreenStartsTheNotificationServiceAndTheRoomClient) {
    UDPClient& rooms = UDPClient::Initialize();
    rooms.Select("127.0.0.1", 9);
    ASSERT_FALSE(rooms.IsRunning());
    HomeUI* home = OpenAs<HomeUI>("LobbyUI", "HomeUI", 0);
    ASSERT_NE(home, nullptr);
    Step();
    EXPECT_EQ(home->Mode(), UIMode::Perspective);
    ASSERT_NE(NotificationManager::Instance(), nullptr);
    EXPECT_EQ(android->Notifications().Channels().size(), 1u);
    EXPECT_TRUE(rooms.IsRunning());
    EXPECT_TRUE(Traced("screen opened: LobbyUI/HomeUI"));
}

// The instance pointer is compared across a close and a reopening. The step after Close() lets the
// first screen go before the second one opens, so the two do not overlap.
TEST_F(HomeScreenTest, OpeningTheHomeScreenAgainKeepsTheOneNotificationService) {
    ASSERT_NE(Open("LobbyUI", "HomeUI", 0), nullptr);
    Step();
    NotificationManager* first = NotificationManager::Instance();
    ASSERT_NE(first, nullptr);
    Screen("HomeUI")->GetComponent<HomeUI>()->Close();
    Step();
    ASSERT_NE(Open("LobbyUI", "HomeUI", 0), nullptr);
    Step();
    EXPECT_EQ(NotificationManager::Instance(), first);
}

TEST_F(HomeScreenTest, TheStatusBarShowsBatteryClockAndThePingsOfTheGameServersHostAndTakesNoTouch) {
    GameObject::Create("Application").AddComponent<MyApplication>();
    HttpUtility::Initialize().Select("http://game.example:8080/api", "http://accounts.example/api");
    ManualUtcClock clock;
    // The clock is set and installed before the screen opens, so the bar reads 09:05 local time
    // from its first update, whatever the machine's own time is. The guard is declared after the
    // clock and so is destroyed before it.
    clock.Set(LocalTimeTicks(2026, 5, 3, 9, 5));
    ScopedUtcClock installed(clock);
    android::DeviceInfo::SetBattery(0.4f, false);
    android->Activity().SetPingSeconds(0.03);

    HomeUI* home = OpenAs<HomeUI>("LobbyUI", "HomeUI", 0);
    ASSERT_NE(home, nullptr);
    Step();
    GameObject* bar = home->gameObject().FindChild("top/status");
    ASSERT_NE(bar, nullptr);
    const DeviceStatus* status = bar->GetComponent<DeviceStatus>();
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->host, "game.example") << "the template names no host: the game server's is pinged";
    // Ping results arrive over several frames, so the wifi colour is read after two entries are in
    // the history. With 0.03 seconds per ping the expected colour is green; a battery at 0.4 and
    // not charging fills 0.4 of its image in yellow.
    ASSERT_TRUE(StepUntil([&] { return status->history().size() >= 2; }, 10s));
    EXPECT_EQ(UiHarness::TextOf(*bar, "time"), "09:05");
    EXPECT_FLOAT_EQ(UiHarness::Find(*bar, "battery/fill")->GetComponent<Image>()->fillAmount(), 0.4f);
    EXPECT_EQ(UiHarness::ColorOf(*bar, "battery/fill"), Color::Yellow());
    EXPECT_EQ(UiHarness::ColorOf(*bar, "wifi"), Color::Green());
    // The entries in the same top strip must still be reachable by a tap with the status bar on
    // show.
    for (const char* entry : {"top/userinfo", "top/quit"})
        EXPECT_TRUE(UiHarness::CanTap(home->gameObject(), entry));
}

TEST_F(HomeScreenTest, AHomeEntryUnderThePointerTurnsGreenWithItsUnderlineAndGrowsUntilThePointerLeaves) {
    HomeUI* home = OpenAs<HomeUI>("LobbyUI", "HomeUI", 0);
    ASSERT_NE(home, nullptr);
    Step();
    GameObject& screen = home->gameObject();
    // The channels are scaled from 0-255 to 0-1, so red is 61 / 255, about 0.239. The 0.001
    // tolerance used below is smaller than one 8-bit step, about 0.0039, so a neighbouring shade
    // fails.
    const Color GREEN{61 / 255.0f, 242 / 255.0f, 173 / 255.0f, 1};
    for (const std::string entry :
         {"course", "competition", "training", "equip", "career", "ranking", "friends", "setting"}) {
        SCOPED_TRACE(entry);
        const std::string path = "bottomUI/" + entry;
        // The label repeats the entry's name, as in "bottomUI/course/txt_course", so a new entry
        // in the list has to follow the same naming in the template.
        const std::string label = path + "/txt_" + entry;
        EventSystem::PointerMove(UiHarness::ScreenCenterOf(screen, path));
        StepFor(0.5s);
        const Color hovered = UiHarness::ColorOf(screen, label);
        EXPECT_NEAR(hovered.r, GREEN.r, 0.001f);
        EXPECT_NEAR(hovered.g, GREEN.g, 0.001f);
        EXPECT_NEAR(hovered.b, GREEN.b, 0.001f);
        EXPECT_TRUE(UiHarness::IsShown(screen, path + "/downLine"));
        EXPECT_FLOAT_EQ(UiHarness::Find(screen, label)->transform.localScale.x, 1.1f);
        // Moving to the banner takes the pointer off the entry without a press. Each half second
        // lets the colour and scale changes finish, so the exact comparisons see end values, and
        // the next entry starts from its resting look.
        EventSystem::PointerMove(UiHarness::ScreenCenterOf(screen, "banner"));
        StepFor(0.5s);
        EXPECT_EQ(UiHarness::ColorOf(screen, label), Color::White());
        EXPECT_FALSE(UiHarness::IsShown(screen, path + "/downLine"));
        EXPECT_FLOAT_EQ(UiHarness::Find(screen, label)->transform.localScale.x, 1);
    }
}

TEST_F(HomeScreenTest, TheBluetoothEntryIsHiddenYetWiredAndGoesInactiveWhenUsed) {
    HomeUI* home = OpenAs<HomeUI>("LobbyUI", "HomeUI", 0);
    ASSERT_NE(home, nullptr);
    Step();
    // This edition hides the entry; a finger cannot reach it.
    EXPECT_FALSE(IsShown("HomeUI", "top/btn_bluetooth"));
    EXPECT_FALSE(CanTap("HomeUI", "top/btn_bluetooth"));
    ASSERT_TRUE(home->bluetooth);
    // The click event is raised directly because a hidden button fails CanTap and no simulated
    // touch would reach it. This shows that the handler is still attached and opens BluetoothUI.
    home->bluetooth->onClick.Invoke();
    EXPECT_FALSE(IsShown("HomeUI", "top/btn_bluetooth"));
    EXPECT_TRUE(StepUntil([&] { return Screen("BluetoothUI") != nullptr; }, std::chrono::seconds(2)));
}

// A recorder of the bus notice the home figures hear.
class ClickRecorder final : public IMessageHandler {
public:
    int clicks = 0;
    void HandleMessage(const std::string&, const std::any&) override { ++clicks; }
};

TEST_F(HomeScreenTest, ADragOverTheAvatarTurnsItAndATapAsksForAnIdleVariant) {
    MessageManager& bus = MessageManager::Initialize();
    ClickRecorder recorder;
    bus.AddMessageHandler(Message::HOMEROLECLICK, recorder);
    ASSERT_NE(OpenAs<HomeUI>("LobbyUI", "HomeUI", 0), nullptr);
    // The home scene's avatar, without figures: the turn is of the object they hang under.
    GameObject& avatar = GameObject::Create("HomeRole");
    GameObject& figures = GameObject::Create("roleParent", avatar);
    // The figures' parent is assigned before the next frame is stepped, so the component has its
    // target before the first drag.
    avatar.AddComponent<HomeRole>().roleParent = Ref<GameObject>(&figures);
    Step();

    struct Case {
        float dragX; // canvas units, left negative
        float yaw;   // degrees after the drag
    };
    // The turns add up, because the figures are not reset between cases. A drag turns them by -0.3
    // degrees per unit: -100 gives 30, then 50 takes 15 off and leaves 15, then 100 takes 30 off
    // and gives -15, which reads as 345.
    for (const Case c : {Case{-100, 30}, Case{50, 15}, Case{100, 345}}) {
        SCOPED_TRACE(c.dragX);
        ASSERT_TRUE(UiHarness::Drag(*Screen("HomeUI"), "roleTouch", {c.dragX, 0}, 5));
        EXPECT_NEAR(figures.transform.localRotation.EulerAngles().y, c.yaw, 0.05);
    }
    // The count is taken after all three drags, so the tap that follows must account for exactly
    // one notice.
    EXPECT_EQ(recorder.clicks, 0) << "a turn is no tap";
    ASSERT_TRUE(Tap("HomeUI", "roleTouch"));
    EXPECT_EQ(recorder.clicks, 1);
    // The recorder is a local registered by reference, so it leaves the bus before it goes out of
    // scope.
    bus.RemoveMessageHandler(Message::HOMEROLECLICK, recorder);
}

} // namespace
