/*
 * Feeds the friend screens bad input from two sides: awkward text in names, moments, search terms
 * and a refusal, and replies that cannot be read. The first test plants a marker in all such text,
 * walks through the tabs that show or send it, and then searches the captured log for the marker.
 * The second makes one server path after another answer with garbage, checks what the screen shows
 * instead, and finally lifts the feed's fault to see the same screen recover.
 */
#include <string>
#include <vector>

#include "FriendScreensTest.h"
#include "screens/social/FriendManageItem.h"
#include "screens/social/FriendMomentItem.h"
#include "screens/social/FriendSearchResultItem.h"
#include "standin/ApiRequest.h"
#include "standin/Envelopes.h"
#include "standin/Fault.h"
#include "support/LogCapture.h"
#include "transport/MotionCode.h"

namespace {

using namespace std::chrono_literals;
using json = nlohmann::ordered_json;

class FriendHostileInputTest : public FriendScreensTest {
protected:
    static constexpr const char* MARK = "毒丸"; // in every text the server or the rider sends here

    // Closes the dialogs that replies opened, so the next step can be tapped.
    void CloseDialogs() {
        // Stops as soon as no dialog is open and closes at most three, so a dialog that keeps
        // coming back cannot hang the test. A failed assertion here leaves only this helper, not
        // the test that called it.
        for (int i = 0; i < 3 && Screen("ConfirmUI"); ++i) {
            ASSERT_TRUE(Tap("ConfirmUI", "panel/btn_right"));
            ASSERT_TRUE(StepUntil([&] { return !Screen("ConfirmUI"); }, 5s));
        }
    }
};

TEST_F(FriendHostileInputTest, NamesMomentTextsAndSearchTermsNeverReachTheLog) {
    // Mixes a format placeholder, a printf specifier, a markup tag, a line break and a quote. The
    // marker comes first, so one search for it finds the text even if the rest was cut off or
    // altered.
    const std::string hostile = std::string(MARK) + "{0}%s<b>\n\"; DROP TABLE friends;";
    // Stored hands out a copy. An edit takes effect on the server only through the Store call that
    // follows.
    json friends = Stored("friends");
    friends[0]["userName"] = "晨风" + hostile;
    Store("friends", friends);
    json applies = Stored("friendApplies");
    applies[0]["userName"] = "远山" + hostile;
    Store("friendApplies", applies);
    json moments = Stored("moments", standin::RiderRecords::SHARED);
    // Each of three moments gets a different bad field, so the unreadable date belongs to index 2,
    // the row whose time is checked below.
    moments[0]["nickName"] = hostile;
    moments[1]["content"] = hostile;
    moments[2]["createdAt"] = hostile;
    Store("moments", moments, standin::RiderRecords::SHARED);
    // Answers the friend request at the end of the test with a refusal that carries the text. The
    // lambda holds its own copy of it.
    server->GameApi().Add("POST", "/friendApply/appleFriend", [hostile](const standin::ApiRequest&) {
        return standin::MotionData::Fail(MotionCode::REQUEST_ERROR, hostile);
    });

    // Capturing begins before loading, so the log lines written while the planted records are
    // fetched are searched too.
    LogCapture log;
    Load();
    OpenFriends();
    ASSERT_EQ(Rows<FriendMomentItem>(FRIENDS, "go_moment/sv_moment").size(), 6u) << "bad moments are still listed";
    EXPECT_EQ(RowTexts<FriendMomentItem>("go_moment/sv_moment", "txt_time")[2], "1年前") << "an unreadable date";
    ASSERT_TRUE(ShowTab("tgl_manage"));
    ASSERT_TRUE(StepUntil([&] { return Rows<FriendManageItem>(FRIENDS, "go_manage/sv_manage").size() == 3; }, 5s));
    FriendManageItem* named = Rows<FriendManageItem>(FRIENDS, "go_manage/sv_manage")[0];
    ASSERT_TRUE(UiHarness::Tap(named->gameObject(), "btn_manage"));
    ASSERT_TRUE(StepUntil([&] { return Screen("FriendManageUI") != nullptr; }, 5s));
    Step();
    ASSERT_TRUE(Tap("FriendManageUI", "box/btn_detail"));
    Step(2);
    ASSERT_TRUE(StepUntil([&] { return !IsShown(FRIENDS, "go_detail/loading"); }, WAIT));
    ASSERT_TRUE(ShowTab("tgl_application"));
    ASSERT_TRUE(ShowTab("tgl_search"));
    ASSERT_TRUE(Type(FRIENDS, "go_search/go_search/input_nameSearch", hostile));
    ASSERT_TRUE(Tap(FRIENDS, "go_search/go_search/btn_nameSearch"));
    // The search for the planted text only has to reach the result panel. The second search, for
    // "山", is the one that must find a rider, since a row is needed to send the request from.
    ASSERT_TRUE(StepUntil([&] { return IsShown(FRIENDS, "go_search/go_result"); }, WAIT));
    ASSERT_TRUE(Tap(FRIENDS, "go_search/go_result/btn_backToSearch"));
    ASSERT_TRUE(Type(FRIENDS, "go_search/go_search/input_nameSearch", "山"));
    ASSERT_TRUE(Tap(FRIENDS, "go_search/go_search/btn_nameSearch"));
    ASSERT_TRUE(StepUntil(
        [&] { return !Rows<FriendSearchResultItem>(FRIENDS, "go_search/go_result/sv_result").empty(); }, WAIT));
    ASSERT_TRUE(UiHarness::Tap(Rows<FriendSearchResultItem>(FRIENDS, "go_search/go_result/sv_result")[0]->gameObject(),
                               "btn_send"));
    ASSERT_TRUE(StepUntil([&] { return Traced("toast: " + hostile); }, WAIT)) << "the refusal is shown as it came";

    // Without this check an empty capture would pass the two searches below and prove nothing.
    EXPECT_GT(log.Lines().size(), 0u);
    EXPECT_EQ(log.CountContaining(MARK), 0);
    // Repeats the search line by line so that a failure prints the offending line, which the count
    // alone does not.
    for (const std::string& line : log.Lines())
        EXPECT_EQ(line.find(MARK), std::string::npos) << line;
}

TEST_F(FriendHostileInputTest, AnUnreadableReplyFailsItsStepWithTheScreensWordsAndTheScreenKeepsWorking) {
    Load();
    // A deletion is sent to the server only while the room link is up, so the deletion step below
    // depends on this.
    ConnectRooms();
    const std::string feed = standin::StandinServer::GamePath("/dynamic/list");
    // The fault stays on this path for every request until it is cleared near the end of the test.
    server->Faults().Set(feed, standin::Fault::Garbage(), standin::FaultRepeat::Always());
    OpenFriends();
    EXPECT_TRUE(IsShown(FRIENDS, "go_moment/txt_tip")) << "a failed feed with no rows shows the tip";
    EXPECT_FALSE(IsShown(FRIENDS, "go_moment/loading"));
    CloseDialogs();

    const std::string details = standin::StandinServer::GamePath("/friend/friendDetails");
    server->Faults().Set(details, standin::Fault::Garbage(), standin::FaultRepeat::Always());
    ASSERT_TRUE(ShowTab("tgl_mymoment"));
    Step(2);
    ASSERT_TRUE(StepUntil([&] { return !IsShown(FRIENDS, "go_detail/loading"); }, WAIT));
    // With no readable detail the header falls back to zero values and the page shows its empty
    // tip, instead of staying on the loading mark.
    EXPECT_EQ(TextOf(FRIENDS, "go_detail/header/txt_time"), "0.0小时");
    EXPECT_EQ(TextOf(FRIENDS, "go_detail/header/txt_hot"), "0");
    EXPECT_EQ(TextOf(FRIENDS, "go_detail/txt_tip"), "暂时没有发布动态");
    CloseDialogs();

    server->Faults().Set(standin::StandinServer::GamePath("/friend/delete"), standin::Fault::Garbage(),
                         standin::FaultRepeat::Always());
    ASSERT_TRUE(ShowTab("tgl_manage"));
    ASSERT_TRUE(StepUntil([&] { return Rows<FriendManageItem>(FRIENDS, "go_manage/sv_manage").size() == 3; }, 5s));
    ASSERT_TRUE(UiHarness::Tap(Rows<FriendManageItem>(FRIENDS, "go_manage/sv_manage")[2]->gameObject(), "btn_manage"));
    ASSERT_TRUE(StepUntil([&] { return Screen("FriendManageUI") != nullptr; }, 5s));
    Step();
    ASSERT_TRUE(Tap("FriendManageUI", "box/btn_delete"));
    ASSERT_TRUE(StepUntil([&] { return Screen("ConfirmUI") != nullptr; }, 5s));
    ASSERT_TRUE(Tap("ConfirmUI", "panel/btn_left"));
    ASSERT_TRUE(StepUntil([&] { return Traced("toast: 删除好友失败，请稍后重试。"); }, WAIT));
    CloseDialogs();
    // The server did delete; only its answer was lost, so the list stays as the screen knew it.
    EXPECT_EQ(Rows<FriendManageItem>(FRIENDS, "go_manage/sv_manage").size(), 3u);
    EXPECT_EQ(DataHandler::Instance()->FriendList().size(), 3u);

    // Once the server answers properly again, the same screen shows the feed.
    server->Faults().Clear(feed);
    StepFor(1s);
    ASSERT_TRUE(ShowTab("tgl_moment"));
    Step(2);
    // The feed normally has six moments, one of them by the deleted friend: 6 - 1 = 5. This also
    // shows that the deletion did take place on the server.
    ASSERT_TRUE(StepUntil([&] { return Rows<FriendMomentItem>(FRIENDS, "go_moment/sv_moment").size() == 5; }, WAIT))
        << "the moments of the two friends left";
    EXPECT_FALSE(IsShown(FRIENDS, "go_moment/txt_tip"));
}

} // namespace
