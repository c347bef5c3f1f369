/*
 * Tests the room panel, its seats and the room list inside one host screen, with requests going to
 * a loopback server. The rider acts through the hub and through taps, while friends act through
 * Post; the effect comes back as a snapshot or a list reply, so checks that depend on it wait in
 * Until. The panel draws from the hub's room record, which the tests read through Room and in one
 * case write directly. Recorders catch the events the panel raises, and request counts show
 * whether a tap or pull really asked the server.
 */
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include "TeamRoomFixture.h"
#include "base/HomeTask.h"
#include "base/MessageManager.h"
#include "platform/core/Clocks.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "ride/ShippedConfiguration.h"
#include "rooms/EngineRoomClock.h"
#include "rooms/UDPClient.h"
#include "screens/social/ChampionRoom.h"
#include "screens/social/RoomItem.h"
#include "screens/social/RoomListPanel.h"
#include "screens/social/RoomSet.h"
#include "server/AccountManager.h"
#include "server/DataHandler.h"
#include "standin/DataRoutes.h"
#include "standin/StandinServer.h"
#include "support/EventRecorder.h"
#include "support/LogCapture.h"
#include "support/ScreenTest.h"
#include "support/Standin.h"
#include "transport/HttpUtility.h"
#include "ui/RoomSeat.h"
#include "ui/ScrollView.h"

namespace {

using namespace std::chrono_literals;

constexpr std::int64_t TEAM_MAP = 5003; // "盘山挑战", 12 km, difficulty 3
constexpr const char* HOST = "TeamRoomHost";

// The room panel and the room list on a test template that hosts them as the friend-race screen
// will, over the data hub and the room client of the signed-in rider against the stand-in's team
// rooms (game API and room service on loopback, on the engine's clock). Friends act through
// plain requests of their own sessions.
class TeamRoomWidgetsTest : public TeamRoomFixture {
protected:
    TeamRoomWidgetsTest() : TeamRoomFixture({TEAM_ROOM_ASSETS_DIR}) { Open("TestUI", HOST, 0); }

