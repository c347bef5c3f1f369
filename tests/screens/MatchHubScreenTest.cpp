/*
 * Checks the match hub, the promotion entry behind its grade tile and the ride that starts from
 * there. Three plain tests fix the text and badge functions on tables; the others open the hub
 * from the home screen, tap through real screens and read labels, covers and open screens back.
 * The matches and the rider's level come from stored data, so tests that change them do so before
 * OpenHub(), or wait for the tiles' next refresh. The longest one rides a promotion race to its
 * end and returns to the hub with the next level.
 */
#include <chrono>
#include <string>

#include "MatchScreensTest.h"
#include "platform/core/Clocks.h"
#include "platform/ui/ScriptRegistry.h"
#include "screens/social/GradingMatchUI.h"
#include "screens/social/MatchUI.h"
#include "support/ScopedClock.h"
#include "ui/CadenceCheck.h"
#include "ui/GradeBadge.h"
#include "ui/ScreenSnapshot.h"

namespace {

using namespace std::chrono_literals;

class MatchHubScreenTest : public MatchScreensTest {
protected:
    // Needs the hub to be open, as the screen is not checked for null. It is looked up on each
    // call because the hub is closed and opened again along the way, so a kept reference could
    // outlive its screen.
    MatchUI& Hub() { return *Screen("MatchUI")->GetComponent<MatchUI>(); }
};

TEST(GradeBadgeTest, PicksTheBadgeByTheBeginningOfTheLevelName) {
    struct Case {
        const char* name;
        int badge;
    };
    // The name has to begin with a known word: the last one holds a known word but not at its
    // start. An empty or unmatched name gives 5, the same badge as the top rank.
    const Case CASES[] = {{"萌新一级", 0}, {"入门", 1}, {"热力骑手", 2}, {"专业三段", 3},
                          {"达人", 4},     {"大师", 5}, {"", 5},         {"新萌新", 5}};
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GradeBadge::Index(c.name), c.badge);
    }
}

TEST(MatchUITimeTest, WritesTheChampionTimeLeftOrTheComingSoonNotice) {
    struct Case {
        std::int64_t seconds;
        const char* shown;
    };
    // Zero and negative seconds both give the notice, so a match that closed a while ago reads
    // like one closing now. 3725 s is one hour, two minutes and five seconds, 01:02:05.
    const Case CASES[] = {{0, "敬请期待"},
                          {-5, "敬请期待"},
                          {1, "剩余时间:  <size=62>00:00:01</size>"},
                          {3725, "剩余时间:  <size=62>01:02:05</size>"}};
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(MatchUI::ChampionTimeText(c.seconds), c.shown);
    }
}

TEST(GradingMatchUITextTest, WritesTheRaceDistanceInKilometresAndThePromotingPlaces) {
    struct Case {
        std::string shown;
        const char* expected;
    };
    // Metres become kilometres with two rounded decimals, 12345 giving 12.35. The function writes
    // the length it is given: the 100 m taken off a route, checked in the entry screen's test, are
    // subtracted before the call.
    const Case CASES[] = {
        {GradingMatchUI::DistanceText(1900), "全长：<color=#33ECC2><size=50>1.90</size></color> 公里"},
        {GradingMatchUI::DistanceText(0), "全长：<color=#33ECC2><size=50>0.00</size></color> 公里"},
        {GradingMatchUI::DistanceText(12345), "全长：<color=#33ECC2><size=50>12.35</size></color> 公里"},
        {GradingMatchUI::RankText(3), "进入前 <color=#33ECC2><size=50>3</size></color> 名"},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(c.shown, c.expected);
    }
}

