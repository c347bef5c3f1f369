#include <any>
#include <chrono>
#include <memory>

#include <gtest/gtest.h>

#include "base/IMessageHandler.h"
#include "base/Message.h"
#include "base/MessageManager.h"
#include "platform/ui/Button.h"
#include "rooms/UDPClient.h"
#include "screens/home/HomeRole.h"
#include "screens/home/HomeUI.h"
#include "screens/home/NotificationManager.h"
#include "sim/SimulatedAndroid.h"
#include "support/ScreenTest.h"

namespace {

class HomeScreenTest : public ScreenTest {
protected:
    ~HomeScreenTest() override {
        RestartNotice().Raise();
        Step();
        android.reset();
    }
    std::unique_ptr<sim::SimulatedAndroid> android = std::make_unique<sim::SimulatedAndroid>();
};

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

TEST_F(HomeScreenTest, TheBluetoothEntryIsHiddenYetWiredAndGoesInactiveWhenUsed) {
    HomeUI* home = OpenAs<HomeUI>("LobbyUI", "HomeUI", 0);
    ASSERT_NE(home, nullptr);
    Step();
    // This edition hides the entry; a finger cannot reach it.
    EXPECT_FALSE(IsShown("HomeUI", "top/btn_bluetooth"));
    EXPECT_FALSE(CanTap("HomeUI", "top/btn_bluetooth"));
    ASSERT_TRUE(home->bluetooth);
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
    avatar.AddComponent<HomeRole>().roleParent = Ref<GameObject>(&figures);
    Step();

    struct Case {
        float dragX; // canvas units, left negative
        float yaw;   // degrees after the drag
    };
    for (const Case c : {Case{-100, 30}, Case{50, 15}, Case{100, 345}}) {
        SCOPED_TRACE(c.dragX);
        ASSERT_TRUE(UiHarness::Drag(*Screen("HomeUI"), "roleTouch", {c.dragX, 0}, 5));
        EXPECT_NEAR(figures.transform.localRotation.EulerAngles().y, c.yaw, 0.05);
    }
    EXPECT_EQ(recorder.clicks, 0) << "a turn is no tap";
    ASSERT_TRUE(Tap("HomeUI", "roleTouch"));
    EXPECT_EQ(recorder.clicks, 1);
    bus.RemoveMessageHandler(Message::HOMEROLECLICK, recorder);
}

} // namespace
