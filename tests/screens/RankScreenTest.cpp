/*
 * Checks the leaderboard from the parsing of a single value up to the complete screen. The fixture
 * adds the board routes to the server and shapes the signed-in rider, OpenBoard brings up the
 * screen and waits for its first board, and ListRows turns the rows on screen into plain text.
 * Boards reads the requests the server has recorded, and their number is how the tests tell a
 * fetched board from a cached one. A board counts as fresh for 60 seconds, so the time a test lets
 * pass is part of what it checks.
 */
#include <chrono>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "CourseScreensTest.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "screens/social/RankSet.h"
#include "screens/social/RankUI.h"
#include "screens/social/RankingItem.h"
#include "server/MatchRecords.h"
#include "standin/RankRoutes.h"
#include "support/LogCapture.h"
#include "ui/ScreenSnapshot.h"

namespace {

using namespace std::chrono_literals;

constexpr const char* SCREEN = "RankUI";
constexpr std::int32_t CITY = 310000; // "上海"

// The leaderboard against the stand-in's boards (standin/fixtures/rank) over real sockets, signed
// in as the fixture rider with the rider's statistics loaded.
class RankScreenTest : public CourseScreensTest {
protected:
    // The rider's name, level and city are changed only in the client's current role. The
    // statistics are loaded as well, because the rider's own row shows totals from them when the
    // board does not rank the rider.
    RankScreenTest() {
        const standin::Outcome<standin::Done> served =
            standin::RankRoutes::Register(server.Server(), Standin::ShippedFixtures("rank"));
        EXPECT_TRUE(served) << (served ? "" : served.Error());
        RoleInfo& role = *AccountManager::Instance()->current;
        role.userName = "骑手小王子很帅啊";
        role.level = 12;
        role.regionCity = CITY;
        bool isFetched = false;
        DataHandler::Instance()->GetStatistic([&](bool) { isFetched = true; },
                                              [&](const std::string&) { isFetched = true; });
        EXPECT_TRUE(StepUntil([&] { return isFetched; }, WAIT));
    }

    void OpenBoard() {
        ASSERT_NE(Open("LobbyUI", SCREEN), nullptr);
        // The loading mark alone is not enough, since it may not be up yet before the first
        // request goes out. The test therefore also waits for a recorded request.
        ASSERT_TRUE(StepUntil([&] { return BoardRequests() >= 1 && !IsShown(SCREEN, "scroll_rank/loading"); }, WAIT));
        StepFor(2s); // the rows scale in
    }

    // The board requests the stand-in has answered, as (monthOrTotal, rankType).
    std::vector<std::pair<int, int>> Boards() {
        std::vector<std::pair<int, int>> asked;
        for (const standin::RecordedRequest& request :
             server->Requests().ForPath(standin::StandinServer::GamePath("/rank"))) {
            // With exceptions turned off, a malformed body parses to a discarded value, which is
            // not an object and is skipped. A missing field is read as 0.
            const nlohmann::json body = nlohmann::json::parse(request.body, nullptr, false);
            if (body.is_object())
                asked.emplace_back(body.value("monthOrTotal", 0), body.value("rankType", 0));
        }
        return asked;
    }
    // Counts through Boards(), so a request whose body is not a JSON object does not count.
    std::size_t BoardRequests() { return Boards().size(); }

