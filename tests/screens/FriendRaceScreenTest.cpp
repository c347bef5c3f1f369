#include <chrono>
#include <string>

#include "../ride/ShippedConfiguration.h"
#include "InviteFlowTest.h"
#include "rooms/ChampionData.h"
#include "screens/social/FriendPKLoadingUI.h"
#include "screens/social/FriendPkTrackUI.h"
#include "support/UiHarness.h"
#include "ui/CadenceCheck.h"
#include "ui/ScreenSnapshot.h"
#include "ui/ScrollView.h"

namespace {

using namespace std::chrono_literals;

const char* const SCREEN = "FriendPkTrackUI";
const char* const FRIEND = "晨风"; // 10002 in the stand-in's friends, idle

// The friend-race screen opened from the match hub's friend tile, over the rider's data hub and
// his room client on the stand-in's room service; the invited friend is a bare UDP peer.
class FriendRaceScreenTest : public InviteFlowTest {
protected:
    static constexpr std::int64_t INVITED = 10002;

    void SetUp() override {
        StoreShippedConfiguration();
        Load();
        ASSERT_TRUE(Online());
        Friend(); // the friend's device is on before the invitation goes out
        ASSERT_NE(Open("LobbyUI", "MatchUI", 0), nullptr);
        Step(); // the hub wires its tiles when first shown
        ASSERT_TRUE(Tap("MatchUI", "btn_friendPk"));
        ASSERT_TRUE(Until([&] { return IsOpen(SCREEN) && !IsOpen("MatchUI"); }));
        Step();
    }
    FriendPkTrackUI& Race() { return *Screen(SCREEN)->GetComponent<FriendPkTrackUI>(); }
    // The first shown row under the list's content, or none.
    GameObject* FirstRow(const std::string& list, int skip = 0) {
        GameObject* content = UiHarness::Find(*Screen(SCREEN), list + "/Viewport/Content");
        if (!content)
            return nullptr;
        for (std::size_t i = 0; i < content->ChildCount(); ++i)
            if (content->GetChild(i).activeSelf() && skip-- == 0)
                return &content->GetChild(i);
        return nullptr;
    }
    // Picks the first track, opens the friend panel and taps the friend's invite button.
    void InviteTheFriend() {
        if (IsShown(SCREEN, "friendPKState")) {
            ASSERT_TRUE(Tap(SCREEN, "friendPKState/panel/btnFriendState"));
            ASSERT_FALSE(IsShown(SCREEN, "friendPKState")) << "the close button hides the panel";
        }
        ASSERT_TRUE(Until([&] { return FirstRow("sv_course") != nullptr; }));
        ASSERT_TRUE(Tap(SCREEN, "sv_course/Viewport/Content/" + FirstRow("sv_course")->name()));
        Step();
        ASSERT_TRUE(IsShown(SCREEN, "btn_start"));
        EXPECT_EQ(TextOf(SCREEN, "btn_start/Text"), FriendPkTrackUI::INVITE_TEXT);
        ASSERT_TRUE(Tap(SCREEN, "btn_start"));
        ASSERT_TRUE(Until([&] { return IsShown(SCREEN, "friendPKState"); }));
        GameObject* row = nullptr;
        ASSERT_TRUE(Until([&] {
            row = FirstRow("friendPKState/panel/sv_invite");
            GameObject* name = row ? UiHarness::Find(*row, "friendName") : nullptr;
            return name && name->GetComponent<Text>()->text() == FRIEND;
        }));
        ASSERT_TRUE(UiHarness::Tap(*row, "btn_Invite"));
    }
};

TEST_F(FriendRaceScreenTest, OpensOnTheOneToOneTabWithTheChampionTracksAndBackGoesToTheHub) {
    EXPECT_EQ(Race().pkType, FriendPkTrackUI::TAB_1V1);
    EXPECT_FALSE(IsShown(SCREEN, "btn_start")) << "no track picked yet";
    EXPECT_FALSE(IsShown(SCREEN, "roomUI"));
    EXPECT_FALSE(IsShown(SCREEN, "friendPKState"));
    ASSERT_TRUE(Until([&] { return FirstRow("sv_course") != nullptr; }));
    const int tracks = static_cast<int>(ConfigManager::Instance()->DictChampion().Size());
    EXPECT_GT(tracks, 0);
    EXPECT_EQ(Race().sv_course.Get()->numItems(), tracks) << "every champion-race configuration";
    ASSERT_TRUE(Tap(SCREEN, "top/btn_back"));
    ASSERT_TRUE(Until([&] { return IsOpen("MatchUI") && !IsOpen(SCREEN); }));
}

// Without a cadence source the rider is asked first; only "直接开始" sends the invitation, which
// the friend receives as "0415", and the wait screen takes over with the friend.
TEST_F(FriendRaceScreenTest, TheInvitationGoesOutOnlyWhenTheRiderRidesWithoutADevice) {
    struct Case {
        const char* button;
        bool invites;
    };
    const Case CASES[] = {{"panel/btn_right", false}, {"panel/btn_left", true}};
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.button);
        const int sent = Received("0410");
        InviteTheFriend();
        ASSERT_TRUE(Until([&] { return IsOpen("ConfirmUI"); }));
        EXPECT_EQ(TextOf("ConfirmUI", "panel/content/txt_message"), CadenceCheck::MESSAGE);
        ASSERT_TRUE(Tap("ConfirmUI", c.button));
        if (!c.invites) {
            StepSettled(1s);
            EXPECT_EQ(Received("0410"), sent) << "the device choice sends nothing";
            EXPECT_TRUE(IsOpen(SCREEN));
            continue;
        }
        std::optional<Messages::M0415_NoticePkResp> notice = Friend().Next<Messages::M0415_NoticePkResp>("0415");
        ASSERT_TRUE(notice);
        EXPECT_EQ(notice->roleid(), ROLE_ID);
        EXPECT_EQ(Received("0410"), sent + 1);
        ASSERT_TRUE(Until([&] { return IsOpen("FriendPKLoading") && !IsOpen(SCREEN); }));
        FriendPKLoadingUI& wait = *Screen("FriendPKLoading")->GetComponent<FriendPKLoadingUI>();
        ASSERT_TRUE(wait.invitedFriend);
        EXPECT_EQ(wait.invitedFriend->RoleID(), INVITED);
        EXPECT_EQ(DataHandler::Instance()->ChampionData().GameType(), GameType::FriendPK);
    }
    EXPECT_EQ(log.CountContaining(FRIEND), 0) << "the friend's name stays out of the log";
}

