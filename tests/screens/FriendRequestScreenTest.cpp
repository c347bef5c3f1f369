#include <algorithm>
#include <string>
#include <vector>

#include "FriendScreensTest.h"
#include "platform/ui/Button.h"
#include "screens/social/FriendApplicationItem.h"
#include "screens/social/FriendManageItem.h"
#include "screens/social/FriendSearchResultItem.h"
#include "standin/ApiRequest.h"
#include "standin/Envelopes.h"
#include "standin/Fault.h"
#include "transport/MotionCode.h"
#include "ui/LoadUI.h"
#include "ui/UITool.h"

namespace {

using namespace std::chrono_literals;
using json = nlohmann::ordered_json;

class FriendRequestScreenTest : public FriendScreensTest {
protected:
    static constexpr const char* REQUESTS = "go_application/sv_application";
    static constexpr const char* RESULTS = "go_search/go_result/sv_result";

    // Builds one stored request; id and userId are the same rider, and level 4 is what the row
    // must show as "LV 4".
    static json Applicant(std::int64_t id, const std::string& name) {
        return {{"id", id},     {"userId", id}, {"userName", name}, {"sex", "1"}, {"level", 4},
                {"likeNum", 9}, {"isNew", 1},   {"state", "空闲"},  {"expire", 0}};
    }

    // Names come in row order, so comparing with an expected list checks the order as well as the
    // content.
    std::vector<std::string> Applicants() { return RowTexts<FriendApplicationItem>(REQUESTS, "txt_name"); }
    std::vector<std::string> Found() { return RowTexts<FriendSearchResultItem>(RESULTS, "txt_name"); }

    // The input view must be showing, not the results. A failed assertion ends only this helper,
    // and the calling test goes on to its next check.
    void Search(const std::string& name) {
        ASSERT_TRUE(Type(FRIENDS, "go_search/go_search/input_nameSearch", name));
        ASSERT_TRUE(Tap(FRIENDS, "go_search/go_search/btn_nameSearch"));
    }
    // A missing panel counts as not shown, and so does one whose parent is inactive.
    bool BusyPanelShown() {
        LoadUI* panel = UITool::loadUI();
        return panel && panel->gameObject().activeInHierarchy();
    }
};

TEST_F(FriendRequestScreenTest, AcceptedRequestsJoinTheFriendListAndRefusedOnesGoAway) {
    struct Case {
        const char* what;
        const char* button; // a row's button, or the panel's accept-all
        std::vector<std::string> friendsAfter;
        std::vector<std::string> requestsAfter;
    };
    // Both requests, 远山 and 白露, are there at the start of each case, and single-row cases act on
    // 远山. Accepting it takes the friends from three to four and leaves 白露 waiting; accepting all
    // makes five and empties the list.
    const Case CASES[] = {
        {"accept one", "btn_ok", {"晨风", "山岚", "Lin", "远山"}, {"白露"}},
        {"refuse one", "btn_refuse", {"晨风", "山岚", "Lin"}, {"白露"}},
        {"accept all", nullptr, {"晨风", "山岚", "Lin", "远山", "白露"}, {}},
    };
    // Read once before the loop and put back for each case; otherwise 远山, accepted in the first
    // case, would already be a friend in the second.
    const json FRIENDS_BEFORE = Stored("friends");
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.what);
        Store("friends", FRIENDS_BEFORE);
        Store("friendApplies", json::array({Applicant(10005, "远山"), Applicant(10006, "白露")}));
        Load();
        OpenFriends();
        ASSERT_TRUE(ShowTab("tgl_application"));
        ASSERT_TRUE(StepUntil([&] { return Applicants().size() == 2; }, 5s));
        EXPECT_TRUE(IsShown(FRIENDS, "go_application/btn_agreeAll"));
        EXPECT_FALSE(IsShown(FRIENDS, "go_application/txt_tip"));
        // The row is looked up by name, so the test does not depend on which request is listed
        // first.
        FriendApplicationItem* first = RowWith<FriendApplicationItem>(REQUESTS, "txt_name", "远山");
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(UiHarness::TextOf(first->gameObject(), "txt_searchType"), "来自昵称查找");
        EXPECT_EQ(UiHarness::TextOf(first->gameObject(), "txt_level"), "LV 4");
        if (c.button)
            ASSERT_TRUE(UiHarness::Tap(first->gameObject(), c.button));
        else
            ASSERT_TRUE(Tap(FRIENDS, "go_application/btn_agreeAll"));
        ASSERT_TRUE(StepUntil([&] { return Applicants() == c.requestsAfter; }, WAIT));
        // Both sides are sorted because only membership matters here, not where the server puts a
        // new friend.
        std::vector<std::string> stored = StoredNames("friends");
        std::vector<std::string> wanted = c.friendsAfter;
        std::sort(stored.begin(), stored.end());
        std::sort(wanted.begin(), wanted.end());
        EXPECT_EQ(stored, wanted) << "stored on the server";
        EXPECT_EQ(StoredNames("friendApplies"), c.requestsAfter);
        // The accept-all button and the empty-list tip are opposites: exactly one of them shows,
        // depending on whether requests remain.
        EXPECT_EQ(IsShown(FRIENDS, "go_application/btn_agreeAll"), !c.requestsAfter.empty());
        EXPECT_EQ(IsShown(FRIENDS, "go_application/txt_tip"), c.requestsAfter.empty());
        ASSERT_TRUE(ShowTab("tgl_manage"));
        // Waits for the full count first (4, 3 or 5 by case), so a missing 远山 below means refused
        // and not merely still loading.
        ASSERT_TRUE(StepUntil(
            [&] {
                return RowTexts<FriendManageItem>("go_manage/sv_manage", "txt_name").size() == c.friendsAfter.size();
            },
            5s));
        FriendManageItem* accepted = RowWith<FriendManageItem>("go_manage/sv_manage", "txt_name", "远山");
        EXPECT_EQ(accepted != nullptr, std::string(c.what) != "refuse one");
        if (accepted) {
            EXPECT_TRUE(UiHarness::IsShown(accepted->gameObject(), "itemDot")) << "a new friend";
        }
        // The next case loads again with restored data, so this screen must be gone first; the two
        // steps let the close finish.
        Screen(FRIENDS)->GetComponent<UIView>()->Close();
        Step(2);
    }
}