    // A row as the rider sees it. The place is "medal" when the medal picture replaces the number,
    // and a hidden name or city is an empty string, whatever text the hidden label still holds.
    struct Row {
        std::string place;
        std::string name;
        std::string number;
        std::string city;
    };
    std::vector<Row> ListRows() {
        std::vector<Row> shown;
        for (RankingItem* item : Rows<RankingItem>(SCREEN, "scroll_rank")) {
            GameObject& row = item->gameObject();
            const bool isMedal = UiHarness::IsShown(row, "img_ranking");
            shown.push_back({isMedal ? "medal" : UiHarness::TextOf(row, "txt_rank"),
                             UiHarness::IsShown(row, "txt_name") ? UiHarness::TextOf(row, "txt_name") : "",
                             UiHarness::TextOf(row, "txt_number"),
                             UiHarness::IsShown(row, "txt_city") ? UiHarness::TextOf(row, "txt_city") : ""});
        }
        return shown;
    }
    std::string Own(const std::string& path) { return TextOf(SCREEN, "item_player/" + path); }
};

TEST(RankDataTest, ReadsTheValueAsANumberAndCutsLongNames) {
    struct Case {
        const char* rankData;
        float value;
    };
    // The whole text has to be a number: "12abc" gives 0 and not 12. "nan" also becomes 0, which
    // keeps a value that cannot be ordered out of the board, while a negative number is kept.
    const Case CASES[] = {{"12.5", 12.5f}, {"2400", 2400}, {"abc", 0}, {"", 0}, {"12abc", 0}, {"-3", -3}, {"nan", 0}};
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.rankData);
        RankData row;
        row.rankData = c.rankData;
        EXPECT_FLOAT_EQ(row.Data(), c.value);
    }
    struct Name {
        const char* name;
        const char* shown;
    };
    // The limit of 6 counts characters, not bytes: each of these Chinese characters takes 3 bytes
    // in UTF-8. Seven characters become six and "...", while exactly six stay as they are.
    const Name NAMES[] = {{"踏浪的少年骑手", "踏浪的少年骑..."}, {"踏浪的少年骑", "踏浪的少年骑"}, {"Lin", "Lin"}};
    for (const Name& c : NAMES) {
        SCOPED_TRACE(c.name);
        RankData row;
        row.userName = c.name;
        EXPECT_EQ(row.UserNameEllipsis(), c.shown);
    }
}

// The kind of board sets both the unit and the decimals: none for calories, one for hours, two for
// kilometres. A kind outside these three yields no text at all.
TEST(RankingItemTest, WritesTheValueInTheBoardsUnit) {
    EXPECT_EQ(RankingItem::ValueText(1, 2400), "2400卡");
    EXPECT_EQ(RankingItem::ValueText(2, 310), "310.0小时");
    EXPECT_EQ(RankingItem::ValueText(3, 12.5), "12.50公里");
    EXPECT_EQ(RankingItem::ValueText(4, 1), std::nullopt);
}

TEST_F(RankScreenTest, OpensOnThisMonthsCaloriesWithTheRidersOwnPlaceAboveTheList) {
    OpenBoard();
    // Comparing the full list also proves that opening the screen costs exactly one request, for
    // period 1 and kind 1.
    EXPECT_EQ(Boards(), (std::vector<std::pair<int, int>>{{1, 1}}));
    const std::vector<Row> rows = ListRows();
    // The size check has to be an ASSERT, because the lines below index into the rows.
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[0].place, "medal");
    EXPECT_EQ(rows[0].name, "风之子");
    EXPECT_EQ(rows[0].number, "5200卡");
    EXPECT_EQ(rows[1].name, "踏浪的少年骑...") << "7 characters: the first 6 and ...";
    EXPECT_EQ(rows[3].place, "4");
    EXPECT_EQ(rows[4].name, "Lin");
    EXPECT_EQ(rows[4].number, "800卡");
    // Third place is shown as a medal, so the own row has the picture and not the mark for an
    // unranked rider.
    EXPECT_TRUE(IsShown(SCREEN, "item_player/img_ranking")) << "the rider is third";
    EXPECT_FALSE(IsShown(SCREEN, "item_player/go_noRank"));
    EXPECT_EQ(Own("txt_name"), "骑手小王子很...");
    EXPECT_EQ(Own("txt_level"), "LV12");
    EXPECT_EQ(Own("txt_number"), "2400卡");
    EXPECT_FALSE(IsShown(SCREEN, "item_player/txt_city"));
}

