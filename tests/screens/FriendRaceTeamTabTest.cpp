#include <string>

#include "TeamRoomFixture.h"
#include "platform/ui/Text.h"
#include "screens/social/FriendPkTrackUI.h"
#include "support/LogCapture.h"
#include "support/UiHarness.h"
#include "ui/CadenceCheck.h"
#include "ui/ScrollView.h"

namespace {

const char* const SCREEN = "FriendPkTrackUI";

// The friend-race screen's team tab over the signed-in rider's data hub and room client against
// the stand-in's team rooms (game API and room service on loopback, on the engine's clock); the
// friend acts through plain requests of his own session.
class FriendRaceTeamTabTest : public TeamRoomFixture {
protected:
    FriendRaceTeamTabTest() { EXPECT_NE(Open("LobbyUI", SCREEN, 0), nullptr); }

    FriendPkTrackUI& Race() { return *Screen(SCREEN)->GetComponent<FriendPkTrackUI>(); }

    LogCapture log;
};

TEST_F(FriendRaceTeamTabTest, OfflineTheRoomActionsShowTheNetworkDialogAndSendNothing) {
    ASSERT_TRUE(Until([&] { return Race().pkType == FriendPkTrackUI::TAB_1V1; }));
    struct Case {
        const char* name;
        std::function<void(FriendPkTrackUI&)> act;
    };
    const Case CASES[] = {
        {"invite", [](FriendPkTrackUI& race) { race.onStartClick(); }},
        {"start", [](FriendPkTrackUI& race) { race.onStartGame("room"); }},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.name);
        client->CloseSocket();
        ASSERT_FALSE(client->IsOnline());
        c.act(Race());
        ASSERT_TRUE(Until([&] { return Screen("ConfirmUI") != nullptr; }));
        EXPECT_EQ(TextOf("ConfirmUI", "panel/content/txt_message"), FriendPkTrackUI::NETWORK_MESSAGE);
        EXPECT_FALSE(IsShown("ConfirmUI", "panel/btn_left"));
        EXPECT_FALSE(IsShown(SCREEN, "friendPKState"));
        ASSERT_TRUE(Tap("ConfirmUI", "panel/btn_right"));
        ASSERT_TRUE(Until([&] { return Screen("ConfirmUI") == nullptr; }));
    }
    EXPECT_EQ(SentTo("/gameFour/startGame"), 0u);
}

} // namespace
