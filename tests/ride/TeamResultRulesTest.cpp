#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/media/TestPictures.h"
#include "platform/ui/Image.h"
#include "ride/GameController.h"
#include "ride/ShippedConfiguration.h"
#include "rooms/ChampionData.h"
#include "screens/ride/TeamPKResultUI.h"
#include "screens/ride/TeamPkResultItem.h"
#include "server/AccountManager.h"
#include "server/DataHandler.h"
#include "support/EventRecorder.h"
#include "support/ScreenTest.h"
#include "support/Standin.h"
#include "support/TempDir.h"
#include "transport/HttpUtility.h"

namespace {

using namespace std::chrono_literals;

constexpr std::int64_t USER = 10001;
constexpr const char* SCREEN = "TeamPKResultUI";

// The two defaults describe a member who started and is connected, so a test spells them out only
// to differ, as {5, 2, 0, 0, 0, -1} does for one who never started.
struct Member {
    std::int64_t roleId;
    int group; // 1 red, 2 blue
    int isOver;
    double costTime;
    double distance;
    int isStart = 1;
    int isOffline = 0;
};

// The team-race result over a room state the test sets, with the rider's own ride controller.
class TeamResultRulesTest : public ScreenTest {
protected:
    // Each Initialize call comes before the first use of that Instance. The signed-in role gets
    // the same id that the tests give the rider's own member, which ties the account to one entry
    // of the room.
    TeamResultRulesTest() {
        StoreShippedConfiguration();
        AccountManager::Initialize();
        RoleInfo role;
        role.userId = USER;
        AccountManager::Instance()->current = role;
        DataHandler::Initialize();
    }

    ChampionData& Room() { return DataHandler::Instance()->ChampionData(); }

    void SetRoom(const std::vector<Member>& members, GameStatus status, double red, double blue, int isOver) {
        ChampionData& room = Room();
        // Drop has to come first: SetRole replaces a member with the same id or appends a new one,
        // so members of an earlier room would otherwise stay in the list.
        room.Drop();
        room.roomId = "room-1";
        room.gameType = GameType::TeamPK;
        room.status = status;
        // The averages and the end flag are stored as given, not worked out from the members, so a
        // test can combine any averages with any member list.
        room.avgRedTime = red;
        room.avgBlueTime = blue;
        room.isGameOver = isOver;
        for (const Member& each : members) {
            Messages::SimpleRoomRoleInfo member;
            member.set_roleid(each.roleId);
            member.set_rolename("member-" + std::to_string(each.roleId));
            member.set_group(each.group);
            member.set_isover(each.isOver);
            member.set_costtime(each.costTime);
            member.set_distance(each.distance);
            member.set_isstart(each.isStart);
            member.set_isoffline(each.isOffline);
            room.SetRole(member);
        }
    }
    // The rider's ride, with the rider himself added from the room.
    void StartRide() {
        GameController& controller = GameObject::Create("GameController").AddComponent<GameController>();
        controller.InitGame(GameType::TeamPK, 1, 0);
        // The room must already hold a member with id USER, because the lookup is dereferenced
        // here. The entry is copied before it is handed to the controller.
        Messages::SimpleRoomRoleInfo own = *Room().FindRole(USER);
        controller.AddUser(own, 0);
        Step();
    }
    TeamPKResultUI& Show() {
        TeamPKResultUI* screen = OpenAs<TeamPKResultUI>("GameUI", SCREEN, 0, true);
        EXPECT_NE(screen, nullptr);
        // ShowResult fills the panels from the room as it stands at this call, so a test that sets
        // a new room calls Show again before it reads the screen.
        screen->ShowResult();
        Step(); // its start step
        return *screen;
    }
    struct Shown {
        // Panels fills these flags by position, so a change to their order must be made in both
        // places.
        bool redWin, blueWin, draw, redStatus, blueStatus, observe;
    };
    Shown Panels() {
        return {IsShown(SCREEN, "panel/winner/go_redWin"), IsShown(SCREEN, "panel/winner/go_blueWin"),
                IsShown(SCREEN, "panel/winner/go_draw"),   IsShown(SCREEN, "panel/red/status"),
                IsShown(SCREEN, "panel/blue/status"),      IsShown(SCREEN, "panel/btn_observe")};
    }
    // Reads the four rows of one side from top to bottom. A hidden row gives "(hidden)" in place
    // of its text, so comparing the whole vector checks the order, the texts and the number of
    // filled rows at once.
    std::vector<std::string> Rows(const std::string& side, const std::string& part) {
        std::vector<std::string> shown;
        for (int i = 0; i < 4; ++i) {
            const std::string row = "panel/" + side + "/rows/row" + std::to_string(i);
            shown.push_back(IsShown(SCREEN, row) ? TextOf(SCREEN, row + "/" + part) : "(hidden)");
        }
        return shown;
    }
};

TEST_F(TeamResultRulesTest, TheWinnerIsTheSmallerAverageOnceTheRoomIsFinishedAndNeitherBefore) {
    const std::vector<Member> finished = {{USER, 1, 1, 1800, 400}, {2, 2, 1, 1801, 400}};
    struct Case {
        const char* what;
        GameStatus status;
        double red, blue;
        bool redWin, blueWin, draw;
    };
    // The first pair differs by only half a second: cut to whole seconds both would be 1800 and
    // the result a draw, so the averages have to be compared unrounded. The last two rows show
    // that the draw panel also stands for "no winner", since any status but Finish in this table
    // gives it even with unequal averages.
    const Case CASES[] = {
        {"red 1800.4 s against blue 1800.9 s", GameStatus::Finish, 1800.4, 1800.9, true, false, false},
        {"blue smaller", GameStatus::Finish, 1900, 1700, false, true, false},
        {"equal averages", GameStatus::Finish, 1800, 1800, false, false, true},
        {"both zero", GameStatus::Finish, 0, 0, false, false, true},
        {"still playing", GameStatus::Playing, 1900, 1700, false, false, true},
        {"a lost room", GameStatus::Lost, 1900, 1700, false, false, true},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.what);
        SetRoom(finished, c.status, c.red, c.blue, 1);
        Show();
        const Shown panels = Panels();
        EXPECT_EQ(panels.redWin, c.redWin);
        EXPECT_EQ(panels.blueWin, c.blueWin);
        EXPECT_EQ(panels.draw, c.draw);
        EXPECT_FALSE(panels.observe) << "the room is over";
    }
    // The last case left the red average at 1900 s, which is 31 * 60 + 40.
    EXPECT_EQ(TextOf(SCREEN, "panel/red/timeBar/txt_time"), "最终完赛时间：00:31:40");
}