TEST_F(RankScreenTest, EachBoardShowsItsRowsAndTheOwnRowOrTheNoRankMarkWithTheRidersOwnTotal) {
    OpenBoard();
    struct Case {
        const char* toggle;
        std::pair<int, int> board;
        const char* first;
        const char* last;
        bool isRanked;
        const char* own;
        bool kindsShown;
    };
    // The order matters, as each tap changes only one half of the pair and keeps the other. From
    // {1, 1} the kinds lead to {1, 2} and {1, 3}, the total period then gives {2, 3}, calories
    // give {2, 1}, and the city tab gives {3, 1}.
    const Case CASES[] = {
        {"kinds/tgl_timeList", {1, 2}, "52.5小时", "8.0小时", false, "310.0小时", true},
        {"kinds/tgl_distanceList", {1, 3}, "310.50公里", "30.25公里", false, "96.00公里", true},
        {"periods/tgl_totalList", {2, 3}, "9800.50公里", "300.00公里", true, "640.00公里", true},
        {"kinds/tgl_calorieList", {2, 1}, "98000卡", "0卡", true, "15800卡", true}, // "abc" shows as 0
        {"periods/tgl_cityList", {3, 1}, "8800积分", "2300积分", true, "7600积分", false},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.toggle);
        // None of these boards has been shown before, so each tap must add exactly one request; a
        // cached board would add none and the wait below would time out.
        const std::size_t before = BoardRequests();
        ASSERT_TRUE(Tap(SCREEN, c.toggle));
        ASSERT_TRUE(
            StepUntil([&] { return BoardRequests() == before + 1 && !IsShown(SCREEN, "scroll_rank/loading"); }, WAIT));
        StepFor(2s);
        EXPECT_EQ(Boards().back(), c.board);
        const std::vector<Row> rows = ListRows();
        ASSERT_FALSE(rows.empty());
        EXPECT_EQ(rows.front().number, c.first);
        EXPECT_EQ(rows.back().number, c.last);
        // An unranked rider gets the mark, yet the own number is still filled in, such as 310.0小时
        // on the time board.
        EXPECT_EQ(IsShown(SCREEN, "item_player/go_noRank"), !c.isRanked);
        EXPECT_EQ(Own("txt_number"), c.own);
        EXPECT_EQ(IsShown(SCREEN, "kinds/tgl_timeList"), c.kindsShown);
    }
    // The city board: cities by name, the rider's own city marked and written in black.
    const std::vector<Row> cities = ListRows();
    // The rows are those of the last case in the table, so the city board has to stay at its end.
    ASSERT_EQ(cities.size(), 4u);
    EXPECT_EQ(cities[0].city, "北京");
    EXPECT_EQ(cities[1].city, "上海");
    EXPECT_EQ(cities[3].place, "4");
    EXPECT_EQ(Own("txt_city"), "上海");
    EXPECT_FALSE(IsShown(SCREEN, "item_player/go_head"));
    for (RankingItem* item : Rows<RankingItem>(SCREEN, "scroll_rank")) {
        const bool isOwnCity = UiHarness::TextOf(item->gameObject(), "txt_city") == "上海";
        // Both the background and the colour of the number are checked on every row, so that
        // marking a wrong city fails as well as not marking the right one.
        EXPECT_EQ(item->img_PlayerBg->sprite(), isOwnCity ? item->PlayerSpr : item->NpcSpr);
        EXPECT_EQ(item->txt_number->color() == Color::Black(), isOwnCity);
    }

    // Back to this month within 60 s: the kind chosen before, from the cache, with the kinds shown again.
    const std::size_t before = BoardRequests();
    ASSERT_TRUE(Tap(SCREEN, "periods/tgl_monthList"));
    StepFor(2s);
    EXPECT_EQ(BoardRequests(), before) << "this month's calories are less than 60 s old";
    EXPECT_TRUE(IsShown(SCREEN, "kinds/tgl_timeList"));
    EXPECT_EQ(ListRows().front().number, "5200卡");
    EXPECT_EQ(Own("txt_number"), "2400卡");
}

