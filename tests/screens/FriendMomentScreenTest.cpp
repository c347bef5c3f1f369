/*
 * Covers the moments of friends in the two places that show them, the feed and a friend's detail
 * page, and the likes that must stay equal in both. A like is tapped in one place, then checked
 * there, in the other place and, where it matters, in the server's records. Counting requests
 * before and after a step shows whether the screen drew from its cache or asked again. Time is
 * moved on by stepping, so the one-minute cache limit is tested without waiting for it.
 */
#include <string>
#include <vector>

#include "FriendScreensTest.h"
#include "platform/ui/Button.h"
#include "screens/social/FriendManageItem.h"
#include "screens/social/FriendMomentItem.h"
#include "screens/social/MeMomentItem.h"
#include "ui/ScrollView.h"

namespace {

using namespace std::chrono_literals;

class FriendMomentScreenTest : public FriendScreensTest {
protected:
    static constexpr const char* FEED = "go_moment/sv_moment";
    static constexpr const char* DETAIL = "go_detail/sv_detailMoment";

    FriendMomentItem* FeedRow(const std::string& text) { return RowWith<FriendMomentItem>(FEED, "txt_moment", text); }

    // Reads the server's record, not what a screen shows. An unknown ID gives a JSON null, and
    // calling value() on that throws, so callers must pass the ID of a stored moment.
    nlohmann::ordered_json StoredMoment(std::int64_t id) {
        for (const auto& moment : Stored("moments", standin::RiderRecords::SHARED))
            if (moment.value("id", std::int64_t{0}) == id)
                return moment;
        return nullptr;
    }