TEST_F(TeamResultRulesTest, RowsRunByWholeSecondsAndSayWhoFinishedRidesOrNeverWill) {
    // Red: 100.8 s and 100.2 s count as equal and keep the room's order; the third row is empty.
    // Blue: still riding, never started, offline, finished.
    SetRoom({{USER, 1, 1, 100.8, 400},
             {2, 1, 1, 100.2, 400},
             {3, 1, 1, 50, 400},
             {4, 2, 0, 0, 200},
             {5, 2, 0, 0, 0, -1},
             {6, 2, 0, 0, 150, 1, 1},
             {7, 2, 1, 3725.9, 400}},
            GameStatus::Playing, 83.6, 0, 0);
    Show();
    // The sort sees 50, 100 and 100, so member 3 comes first. Member 2 was 0.6 s faster than the
    // rider but stays behind him, because equal keys keep the order of entry.
    EXPECT_EQ(Rows("red", "nickname"), (std::vector<std::string>{"member-3", "member-10001", "member-2", "(hidden)"}));
    EXPECT_EQ(Rows("red", "costTime"), (std::vector<std::string>{"00:00:50", "00:01:40", "00:01:40", "(hidden)"}));
    // Members 4, 5 and 6 all have time 0 and so also keep their order of entry. Member 6 did
    // start, but being offline is enough to count as unfinished. The finisher's 3725.9 s is cut to
    // 3725, which is 3600 + 2 * 60 + 5.
    EXPECT_EQ(Rows("blue", "costTime"),
              (std::vector<std::string>{TeamPkResultItem::RIDING, TeamPkResultItem::UNFINISHED,
                                        TeamPkResultItem::UNFINISHED, "01:02:05"}))
        << "the unfinished by their time 0 first, the finished member last";
    const Shown panels = Panels();
    EXPECT_FALSE(panels.redStatus) << "every red member finished";
    EXPECT_TRUE(panels.blueStatus) << "a blue member still rides";
    // Red has its finishers' average of 83.6 to show, while blue has an average of 0 and members
    // who are not in yet.
    EXPECT_TRUE(IsShown(SCREEN, "panel/red/timeBar"));
    EXPECT_FALSE(IsShown(SCREEN, "panel/blue/timeBar"));
    EXPECT_TRUE(panels.draw);
    EXPECT_TRUE(panels.observe);

    // The room's end fills the same rows again: the rider still riding is now unfinished.
    SetRoom({{USER, 1, 1, 100.8, 400}, {4, 2, 0, 0, 200}}, GameStatus::Finish, 100.8, 0, 1);
    // This room has two members where the last one had seven, so the check also covers rows that
    // were filled before and must now be hidden.
    Show();
    EXPECT_EQ(Rows("red", "nickname"), (std::vector<std::string>{"member-10001", "(hidden)", "(hidden)", "(hidden)"}));
    EXPECT_EQ(Rows("blue", "costTime"),
              (std::vector<std::string>{TeamPkResultItem::UNFINISHED, "(hidden)", "(hidden)", "(hidden)"}));
    EXPECT_FALSE(Panels().blueStatus);
    EXPECT_FALSE(Panels().observe);
}