    // Dereferenced without a check, so the host must be open and its template must hold roomUI.
    ChampionRoom& Panel() { return *UiHarness::Find(*Screen(HOST), "roomUI")->GetComponent<ChampionRoom>(); }
    ChampionData& Room() { return hub->ChampionData(); }
    // The rider's own team room, shown on the panel once its first snapshot is in.
    std::string OwnRoom() {
        std::string roomId;
        // The callback writes to a local by reference, so the wait below must not end before it
        // has run. The wait asks for three things: the id has arrived, the hub holds that room,
        // and the snapshot lists the rider. Only then does the panel have something to draw.
        hub->CreateRoom4v4(TEAM_MAP, [&](const std::string& id, const std::string&) { roomId = id; });
        EXPECT_TRUE(Until([&] { return !roomId.empty() && Room().RoomID() == roomId && Room().RoleCount() == 1; }));
        Panel().SetData(roomId);
        return roomId;
    }
    // Reads the four seats of one side by index: a nickname for a taken seat, (move) for an empty
    // one, which shows its move button instead. A team of one reads as {name, (move), (move),
    // (move)}.
    std::vector<std::string> Seats(const std::string& side) {
        std::vector<std::string> shown;
        for (int i = 0; i < 4; ++i) {
            const std::string seat = "roomUI/" + side + "/seat" + std::to_string(i);
            shown.push_back(IsShown(HOST, seat + "/move") ? "(move)" : TextOf(HOST, seat + "/nickname"));
        }
        return shown;
    }
    std::string NameOf(std::int64_t roleId) {
        const Messages::SimpleRoomRoleInfo* member = Room().FindRole(roleId);
        return member ? member->rolename() : "(not in the room)";
    }
};

TEST_F(TeamRoomWidgetsTest, TheOwnersPanelSeatsTheMembersSwapsSidesAndStartsOnceBothTeamsHaveRiders) {
    // Made before the room exists, so the name check at the end covers joining, swapping and
    // starting too.
    LogCapture log;
    EventRecorder<const std::string&> starts{ChampionRoom::onStartGame};
    const std::string roomId = OwnRoom();
    const std::string rider = NameOf(ROLE_ID);
    // Six counts bytes here, which equals six characters only for a name of single-byte letters:
    // abcdefg would give abcdef... and then the suffix.
    EXPECT_EQ(TextOf(HOST, "roomUI/roomName"), rider.substr(0, 6) + (rider.size() > 6 ? "..." : "") + "的比赛");
    EXPECT_EQ(TextOf(HOST, "roomUI/track/txtName"), "盘山挑战");
    EXPECT_EQ(TextOf(HOST, "roomUI/track/txtValue"), "12.00公里");
    EXPECT_EQ(TextOf(HOST, "roomUI/roleCount"), "1/8");
    EXPECT_EQ(Seats("red"), (std::vector<std::string>{rider, "(move)", "(move)", "(move)"}));
    EXPECT_EQ(Seats("blue"), (std::vector<std::string>{"(move)", "(move)", "(move)", "(move)"}));
    EXPECT_TRUE(IsShown(HOST, "roomUI/btnInvite"));
    EXPECT_TRUE(IsShown(HOST, "roomUI/btnStart"));
    EXPECT_FALSE(CanTap(HOST, "roomUI/btnStart")) << "the blue team has nobody";
    EXPECT_TRUE(CanTap(HOST, "roomUI/btnClose"));

    // A friend joins; the room seats him on the emptier team, and the snapshot redraws the panel.
    Post(FRIEND_ID, "/gameFour/joinRoom", {{"roleId", FRIEND_ID}, {"roomId", roomId}});
    // Waits on the panel's text and not on the hub, so it also proves that the snapshot redrew the
    // panel.
    ASSERT_TRUE(Until([&] { return TextOf(HOST, "roomUI/roleCount") == "2/8"; }));
    EXPECT_EQ(Seats("red"), (std::vector<std::string>{rider, "(move)", "(move)", "(move)"}));
    EXPECT_EQ(Seats("blue"), (std::vector<std::string>{"晨风", "(move)", "(move)", "(move)"}));
    EXPECT_TRUE(CanTap(HOST, "roomUI/btnStart")) << "one rider on each team";

    // A seat of the rider's own team asks nothing; an empty blue seat moves him there, which
    // leaves red empty and the start off; an empty red seat brings him back. Seats follow the
    // room's member order, in which the rider came first.
    const std::size_t swaps = SentTo("/gameFour/swapPosition");
    // Calls the seat's handler directly. The request count checked below rises by one in total,
    // which belongs to the tap on blue, so this call sent nothing.
    UiHarness::Find(*Screen(HOST), "roomUI/red/seat1")->GetComponent<RoomSeat>()->onMoveClick();
    ASSERT_TRUE(Tap(HOST, "roomUI/blue/seat2/move"));
    ASSERT_TRUE(Until([&] { return Seats("red")[0] == "(move)"; }));
    EXPECT_EQ(SentTo("/gameFour/swapPosition"), swaps + 1);
    // The rider tapped seat2 but sits in seat0: the tapped seat picks the side only, and the
    // members of a side fill its seats from the front.
    EXPECT_EQ(Seats("blue"), (std::vector<std::string>{rider, "晨风", "(move)", "(move)"})) << "in the room's order";
    EXPECT_EQ(Seats("red"), (std::vector<std::string>{"(move)", "(move)", "(move)", "(move)"}));
    EXPECT_FALSE(CanTap(HOST, "roomUI/btnStart"));
    ASSERT_TRUE(Tap(HOST, "roomUI/red/seat3/move"));
    ASSERT_TRUE(Until([&] { return Seats("red")[0] == rider; }));
    EXPECT_EQ(Seats("blue"), (std::vector<std::string>{"晨风", "(move)", "(move)", "(move)"}));
    EXPECT_TRUE(CanTap(HOST, "roomUI/btnStart"));

    // The start turns the buttons off at once and hands the room to the screen.
    ASSERT_TRUE(Tap(HOST, "roomUI/btnStart"));
    ASSERT_EQ(starts.Count(), 1u);
    EXPECT_EQ(starts.Last(), roomId);
    for (const char* button : {"roomUI/btnStart", "roomUI/btnInvite", "roomUI/btnClose"}) {
        SCOPED_TRACE(button);
        EXPECT_FALSE(CanTap(HOST, button));
    }
    EXPECT_TRUE(Panel().roomId.empty()) << "room updates no longer redraw the panel";
    // A refused start shows the room again with its rules.
    Panel().SetData(roomId);
    // SetData gives the panel its room id back and works the button rules out again, so the
    // buttons turned off by the start return.
    EXPECT_TRUE(CanTap(HOST, "roomUI/btnStart"));
    EXPECT_TRUE(CanTap(HOST, "roomUI/btnClose"));

    for (const std::string& name : {rider, std::string("晨风")}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(log.CountContaining(name), 0) << "a rider's name reached the log";
    }
}

TEST_F(TeamRoomWidgetsTest, AMemberSeesNeitherInviteNorStartAndLeavingTheRoomHidesThePanel) {
    EventRecorder<const std::string&> closes{ChampionRoom::onCloseRoom};
    const nlohmann::json created =
        Post(FRIEND_ID, "/gameFour/createRoom", {{"roleId", FRIEND_ID}, {"mapId", TEAM_MAP}});
    const std::string roomId = created.value("data", std::string());
    ASSERT_FALSE(roomId.empty()) << created.dump();
    std::string answer = "(none)";
    hub->JoinRoom4v4(roomId, [&](bool, const std::string& message) { answer = message; });
    // Two members mean that the snapshot after the join is in; drawing the panel earlier could
    // show the room without the rider.
    ASSERT_TRUE(Until([&] { return Room().RoomID() == roomId && Room().RoleCount() == 2; }));
    Panel().SetData(roomId);
    EXPECT_EQ(TextOf(HOST, "roomUI/roomName"), "晨风的比赛");
    EXPECT_FALSE(IsShown(HOST, "roomUI/btnInvite"));
    EXPECT_FALSE(IsShown(HOST, "roomUI/btnStart"));
    // The button itself does not leave the room: it raises the event, and ExitNetGame further down
    // is what ends the stay.
    ASSERT_TRUE(Tap(HOST, "roomUI/btnClose"));
    ASSERT_EQ(closes.Count(), 1u);
    EXPECT_EQ(closes.Last(), roomId);
    EXPECT_TRUE(IsShown(HOST, "roomUI")) << "the screen decides; the panel waits for the exit";

    // The rider leaves: the hub's exit hides the panel and forgets the room.
    hub->ExitNetGame();
    ASSERT_TRUE(Until([&] { return !Panel().gameObject().activeSelf(); }));
    EXPECT_TRUE(Panel().roomId.empty());
}

TEST_F(TeamRoomWidgetsTest, TheIdleNoticeShowsFiveAndOneMinuteBeforeTheDeadline) {
    OwnRoom();
    struct Case {
        int secondsLeft;
        int extraMembers;
        const char* notice; // none: hidden
    };
    // The notice shows in two short windows, from 300 down to 298 seconds and from 60 down to 58,
    // and is gone at 297 and 57. The wording depends on company: alone, the room will close; with
    // at least one more member, the race will start by itself.
    const Case CASES[] = {
        {300, 0, "由于长时间未开始比赛，房间将在5分钟后关闭"},
        {299, 0, "由于长时间未开始比赛，房间将在5分钟后关闭"},
        {298, 0, "由于长时间未开始比赛，房间将在5分钟后关闭"},
        {297, 0, nullptr},
        {299, 1, "由于长时间未开始比赛，房间将在5分钟后自动开始比赛"},
        {60, 2, "由于长时间未开始比赛，房间将在1分钟后自动开始比赛"},
        {58, 0, "由于长时间未开始比赛，房间将在1分钟后关闭"},
        {57, 2, nullptr},
        {120, 0, nullptr},
    };
    ChampionData& room = Room();
    // A copy, because ClearRoles in the loop would take away the record that FindRole points to.
    // OwnRoom has waited for the rider's entry, so there is one to copy.
    const Messages::SimpleRoomRoleInfo own = *room.FindRole(ROLE_ID);
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.secondsLeft);
        room.ClearRoles();
        room.SetRole(own);
        for (int i = 0; i < c.extraMembers; ++i) {
            Messages::SimpleRoomRoleInfo other;
            other.set_roleid(20000 + i);
            room.SetRole(other);
        }
        // Half a second into the whole second, so the truncation to whole seconds is stable.
        room.matchingExpireTime = Clocks::UtcNowTicks() + (c.secondsLeft * 10 + 5) * 1000000LL;
        // For 300 the deadline above is (3000 + 5) * 1000000 = 3005000000 ticks ahead, or 300.5
        // seconds at ten million ticks a second; the LL keeps this product out of 32-bit
        // arithmetic. UpdateTime is called directly, so no frame passes between setting the
        // deadline and reading it.
        Panel().UpdateTime();
        EXPECT_EQ(IsShown(HOST, "roomUI/tips"), c.notice != nullptr);
        if (c.notice) {
            EXPECT_EQ(TextOf(HOST, "roomUI/tips/tipsContent"), c.notice);
        }
    }
}

