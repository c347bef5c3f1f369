/*
 * Covers the friend screen's tabs, red dots, list, management dialog and detail page. Most tests
 * load the stored records, open the screen, switch to a tab and wait for its rows before touching
 * them. Checks are made on both sides where it matters: what the screen shows, and what the
 * server's records or the data hub hold afterwards. Deletions also need the rooms to be connected
 * first, and one test leaves that out on purpose.
 */
#include <string>
#include <vector>

#include "FriendScreensTest.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "screens/social/FriendDetail.h"
#include "screens/social/FriendManageItem.h"
#include "screens/social/FriendUI.h"
#include "screens/social/MeMomentItem.h"
#include "ui/ScrollView.h"

namespace {

using namespace std::chrono_literals;

class FriendListScreenTest : public FriendScreensTest {
protected:
    static constexpr const char* LIST = "go_manage/sv_manage";

    std::vector<std::string> Names() { return RowTexts<FriendManageItem>(LIST, "txt_name"); }
    FriendManageItem* Row(const std::string& name) { return RowWith<FriendManageItem>(LIST, "txt_name", name); }

    // Taps the friend's row and steps until the management screen shows the friend.
    testing::AssertionResult Manage(const std::string& name) {
        // A missing row is reported by name here, before its game object is used.
        FriendManageItem* row = Row(name);
        if (!row)
            return testing::AssertionFailure() << "no row of " << name;
        if (testing::AssertionResult tapped = UiHarness::Tap(row->gameObject(), "btn_manage"); !tapped)
            return tapped;
        // The name is compared as well as the screen's presence, so a management screen that is
        // open but not yet filled in for this friend does not end the wait.
        if (!StepUntil([&] { return Screen("FriendManageUI") && TextOf("FriendManageUI", "box/txt_name") == name; },
                       5s))
            return testing::AssertionFailure() << "the management screen did not show " << name;
        return testing::AssertionSuccess();
    }

    // Raises the scroll view's event directly instead of simulating a drag, so the exact distance
    // is under the test's control. Pulling down is a negative y.
    void PullDown(float y) {
        Screen(FRIENDS)->FindChild(LIST)->GetComponent<ScrollView>()->OnOverPull.Invoke({0, y});
        Step();
    }
};

TEST_F(FriendListScreenTest, TheHomeEntryOpensTheFeedAndEachTabShowsItsPanelAlone) {
    Load();
    ASSERT_NE(Open("LobbyUI", "HomeUI", 0), nullptr);
    Step();
    ASSERT_TRUE(Tap("HomeUI", "bottomUI/friends"));
    ASSERT_TRUE(StepUntil([&] { return Screen(FRIENDS) != nullptr; }, WAIT));
    struct Case {
        const char* toggle;
        const char* label;
        const char* panel;
    };
    // The feed is already showing at the start, so its tab comes last; by then another tab is
    // chosen and tapping it is a real change.
    const Case CASES[] = {
        {"tgl_manage", "txt_manage", "go_manage"}, {"tgl_application", "txt_application", "go_application"},
        {"tgl_search", "txt_search", "go_search"}, {"tgl_mymoment", "txt_mymoment", "go_detail"},
        {"tgl_moment", "txt_moment", "go_moment"},
    };
    const char* PANELS[] = {"go_moment", "go_manage", "go_application", "go_search", "go_detail"};
    Step(2);
    EXPECT_TRUE(IsShown(FRIENDS, "go_moment")) << "the feed comes first";
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.toggle);
        ASSERT_TRUE(ShowTab(c.toggle));
        // Compares shown with expected for all five panels, so each round proves that one panel is
        // visible and the other four are hidden.
        for (const char* panel : PANELS)
            EXPECT_EQ(IsShown(FRIENDS, panel), std::string(panel) == c.panel) << panel;
        const std::string label = std::string("tabs/") + c.toggle + "/" + c.label;
        const Color chosen = UiHarness::ColorOf(*Screen(FRIENDS), label);
        EXPECT_NEAR(chosen.r, FriendUI::LIGHT.r, 0.01f);
        EXPECT_NEAR(chosen.b, FriendUI::LIGHT.b, 0.01f);
        // Looks at the search tab in every round, whichever tab was tapped. Its green is the
        // highlight's in its own round and 1.0 in the others, so both gaining and losing the
        // highlight are covered.
        EXPECT_EQ(UiHarness::ColorOf(*Screen(FRIENDS), "tabs/tgl_search/txt_search").g,
                  std::string(c.toggle) == "tgl_search" ? FriendUI::LIGHT.g : 1.0f);
    }
    EXPECT_EQ(TextOf(FRIENDS, "tabs/tgl_mymoment/txt_mymoment"), "我的动态");
    ASSERT_TRUE(Tap(FRIENDS, "title/btn_back"));
    ASSERT_TRUE(StepUntil([&] { return Screen("HomeUI") && !Screen(FRIENDS); }, WAIT)) << "back leads home";
}

