#include <chrono>
#include <memory>

#include <gtest/gtest.h>

#include "platform/ui/Button.h"
#include "rooms/UDPClient.h"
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

} // namespace