TEST_F(TeamRoomWidgetsTest, TheRoomListShowsTheFriendsOpenRoomsAfterAPullBeyondAHundredOnceAMinute) {
    LogCapture log;
    const nlohmann::json first = Post(FRIEND_ID, "/gameFour/createRoom", {{"roleId", FRIEND_ID}, {"mapId", TEAM_MAP}});
    const nlohmann::json second =
        Post(FRIEND_ID + 1, "/gameFour/createRoom", {{"roleId", FRIEND_ID + 1}, {"mapId", TEAM_MAP}});
    ASSERT_FALSE(first.value("data", std::string()).empty());
    ASSERT_FALSE(second.value("data", std::string()).empty());
    GameObject& list = *UiHarness::Find(*Screen(HOST), "roomList/sv_roomList");
    ScrollView& view = *list.GetComponent<ScrollView>();
    RoomSet& source = *list.GetComponent<RoomSet>();
    // Lets the list start and subscribe to its pulls; a pull before this would go unheard.
    Step();
    EXPECT_EQ(source.Count(), 0) << "nothing listed before the first fetch";
    EXPECT_EQ(TextOf(HOST, "roomList/btn_refresh"), "刷新列表");

    const std::size_t fetches = SentTo("/gameFour/friendEventRoom");
    view.OnOverPull.Invoke({0, -100});
    Step();
    EXPECT_EQ(SentTo("/gameFour/friendEventRoom"), fetches) << "a pull of exactly 100 is not beyond it";
    view.OnOverPull.Invoke({0, -101});
    // The reply and the rows may come at different moments, so the source is awaited first and the
    // view's row count after it.
    ASSERT_TRUE(Until([&] { return source.Count() > 0; }));
    ASSERT_EQ(SentTo("/gameFour/friendEventRoom"), fetches + 1);
    ASSERT_TRUE(Until([&] { return view.numItems() == source.Count(); })) << "the rows follow the new list";

    // Which rooms come depends on whose friend is whose; every listed one is the friends'.
    ASSERT_GE(source.Count(), 2);
    EXPECT_FALSE(source.GetData(0, false).has_value()) << "the create slot first";
    // GetData and GetIndex must undo each other for the rooms, which occupy indexes 1 to Count -
    // 1.
    for (int i = 1; i < source.Count(); ++i) {
        SCOPED_TRACE(i);
        const std::any item = source.GetData(i, false);
        // The pointer form of any_cast gives null on another type instead of throwing. It points
        // into item, so item has to stay alive.
        const TeamRoomData* room = std::any_cast<TeamRoomData>(&item);
        ASSERT_NE(room, nullptr);
        EXPECT_EQ(source.GetIndex(*room), i);
    }
    // An unknown room maps to 0, the same index as the create slot.
    EXPECT_EQ(source.GetIndex(TeamRoomData("no-such-room")), 0);
    EXPECT_FALSE(source.GetData(source.Count(), false).has_value());
    // With 3 entries, index 4 wraps to 1, the first room. Index 3 would wrap to the create slot,
    // which has no value and would prove nothing.
    EXPECT_TRUE(source.GetData(source.Count() + 1, true).has_value()) << "a loop wraps past the end";

    // The rows: the create slot, then each room with its owner, count, track and state.
    Step();
    GameObject* content = UiHarness::Find(list, "Viewport/Content");
    ASSERT_NE(content, nullptr);
    int rooms = 0;
    int creates = 0;
    for (std::size_t i = 0; i < content->ChildCount(); ++i) {
        GameObject& row = content->GetChild(i);
        // Inactive rows are not on display, so they count neither as rooms nor as the create slot.
        if (!row.activeSelf())
            continue;
        RoomItem& item = *row.GetComponent<RoomItem>();
        const bool isRoom = item.room->gameObject().activeSelf();
        EXPECT_NE(isRoom, item.create->gameObject().activeSelf());
        EXPECT_EQ(item.status->text(), "加入");
        if (!isRoom) {
            ++creates;
            continue;
        }
        ++rooms;
        EXPECT_TRUE(item.roomName->text().ends_with("</color>的比赛"));
        EXPECT_EQ(item.roleCount->text(), "1/8");
        EXPECT_EQ(item.pathName->text(), "盘山挑战");
        EXPECT_EQ(item.distance->text(), "公里数: 12.00公里");
        ASSERT_EQ(item.difficult.size(), 5u);
        // Difficulty 3 of 5: the icon at index 2 is the last lit one and index 3 the first dark
        // one.
        EXPECT_EQ(item.difficult[2]->sprite(), item.lightIcon);
        EXPECT_EQ(item.difficult[3]->sprite(), item.darkIcon);
    }
    EXPECT_EQ(creates, 1);
    EXPECT_EQ(rooms, source.Count() - 1);

    // Within the minute neither a pull nor the button fetches again; the button counts down.
    view.OnOverPull.Invoke({0, -300});
    ASSERT_TRUE(Tap(HOST, "roomList/btn_refresh"));
    Step();
    // Still the single fetch from the pull of -101: pull and button share the same one-minute
    // limit.
    EXPECT_EQ(SentTo("/gameFour/friendEventRoom"), fetches + 1);
    StepFor(1s);
    const std::string countdown = TextOf(HOST, "roomList/btn_refresh");
    // Either number passes, since the count may or may not have turned by the time the text is
    // read.
    EXPECT_TRUE(countdown == "(60)" || countdown == "(59)") << countdown;
    EXPECT_EQ(log.CountContaining("晨风"), 0) << "an owner's name reached the log";
}