TEST_F(TeamResultRulesTest, WatchingWithNobodyElseRidingTellsTheRiderAndLeavesTheRide) {
    // The room has not yet heard the rider's own finish; everybody else has finished.
    SetRoom({{USER, 1, 0, 0, 390}, {2, 1, 1, 80, 400}, {3, 2, 1, 90, 400}}, GameStatus::Playing, 0, 0, 0);
    StartRide();
    // The recorder has to exist before the tap, or the event raised by it would be missed.
    EventRecorder<std::int64_t> observed{TeamPKResultUI::onObserve};
    TeamPKResultUI& screen = Show();
    ASSERT_TRUE(IsShown(SCREEN, "panel/btn_observe"));
    // Clearing the trace here means that the toast found below can only have come after the tap.
    ClearTrace();
    ASSERT_TRUE(Tap(SCREEN, "panel/btn_observe"));
    Step();
    EXPECT_TRUE(StepUntil([&] { return Traced(std::string("toast: ") + TeamPKResultUI::OBSERVE_FAILED); }, 1s));
    ASSERT_EQ(observed.Count(), 1);
    // The event fires once and carries 0, which is the id of no member in this room, in place of a
    // rider to watch.
    EXPECT_EQ(observed.Last(), 0);
    EXPECT_EQ(Screen(SCREEN), nullptr);
    // The screen has closed by now, so the reference is only marked as used and nothing is read
    // through it.
    static_cast<void>(screen);
}

TEST_F(TeamResultRulesTest, WatchingAfterTheRoomEndedTellsTheRiderAndLeavesTheRide) {
    SetRoom({{USER, 1, 1, 70, 400}, {2, 2, 0, 0, 300}}, GameStatus::Playing, 0, 0, 0);
    StartRide();
    EventRecorder<std::int64_t> observed{TeamPKResultUI::onObserve};
    TeamPKResultUI& screen = Show();
    // Member 2 is still riding, unlike the others in the test above, so here the end flag is what
    // leaves nothing to watch. It is written into the record without telling the screen, so the
    // click has to look at the room again.
    Room().isGameOver = 1; // the end arrives while the result is open
    screen.onObserveClick();
    Step();
    EXPECT_TRUE(StepUntil([&] { return Traced(std::string("toast: ") + TeamPKResultUI::OBSERVE_FAILED); }, 1s));
    ASSERT_EQ(observed.Count(), 1);
    EXPECT_EQ(observed.Last(), 0);
    EXPECT_EQ(Screen(SCREEN), nullptr);
}

// A seat's head picture comes from the member's head URL, served by the stand-in's resource
// server; a failed download shows the built-in head and gives back the picture held before.
class SeatHeadTest : public TeamResultRulesTest {
protected:
    SeatHeadTest() {
        // This body runs after the members below are built, so the server already has its
        // addresses and the folder exists.
        HttpUtility::Initialize().Select(server->GameApiUrl(), server->AccountApiUrl());
        // The picture is deliberately not square, so that the clipping to a square can be seen in
        // the result.
        resources.Write("heads/rider.png", TestPictures::Png(TestPictures::Gradient(300, 200)));
    }
    // Declared before the server, which needs its path when it is built. Members are destroyed in
    // reverse order, so the folder also outlives the server that reads from it.
    TempDir resources;
    Standin server{{.fixturesDir = Standin::ShippedFixtures(), .resourcesDir = resources.Path()}};
};

TEST_F(SeatHeadTest, AFailedDownloadAfterAGoodOneShowsTheBuiltInHeadAndHoldsNothing) {
    SetRoom({{USER, 1, 1, 60, 400}}, GameStatus::Finish, 60, 0, 1);
    Show();
    TeamPkResultItem& row = *UiHarness::Find(*Screen(SCREEN), "panel/red/rows/row0")->GetComponent<TeamPkResultItem>();
    // A copy of the row's own member, so that only the head URL differs between the calls to
    // SetData.
    Messages::SimpleRoomRoleInfo member = *row.role;
    const std::string good = server->ResourceRoot() + "/heads/rider.png";
    member.set_headicon(good);
    row.SetData(member);
    // The download ends some frames after SetData returns, so the test keeps stepping until the
    // row holds a picture.
    ASSERT_TRUE(StepUntil([&] { return row.sprite != nullptr; }, 10s));
    EXPECT_EQ(row.spriteAddress, good);
    EXPECT_EQ(row.head->sprite(), row.sprite);
    EXPECT_EQ(row.sprite->width, row.sprite->height) << "clipped to a centred square";
    EXPECT_LE(row.sprite->texture->width, RoomSeat::HEAD_SIZE);
    // Held weakly so that the test itself does not keep the picture alive; otherwise the expiry
    // check below could not pass.
    const std::weak_ptr<const Sprite> first = row.sprite;

    member.set_headicon(server->ResourceRoot() + "/heads/missing.png");
    row.SetData(member);
    ASSERT_TRUE(StepUntil([&] { return row.sprite == nullptr; }, 10s));
    EXPECT_TRUE(row.spriteAddress.empty());
    EXPECT_TRUE(first.expired()) << "the first picture was given back, and nobody holds it any more";
    EXPECT_EQ(row.head->sprite(), nullptr) << "the built-in head, which this test's bundles do not hold";
}

} // namespace