TEST_F(MatchHubScreenTest, OpensFromHomeWithTheRidersLevelAndTheMatchesTimeLeft) {
    // The clock stands still, so the time left does not depend on how long a loaded machine takes
    // between the fetch and the tile; the matches are fetched again under it.
    ManualUtcClock utc(Clocks::UtcNowTicks());
    ScopedUtcClock utcInPlace(utc);
    // Fetched after the manual clock is in place, so that the closing time and the time left are
    // reckoned from the same instant.
    FetchMatches();
    // The stand-in's grade map puts the rider on level 2; its name picks the badge.
    ConfigManager::Instance()->getGrade(LEVEL)->levelName = "达人二级";
    OpenHub();
    EXPECT_EQ(TextOf("MatchUI", "btn_grade/txt_gradeName"), "达人二级");
    // One sprite for each badge index from 0 to 5; the level name set above begins with the word
    // for index 4.
    ASSERT_EQ(Hub().gradeSprites.size(), 6u);
    EXPECT_EQ(SpriteOf("MatchUI", "btn_grade/img_grade"), Hub().gradeSprites[4]);
    // The stand-in's champion match closes an hour after it was fetched (labels read without their markup).
    const std::string left = TextOf("MatchUI", "btn_champion/txt_champion_time");
    // One second less is accepted as well, for a remainder cut down to whole seconds.
    EXPECT_TRUE(left == "剩余时间:  01:00:00" || left == "剩余时间:  00:59:59") << left;
    EXPECT_TRUE(IsInteractable("MatchUI", "btn_champion"));
    EXPECT_FALSE(IsShown("MatchUI", "btn_friendPk/cover")) << "the friend match has time left";
    // The text under the cover is written even while the cover is hidden.
    EXPECT_EQ(TextOf("MatchUI", "btn_friendPk/cover/txt_friend_time"), MatchUI::COMING_SOON);

    // A match that closes reaches the tiles on their next second.
    StoreMatch("champion", 0);
    StoreMatch("friend", 0);
    // UTC stands still here, so the tiles' refresh has to run on game time; 1.1 s takes in at
    // least one of their seconds.
    StepFor(1.1s);
    EXPECT_EQ(TextOf("MatchUI", "btn_champion/txt_champion_time"), MatchUI::COMING_SOON);
    // The two tiles show a closed match differently: the champion tile can no longer be pressed,
    // the friend tile gets its cover.
    EXPECT_FALSE(IsInteractable("MatchUI", "btn_champion"));
    EXPECT_TRUE(IsShown("MatchUI", "btn_friendPk/cover"));
}

TEST_F(MatchHubScreenTest, AClosedMatchAnswersItsTileWithTheNotOpenNotice) {
    StoreMatch("champion", 0);
    StoreMatch("friend", 0);
    OpenHub();
    struct Case {
        const char* what;
        void (MatchUI::*click)();
    };
    const Case CASES[] = {{"champion", &MatchUI::onChampionClick}, {"friend", &MatchUI::onFriendPkClick}};
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.what);
        // Emptied for each case, so that the trace check at the end sees just what this click did.
        ClearTrace();
        (Hub().*c.click)(); // the tile is covered or not interactable: only a late click gets here
        ASSERT_TRUE(StepUntil([&] { return Screen("ConfirmUI") != nullptr; }, 2s));
        EXPECT_EQ(TextOf("ConfirmUI", "panel/content/txt_message"), MatchUI::NOT_OPEN);
        EXPECT_FALSE(IsShown("ConfirmUI", "panel/btn_left"));
        ASSERT_TRUE(Tap("ConfirmUI", "panel/btn_right"));
        // The notice has to be gone before the next case, which would otherwise take it for its
        // own.
        ASSERT_TRUE(StepUntil([&] { return Screen("ConfirmUI") == nullptr; }, 2s));
        EXPECT_NE(Screen("MatchUI"), nullptr) << "the hub stays";
        EXPECT_FALSE(Traced("screen opened: LobbyUI/ChampionMatchUI"));
    }
}