TEST_F(FriendListScreenTest, TheRedDotsFollowNewFriendsPendingRequestsAndOwnMoments) {
    Load();
    OpenFriends();
    EXPECT_TRUE(IsShown(FRIENDS, "tabs/tgl_manage/newFriend")) << "山岚 is new";
    EXPECT_TRUE(IsShown(FRIENDS, "tabs/tgl_application/newApply")) << "远山 asks";
    EXPECT_FALSE(IsShown(FRIENDS, "tabs/tgl_mymoment/newMoment"));

    // Changing the record does not reach the screen by itself. The hub has to fetch it, and the
    // dot follows from that fetch.
    Store("myRed", true);
    // The callback writes to this local variable, so the test waits for it before going on.
    bool isFetched = false;
    DataHandler::Instance()->GetMyMoment([&](bool, bool) { isFetched = true; }, {});
    ASSERT_TRUE(StepUntil([&] { return isFetched; }, WAIT));
    EXPECT_TRUE(IsShown(FRIENDS, "tabs/tgl_mymoment/newMoment"));
    ASSERT_TRUE(ShowTab("tgl_mymoment"));
    EXPECT_FALSE(IsShown(FRIENDS, "tabs/tgl_mymoment/newMoment"));
    EXPECT_FALSE(DataHandler::Instance()->MyMoment()) << "the own page clears the hub's flag";

    Store("friendApplies", nlohmann::ordered_json::array());
    // The flag is still true from the first fetch. Without the reset the wait below would end
    // before the new answer came.
    isFetched = false;
    DataHandler::Instance()->GetFriendApplyList([&](bool) { isFetched = true; }, {});
    ASSERT_TRUE(StepUntil([&] { return isFetched; }, WAIT));
    EXPECT_FALSE(IsShown(FRIENDS, "tabs/tgl_application/newApply"));
}

TEST_F(FriendListScreenTest, TheListIsSortedByStateCountedAndRefreshedByAFullPullDown) {
    Load();
    OpenFriends();
    ASSERT_TRUE(ShowTab("tgl_manage"));
    ASSERT_TRUE(StepUntil([&] { return Names().size() == 3; }, 5s));
    EXPECT_EQ(Names(), (std::vector<std::string>{"晨风", "山岚", "Lin"})) << "idle, racing, in a course";
    EXPECT_EQ(TextOf(FRIENDS, "go_manage/txt_friendCount"), "好友：3 / 200");
    EXPECT_FALSE(IsShown(FRIENDS, "go_manage/txt_tip"));
    FriendManageItem* racing = Row("山岚");
    ASSERT_NE(racing, nullptr);
    EXPECT_TRUE(UiHarness::IsShown(racing->gameObject(), "itemDot")) << "a new friend";
    EXPECT_FALSE(UiHarness::IsShown(Row("晨风")->gameObject(), "itemDot"));
    EXPECT_EQ(UiHarness::TextOf(racing->gameObject(), "txt_level"), "LV 15");
    EXPECT_EQ(UiHarness::TextOf(racing->gameObject(), "txt_hot"), "40");

    // The pull-down re-reads the hub's list, which is empty now.
    DataHandler::Instance()->FriendList().clear();
    struct Case {
        float pull;
        std::size_t rows;
    };
    // The hub's list has just been emptied, so the number of rows tells whether a pull re-read it.
    // At -99.9 the three old rows stay, at -100 they go: the limit itself counts as a full pull.
    // The short pull must come first, since nothing would be left to keep after the full one.
    for (const Case c : {Case{-99.9f, 3}, Case{-100, 0}}) {
        SCOPED_TRACE(c.pull);
        PullDown(c.pull);
        Step(2);
        EXPECT_EQ(Names().size(), c.rows);
    }
    EXPECT_EQ(TextOf(FRIENDS, "go_manage/txt_friendCount"), "好友：0 / 200");
    EXPECT_TRUE(IsShown(FRIENDS, "go_manage/txt_tip"));
}