    // The detail page of the friend, opened from the friend list.
    void OpenDetail(const std::string& name) {
        ASSERT_TRUE(ShowTab("tgl_manage"));
        // The row is awaited because the list may not be filled right after the tab is tapped.
        ASSERT_TRUE(StepUntil([&] { return RowWith<FriendManageItem>("go_manage/sv_manage", "txt_name", name); }, 5s));
        ASSERT_TRUE(UiHarness::Tap(RowWith<FriendManageItem>("go_manage/sv_manage", "txt_name", name)->gameObject(),
                                   "btn_manage"));
        ASSERT_TRUE(StepUntil([&] { return Screen("FriendManageUI") != nullptr; }, 5s));
        Step();
        ASSERT_TRUE(Tap("FriendManageUI", "box/btn_detail"));
        Step(2); // the page starts and asks for the friend's detail
        ASSERT_TRUE(
            StepUntil([&] { return IsShown(FRIENDS, "go_detail") && !IsShown(FRIENDS, "go_detail/loading"); }, WAIT));
        Step(2);
    }
};

TEST_F(FriendMomentScreenTest, TheFeedListsTheFriendsMomentsWithAuthorTextAndLikes) {
    Load();
    OpenFriends();
    const std::vector<FriendMomentItem*> rows = Rows<FriendMomentItem>(FRIENDS, FEED);
    ASSERT_EQ(rows.size(), 6u) << "the friends' moments, not the rider's own";
    EXPECT_EQ(RowTexts<FriendMomentItem>(FEED, "txt_name"),
              (std::vector<std::string>{"晨风", "山岚", "Lin", "晨风", "山岚", "山岚"}))
        << "in the server's order";
    EXPECT_EQ(RowTexts<FriendMomentItem>(FEED, "txt_moment"),
              (std::vector<std::string>{"完成了课程《湖畔晨骑》，用时A", "完成了自由骑行《森林小径》，骑行1.5小时",
                                        "晋级赛升到B级，排名第2", "在团队赛中获胜，用时01:02:05",
                                        "获得了装备「碳纤维竞速车」", "在晋级赛中获得称号「冠军骑士」"}));
    // Later tests build on these counts: the first moment goes from 3 to 4, the fifth from 8 to 9,
    // and the third stays at 0 when its like is refused.
    EXPECT_EQ(RowTexts<FriendMomentItem>(FEED, "btn_like/txt_hot"),
              (std::vector<std::string>{"3", "5", "0", "1", "8", "2"}));
    for (FriendMomentItem* row : rows) {
        EXPECT_TRUE(row->btn_like->interactable());
        EXPECT_FALSE(UiHarness::TextOf(row->gameObject(), "txt_time").empty());
    }
    EXPECT_FALSE(IsShown(FRIENDS, "go_moment/txt_tip"));
    EXPECT_FALSE(DataHandler::Instance()->FriendMoment()) << "showing the feed reads the friends' moments";
}

TEST_F(FriendMomentScreenTest, ALikeCountsOnceOnTheServerAndReachesTheCachedDetailPage) {
    Load();
    OpenFriends();
    OpenDetail("晨风");
    // Taken after the first visit has loaded the page. An equal count after the second visit
    // proves that nothing was fetched in between.
    const std::size_t detailFetches = Requests("/friend/friendDetails");
    ASSERT_TRUE(ShowTab("tgl_moment"));
    FriendMomentItem* row = FeedRow("完成了课程《湖畔晨骑》，用时A");
    ASSERT_NE(row, nullptr);
    ASSERT_TRUE(UiHarness::Tap(row->gameObject(), "btn_like"));
    // The count changes only after the server has answered, so it is waited for: 3 + 1 = 4.
    ASSERT_TRUE(StepUntil([&] { return UiHarness::TextOf(row->gameObject(), "btn_like/txt_hot") == "4"; }, WAIT));
    EXPECT_FALSE(UiHarness::CanTap(row->gameObject(), "btn_like")) << "a moment is liked once";
    EXPECT_TRUE(UiHarness::IsShown(row->gameObject(), "btn_like/go_icon2"));
    EXPECT_FALSE(UiHarness::IsShown(row->gameObject(), "btn_like/go_icon1"));
    // If the field were missing the default of 0 would be read, which also fails the comparison
    // with 4.
    EXPECT_EQ(StoredMoment(1).value("likeNum", 0), 4) << "counted on the server";

    OpenDetail("晨风");
    EXPECT_EQ(Requests("/friend/friendDetails"), detailFetches) << "the page within 60 s comes from its cache";
    // The cached page was loaded when the count was 3. Showing 4 without a new request means the
    // like was written into the cached copy.
    MeMomentItem* liked = RowWith<MeMomentItem>(DETAIL, "txt_moment", "完成了课程《湖畔晨骑》，用时A");
    ASSERT_NE(liked, nullptr);
    EXPECT_EQ(UiHarness::TextOf(liked->gameObject(), "btn_like/txt_hot"), "4") << "the feed's like reached the page";
    EXPECT_FALSE(UiHarness::CanTap(liked->gameObject(), "btn_like"));
}

TEST_F(FriendMomentScreenTest, ALikeOnTheDetailPageRaisesItsTotalAndReachesTheFeed) {
    Load();
    OpenFriends();
    OpenDetail("山岚");
    // 15 matches the likes of this friend's three moments in the feed, 5 + 8 + 2. The like below
    // raises the total to 16 and the moment's own count from 8 to 9.
    EXPECT_EQ(TextOf(FRIENDS, "go_detail/header/txt_hot"), "15");
    MeMomentItem* row = RowWith<MeMomentItem>(DETAIL, "txt_moment", "获得了装备「碳纤维竞速车」");
    ASSERT_NE(row, nullptr);
    ASSERT_TRUE(UiHarness::Tap(row->gameObject(), "btn_like"));
    ASSERT_TRUE(StepUntil([&] { return TextOf(FRIENDS, "go_detail/header/txt_hot") == "16"; }, WAIT));
    EXPECT_EQ(UiHarness::TextOf(row->gameObject(), "btn_like/txt_hot"), "9");
    EXPECT_FALSE(UiHarness::CanTap(row->gameObject(), "btn_like"));

    const std::size_t feedFetches = Requests("/dynamic/list");
    ASSERT_TRUE(ShowTab("tgl_moment"));
    // Lets a possible request go out before the count is compared, so that an unchanged number
    // means something.
    StepFor(1s);
    EXPECT_EQ(Requests("/dynamic/list"), feedFetches);
    FriendMomentItem* inFeed = FeedRow("获得了装备「碳纤维竞速车」");
    ASSERT_NE(inFeed, nullptr);
    EXPECT_EQ(UiHarness::TextOf(inFeed->gameObject(), "btn_like/txt_hot"), "9");
    EXPECT_FALSE(UiHarness::CanTap(inFeed->gameObject(), "btn_like"));
}

TEST_F(FriendMomentScreenTest, TheFeedIsAskedOfTheServerAtMostOnceAMinute) {
    Load();
    OpenFriends();
    EXPECT_EQ(Requests("/dynamic/list"), 1u);
    struct Case {
        const char* what;
        std::chrono::seconds later;
        std::size_t requests;
    };
    // The cases share one clock and run in this order. 50 s after the first fetch the cache still
    // serves; 15 s more make about 65 s, which is past the minute, so a second request goes out.
    // The last case shows that this fetch started a new minute.
    const Case CASES[] = {
        {"shown again at once", 0s, 1},
        {"shown again within the minute", 50s, 1},
        {"shown again after the minute", 15s, 2},
        {"and again at once", 0s, 2},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.what);
        StepFor(c.later);
        // The feed is loaded when its tab is shown, so another tab has to be chosen first for the
        // next tap to count as showing it again.
        ASSERT_TRUE(ShowTab("tgl_search"));
        ASSERT_TRUE(ShowTab("tgl_moment"));
        ASSERT_TRUE(StepUntil([&] { return !IsShown(FRIENDS, "go_moment/loading"); }, WAIT));
        EXPECT_EQ(Requests("/dynamic/list"), c.requests);
        EXPECT_EQ(Rows<FriendMomentItem>(FRIENDS, FEED).size(), 6u);
    }
    // A full pull-down within the minute redraws from the cache as well.
    Screen(FRIENDS)->FindChild(FEED)->GetComponent<ScrollView>()->OnOverPull.Invoke({0, -100});
    ASSERT_TRUE(StepUntil([&] { return !IsShown(FRIENDS, "go_moment/loading"); }, WAIT));
    EXPECT_EQ(Requests("/dynamic/list"), 2u);
}