TEST_F(MatchHubScreenTest, TheFriendRaceEntryOpensTheFriendRaceScreenInPlaceOfTheHub) {
    OpenHub();
    ASSERT_TRUE(Tap("MatchUI", "btn_friendPk"));
    ASSERT_TRUE(StepUntil([&] { return Screen("FriendPkTrackUI") && !Screen("MatchUI"); }, 5s));
    EXPECT_FALSE(Traced("screen not available: FriendPkTrackUI"));
}

TEST_F(MatchHubScreenTest, TheGradeTileOpensThePromotionEntryWithTheLevelsRouteAndPlaces) {
    OpenHub();
    ASSERT_TRUE(Tap("MatchUI", "btn_grade"));
    ASSERT_TRUE(StepUntil([&] { return Screen("GradingMatchUI") && !Screen("MatchUI"); }, WAIT));
    Step();
    const std::string screen = "GradingMatchUI";
    const Configs::GradeConfig& grade = *ConfigManager::Instance()->getGrade(LEVEL);
    EXPECT_EQ(TextOf(screen, "panel/txt_IconName"), grade.LevelName());
    EXPECT_EQ(TextOf(screen, "panel/txt_TypeName"), grade.LevelName() + "晋级赛");
    EXPECT_EQ(TextOf(screen, "panel/txt_Pathname"), "晋级赛道");
    EXPECT_EQ(TextOf(screen, "panel/txt_distance"), "全长：0.30 公里") << "the route's 400 m less 100 m";
    EXPECT_EQ(TextOf(screen, "panel/txt_rank"), "进入前 4 名") << "the grade map's places";
    for (int star = 0; star < 5; ++star) {
        // The route's difficulty is two of five: star0 and star1 show, star2 to star4 do not.
        SCOPED_TRACE(star);
        EXPECT_EQ(IsShown(screen, "panel/go_difficulties/star" + std::to_string(star)), star < 2);
    }
    EXPECT_TRUE(IsInteractable(screen, "btn_start"));
    ASSERT_TRUE(Tap(screen, "top/btn_back"));
    ASSERT_TRUE(StepUntil([&] { return Screen("MatchUI") && !Screen(screen); }, WAIT)) << "back to the hub";
}

TEST_F(MatchHubScreenTest, WithoutACadenceSourceTheRiderChoosesBetweenSettingUpAndRiding) {
    OpenHub();
    ASSERT_TRUE(Tap("MatchUI", "btn_grade"));
    ASSERT_TRUE(StepUntil([&] { return Screen("GradingMatchUI") != nullptr; }, WAIT));
    android->Host().SetBikeLinked(false);
    // Unlinking at the host takes some frames to reach the device object, and the check at the
    // start button goes by the latter.
    ASSERT_TRUE(StepUntil([] { return !FitnessDevice::Instance()->IsCadenceConnected(); }, WAIT));

    // Taken before the tap because the count runs on; one more page is expected, not a fixed
    // total.
    const int pages = android->Host().ConnectPageCount();
    ASSERT_TRUE(Tap("GradingMatchUI", "btn_start"));
    ASSERT_TRUE(StepUntil([&] { return Screen("ConfirmUI") != nullptr; }, 2s));
    EXPECT_EQ(TextOf("ConfirmUI", "panel/content/txt_message"), CadenceCheck::MESSAGE);
    ASSERT_TRUE(Tap("ConfirmUI", "panel/btn_right")); // "现在就去"
    ASSERT_TRUE(StepUntil([&] { return Screen("ConfirmUI") == nullptr; }, 2s));
    EXPECT_EQ(android->Host().ConnectPageCount(), pages + 1) << "the host shows its bike connection";
    EXPECT_EQ(GameController::Instance(), nullptr) << "no ride";
    EXPECT_NE(Screen("GradingMatchUI"), nullptr);

    // The first choice left the entry screen open, so the same button can be tapped again for the
    // other choice.
    ASSERT_TRUE(Tap("GradingMatchUI", "btn_start"));
    ASSERT_TRUE(StepUntil([&] { return Screen("ConfirmUI") != nullptr; }, 2s));
    ASSERT_TRUE(Tap("ConfirmUI", "panel/btn_left")); // "直接开始"
    // The controller exists before its game does, so both are asked for, in this order.
    ASSERT_TRUE(StepUntil([&] { return GameController::Instance() && Controller().game(); }, WAIT));
    EXPECT_EQ(Controller().game()->Type(), GameType::Grade);
}