// The screen as a person would look at it: the tabs, a track picked, and the friend panel with
// the friend's name, level, state and invite button are in the picture.
TEST_F(FriendRaceScreenTest, TheTrackListAndTheFriendPanelArePicturesWithReadableRows) {
    ASSERT_TRUE(Until([&] { return FirstRow("sv_course") != nullptr; }));
    ASSERT_TRUE(Tap(SCREEN, "sv_course/Viewport/Content/" + FirstRow("sv_course")->name()));
    ASSERT_TRUE(Tap(SCREEN, "btn_start"));
    ASSERT_TRUE(Until([&] {
        GameObject* row = FirstRow("friendPKState/panel/sv_invite");
        GameObject* name = row ? UiHarness::Find(*row, "friendName") : nullptr;
        return name && name->GetComponent<Text>()->text() == FRIEND;
    }));
    StepSettled(1s);
    ASSERT_TRUE(ScreenSnapshot::Write(data.Path() / "friendrace.svg", SCREEN));
    const std::string picture = data.Read("friendrace.svg");
    EXPECT_NE(picture.find("<svg"), std::string::npos);
    for (const char* text : {">好友赛<", ">1V1<", ">4V4<", ">邀请好友<", ">晨风<", ">LV8<", ">空闲<", ">邀请<"}) {
        SCOPED_TRACE(text);
        EXPECT_NE(picture.find(text), std::string::npos);
    }
}

} // namespace