TEST_F(FriendListScreenTest, ADeletionAsksFirstThenLeavesTheServerAndTheList) {
    Load();
    // Confirming a deletion while the rooms are not connected only leads to a network dialog, so
    // the link is needed for the second half of this test.
    ConnectRooms();
    OpenFriends();
    ASSERT_TRUE(ShowTab("tgl_manage"));
    ASSERT_TRUE(StepUntil([&] { return Names().size() == 3; }, 5s));

    ASSERT_TRUE(Manage("Lin"));
    ASSERT_TRUE(Tap("FriendManageUI", "box/btn_delete"));
    // The question replaces the management screen, so the wait asks for both: the one open and the
    // other closed.
    ASSERT_TRUE(StepUntil([&] { return Screen("ConfirmUI") && !Screen("FriendManageUI"); }, 5s));
    EXPECT_EQ(TextOf("ConfirmUI", "panel/content/txt_message"), "您确定要删除Lin吗？");
    EXPECT_EQ(TextOf("ConfirmUI", "panel/btn_right/txt_right"), "再想想");
    // The right button backs out and the left one confirms. The first round takes the right one
    // and checks that the server still has three friends.
    ASSERT_TRUE(Tap("ConfirmUI", "panel/btn_right"));
    ASSERT_TRUE(StepUntil([&] { return !Screen("ConfirmUI"); }, 5s));
    EXPECT_EQ(StoredNames("friends").size(), 3u) << "thinking again deletes nothing";

    ASSERT_TRUE(Manage("Lin"));
    ASSERT_TRUE(Tap("FriendManageUI", "box/btn_delete"));
    ASSERT_TRUE(StepUntil([&] { return Screen("ConfirmUI") != nullptr; }, 5s));
    ASSERT_TRUE(Tap("ConfirmUI", "panel/btn_left"));
    ASSERT_TRUE(StepUntil([&] { return Traced("toast: <color=#33ECC2>Lin</color>已删除"); }, WAIT));
    // The toast can appear before the rows are redrawn, so the list gets two more steps before it
    // is read.
    Step(2);
    EXPECT_EQ(StoredNames("friends"), (std::vector<std::string>{"晨风", "山岚"})) << "deleted on the server";
    EXPECT_EQ(Names(), (std::vector<std::string>{"晨风", "山岚"}));
    EXPECT_EQ(TextOf(FRIENDS, "go_manage/txt_friendCount"), "好友：2 / 200");
}

TEST_F(FriendListScreenTest, ADeletionWhileTheRoomLinkIsDownOnlyShowsTheNetworkDialog) {
    Load();
    OpenFriends();
    ASSERT_TRUE(ShowTab("tgl_manage"));
    ASSERT_TRUE(StepUntil([&] { return Names().size() == 3; }, 5s));
    ASSERT_TRUE(Manage("Lin"));
    ASSERT_TRUE(Tap("FriendManageUI", "box/btn_delete"));
    ASSERT_TRUE(StepUntil([&] { return Screen("ConfirmUI") != nullptr; }, 5s));
    ASSERT_TRUE(Tap("ConfirmUI", "panel/btn_left"));
    // The question and the network message use the same dialog screen. Waiting for the screen
    // alone would be met by the question that is still open, so the message text is compared too.
    ASSERT_TRUE(StepUntil(
        [&] {
            return Screen("ConfirmUI") &&
                   TextOf("ConfirmUI", "panel/content/txt_message") == "您的网络异常，请检查您的网络";
        },
        5s));
    // Gives a late request a second to show up before the test claims that none was sent.
    StepFor(1s);
    EXPECT_EQ(Requests("/friend/delete"), 0u);
    EXPECT_EQ(StoredNames("friends").size(), 3u);
    EXPECT_EQ(Names().size(), 3u);
}