TEST_F(RankScreenTest, PullingDownRefetchesOnlyABoardOlderThanAMinute) {
    OpenBoard();
    ASSERT_TRUE(UiHarness::Drag(*Screen(SCREEN), "scroll_rank", {0, -400}));
    StepFor(2s);
    EXPECT_EQ(BoardRequests(), 1u) << "fetched less than 60 s ago";
    // Together with the 2 seconds already spent, this carries the board past its cache time, so
    // the same drag now fetches it again.
    StepFor(std::chrono::seconds(static_cast<int>(RankSet::CACHE_SECONDS)));
    ASSERT_TRUE(UiHarness::Drag(*Screen(SCREEN), "scroll_rank", {0, -400}));
    ASSERT_TRUE(StepUntil([&] { return BoardRequests() == 2; }, WAIT));
    EXPECT_EQ(Boards().back(), (std::pair<int, int>{1, 1}));
    ASSERT_TRUE(UiHarness::Drag(*Screen(SCREEN), "scroll_rank", {0, -60}));
    StepFor(2s);
    EXPECT_EQ(BoardRequests(), 2u);
}

TEST_F(RankScreenTest, ABoardLostInTransportShowsAnEmptyListAndTheRidersDefaultRow) {
    // The fault is in place before the screen opens and repeats, so neither the first request nor
    // a repeated one gets a board.
    server->Faults().Set(standin::StandinServer::GamePath("/rank"), standin::Fault::Status(503),
                         standin::FaultRepeat::Always());
    ASSERT_NE(Open("LobbyUI", SCREEN), nullptr);
    // A lost board may end in a dialog or just in the loading mark going away, and either one ends
    // the wait.
    ASSERT_TRUE(
        StepUntil([&] { return Screen("ConfirmUI") != nullptr || !IsShown(SCREEN, "scroll_rank/loading"); }, WAIT));
    StepFor(3s);
    EXPECT_FALSE(IsShown(SCREEN, "scroll_rank/loading"));
    EXPECT_TRUE(ListRows().empty());
    EXPECT_TRUE(IsShown(SCREEN, "item_player/go_noRank"));
    EXPECT_EQ(Own("txt_number"), "2400卡") << "the rider's own month";
}

TEST_F(RankScreenTest, RidersNamesNeverReachTheLog) {
    // The capture starts before the board opens, so it covers the first fetch too. Parts of names
    // are searched for, which finds a name in the log whether it is written in full or cut short.
    LogCapture log;
    OpenBoard();
    ASSERT_TRUE(Tap(SCREEN, "periods/tgl_totalList"));
    StepFor(3s);
    for (const char* name : {"风之子", "踏浪", "山岚", "骑手小王子"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(log.CountContaining(name), 0);
    }
}

TEST_F(RankScreenTest, TheBackButtonReturnsHome) {
    OpenBoard();
    ASSERT_TRUE(Tap(SCREEN, "top/btn_back"));
    ASSERT_TRUE(StepUntil([&] { return Screen("HomeUI") && !Screen(SCREEN); }, WAIT));
}

TEST_F(RankScreenTest, TheLeaderboardIsAPictureWithItsBoardsRowsAndOwnRow) {
    OpenBoard();
    ASSERT_TRUE(ScreenSnapshot::Write(data.Path() / "rank.svg", SCREEN));
    const std::string picture = data.Read("rank.svg");
    // The angle brackets tie each text to a whole element: ">本月<" does not match a longer label
    // that merely contains the word.
    for (const char* text :
         {">排行榜<", ">本月<", ">卡路里<", ">风之子<", ">5200卡<", ">骑手小王子很...<", ">2400卡<"}) {
        SCOPED_TRACE(text);
        EXPECT_NE(picture.find(text), std::string::npos);
    }
}

} // namespace