TEST_F(FriendRequestScreenTest, ASearchFindsRidersByNameAndSendsRequestsToOneOrToAll) {
    Load();
    OpenFriends();
    ASSERT_TRUE(ShowTab("tgl_search"));
    EXPECT_TRUE(IsShown(FRIENDS, "go_search/go_search"));
    EXPECT_FALSE(IsShown(FRIENDS, "go_search/go_result"));
    // The one character matches two riders, 山岚 and 远山, which is why two rows are expected.
    Search("山");
    ASSERT_TRUE(StepUntil([&] { return IsShown(FRIENDS, "go_search/go_result") && Found().size() == 2; }, WAIT));
    EXPECT_FALSE(BusyPanelShown());
    EXPECT_FALSE(IsShown(FRIENDS, "go_search/go_search"));
    EXPECT_FALSE(IsShown(FRIENDS, "go_search/go_result/sv_result_nodata"));
    EXPECT_TRUE(CanTap(FRIENDS, "go_search/go_result/btn_applyAll"));
    FriendSearchResultItem* asked = RowWith<FriendSearchResultItem>(RESULTS, "txt_name", "远山");
    ASSERT_NE(asked, nullptr);
    EXPECT_EQ(UiHarness::TextOf(asked->gameObject(), "btn_send/txt_send"), "好友申请");
    ASSERT_TRUE(UiHarness::Tap(asked->gameObject(), "btn_send"));
    // The toast marks the answer's arrival, so the label and the disabled button are read only
    // after it.
    ASSERT_TRUE(StepUntil([&] { return Traced("toast: 好友申请已发送"); }, WAIT));
    EXPECT_EQ(UiHarness::TextOf(asked->gameObject(), "btn_send/txt_send"), "已申请");
    EXPECT_FALSE(UiHarness::CanTap(asked->gameObject(), "btn_send"));
    EXPECT_EQ(StoredNames("friendApplies", 10005).size(), 1u) << "the request reached 远山";

    // One row is already marked as sent, so this covers both a rider still to be asked and one to
    // be skipped.
    ASSERT_TRUE(Tap(FRIENDS, "go_search/go_result/btn_applyAll"));
    ASSERT_TRUE(StepUntil([&] { return Stored("friendApplies", 10003).size() == 1; }, WAIT)) << "山岚 is asked too";
    // The server stores the request before its answer reaches the rows.
    const auto allAsked = [&] {
        // Any row with another label fails the check; the two rows were confirmed before, so the
        // loop has something to look at.
        for (FriendSearchResultItem* row : Rows<FriendSearchResultItem>(FRIENDS, RESULTS))
            if (UiHarness::TextOf(row->gameObject(), "btn_send/txt_send") != "已申请")
                return false;
        return true;
    };
    EXPECT_TRUE(StepUntil(allAsked, WAIT)) << "every row shows its request sent";
    // Still one after the accept-all counterpart for searches: 远山 was asked singly, and a repeated
    // request would have made it two.
    EXPECT_EQ(StoredNames("friendApplies", 10005).size(), 1u) << "one asked before is not asked again";

    ASSERT_TRUE(Tap(FRIENDS, "go_search/go_result/btn_backToSearch"));
    Step(2);
    EXPECT_TRUE(IsShown(FRIENDS, "go_search/go_search"));
    // Going back also empties the input, so the old search text does not linger.
    EXPECT_EQ(TextOf(FRIENDS, "go_search/go_search/input_nameSearch/txt_input"), "");
}

