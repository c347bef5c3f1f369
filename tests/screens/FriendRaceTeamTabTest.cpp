#include <string>
#include <vector>

#include "TeamRoomFixture.h"
#include "platform/android/DeviceInfo.h"
#include "platform/ui/Text.h"
#include "rooms/Messages.h"
#include "screens/social/FriendPkTrackUI.h"
#include "server/RoomPeer.h"
#include "support/LogCapture.h"
#include "support/UiHarness.h"
#include "ui/CadenceCheck.h"
#include "ui/ScrollView.h"

namespace {

const char* const SCREEN = "FriendPkTrackUI";
const char* const ROOMS = "roomList/sv_roomList";

// The friend-race screen's team tab over the signed-in rider's data hub and room client against
// the stand-in's team rooms (game API and room service on loopback, on the engine's clock); the
// friend acts through plain requests of his own session.
class FriendRaceTeamTabTest : public TeamRoomFixture {
protected:
    FriendRaceTeamTabTest() { EXPECT_NE(Open("LobbyUI", SCREEN, 0), nullptr); }

    FriendPkTrackUI& Race() { return *Screen(SCREEN)->GetComponent<FriendPkTrackUI>(); }
    // The path of the list's shown row of that index, empty when there is none.
    std::string RowPath(const std::string& list, int index) {
        GameObject* content = UiHarness::Find(*Screen(SCREEN), list + "/Viewport/Content");
        for (std::size_t i = 0; content && i < content->ChildCount(); ++i)
            if (content->GetChild(i).activeSelf() && index-- == 0)
                return list + "/Viewport/Content/" + content->GetChild(i).name();
        return {};
    }
    // The rider's own room made through the screen: the team tab, the create row, a track, the
    // start button, and riding on without a cadence source.
    std::string CreateThroughTheScreen() {
        EXPECT_TRUE(Until([&] { return !RowPath("sv_unit", 1).empty(); }));
        EXPECT_TRUE(Tap(SCREEN, RowPath("sv_unit", 1)));
        EXPECT_TRUE(Until([&] { return Race().pkType == FriendPkTrackUI::TAB_4V4 && !RowPath(ROOMS, 0).empty(); }));
        Step(); // the rows wire their buttons when first shown
        EXPECT_TRUE(Tap(SCREEN, RowPath(ROOMS, 0) + "/create")) << "the create row";
        Step(); // the track list is made again in front
        EXPECT_TRUE(Until([&] { return !RowPath("sv_course", 0).empty(); }));
        Step();
        EXPECT_TRUE(Tap(SCREEN, RowPath("sv_course", 0)));
        Step();
        EXPECT_EQ(TextOf(SCREEN, "btn_start/Text"), FriendPkTrackUI::CREATE_TEXT);
        EXPECT_TRUE(Tap(SCREEN, "btn_start"));
        EXPECT_TRUE(Until([&] { return CanTap("ConfirmUI", "panel/btn_left"); })) << "no cadence source";
        EXPECT_TRUE(Tap("ConfirmUI", "panel/btn_left")); // "直接开始"
        EXPECT_TRUE(Until([&] { return IsShown(SCREEN, "roomUI") && hub->ChampionData().RoleCount() == 1; }));
        Step(); // the panel wires its buttons when first shown
        return hub->ChampionData().RoomID();
    }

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
    // No network, so no connection is to come: a closed socket alone is reopened within a second.
    struct NetworkBack {
        ~NetworkBack() { android::DeviceInfo::Reset(); }
    } networkBack;
    android::DeviceInfo::SetReachability(android::NetworkReachability::NotReachable);
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.name);
        client->CloseSocket();
        ASSERT_FALSE(client->IsOnline());
        ASSERT_FALSE(client->IsOpening());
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

// A tap before the room connection has opened (a rider's first tap under --fast) waits for it.
TEST_F(FriendRaceTeamTabTest, AnInviteTappedWhileTheConnectionOpensWaitsForItAndThenShowsTheFriends) {
    ASSERT_TRUE(Until([&] { return Race().pkType == FriendPkTrackUI::TAB_1V1; }));
    client->CloseSocket();
    ASSERT_TRUE(client->IsOpening());
    Race().onStartClick();
    EXPECT_FALSE(IsShown(SCREEN, "friendPKState")) << "not before the connection is there";
    ASSERT_TRUE(Until([&] { return IsShown(SCREEN, "friendPKState"); }));
    EXPECT_TRUE(client->IsOnline());
    EXPECT_EQ(Screen("ConfirmUI"), nullptr) << "no network dialog";
}

// The create tapped before the connection has opened keeps its track, also when a tab is tapped
// while it waits (which clears the screen's choice), and the room panel knows the track again.
TEST_F(FriendRaceTeamTabTest, ARoomCreatedWhileTheConnectionOpensKeepsTheTrackTappedBeforeATabTap) {
    ASSERT_TRUE(Until([&] { return !RowPath("sv_unit", 1).empty(); }));
    ASSERT_TRUE(Tap(SCREEN, RowPath("sv_unit", 1)));
    ASSERT_TRUE(Until([&] { return Race().pkType == FriendPkTrackUI::TAB_4V4 && !RowPath(ROOMS, 0).empty(); }));
    Step(); // the rows wire their buttons when first shown
    ASSERT_TRUE(Tap(SCREEN, RowPath(ROOMS, 0) + "/create"));
    Step();
    ASSERT_TRUE(Until([&] { return !RowPath("sv_course", 0).empty(); }));
    Step();
    ASSERT_TRUE(Tap(SCREEN, RowPath("sv_course", 0)));
    Step();
    ASSERT_NE(Race().selectedGame, nullptr);
    const std::int64_t track = Race().selectedGame->ID();
    client->CloseSocket();
    ASSERT_TRUE(Tap(SCREEN, "btn_start"));
    // The team tab chosen again while the start waits, as its row raises it.
    ASSERT_TRUE(Race().sv_unit);
    Race().onUnitChanged(1, false, Race().sv_unit->DataSet.Get());
    ASSERT_EQ(Race().selectedGame, nullptr) << "the tab clears the choice";
    ASSERT_EQ(Race().pkType, FriendPkTrackUI::TAB_4V4);
    ASSERT_TRUE(Until([&] { return CanTap("ConfirmUI", "panel/btn_left"); })) << "no cadence source";
    ASSERT_TRUE(Tap("ConfirmUI", "panel/btn_left")); // "直接开始"
    ASSERT_TRUE(Until([&] { return IsShown(SCREEN, "roomUI") && hub->ChampionData().RoleCount() == 1; }));
    EXPECT_EQ(hub->ChampionData().MapID(), track);
    ASSERT_NE(Race().selectedGame, nullptr);
    EXPECT_EQ(Race().selectedGame->ID(), track);
}

TEST_F(FriendRaceTeamTabTest, TheTeamTabCreatesARoomAFriendJoinsAndTheStartGoesOut) {
    const std::string roomId = CreateThroughTheScreen();
    ASSERT_FALSE(roomId.empty());
    EXPECT_EQ(SentTo("/gameFour/createRoom"), 1u);
    EXPECT_EQ(TextOf(SCREEN, "roomUI/roleCount"), "1/8");
    EXPECT_FALSE(CanTap(SCREEN, "roomUI/btnStart")) << "the other team has nobody";

    Post(FRIEND_ID, "/gameFour/joinRoom", {{"roleId", FRIEND_ID}, {"roomId", roomId}});
    ASSERT_TRUE(Until([&] { return TextOf(SCREEN, "roomUI/roleCount") == "2/8"; }));
    ASSERT_TRUE(Until([&] { return CanTap(SCREEN, "roomUI/btnStart"); }));
    ASSERT_TRUE(Tap(SCREEN, "roomUI/btnStart"));
    ASSERT_TRUE(Until([&] { return SentTo("/gameFour/startGame") == 1; }));
}

TEST_F(FriendRaceTeamTabTest, ClosingTheOwnRoomAsksFirstAndThenCancelsItOnTheServer) {
    const std::string roomId = CreateThroughTheScreen();
    ASSERT_FALSE(roomId.empty());
    ASSERT_EQ(hub->ChampionData().Creator(), ROLE_ID);
    ASSERT_TRUE(CanTap(SCREEN, "roomUI/btnClose"));
    ASSERT_TRUE(Tap(SCREEN, "roomUI/btnClose"));
    ASSERT_TRUE(Until([&] { return CanTap("ConfirmUI", "panel/btn_right"); }));
    EXPECT_EQ(TextOf("ConfirmUI", "panel/content/txt_message"), FriendPkTrackUI::CLOSE_ROOM_MESSAGE);
    ASSERT_TRUE(Tap("ConfirmUI", "panel/btn_left"));
    ASSERT_TRUE(Until([&] { return Screen("ConfirmUI") == nullptr; }));
    EXPECT_EQ(SentTo("/gameFour/cancelRoom"), 0u) << "cancelled: the room stays";
    EXPECT_EQ(hub->ChampionData().RoomID(), roomId);

    ASSERT_TRUE(Tap(SCREEN, "roomUI/btnClose"));
    ASSERT_TRUE(Until([&] { return CanTap("ConfirmUI", "panel/btn_right"); }));
    ASSERT_TRUE(Tap("ConfirmUI", "panel/btn_right"));
    ASSERT_TRUE(Until([&] { return SentTo("/gameFour/cancelRoom") == 1; }));
    ASSERT_TRUE(Until([&] { return !IsShown(SCREEN, "roomUI"); })) << "the panel goes with the room";
}

TEST_F(FriendRaceTeamTabTest, AFriendsRoomInTheListIsJoinedWithATap) {
    const nlohmann::json created = Post(FRIEND_ID, "/gameFour/createRoom", {{"roleId", FRIEND_ID}, {"mapId", 5003}});
    ASSERT_TRUE(created.contains("data")) << created.dump();
    ASSERT_TRUE(Until([&] { return !RowPath("sv_unit", 1).empty(); }));
    ASSERT_TRUE(Tap(SCREEN, RowPath("sv_unit", 1)));
    ASSERT_TRUE(Until([&] { return !RowPath(ROOMS, 1).empty(); })) << "the friend's room after the create row";
    Step();
    ASSERT_TRUE(Tap(SCREEN, RowPath(ROOMS, 1) + "/room"));
    ASSERT_TRUE(Until([&] { return IsShown(SCREEN, "roomUI") && hub->ChampionData().RoleCount() == 2; }));
    EXPECT_EQ(SentTo("/gameFour/joinRoom"), 1u);
    EXPECT_EQ(TextOf(SCREEN, "roomUI/roleCount"), "2/8");
    EXPECT_FALSE(IsShown(SCREEN, "roomUI/btnStart")) << "only the owner starts";
}

TEST_F(FriendRaceTeamTabTest, ATeamInvitationAcceptedOutsideARideShowsTheRoomOnTheTeamTab) {
    ASSERT_TRUE(Until([&] { return Race().pkType == FriendPkTrackUI::TAB_1V1; }));
    RoomPeer inviter(FRIEND_ID, server.RoomPort());
    const nlohmann::json created = Post(FRIEND_ID, "/gameFour/createRoom", {{"roleId", FRIEND_ID}, {"mapId", 5003}});
    ASSERT_TRUE(created.contains("data")) << created.dump();
    const std::string roomId = created["data"].is_object() ? created["data"].value("roomId", std::string())
                                                           : created["data"].get<std::string>();
    ASSERT_FALSE(roomId.empty()) << created.dump();
    Messages::M0410_PkReq invite;
    invite.set_roleid(FRIEND_ID);
    invite.set_rolename("晨风");
    invite.set_pkroleid(ROLE_ID);
    invite.set_mapid(5003);
    invite.set_roomid(roomId);
    inviter.Send("0410", invite);
    ASSERT_TRUE(inviter.Next<Messages::M0410_PkResp>("0410")) << "the service took the invitation";
    ASSERT_TRUE(Until([&] { return CanTap("BeInvited", "btn_receive"); }));
    ASSERT_TRUE(Tap("BeInvited", "btn_receive"));
    ASSERT_TRUE(Until([&] { return CanTap("ConfirmUI", "panel/btn_left"); })) << "no cadence source";
    ASSERT_TRUE(Tap("ConfirmUI", "panel/btn_left")); // "直接开始"
    ASSERT_TRUE(Until([&] { return Screen("BeInvited") == nullptr; })) << "the pop-up closes on acceptance";
    ASSERT_TRUE(Until([&] { return IsShown(SCREEN, "roomUI"); })) << Race().pkType;
    EXPECT_EQ(Race().pkType, FriendPkTrackUI::TAB_4V4) << "the team tab shows the room";
    EXPECT_EQ(hub->ChampionData().RoomID(), roomId);
    EXPECT_EQ(hub->ChampionData().GameType(), GameType::TeamPK);
    ASSERT_TRUE(Until([&] { return TextOf(SCREEN, "roomUI/roleCount") == "2/8"; }));
    EXPECT_EQ(ScreenNames(), std::vector<std::string>{SCREEN}) << "the one friend-race screen, reused";
}

} // namespace