TEST_F(FriendMomentScreenTest, ARefusedLikeShowsTheServersWordsAndCanBeTriedAgain) {
    Load();
    OpenFriends();
    // Takes over the like path once the feed is loaded, so the screen itself is in its normal
    // state and only the like fails.
    server->GameApi().Add("POST", "/dynamic/like/", [](const standin::ApiRequest&) {
        return standin::MotionData::Fail(MotionCode::REQUEST_ERROR, "点赞太频繁了");
    });
    FriendMomentItem* row = FeedRow("晋级赛升到B级，排名第2");
    ASSERT_NE(row, nullptr);
    ASSERT_TRUE(UiHarness::Tap(row->gameObject(), "btn_like"));
    ASSERT_TRUE(StepUntil([&] { return Traced("toast: 点赞太频繁了"); }, WAIT));
    EXPECT_EQ(UiHarness::TextOf(row->gameObject(), "btn_like/txt_hot"), "0");
    // The first icon marks a moment not yet liked. It was swapped for the second after a
    // successful like, so seeing it here means the row was left as it was.
    EXPECT_TRUE(UiHarness::IsShown(row->gameObject(), "btn_like/go_icon1"));
    // The default is -1 here, so a missing field cannot pass for the expected 0.
    EXPECT_EQ(StoredMoment(3).value("likeNum", -1), 0);
}

} // namespace