TEST_F(FriendListScreenTest, TheDetailPageShowsTheChosenFriendAndGoesBackToTheList) {
    Load();
    OpenFriends();
    ASSERT_TRUE(ShowTab("tgl_manage"));
    ASSERT_TRUE(StepUntil([&] { return Names().size() == 3; }, 5s));
    ASSERT_TRUE(Manage("晨风"));
    ASSERT_TRUE(Tap("FriendManageUI", "box/btn_detail"));
    Step(2); // the page starts and asks for the friend's detail
    ASSERT_TRUE(
        StepUntil([&] { return IsShown(FRIENDS, "go_detail") && !IsShown(FRIENDS, "go_detail/loading"); }, WAIT));
    Step(2);
    EXPECT_FALSE(Screen("FriendManageUI"));
    EXPECT_FALSE(IsShown(FRIENDS, "go_manage"));
    EXPECT_TRUE(Screen(FRIENDS)->FindChild("tabs/tgl_manage")->GetComponent<Toggle>()->isOn())
        << "the list's tab stays on";
    EXPECT_EQ(TextOf(FRIENDS, "go_detail/header/txt_name"), "晨风");
    EXPECT_EQ(TextOf(FRIENDS, "go_detail/header/txt_level"), "8");
    EXPECT_EQ(TextOf(FRIENDS, "go_detail/header/txt_time"), "12.3小时");
    EXPECT_EQ(TextOf(FRIENDS, "go_detail/header/txt_distance"), "5.68公里");
    EXPECT_EQ(TextOf(FRIENDS, "go_detail/header/txt_hot"), "10") << "6 earlier likes and 3 + 1 on the listed moments";
    EXPECT_EQ(RowTexts<MeMomentItem>("go_detail/sv_detailMoment", "txt_moment"),
              (std::vector<std::string>{"完成了课程《湖畔晨骑》，用时A", "在团队赛中获胜，用时01:02:05"}));
    EXPECT_FALSE(IsShown(FRIENDS, "go_detail/txt_tip"));

    ASSERT_TRUE(Tap(FRIENDS, "go_detail/header/backHolder/btn_backToManage"));
    // The list comes back through the page's own back button; the tab was on all the time and is
    // not tapped again.
    Step(2);
    EXPECT_TRUE(IsShown(FRIENDS, "go_manage"));
    EXPECT_FALSE(IsShown(FRIENDS, "go_detail"));
}

TEST_F(FriendListScreenTest, TheOwnPageHasNoWayBackAndNoLikes) {
    Load();
    OpenFriends();
    ASSERT_TRUE(ShowTab("tgl_mymoment"));
    Step(2);
    ASSERT_TRUE(StepUntil([&] { return !IsShown(FRIENDS, "go_detail/loading"); }, WAIT));
    Step(2);
    EXPECT_EQ(TextOf(FRIENDS, "go_detail/header/txt_name"), "骑手小王子很帅啊");
    EXPECT_EQ(TextOf(FRIENDS, "go_detail/header/txt_city"), "上海");
    EXPECT_FALSE(IsShown(FRIENDS, "go_detail/header/backHolder"));
    // The rider's own moment appears on this page and not in the friends' feed, which is why just
    // one row is expected.
    const std::vector<MeMomentItem*> rows = Rows<MeMomentItem>(FRIENDS, "go_detail/sv_detailMoment");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(UiHarness::TextOf(rows[0]->gameObject(), "txt_moment"), "升到了12级");
    EXPECT_FALSE(UiHarness::CanTap(rows[0]->gameObject(), "btn_like"));
    const Color count = UiHarness::ColorOf(rows[0]->gameObject(), "btn_like/txt_hot");
    // 236 / 255 is about 0.925, so with a tolerance of 0.01 plain white text, at 1.0, would fail.
    EXPECT_NEAR(count.g, 236 / 255.0f, 0.01f) << "own counts are coloured";
    EXPECT_EQ(TextOf(FRIENDS, "go_detail/header/txt_hot"), "6") << "2 earlier likes and 4 on the listed moment";
}

TEST_F(FriendListScreenTest, AFriendWithoutMomentsShowsTheFriendsTip) {
    Load();
    OpenFriends();
    ASSERT_TRUE(ShowTab("tgl_manage"));
    ASSERT_TRUE(StepUntil([&] { return Names().size() == 3; }, 5s));
    // The moments are removed while the friends stay, so Lin still has a row to open. It has to
    // happen before the detail page is opened, because that is when the page asks the server.
    Store("moments", nlohmann::ordered_json::array(), standin::RiderRecords::SHARED);
    ASSERT_TRUE(Manage("Lin"));
    // Leaves once with the back button before going on, so the same friend's management screen is
    // also opened a second time.
    ASSERT_TRUE(Tap("FriendManageUI", "box/btn_back"));
    ASSERT_TRUE(StepUntil([&] { return !Screen("FriendManageUI"); }, 5s));
    EXPECT_TRUE(IsShown(FRIENDS, "go_manage")) << "back only closes the management screen";
    ASSERT_TRUE(Manage("Lin"));
    ASSERT_TRUE(Tap("FriendManageUI", "box/btn_detail"));
    ASSERT_TRUE(StepUntil([&] { return IsShown(FRIENDS, "go_detail/txt_tip"); }, WAIT));
    // The friend's tip starts with "好友", unlike the rider's own page, which says only "暂时没有发布动态".
    // Checking the text tells the two apart.
    EXPECT_EQ(TextOf(FRIENDS, "go_detail/txt_tip"), "好友暂时没有发布动态");
    EXPECT_TRUE(Rows<MeMomentItem>(FRIENDS, "go_detail/sv_detailMoment").empty());
}

} // namespace