TEST_F(TeamRoomWidgetsTest, AStartedRoomIsListedAsRacing) {
    const nlohmann::json created =
        Post(FRIEND_ID, "/gameFour/createRoom", {{"roleId", FRIEND_ID}, {"mapId", TEAM_MAP}});
    const std::string roomId = created.value("data", std::string());
    ASSERT_FALSE(roomId.empty()) << created.dump();
    // A second rider is needed: the room seats him on the emptier team, so both teams have one
    // when the start is asked for.
    Post(FRIEND_ID + 1, "/gameFour/joinRoom", {{"roleId", FRIEND_ID + 1}, {"roomId", roomId}});
    const nlohmann::json started = Post(FRIEND_ID, "/gameFour/startGame", {{"roleId", FRIEND_ID}, {"roomId", roomId}});
    ASSERT_TRUE(started.value("success", false)) << started.dump();

    GameObject& list = *UiHarness::Find(*Screen(HOST), "roomList/sv_roomList");
    Step(); // the list's start step, which listens to its pulls
    list.GetComponent<ScrollView>()->OnOverPull.Invoke({0, -150});
    ASSERT_TRUE(Until([&] { return list.GetComponent<RoomSet>()->Count() == 2; }));
    Step();
    std::vector<std::string> rows;
    GameObject& content = *UiHarness::Find(list, "Viewport/Content");
    for (std::size_t i = 0; i < content.ChildCount(); ++i) {
        RoomItem& item = *content.GetChild(i).GetComponent<RoomItem>();
        if (content.GetChild(i).activeSelf())
            rows.push_back((item.room->gameObject().activeSelf() ? item.roleCount->text() + " " : "create ") +
                           item.status->text());
    }
    // The row still counts its members as 2/8, but its status reads racing where an open room
    // reads join.
    EXPECT_EQ(rows, (std::vector<std::string>{"create 加入", "2/8 比赛中"}));
}

} // namespace
