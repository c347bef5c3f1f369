/*
 * Rides room races against bots and compares three accounts of the outcome: the race engine's
 * standings, the members as the room reported them, and the rows and times on the result screen. A
 * race goes home first, enters a room, starts the ride, steps until the end or a quit, and leaves
 * to the match hub. Ranked races run from a table of cases; team races add the teams' mean times
 * and the offer to watch a rider still on the road. The bots' speeds decide the places, so the
 * expectations depend on them.
 */
#include "RoomRaceResultTest.h"

#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "base/HomeTask.h"
#include "platform/ui/CanvasGroup.h"
#include "screens/ride/GameUI.h"
#include "screens/ride/TeamPKResultUI.h"
#include "screens/ride/TeamPkResultItem.h"
#include "support/EventRecorder.h"

namespace {

using namespace std::chrono_literals;
using standin::RoomBot;
using standin::RoomBots;
using standin::RoomRace;

constexpr std::int64_t BOT = RoomRaceResultTest::FIRST_BOT;

struct RankCase {
    const char* name;
    GameType type;
    std::int64_t map;
    RoomRace::Kind kind;
    const char* screen;
    std::vector<RoomBot> bots;
    int userPlace; // what the bots' pace makes of the rider, who rides the bike's steady 80 rpm
};

const std::vector<RankCase>& RankCases() {
    // Bots at 5 to 6 leave the rider, at about 8 m/s, in first place; bots at 14 to 16 put the
    // rider fourth of four. Keep new speeds well away from the rider's so that the place stays
    // certain.
    static const std::vector<RankCase> cases = {
        {"ChampionWon",
         GameType::Champion,
         RaceTest::CHAMPION_MAP,
         RoomRace::Kind::Champion,
         "ChampionResultUI",
         {RoomBots::Steady(BOT, 5), RoomBots::Steady(BOT + 1, 5.5), RoomBots::Steady(BOT + 2, 6)},
         1},
        {"ChampionLast",
         GameType::Champion,
         RaceTest::CHAMPION_MAP,
         RoomRace::Kind::Champion,
         "ChampionResultUI",
         {RoomBots::Steady(BOT, 14), RoomBots::Steady(BOT + 1, 15), RoomBots::Steady(BOT + 2, 16)},
         4},
        {"FriendWon",
         GameType::FriendPK,
         RaceTest::FRIEND_MAP,
         RoomRace::Kind::Friend,
         "FriendPKResultUI",
         {RoomBots::Steady(BOT, 5)},
         1},
    };
    return cases;
}

class RoomRankResultTest : public RoomRaceResultTest, public testing::WithParamInterface<std::size_t> {
protected:
    std::string Enter(const RankCase& raceCase) {
        if (raceCase.kind == RoomRace::Kind::Champion) {
            // For a champion race the bots have to be set before entering, and the room's id is
            // read from the room afterwards. The other kinds are opened in the race engine first
            // and then entered by id.
            raceEngine->SetChampionBots(raceCase.bots);
            EnterChampion();
            return Room().roomId;
        }
        const std::string roomId = raceEngine->Open(raceCase.kind, {{ROLE_ID, "rider", 0}}, raceCase.bots);
        EnterOpened(roomId, raceCase.type);
        return roomId;
    }
};

TEST_P(RoomRankResultTest, TheRaceEndsOnItsResultWithThePlacesAndTimesTheRoomSentAndLeavesToTheMatchHub) {
    const RankCase& raceCase = RankCases()[GetParam()];
    const std::string screen = raceCase.screen;
    GoHome();
    const std::string roomId = Enter(raceCase);
    ASSERT_FALSE(roomId.empty());
    StartRide(raceCase.type, raceCase.map);
    ASSERT_TRUE(RaceUntil([&] { return raceEngine->IsOver(roomId); }, 200s)) << "the race did not end";
    ASSERT_TRUE(RaceUntilResult(screen));

    const std::vector<RoomRace::Standing> places = ByPlace(roomId);
    const std::vector<Row> rows = RankRows(screen);
    ASSERT_EQ(rows.size(), places.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        // Rows are matched to standings by position, so this also checks the order: places[i]
        // gives the engine's view, member the room's and rows[i] the screen's.
        const Messages::SimpleRoomRoleInfo* member = Room().FindRole(places[i].roleId);
        ASSERT_NE(member, nullptr);
        EXPECT_EQ(rows[i].name, NameOf(places[i].roleId));
        EXPECT_EQ(rows[i].place, i < 3 ? std::string("medal") : std::to_string(i + 1));
        // A member the room never saw finish (the friend race ends at its winner's finish) is still riding.
        const bool isOver = member->isover() != 0;
        EXPECT_EQ(rows[i].time, isOver ? MinutesSeconds(member->costtime()) : ResultRankItem::NO_TIME);
        EXPECT_EQ(rows[i].isMarked, !isOver);
        if (isOver) {
            // The room's time is in whole seconds, so the two may differ by the dropped fraction.
            EXPECT_NEAR(member->costtime(), places[i].costTime, 1.0) << "the room's time is the race engine's";
        }
    }
    // Places count from 1 and the list from 0, so a place of 0 would read before its start. For
    // ChampionLast, place 4 is places[3].
    ASSERT_GE(raceCase.userPlace, 1);
    EXPECT_EQ(places[raceCase.userPlace - 1].roleId, ROLE_ID) << "the bots' pace did not place the rider as meant";

    if (raceCase.type == GameType::Champion) {
        // There is no entry for third place, and at() throws for a missing key; a champion case
        // that finishes third needs one added.
        static const std::map<int, std::string> POINTS = {{1, "+3积分"}, {2, "+2积分"}, {4, "+1积分"}};
        EXPECT_TRUE(IsShown(screen, "panel/head/txt_city"));
        EXPECT_EQ(TextOf(screen, "panel/head/txt_city"), "上海");
        EXPECT_EQ(TextOf(screen, "panel/head/txt_point"), POINTS.at(raceCase.userPlace));
    }
    // Read with its markup, since TextOf drops the size tags and these differ by race: 39 for
    // champion, 40 for friend.
    const std::string speed = RawText(screen, "panel/figures/speedPanel/avgSpeed");
    EXPECT_TRUE(speed.ends_with(raceCase.type == GameType::Champion ? "<size=39> KM/H</size></color>"
                                                                    : "<size=40> KM/H</size></color>"))
        << speed;
    // The reward pop-up lies over the result and has to be gone before the snapshot and the tap on
    // the end button.
    TapThroughTheRewards();
    EXPECT_EQ(Race().Rewards(), 1) << "the reward is given once";
    // The angle brackets make each entry match an element's whole text, so a name inside a longer
    // text does not count.
    const std::vector<std::string> shown = {">" + NameOf(ROLE_ID) + "<", ">" + NameOf(BOT) + "<", ">确定<"};
    ExpectSnapshot(std::string(raceCase.name) + "-result.svg", shown);

    ASSERT_TRUE(LeaveThrough(screen, "panel/end"));
    EXPECT_EQ(Screen(screen), nullptr);
    EXPECT_NE(Screen("MatchUI"), nullptr) << "the match hub the room races are started from";
}

// Leaving a room race before its end: out through the screen root with no pending home task,
// which opens the match hub the room races are started from.
TEST_F(RoomRaceResultTest, QuittingARoomRaceLeavesWithNoPendingHomeTaskForTheMatchHub) {
    GoHome();
    // A second member who never readies: the room stays unstarted, so the quit ends the ride at once.
    const std::string roomId = raceEngine->Open(RoomRace::Kind::Friend, {{ROLE_ID, "rider", 0}, {77, "absent", 0}}, {});
    EnterOpened(roomId, GameType::FriendPK);
    StartRide(GameType::FriendPK, RaceTest::FRIEND_MAP);
    // A condition that is never true makes this a plain five-second ride, and its false result is
    // of no interest.
    RaceUntil([] { return false; }, 5s);
    Controller().Quit();
    ASSERT_TRUE(RaceUntil([&] { return Screen("MatchUI") != nullptr; }, 30s));
    EXPECT_EQ(Screen("FriendPKResultUI"), nullptr) << "a quit has no result";
    EXPECT_TRUE(HomeTask::Instance()->Tasks().empty());
}

// The range must cover the list: three cases, indices 0 to 2. A case added without raising it
// would not run. The names become part of the test names, so they must be unique and free of
// spaces.
INSTANTIATE_TEST_SUITE_P(Rooms, RoomRankResultTest, testing::Range<std::size_t>(0, 3),
                         [](const testing::TestParamInfo<std::size_t>& each) {
                             return std::string(RankCases()[each.param].name);
                         });

// A team race: the rider rides red with three red and four blue bots.
class TeamResultTest : public RoomRaceResultTest {
protected:
    static constexpr const char* SCREEN = "TeamPKResultUI";