TEST_F(FriendRequestScreenTest, ASearchThatFindsNobodyShowsTheNoDataViewAndComingBackShowsTheInputAgain) {
    Load();
    OpenFriends();
    ASSERT_TRUE(ShowTab("tgl_search"));
    // The first name belongs to nobody; the second is the rider's own, which the search must leave
    // out. Both have to end in the same no-data view.
    for (const char* name : {"没有这个人", "骑手小王子"}) {
        SCOPED_TRACE(name);
        Search(name);
        ASSERT_TRUE(StepUntil([&] { return IsShown(FRIENDS, "go_search/go_result"); }, WAIT));
        // An empty list is also what a result view shows before its rows are made, so two steps
        // pass before emptiness is checked.
        Step(2);
        EXPECT_TRUE(Found().empty()) << "the rider's own entry is never listed";
        EXPECT_TRUE(IsShown(FRIENDS, "go_search/go_result/sv_result_nodata"));
        EXPECT_FALSE(CanTap(FRIENDS, "go_search/go_result/btn_applyAll"));
        // Leaving the tab and coming back resets the panel to its input view, which the next pass
        // needs for Search().
        ASSERT_TRUE(ShowTab("tgl_moment"));
        ASSERT_TRUE(ShowTab("tgl_search"));
        EXPECT_TRUE(IsShown(FRIENDS, "go_search/go_search")) << "the panel shows the input again";
        EXPECT_FALSE(IsShown(FRIENDS, "go_search/go_result"));
    }
}

TEST_F(FriendRequestScreenTest, ARefusedRequestShowsTheServersWords) {
    Load();
    OpenFriends();
    ASSERT_TRUE(ShowTab("tgl_search"));
    Search("Lin");
    ASSERT_TRUE(StepUntil([&] { return Found().size() == 1; }, WAIT));
    // Installed after the search has succeeded, so only the request itself fails. The server does
    // answer, with an error and its own text, and that text must become the toast.
    server->GameApi().Add("POST", "/friendApply/appleFriend", [](const standin::ApiRequest&) {
        return standin::MotionData::Fail(MotionCode::REQUEST_ERROR, "对方的好友已满");
    });
    // Taking the first row is fine because the wait above made sure there is exactly one.
    ASSERT_TRUE(UiHarness::Tap(Rows<FriendSearchResultItem>(FRIENDS, RESULTS)[0]->gameObject(), "btn_send"));
    ASSERT_TRUE(StepUntil([&] { return Traced("toast: 对方的好友已满"); }, WAIT));
    EXPECT_FALSE(Traced("toast: 好友申请已发送"));
}

TEST_F(FriendRequestScreenTest, ASearchThatFailsInTransportOffersTheRetryAndTheBusyPanelGoesAway) {
    Load();
    OpenFriends();
    ASSERT_TRUE(ShowTab("tgl_search"));
    const std::string path = standin::StandinServer::GamePath("/friend/getListLikeName");
    // The fault repeats until it is cleared, so a further attempt cannot succeed before the dialog
    // is seen.
    server->Faults().Set(path, standin::Fault::Drop(), standin::FaultRepeat::Always());
    Search("山");
    EXPECT_TRUE(BusyPanelShown()) << "waiting for the answer";
    // The dialog's existence is tested first, so its button text is read only once there is a
    // dialog.
    ASSERT_TRUE(StepUntil(
        [&] { return Screen("ConfirmUI") && TextOf("ConfirmUI", "panel/btn_right/txt_right") == "重试"; }, WAIT));
    EXPECT_FALSE(BusyPanelShown());
    EXPECT_TRUE(IsShown(FRIENDS, "go_search/go_search")) << "nothing changed on the panel";
    // Cleared before the tap, or the retry would be dropped as well.
    server->Faults().Clear(path);
    ASSERT_TRUE(Tap("ConfirmUI", "panel/btn_right"));
    // Search() is not called again, so the two rows must come from the retry repeating the earlier
    // name.
    ASSERT_TRUE(StepUntil([&] { return IsShown(FRIENDS, "go_search/go_result") && Found().size() == 2; }, WAIT))
        << "the retry searches the same name again";
    EXPECT_FALSE(BusyPanelShown());
}

} // namespace
