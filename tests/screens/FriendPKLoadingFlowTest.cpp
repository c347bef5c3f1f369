/*
 * Plays the inviting rider's wait for a friend's answer and checks the ways it can end: refusal,
 * withdrawal, deadline, a silent server, acceptance, and opening without a live room. Apart from
 * the last, the tests start with Invite(), which leaves a pending room and an open wait screen;
 * then the friend answers or time runs on. Results are read from the screen's texts and
 * visibility, from the status in the shared ChampionData, and from the count of "0416" messages
 * received. Each ending except acceptance must satisfy Returned().
 */
#include <chrono>
#include <string>

#include "InviteFlowTest.h"
#include "rooms/ChampionData.h"
#include "screens/social/FriendPKLoadingUI.h"

namespace {

using namespace std::chrono_literals;

const char* const WAIT = "FriendPKLoading";
const char* const HINT = "friendHint/friendHint_Text";

// The inviting side: the rider's invitation is pending on the room service and the wait screen
// shows it, as the friend-race screen leaves it; the friend answers from his own device.
class FriendPKLoadingFlowTest : public InviteFlowTest {
protected:
    void SetUp() override {
        Load();
        // Invite() later closes this screen through its component, so it has to be open by then.
        ASSERT_NE(OpenHome(), nullptr);
        ASSERT_TRUE(Online());
        Friend(); // the friend's device is on before the invitation goes out
    }
    // Sends the invitation and opens the wait screen for it; the room id.
    std::string Invite() {
        DataHandler::Instance()->CreateRoom1V1(FRIEND_ID, RACE_ID);
        std::optional<Messages::M0415_NoticePkResp> notice = Friend().Next<Messages::M0415_NoticePkResp>("0415");
        // EXPECT is used because ASSERT needs a void function; without a notice the helper carries
        // on and returns an empty room id.
        EXPECT_TRUE(notice);
        // The status must be Matching before the screen loads: opened over None or Lost, it
        // returns at once, as the last test shows.
        EXPECT_TRUE(Until([] { return DataHandler::Instance()->ChampionData().Status() == GameStatus::Matching; }));
        FriendData invited;
        invited.userId = FRIEND_ID;
        invited.userName = FRIEND_NAME;
        // The callback holds its own copy of the friend, so it does not depend on this function's
        // local still being alive when it runs.
        root().LoadView<FriendPKLoadingUI>(
            "LobbyUI", WAIT, std::function<void(FriendPKLoadingUI*)>([invited](FriendPKLoadingUI* screen) {
                if (screen)
                    screen->SetFriend(invited);
            }),
            0, false);
        EXPECT_TRUE(Until([&] { return IsOpen(WAIT); }));
        Screen("HomeUI")->GetComponent<UIView>()->Close(); // as the friend-race screen closes itself
        Step();
        return notice ? notice->roomid() : std::string();
    }
    // Back on the friend-race screen, the wait screen gone.
    bool Returned() { return !IsOpen(WAIT) && IsOpen("FriendPkTrackUI"); }
};

TEST_F(FriendPKLoadingFlowTest, TheInviterWaitsWithTheFriendsNameAndTheSecondsLeft) {
    Invite();
    EXPECT_EQ(MarkupOf(WAIT, "friendSide/friendWait/tex_friendWait"), FriendPKLoadingUI::WaitLine(FRIEND_NAME));
    // The countdown starts from at most 60, and the steps inside Invite() may use up two seconds
    // of it: 58 passes, 57 fails.
    const int left = std::stoi(TextOf(WAIT, "timertext"));
    EXPECT_GE(left, 58);
    EXPECT_LE(left, 60);
    EXPECT_TRUE(IsShown(WAIT, "btn_back"));
    EXPECT_TRUE(IsShown(WAIT, "AwaitHint"));
    EXPECT_FALSE(IsShown(WAIT, "friendHint"));
    EXPECT_EQ(TextOf(WAIT, "userSide/UserName"), AccountManager::Instance()->Current()->UserName());
}

TEST_F(FriendPKLoadingFlowTest, ARefusalShowsItsLineUntilOneReturnThreeSecondsLater) {
    const std::string roomId = Invite();
    // An answer of 0 refuses; the acceptance test sends 1.
    FriendAnswers(roomId, 0);
    ASSERT_TRUE(Until([&] { return IsShown(WAIT, HINT); }));
    EXPECT_EQ(MarkupOf(WAIT, HINT), FriendPKLoadingUI::RefusedLine(FRIEND_NAME));
    EXPECT_FALSE(IsShown(WAIT, "AwaitHint"));
    StepSettled(2s);
    EXPECT_EQ(MarkupOf(WAIT, HINT), FriendPKLoadingUI::RefusedLine(FRIEND_NAME)) << "the line stays until the return";
    ClearTrace();
    ASSERT_TRUE(Until([&] { return Returned(); }, 5s));
    // Longer than the three-second delay, so a second scheduled return would have happened by the
    // time the open screens are counted.
    StepSettled(4s);
    const std::vector<std::string> open = ScreenNames();
    EXPECT_EQ(std::count(open.begin(), open.end(), "FriendPkTrackUI"), 1) << "exactly one return";
    // A refusal has already ended the invitation, so no cancel may go out.
    EXPECT_EQ(Received("0416"), 0);
    // Shows that the refusal was logged, by role id, so the zero count for the name below does not
    // come from an empty log.
    EXPECT_GT(log.CountContaining("OnRefusePk: role 10002"), 0);
    EXPECT_EQ(log.CountContaining(FRIEND_NAME), 0) << "the friend's name stays out of the log";
}

TEST_F(FriendPKLoadingFlowTest, WithdrawingSendsTheCancelAndReturnsOnItsReply) {
    const std::string roomId = Invite();
    ASSERT_TRUE(Tap(WAIT, "btn_back"));
    std::optional<Messages::M0411_AcceptPkTimeoutResp> lapsed =
        Friend().Next<Messages::M0411_AcceptPkTimeoutResp>("0411");
    ASSERT_TRUE(lapsed) << "the friend's pop-up learns that the invitation is gone";
    EXPECT_EQ(lapsed->roomid(), roomId);
    ASSERT_TRUE(Until([&] { return Returned(); }));
    EXPECT_EQ(Received("0416"), 1);
    EXPECT_EQ(DataHandler::Instance()->ChampionData().Status(), GameStatus::None);
}

TEST_F(FriendPKLoadingFlowTest, TheDeadlineShowsTheNoAnswerLineAndWithdrawsOnce) {
    Invite();
    // The limit of 70 seconds covers the whole 60-second countdown with ten to spare.
    ASSERT_TRUE(Until([&] { return IsShown(WAIT, HINT); }, 70s));
    EXPECT_EQ(MarkupOf(WAIT, HINT), FriendPKLoadingUI::NoAnswerLine(FRIEND_NAME));
    ASSERT_TRUE(Until([&] { return Returned(); }, 5s));
    // Leaves time for a second cancel to arrive before the count, so 1 means the deadline and the
    // return did not both send one.
    StepSettled(2s);
    EXPECT_EQ(Received("0416"), 1);
    EXPECT_EQ(DataHandler::Instance()->ChampionData().Status(), GameStatus::None);
}

TEST_F(FriendPKLoadingFlowTest, AStalledServerCannotHoldTheWaitPastTheDeadline) {
    Invite();
    standin::RoomFaults stalled;
    stalled.dropRate = 1.0;
    // Set only after Invite(), whose own messages must still get through; from here on everything
    // for this rider is dropped, including the reply to the cancel.
    rooms.Rooms().SetFaults(ROLE_ID, stalled);
    ASSERT_TRUE(Tap(WAIT, "btn_back"));
    StepSettled(3s);
    EXPECT_TRUE(IsOpen(WAIT)) << "withdrawing, it waits for the server's reply";
    // The hint can still appear because the countdown keeps running while the cancel is
    // unanswered.
    ASSERT_TRUE(Until([&] { return IsShown(WAIT, HINT); }, 70s));
    ASSERT_TRUE(Until([&] { return Returned(); }, 5s));
}

TEST_F(FriendPKLoadingFlowTest, AnAcceptanceShowsTheOpponentAndStartsTheRaceAboutThreeSecondsLater) {
    const std::string roomId = Invite();
    FriendAnswers(roomId, 1);
    ASSERT_TRUE(Friend().Next<Messages::M0407_RoomOkResp>("0407")) << "both riders hear that the room is complete";
    ASSERT_TRUE(Until([&] { return IsShown(WAIT, "friendSide/friendInfo"); }));
    EXPECT_FALSE(IsShown(WAIT, "btn_back"));
    EXPECT_FALSE(IsShown(WAIT, "friendSide/friendWait"));
    EXPECT_EQ(TextOf(WAIT, "friendSide/friendInfo/FriendName"), FRIEND_NAME);
    EXPECT_EQ(DataHandler::Instance()->ChampionData().Status(), GameStatus::NoReady);
    // One second is well inside the pause of about three, so the opponent must still be on view.
    StepSettled(1s);
    EXPECT_TRUE(IsOpen(WAIT));
    ASSERT_TRUE(Until([&] { return !IsOpen(WAIT); }, 5s));
    // Leaving for the race closes the wait screen too, but must not withdraw the room.
    EXPECT_EQ(Received("0416"), 0);
}

TEST_F(FriendPKLoadingFlowTest, OpenedOverADroppedRoomItReturnsAtOnce) {
    for (GameStatus status : {GameStatus::None, GameStatus::Lost}) {
        SCOPED_TRACE(static_cast<int>(status));
        // The status is written directly and no invitation is sent, so the screen finds no room to
        // wait for.
        DataHandler::Instance()->ChampionData().status = status;
        // No callback is passed, so SetFriend() is not called and the screen has to cope without a
        // friend.
        root().LoadView("LobbyUI", WAIT, {}, 0, false);
        ASSERT_TRUE(Until([&] { return IsOpen(WAIT); }));
        ASSERT_TRUE(Until([&] { return Returned(); }, 2s));
        EXPECT_GT(log.CountContaining("取消PK"), 0);
    }
}

} // namespace
