/*
 * Plays the invited side of a friend race from the pop-up to the wait screen, through a real room
 * client and a friend on his own socket. ShownInvitation() has the friend invite and waits until
 * the pop-up can be tapped; the tests then accept, refuse, withdraw, delete the friend, go offline
 * or let the time run out. Accepting leads through the device dialog before an answer leaves, and
 * several tests interrupt that gap. The outcome is read from the open screens, from the frames the
 * friend gets, and from how many 0411 answers the room service has read.
 */
#include <chrono>
#include <string>

#include "InviteFlowTest.h"
#include "rooms/ChampionData.h"
#include "screens/social/BeInvitedUI.h"
#include "screens/social/FriendManage.h"
#include "screens/social/FriendPKLoadingUI.h"
#include "ui/CadenceCheck.h"
#include "ui/ConfirmUI.h"

namespace {

using namespace std::chrono_literals;

const char* const POPUP = "BeInvited";
const char* const DIALOG = "ConfirmUI";
const char* const MESSAGE = "panel/content/txt_message";
// On the device dialog LEFT rides on without a sensor and RIGHT goes to connect one. The network
// notice shows RIGHT alone, and the lapse dialog is closed with RIGHT as well.
const char* const LEFT = "panel/btn_left";
const char* const RIGHT = "panel/btn_right";

// The invited side: the friend invites from his device, the pop-up opens over the rider's home.
class InvitePopupFlowTest : public InviteFlowTest {
protected:
    // Going online comes last and is awaited, because an invitation reaches the rider through his
    // room client. A fatal failure here keeps the test body from running.
    void SetUp() override {
        Load();
        ASSERT_NE(OpenHome(), nullptr);
        ASSERT_TRUE(Online());
    }
    // The friend's invitation, shown; its room id.
    std::string ShownInvitation() {
        // EXPECT is used because ASSERT cannot return from a function that has a result. The wait
        // is for a button that can be tapped, not just for the screen to exist, so callers may tap
        // straight away.
        std::string roomId = FriendInvites();
        EXPECT_FALSE(roomId.empty());
        EXPECT_TRUE(Until([&] { return CanTap(POPUP, "btn_receive"); }));
        return roomId;
    }
    // Counts by name, since asking whether the dialog is open cannot tell one from two.
    int Dialogs() const {
        int count = 0;
        for (const std::string& name : ScreenNames())
            count += name == DIALOG ? 1 : 0;
        return count;
    }
    bool DialogSays(const std::string& text) { return IsOpen(DIALOG) && TextOf(DIALOG, MESSAGE) == text; }
};

TEST_F(InvitePopupFlowTest, AnAcceptedInvitationCompletesTheRoomForBothAndLeavesOnlyTheWaitScreen) {
    const std::string roomId = ShownInvitation();
    // InviteLine carries colour tags, so it is compared with the label's markup and not with the
    // drawn text.
    EXPECT_EQ(MarkupOf(POPUP, "tex_PkRoleId"), BeInvitedUI::InviteLine(FRIEND_NAME));
    EXPECT_EQ(TextOf(POPUP, "tex_Count"), "60");
    ASSERT_TRUE(Tap(POPUP, "btn_receive"));
    // No cadence source: the device dialog, and riding without one goes on.
    ASSERT_TRUE(Until([&] { return DialogSays(CadenceCheck::MESSAGE) && CanTap(DIALOG, LEFT); }));
    EXPECT_FALSE(CanTap(POPUP, "btn_receive")) << "the buttons are off while the answer is under way";
    ASSERT_TRUE(Tap(DIALOG, LEFT));

    std::optional<Messages::M0407_RoomOkResp> complete = Friend().Next<Messages::M0407_RoomOkResp>("0407");
    ASSERT_TRUE(complete) << "the inviter hears that the room is complete";
    EXPECT_EQ(complete->roomid(), roomId);
    // The two roles are the inviter and the invited rider.
    EXPECT_EQ(complete->role_size(), 2);
    // All three conditions are awaited together, as the screens need not change in the same frame.
    ASSERT_TRUE(Until([&] { return IsOpen("FriendPKLoading") && !IsOpen(POPUP) && !IsOpen("HomeUI"); }));
    Step(); // the wait screen's first showing
    EXPECT_EQ(ScreenNames(), std::vector<std::string>{"FriendPKLoading"});
    // Received() counts frames from anyone, but no peer in these tests sends 0411, so the number
    // is that of the rider's own answers.
    EXPECT_EQ(Received("0411"), 1);
    // The invited side's wait screen starts with the opponent and without the back button.
    EXPECT_FALSE(IsShown("FriendPKLoading", "btn_back"));
    EXPECT_TRUE(IsShown("FriendPKLoading", "friendSide/friendInfo"));
    EXPECT_EQ(TextOf("FriendPKLoading", "friendSide/friendInfo/FriendName"), FRIEND_NAME);
    const ChampionData& room = DataHandler::Instance()->ChampionData();
    EXPECT_EQ(room.RoomID(), roomId);
    EXPECT_EQ(room.MapID(), RACE_ID);
    // About three seconds later the race starts and the wait screen goes.
    ASSERT_TRUE(Until([&] { return !IsOpen("FriendPKLoading"); }, 10s));
}

TEST_F(InvitePopupFlowTest, ANewerInvitationReplacesTheCountingOneAndIsIgnoredWhileTheRiderAnswers) {
    constexpr std::int64_t SECOND_ID = FRIEND_ID + 1;
    const char* const SECOND_NAME = "小红";
    const std::string first = ShownInvitation();
    StepSettled(10s);
    EXPECT_EQ(TextOf(POPUP, "tex_Count"), "50");
    // Does what FriendInvites() does, but for a given peer, id and name, so that several inviters
    // can take part.
    const auto invite = [&](RoomPeer& inviter, std::int64_t roleId, const char* name) {
        Messages::M0410_PkReq asked;
        asked.set_roleid(roleId);
        asked.set_rolename(name);
        asked.set_pkroleid(ROLE_ID);
        asked.set_mapid(RACE_ID);
        inviter.Send("0410", asked);
        std::optional<Messages::M0410_PkResp> answer = inviter.Next<Messages::M0410_PkResp>("0410");
        return answer ? answer->roomid() : std::string();
    };
    RoomPeer second(SECOND_ID, rooms.RoomPort());
    const std::string newer = invite(second, SECOND_ID, SECOND_NAME);
    ASSERT_FALSE(newer.empty());
    ASSERT_NE(newer, first);
    ASSERT_TRUE(Until([&] { return MarkupOf(POPUP, "tex_PkRoleId") == BeInvitedUI::InviteLine(SECOND_NAME); }));
    StepSettled(1.1s); // the count's next tick
    // A fresh count stands at 59 or 60 after 1.1 s; the first invitation's count would be below 50
    // by now.
    EXPECT_GE(std::stoi(TextOf(POPUP, "tex_Count")), 59) << "the count starts again";
    EXPECT_EQ(ScreenNames().size(), 2u) << "one pop-up over the home screen";

    // While the answer is under way a third invitation changes nothing.
    ASSERT_TRUE(Tap(POPUP, "btn_receive"));
    ASSERT_TRUE(Until([&] { return DialogSays(CadenceCheck::MESSAGE) && CanTap(DIALOG, LEFT); }));
    RoomPeer third(SECOND_ID + 1, rooms.RoomPort());
    // The service did give the third invitation a room, so an unchanged pop-up means that the
    // rider's side ignored it.
    ASSERT_FALSE(invite(third, SECOND_ID + 1, "小刚").empty());
    StepSettled(1s);
    EXPECT_EQ(MarkupOf(POPUP, "tex_PkRoleId"), BeInvitedUI::InviteLine(SECOND_NAME));
    ASSERT_TRUE(Tap(DIALOG, LEFT));
    std::optional<Messages::M0407_RoomOkResp> complete = second.Next<Messages::M0407_RoomOkResp>("0407");
    ASSERT_TRUE(complete) << "the answer went to the newer inviter's room";
    EXPECT_EQ(complete->roomid(), newer);
    EXPECT_EQ(Received("0411"), 1);
}

TEST_F(InvitePopupFlowTest, ARefusalSendsOneAnswerClosesOnlyThePopupAndReachesTheInviter) {
    const std::string roomId = ShownInvitation();
    ASSERT_TRUE(Tap(POPUP, "btn_refuse"));
    std::optional<Messages::M0412_RefusePkResp> refused = Friend().Next<Messages::M0412_RefusePkResp>("0412");
    ASSERT_TRUE(refused);
    // The pk fields name the invited side, in the refusal as in the invitation, so the inviter
    // learns who refused.
    EXPECT_EQ(refused->pkroleid(), ROLE_ID);
    EXPECT_EQ(refused->pkrolename(), AccountManager::Instance()->Current()->UserName());
    ASSERT_TRUE(Until([&] { return !IsOpen(POPUP); }));
    EXPECT_TRUE(IsOpen("HomeUI"));
    // A refusal travels under the same id as an acceptance, so it counts as one 0411.
    EXPECT_EQ(Received("0411"), 1);
}

TEST_F(InvitePopupFlowTest, TheInvitersWithdrawalClosesThePopupAndOnlyItsOwnRoomCounts) {
    const std::string roomId = ShownInvitation();
    // The lapse of another invitation leaves the one on show alone.
    Messages::M0411_AcceptPkTimeoutResp other;
    other.set_roomid("friend-older");
    // Raised directly on the client's event, since the service has no such room to let lapse. Its
    // room id differs from the one on show, and that alone must keep the pop-up open.
    UDPClient::onAcceptPkTimeout.Raise(other);
    Step();
    EXPECT_TRUE(CanTap(POPUP, "btn_receive"));

    Messages::M0416_CancelPkReq withdraw;
    withdraw.set_roleid(FRIEND_ID);
    withdraw.set_roomid(roomId);
    Friend().Send("0416", withdraw);
    ASSERT_TRUE(Until([&] { return !IsOpen(POPUP); }));
    EXPECT_FALSE(IsOpen(DIALOG)) << "nothing was accepted, so nothing failed";
    EXPECT_TRUE(IsOpen("HomeUI"));
    EXPECT_EQ(Received("0411"), 0);
}

TEST_F(InvitePopupFlowTest, AWithdrawalWhileTheRiderAnswersShowsTheLapseDialog) {
    const std::string roomId = ShownInvitation();
    ASSERT_TRUE(Tap(POPUP, "btn_receive"));
    ASSERT_TRUE(Until([&] { return CanTap(DIALOG, LEFT); })); // the device dialog
    Messages::M0416_CancelPkReq withdraw;
    withdraw.set_roleid(FRIEND_ID);
    withdraw.set_roomid(roomId);
    Friend().Send("0416", withdraw);
    // Unlike a withdrawal before any tap, this one comes after the rider has accepted, so he is
    // told. The lapse dialog now lies over the device dialog under the same screen name, hence the
    // check of its message before the tap.
    ASSERT_TRUE(Until([&] { return DialogSays(BeInvitedUI::LAPSED_MESSAGE) && CanTap(DIALOG, RIGHT); }));
    ASSERT_TRUE(Tap(DIALOG, RIGHT));
    ASSERT_TRUE(Until([&] { return !IsOpen(POPUP); }));
    ASSERT_TRUE(Until([&] { return CanTap(DIALOG, LEFT); }));
    ASSERT_TRUE(Tap(DIALOG, LEFT)); // "直接开始" on the device dialog left behind
    // Gives a late answer time to reach the service; a zero counted at once would prove nothing.
    StepSettled(1s);
    EXPECT_EQ(Received("0411"), 0) << "the closed pop-up answers nothing";
}

TEST_F(InvitePopupFlowTest, DeletingTheInvitingFriendClosesThePopupAndAnotherDeletionDoesNot) {
    ShownInvitation();
    // The deletion is raised locally, without a server. An id other than the inviter's must leave
    // the pop-up alone.
    FriendManage::OnDelete.Raise(FRIEND_ID + 1);
    Step();
    EXPECT_TRUE(CanTap(POPUP, "btn_receive"));

    FriendManage::OnDelete.Raise(FRIEND_ID);
    ASSERT_TRUE(Until([&] { return !IsOpen(POPUP); }));
    EXPECT_FALSE(IsOpen(DIALOG));
    EXPECT_EQ(Received("0411"), 0);
}

TEST_F(InvitePopupFlowTest, SixtySecondsWithoutAnAnswerCloseThePopupAndSendNothing) {
    ShownInvitation();
    StepSettled(30s);
    const int left = std::stoi(TextOf(POPUP, "tex_Count"));
    EXPECT_GE(left, 29);
    EXPECT_LE(left, 31);
    // About 30 s of the sixty are left here, so 35 s allows some slack while still catching a
    // pop-up that stays.
    ASSERT_TRUE(Until([&] { return !IsOpen(POPUP); }, 35s));
    EXPECT_EQ(Received("0411"), 0);
    EXPECT_TRUE(IsOpen("HomeUI"));
}

TEST_F(InvitePopupFlowTest, TwoScreensThatBothReplyMakeOneDeviceDialogAndOneAnswer) {
    ASSERT_NE(Open("LobbyUI", "SettingUI"), nullptr); // a second screen that hosts the pop-up
    ShownInvitation();
    EXPECT_EQ(ScreenNames().back(), POPUP) << "above every ordinary screen";
    ASSERT_TRUE(Tap(POPUP, "btn_receive"));
    ASSERT_TRUE(Until([&] { return CanTap(DIALOG, LEFT); }));
    // Leaves a second dialog time to open before they are counted: the home screen and the
    // settings screen both host the pop-up and both react to the reply.
    StepSettled(1s);
    EXPECT_EQ(Dialogs(), 1);
    ASSERT_TRUE(Tap(DIALOG, LEFT));
    ASSERT_TRUE(Friend().Next<Messages::M0407_RoomOkResp>("0407"));
    ASSERT_TRUE(Until([&] { return IsOpen("FriendPKLoading") && !IsOpen("SettingUI") && !IsOpen("HomeUI"); }));
    EXPECT_EQ(Received("0411"), 1);
}

TEST_F(InvitePopupFlowTest, GoingToConnectADeviceClosesThePopupWithoutAnAnswer) {
    ShownInvitation();
    ASSERT_TRUE(Tap(POPUP, "btn_receive"));
    ASSERT_TRUE(Until([&] { return CanTap(DIALOG, RIGHT); }));
    ASSERT_TRUE(Tap(DIALOG, RIGHT)); // "现在就去"
    ASSERT_TRUE(Until([&] { return !IsOpen(POPUP); }));
    StepSettled(1s);
    EXPECT_EQ(Received("0411"), 0);
}

TEST_F(InvitePopupFlowTest, OfflineTheNetworkDialogOpensAndTheCountDownRunsOn) {
    ShownInvitation();
    StepSettled(5s);
    const int before = std::stoi(TextOf(POPUP, "tex_Count"));

    // An accept tap offline: the network dialog, and the pop-up keeps counting.
    UDPClient::Instance()->CloseSocket();
    ASSERT_FALSE(UDPClient::Instance()->IsOnline());
    ASSERT_TRUE(Tap(POPUP, "btn_receive"));
    // The bound of 2 s is far below the usual 30 s, so the notice has to come promptly.
    ASSERT_TRUE(Until([&] { return DialogSays(BeInvitedUI::NETWORK_MESSAGE); }, 2s));
    EXPECT_FALSE(IsShown(DIALOG, LEFT)) << "one centred button";
    ASSERT_TRUE(Tap(DIALOG, RIGHT));
    EXPECT_TRUE(CanTap(POPUP, "btn_receive"));

    // The answer attempted offline gives the buttons back and the time left runs on.
    ASSERT_TRUE(Online());
    ASSERT_TRUE(Tap(POPUP, "btn_receive"));
    ASSERT_TRUE(Until([&] { return CanTap(DIALOG, LEFT); }));
    // Cut off between the accept tap and the device dialog's choice, so this time it is the
    // sending of the answer that meets the closed socket.
    UDPClient::Instance()->CloseSocket();
    ASSERT_TRUE(Tap(DIALOG, LEFT)); // "直接开始"
    ASSERT_TRUE(Until([&] { return DialogSays(BeInvitedUI::NETWORK_MESSAGE) && CanTap(DIALOG, RIGHT); }, 2s));
    ASSERT_TRUE(Tap(DIALOG, RIGHT));
    EXPECT_TRUE(CanTap(POPUP, "btn_receive"));
    StepSettled(2s);
    // Compared with the count from before both offline attempts: had either one restarted the
    // count, it would be higher.
    EXPECT_LT(std::stoi(TextOf(POPUP, "tex_Count")), before);
    EXPECT_EQ(Received("0411"), 0);
}

TEST_F(InvitePopupFlowTest, AStalledServerEndsTheAcceptedInvitationWithTheLapseDialog) {
    ShownInvitation();
    standin::RoomFaults stalled;
    stalled.dropRate = 1.0;
    // Set after the invitation is on show, because with every frame dropped it would not have
    // arrived either. The rider's 0411 is still read by the service, as the wait below shows; it
    // is the room that never reaches him.
    rooms.Rooms().SetFaults(ROLE_ID, stalled);
    ASSERT_TRUE(Tap(POPUP, "btn_receive"));
    ASSERT_TRUE(Until([&] { return CanTap(DIALOG, LEFT); }));
    ASSERT_TRUE(Tap(DIALOG, LEFT));
    ASSERT_TRUE(Until([&] { return Received("0411") == 1; }));
    // The room never comes; the answer window's end closes the wait.
    ASSERT_TRUE(Until([&] { return DialogSays(BeInvitedUI::LAPSED_MESSAGE); }, 90s));
    EXPECT_EQ(DataHandler::Instance()->ChampionData().Status(), GameStatus::None) << "the local room is dropped";
    ASSERT_TRUE(Tap(DIALOG, RIGHT));
    ASSERT_TRUE(Until([&] { return !IsOpen(POPUP); }));
}

TEST_F(InvitePopupFlowTest, UnreadableFramesAmongTheRepliesDoNotKeepTheRoomFromCompleting) {
    standin::RoomFaults garbled;
    garbled.sendsMalformed = true;
    garbled.sendsUnknownId = true;
    // Set before the invitation, so that the unreadable frames accompany the whole exchange.
    rooms.Rooms().SetFaults(ROLE_ID, garbled);
    ShownInvitation();
    ASSERT_TRUE(Tap(POPUP, "btn_receive"));
    ASSERT_TRUE(Until([&] { return CanTap(DIALOG, LEFT); }));
    ASSERT_TRUE(Tap(DIALOG, LEFT));
    ASSERT_TRUE(Until([&] { return IsOpen("FriendPKLoading") && !IsOpen(POPUP); }));
}

} // namespace