    // The last number of a member is the team, 1 for red, which puts the rider on the red side.
    std::string Enter(std::vector<RoomBot> bots) {
        const std::string roomId = raceEngine->Open(RoomRace::Kind::Team, {{ROLE_ID, "rider", 1}}, std::move(bots));
        EnterOpened(roomId, GameType::TeamPK);
        return roomId;
    }
    static std::vector<RoomBot> Team(std::vector<double> red, std::vector<double> blue) {
        std::vector<RoomBot> bots;
        // Ids go to red first and then to blue. With three red speeds the first blue bot is BOT +
        // 3, which the watched ids in WatchCases depend on.
        std::int64_t id = BOT;
        for (double speed : red)
            bots.push_back(RoomBots::Steady(id++, speed, 1));
        for (double speed : blue)
            bots.push_back(RoomBots::Steady(id++, speed, 2));
        return bots;
    }
    std::vector<std::pair<std::string, std::string>> TeamRows(const std::string& side) {
        std::vector<std::pair<std::string, std::string>> rows;
        for (int i = 0; i < 4; ++i) {
            const std::string row = "panel/" + side + "/rows/row" + std::to_string(i);
            // Hidden rows are left out, so the length of the result is the number of members on
            // show, four at most.
            if (IsShown(SCREEN, row))
                rows.emplace_back(TextOf(SCREEN, row + "/nickname"), TextOf(SCREEN, row + "/costTime"));
        }
        return rows;
    }
    // The rows a team should show, by name: its members with the finishing time the room sent;
    // and the mean of the times the race engine gave them.
    std::map<std::string, std::string> Expected(const std::string& roomId, int group, double& mean) {
        std::vector<RoomRace::Standing> team;
        // The team comes from the room and the times from the engine, so each standing must have a
        // member in the room. The team is gathered first because the mean below divides by its
        // size.
        for (const RoomRace::Standing& standing : raceEngine->Standings(roomId))
            if (Room().FindRole(standing.roleId)->group() == group)
                team.push_back(standing);
        std::map<std::string, std::string> rows;
        mean = 0;
        for (const RoomRace::Standing& standing : team) {
            const Messages::SimpleRoomRoleInfo& member = *Room().FindRole(standing.roleId);
            EXPECT_NEAR(member.costtime(), standing.costTime, 1.0) << "the room's time is the race engine's";
            rows[member.rolename()] = HoursMinutesSeconds(member.costtime());
            mean += standing.costTime / static_cast<double>(team.size());
        }
        return rows;
    }
    // The team's rows as shown: by name, and whether each is at most a second faster than the one
    // above it (members less than a second apart count as equal).
    std::map<std::string, std::string> Shown(const std::string& side, bool& isOrdered) {
        std::map<std::string, std::string> rows;
        isOrdered = true;
        double last = 0;
        for (const auto& [name, time] : TeamRows(side)) {
            rows[name] = time;
            const double seconds = Room().FindRole(RoleNamed(name))->costtime();
            // After 100, a row of 99.5 passes and one of 99 fails. The first row is compared with
            // 0 and passes. Once false, the flag stays false.
            isOrdered = isOrdered && seconds - last > -1;
            last = seconds;
        }
        return rows;
    }
    std::int64_t RoleNamed(const std::string& name) {
        for (const Messages::SimpleRoomRoleInfo& member : Room().Roles())
            if (member.rolename() == name)
                return member.roleid();
        // No member has this name. Shown uses the result of the lookup directly, so it relies on
        // each shown name being a member's.
        return 0;
    }
    static std::string TeamTime(double seconds) {
        return "最终完赛时间：" + HoursMinutesSeconds(seconds); // as read, without its styling
    }
};

TEST_F(TeamResultTest, AFullTeamRaceEndsOnBothTeamsWithTheirTimesAndTheWinnerAndLeavesToTheMatchHub) {
    GoHome();
    const std::string roomId = Enter(RoomBots::Field(BOT, 7, 5, 20, true));
    StartRide(GameType::TeamPK, TEAM_MAP);
    // The engine's end is not enough: the room has to hear of it too, as the times checked below
    // come from both sides.
    ASSERT_TRUE(RaceUntil([&] { return raceEngine->IsOver(roomId) && Room().IsGameOver(); }, 200s));
    ASSERT_TRUE(RaceUntil([&] { return Screen(SCREEN) != nullptr && Room().Status() >= GameStatus::Finish; }, 10s));
    RaceUntil([] { return false; }, 5s); // the HUD fills the open screen again after the end

    double redMean = 0;
    double blueMean = 0;
    const auto red = Expected(roomId, 1, redMean);
    const auto blue = Expected(roomId, 2, blueMean);
    ASSERT_EQ(red.size(), 4u);
    ASSERT_EQ(blue.size(), 4u);
    bool isRedOrdered = false;
    bool isBlueOrdered = false;
    EXPECT_EQ(Shown("red", isRedOrdered), red);
    EXPECT_EQ(Shown("blue", isBlueOrdered), blue);
    EXPECT_TRUE(isRedOrdered);
    EXPECT_TRUE(isBlueOrdered);
    EXPECT_NEAR(Room().AvgRedTime(), redMean, 1.0);
    EXPECT_NEAR(Room().AvgBlueTime(), blueMean, 1.0);
    EXPECT_EQ(TextOf(SCREEN, "panel/red/timeBar/txt_time"), TeamTime(Room().AvgRedTime()));
    EXPECT_EQ(TextOf(SCREEN, "panel/blue/timeBar/txt_time"), TeamTime(Room().AvgBlueTime()));
    EXPECT_TRUE(IsShown(SCREEN, "panel/red/timeBar"));
    EXPECT_FALSE(IsShown(SCREEN, "panel/red/status"));
    // Equal means would make both comparisons below false while no draw is expected, so the speeds
    // have to give a clear winner. The lower mean wins.
    ASSERT_NE(redMean, blueMean);
    EXPECT_EQ(IsShown(SCREEN, "panel/winner/go_redWin"), redMean < blueMean);
    EXPECT_EQ(IsShown(SCREEN, "panel/winner/go_blueWin"), blueMean < redMean);
    EXPECT_FALSE(IsShown(SCREEN, "panel/winner/go_draw"));
    EXPECT_FALSE(IsShown(SCREEN, "panel/btn_observe")) << "nothing is left to watch";

    TapThroughTheRewards();
    EXPECT_EQ(Race().Rewards(), 1) << "the reward is given once";
    ExpectSnapshot("team-result.svg", {">组队赛结果<", ">" + red.begin()->first + "<", ">" + blue.begin()->first + "<",
                                       ">" + red.begin()->second + "<", ">确定<"});
    ASSERT_TRUE(LeaveThrough(SCREEN, "panel/end"));
    EXPECT_NE(Screen("MatchUI"), nullptr);
}

struct WatchCase {
    const char* name;
    std::vector<double> red;  // the rider's three teammates
    std::vector<double> blue; // the four opponents
    std::int64_t watched;     // the bot the rider is shown
};

// In the first case the red bots are slower than the rider, and the fastest, at 5, is BOT + 2. In
// the second the red bots finish before the rider, so the choice passes to blue, whose fastest, at
// 5.5, is the seventh bot, BOT + 6.
const std::vector<WatchCase>& WatchCases() {
    // Bots from BOT on: the red ones first. The rider finishes at about 8 m/s.
    static const std::vector<WatchCase> cases = {
        {"TheFurthestTeammate", {4, 4.5, 5}, {3.5, 4.2, 4.8, 5.2}, BOT + 2},
        {"TheFurthestOpponentWhenNoTeammateRides", {14, 15, 16}, {4, 4.5, 5, 5.5}, BOT + 6},
    };
    return cases;
}

class TeamWatchTest : public TeamResultTest, public testing::WithParamInterface<std::size_t> {};

TEST_P(TeamWatchTest, AFinishedRiderWatchesTheChosenRiderUntilTheFinalEndAndThenSeesTheResult) {
    const WatchCase& watch = WatchCases()[GetParam()];
    EventRecorder<std::int64_t> observed{TeamPKResultUI::onObserve};
    GoHome();
    const std::string roomId = Enter(Team(watch.red, watch.blue));
    StartRide(GameType::TeamPK, TEAM_MAP);
    ASSERT_TRUE(RaceUntil([&] { return Screen(SCREEN) != nullptr; }, 200s)) << "the rider's finish opens the result";
    RaceStep();
    ASSERT_FALSE(Room().IsGameOver());

    // The race runs on: no winner yet, the teams still riding, and the offer to watch.
    EXPECT_TRUE(IsShown(SCREEN, "panel/winner/go_draw"));
    EXPECT_FALSE(IsShown(SCREEN, "panel/winner/go_redWin"));
    EXPECT_FALSE(IsShown(SCREEN, "panel/winner/go_blueWin"));
    EXPECT_TRUE(IsShown(SCREEN, "panel/blue/status"));
    EXPECT_FALSE(IsShown(SCREEN, "panel/blue/timeBar"));
    const auto blueRows = TeamRows("blue");
    ASSERT_EQ(blueRows.size(), 4u);
    for (const auto& [name, state] : blueRows) {
        SCOPED_TRACE(name);
        EXPECT_EQ(state, TeamPkResultItem::RIDING);
    }
    // Kept for the later checks: the same HUD is hidden under the result and shown again while
    // watching.
    GameUI* hud = Screen("GameUI") ? Screen("GameUI")->GetComponent<GameUI>() : nullptr;
    ASSERT_NE(hud, nullptr);
    EXPECT_TRUE(hud->isHidden());

    ASSERT_TRUE(Tap(SCREEN, "panel/btn_observe"));
    RaceStep();
    // The tap announces the chosen id once. The count is checked again after the final end, which
    // must not announce another.
    ASSERT_EQ(observed.Count(), 1);
    EXPECT_EQ(observed.Last(), watch.watched);
    EXPECT_EQ(Screen(SCREEN), nullptr) << "the result gives way to the race";
    ASSERT_NE(Controller().SelectedRole(), nullptr);
    EXPECT_EQ(Controller().SelectedRole()->roleId, watch.watched);
    EXPECT_FALSE(hud->isHidden());

    // Watching lasts until the room's final end, which brings the result back with the winner.
    ASSERT_TRUE(RaceUntil([&] { return Room().IsGameOver(); }, 200s));
    EXPECT_EQ(Controller().SelectedRole()->roleId, watch.watched);
    ASSERT_TRUE(RaceUntil([&] { return Screen(SCREEN) != nullptr; }, 10s));
    RaceStep();
    // With the race over there is no one left to watch, so the second opening differs from the
    // first: no offer, no draw, and a team time in place of the riding status.
    EXPECT_FALSE(IsShown(SCREEN, "panel/btn_observe"));
    EXPECT_FALSE(IsShown(SCREEN, "panel/winner/go_draw"));
    EXPECT_TRUE(IsShown(SCREEN, "panel/blue/timeBar"));
    EXPECT_EQ(observed.Count(), 1);
    TapThroughTheRewards();
    ASSERT_TRUE(LeaveThrough(SCREEN, "panel/end"));
    EXPECT_NE(Screen("MatchUI"), nullptr);
}

// Two cases, indices 0 and 1; the range has to grow with WatchCases.
INSTANTIATE_TEST_SUITE_P(Teams, TeamWatchTest, testing::Range<std::size_t>(0, 2),
                         [](const testing::TestParamInfo<std::size_t>& each) {
                             return std::string(WatchCases()[each.param].name);
                         });

} // namespace