TEST_F(MatchHubScreenTest, ThePromotionRaceRidesAgainstTheRecordedRidersAndItsResultReturnsToTheHub) {
    OpenHub();
    ASSERT_TRUE(Tap("MatchUI", "btn_grade"));
    ASSERT_TRUE(StepUntil([&] { return Screen("GradingMatchUI") != nullptr; }, WAIT));
    Step();
    ASSERT_TRUE(Tap("GradingMatchUI", "btn_start"));
    ASSERT_TRUE(
        StepUntil([&] { return GameController::Instance() && Controller().game() && Controller().isPlaying(); }, WAIT));
    EXPECT_EQ(Screen("GradingMatchUI"), nullptr);
    EXPECT_EQ(Race().Type(), GameType::Grade);
    EXPECT_EQ(Race().GameID(), LEVEL);
    // The recorded riders may join after play has begun, so their arrival is awaited before they
    // are counted.
    ASSERT_TRUE(StepUntil([&] { return Race().IsRecordedJoined(); }, WAIT));
    EXPECT_EQ(Race().RecordedCount(), 2) << "the level route's recorded riders";

    // The race itself is ridden within this wait, hence the long bound. The result counts as shown
    // once the load panel has gone too.
    ASSERT_TRUE(StepUntil([&] { return Screen("GradeResultUI") && !Screen("LoadPanel"); }, 120s));
    // The promotion's reward pop-up shows over the result first and closes itself.
    ASSERT_TRUE(StepUntil([&] { return Screen("RewardUI") != nullptr; }, WAIT));
    ASSERT_TRUE(StepUntil([&] { return Screen("RewardUI") == nullptr; }, WAIT));
    ASSERT_TRUE(StepUntil([&] { return CanTap("GradeResultUI", "panel/resultUi/end"); }, WAIT))
        << CanTap("GradeResultUI", "panel/resultUi/end").message();
    ASSERT_TRUE(Tap("GradeResultUI", "panel/resultUi/end"));
    // Both conditions matter: the ride has to be torn down as well as the hub being open again.
    ASSERT_TRUE(StepUntil([&] { return !GameController::Instance() && Screen("MatchUI") != nullptr; }, 60s));
    StepFor(1s);
    // Finishing second lies within the four promoting places, so the rider moves up from LEVEL to
    // LEVEL + 1 and the hub has to show the new level's name.
    const Configs::GradeConfig& next = *ConfigManager::Instance()->getGrade(LEVEL + 1);
    EXPECT_EQ(TextOf("MatchUI", "btn_grade/txt_gradeName"), next.LevelName()) << "second of 4 promoting places";
}

TEST_F(MatchHubScreenTest, TheHubIsAPictureWithItsThreeTilesTheLevelAndTheTimeLeft) {
    // Set before the hub opens, so that the picture holds a name known to the test.
    ConfigManager::Instance()->getGrade(LEVEL)->levelName = "达人二级";
    OpenHub();
    ASSERT_TRUE(ScreenSnapshot::Write(data.Path() / "match.svg", "MatchUI"));
    const std::string picture = data.Read("match.svg");
    EXPECT_NE(picture.find("<svg"), std::string::npos);
    // The angle brackets make a text match as the whole content of its element. The time left has
    // none, because the remaining time follows it and changes.
    for (const char* text : {">比赛<", ">晋级赛<", ">冠军赛<", ">好友赛<", ">达人二级<", "剩余时间:"}) {
        SCOPED_TRACE(text);
        EXPECT_NE(picture.find(text), std::string::npos);
    }
}

} // namespace
