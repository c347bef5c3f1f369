#include <chrono>
#include <memory>
#include <string>

#include "MatchScreensTest.h"
#include "platform/android/DeviceInfo.h"
#include "ride/NetGame.h"
#include "rooms/EngineRoomClock.h"
#include "rooms/UDPClient.h"
#include "screens/social/ChampionMatchUI.h"
#include "screens/social/MatchItem.h"
#include "screens/social/MatchSet.h"
#include "standin/ChampionRoutes.h"
#include "standin/RankRoutes.h"
#include "standin/RoomBots.h"
#include "standin/RoomRace.h"
#include "support/EngineUtcClock.h"
#include "support/FrameRealClock.h"
#include "support/HostileRoomService.h"
#include "support/LogCapture.h"
#include "support/ScopedClock.h"
#include "ui/CadenceCheck.h"
#include "ui/ConfirmUI.h"
#include "ui/ScreenSnapshot.h"

namespace {

using namespace std::chrono_literals;

// Rankings are stored under this match id, and a row's "mapId" field carries it too. The route and
// the race engine go by CHAMPION_MAP instead, so the two numbers cannot be swapped.
constexpr std::int64_t MATCH_ID = 31;
constexpr std::int64_t CHAMPION_MAP = 5001;
constexpr std::int64_t FIRST_BOT = 900001;
constexpr const char* SCREEN = "ChampionMatchUI";
// The rider's own place has a fixed row outside the sv_rank list. Tests add a child name to this
// path, such as "/txtRank", and Rows() does not read it.
constexpr const char* OWN_ROW = "frame/ranking/item_player";

// The champion screen against the stand-in: the hub's champion match (an hour left) and its rankings
// over HTTP, the room service with its race engine over loopback UDP on the engine's clock.
class ChampionScreenTest : public MatchScreensTest {
protected:
    // The check on the routes is an EXPECT because the ASSERT macros return from the function they
    // are in, which a constructor does not allow. A failed registration is therefore reported and
    // the setup carries on.
    ChampionScreenTest() {
        const standin::Outcome<standin::Done> served =
            standin::RankRoutes::Register(server.Server(), Standin::ShippedFixtures("rank"));
        EXPECT_TRUE(served) << (served ? "" : served.Error());
        // This is a reference into the configuration, so the two assignments below change the
        // route the program itself reads. Its length is set to the same ROUTE_METRES that the race
        // engine gets, which keeps both sides agreed on how long the race is.
        Configs::PathConfig& route = Route(ConfigManager::Instance()->getChampion(CHAMPION_MAP)->pathId);
        route.distance = ROUTE_METRES;
        route.clip = ShippedClip(route.pathData);
        raceEngine = standin::RoomRace::Attach(rooms.Rooms(), {.distanceMetres = ROUTE_METRES, .mapId = CHAMPION_MAP});
        client = &UDPClient::Initialize();
        client->SetIdentity([] { return RoomIdentity{ROLE_ID, "uuid-of-the-rider", "device-of-the-rider"}; });
        StoreMatch("champion", 3600);
    }
    // The race engine is attached to the rooms, so it is released first, while every member still
    // exists. Resetting DeviceInfo undoes a reachability set by a test; that setting is static and
    // would otherwise reach the next test.
    ~ChampionScreenTest() override {
        raceEngine.reset();
        android::DeviceInfo::Reset();
    }

    void Connect() {
        client->Select("127.0.0.1", rooms.RoomPort());
        client->Run();
        ASSERT_TRUE(StepUntil([this] { return client->IsOnline(); }, 10s));
    }

    // Builds one ranking entry. The time is given in whole seconds: the rider's 300 is what the
    // screen later shows as "00:05:00". The place is given by the caller and not worked out from
    // the times, so a test must keep the two consistent.
    static nlohmann::ordered_json Row(std::int64_t roleId, const std::string& name, int place, int seconds) {
        return {{"costTime", seconds}, {"mapId", MATCH_ID}, {"mapRank", place}, {"roleCity", ""},
                {"roleId", roleId},    {"roleName", name},  {"roleSex", "0"},   {"rankChange", 0},
                {"roleLevel", 7},      {"icon", ""},        {"title", 0}};
    }

    // Wraps the rows as "rankList" and stores them for one period of the match. Call it before the
    // screen opens, since opening already asks for today's ranking.
    void StoreRanking(RankType type, const nlohmann::ordered_json& rows) {
        ASSERT_TRUE(standin::RankRoutes::StoreChampion(server.Server(), static_cast<int>(type), MATCH_ID,
                                                       {{"rankList", rows}}));
    }

    // Goes through the hub as a rider would. The wait needs both the champion screen present and
    // the hub gone, so a later lookup cannot meet the two screens halfway through the change.
    void OpenChampion() {
        OpenHub();
        ASSERT_TRUE(Tap("MatchUI", "btn_champion"));
        ASSERT_TRUE(StepUntil([&] { return Screen(SCREEN) && !Screen("MatchUI"); }, WAIT));
        Step();
    }

    // Counts the entries held by the list's data source, not the row objects drawn. A result of -1
    // means the list or its source is missing, which keeps that apart from an empty ranking with
    // 0. The screen must be open, because it is dereferenced without a check.
    int Rows() {
        GameObject* list = UiHarness::Find(*Screen(SCREEN), "frame/ranking/sv_rank");
        MatchSet* source = list ? list->GetComponent<MatchSet>() : nullptr;
        return source ? source->Count() : -1;
    }

    // Counts the requests for both periods together, as they share one path. A number that stays
    // the same after a switch of period therefore means the ranking came from the cache.
    std::size_t RankRequests() {
        return server->Requests().ForPath(standin::StandinServer::GamePath("/game/winRank")).size();
    }

    // The room data is shared through DataHandler and does not belong to the screen, so it can
    // still be read after the screen has closed for the ride.
    ChampionData& Room() { return DataHandler::Instance()->ChampionData(); }

    // The rider starts a champion match that nobody else joins, and waits on its board.
    void StartAMatchAlone() {
        ASSERT_TRUE(standin::ChampionRoutes::Register(server.Server(), rooms.Rooms()));
        // A room for 2 with one rider in it never fills, which keeps the match waiting for as long
        // as a test needs. The size is set before the tap that asks for the room.
        rooms.Rooms().SetChampionSize(2); // nobody else comes
        Connect();
        OpenChampion();
        ASSERT_TRUE(Tap(SCREEN, "frame/route/btn_start"));
        ASSERT_TRUE(StepUntil([&] { return IsShown(SCREEN, "matchingBoard"); }, WAIT));
    }

    // The order of these members matters: they are built from top to bottom and destroyed from
    // bottom to top. Each guard or service that refers to a clock is declared after it, so the
    // clock outlives its user.
    EngineUtcClock utc{engine()};
    ScopedUtcClock utcGuard{utc};
    FrameRealClock realTime{engine()}; // the retry's real seconds pass with the frames
    EngineRoomClock clock{engine()};
    // The room service keeps its time by the engine's clock through this pointer, so stepping
    // frames moves the service and the screen together.
    Standin rooms{Standin::Options{.clock = &clock, .rooms = true}};
    std::unique_ptr<standin::RoomRace> raceEngine;
    // Not owned here: it points to the client that UDPClient::Initialize returns.
    UDPClient* client = nullptr;
};

TEST(ChampionMatchUITextTest, WritesTheRaceLengthInMinutesWithoutTrailingZeros) {
    struct Case {
        float seconds;
        const char* shown;
    };
    // Seconds are divided by 60 and shown without needless decimals: 1800 gives 30, 450 gives 7.5,
    // and 0 gives a plain 0.
    const Case CASES[] = {{1800, "比赛时长：30分钟"}, {450, "比赛时长：7.5分钟"}, {0, "比赛时长：0分钟"}};
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(ChampionMatchUI::MapTimeText(c.seconds), c.shown);
    }
}

TEST_F(ChampionScreenTest, TheChampionTileOpensTheScreenWithTheTodayRankingAndTheRidersOwnPlace) {
    // The two periods get different numbers of rows, 4 and 1, so the row count alone tells which
    // ranking is on the screen. The rider is in today's ranking and missing from the overall one.
    StoreRanking(RankType::CHAMPION_TODAY,
                 nlohmann::ordered_json::array({Row(700001, "快骑手", 1, 240), Row(700002, "慢骑手", 2, 260),
                                                Row(700003, "第三名", 3, 280), Row(ROLE_ID, "骑手", 4, 300)}));
    StoreRanking(RankType::CHAMPION_TOTAL, nlohmann::ordered_json::array({Row(700001, "快骑手", 1, 200)}));
    OpenChampion();
    ASSERT_TRUE(StepUntil([&] { return Rows() == 4; }, WAIT));
    // One request so far means the overall ranking is not fetched until its toggle is tapped.
    EXPECT_EQ(RankRequests(), 1u);
    EXPECT_EQ(TextOf(SCREEN, std::string(OWN_ROW) + "/txtRank"), "4");
    EXPECT_EQ(TextOf(SCREEN, std::string(OWN_ROW) + "/txtTime"), "00:05:00");
    EXPECT_FALSE(IsShown(SCREEN, std::string(OWN_ROW) + "/noRank"));
    EXPECT_EQ(TextOf(SCREEN, "frame/route/txt_maptime"), "比赛时长：30分钟");
    EXPECT_TRUE(IsInteractable(SCREEN, "frame/route/btn_start"));

    // The overall period, then back to today within the minute: today comes from the cache.
    ASSERT_TRUE(Tap(SCREEN, "frame/ranking/periods/tgl_general"));
    ASSERT_TRUE(StepUntil([&] { return Rows() == 1; }, WAIT));
    EXPECT_EQ(RankRequests(), 2u);
    EXPECT_TRUE(IsShown(SCREEN, std::string(OWN_ROW) + "/noRank")) << "not ranked overall";
    ASSERT_TRUE(Tap(SCREEN, "frame/ranking/periods/tgl_today"));
    ASSERT_TRUE(StepUntil([&] { return Rows() == 4; }, WAIT));
    EXPECT_EQ(RankRequests(), 2u) << "no request within the minute";

    ASSERT_TRUE(Tap(SCREEN, "top/btn_back"));
    ASSERT_TRUE(StepUntil([&] { return Screen("MatchUI") && !Screen(SCREEN); }, WAIT));
}

// A start tapped before the room connection has opened (a rider's first tap under --fast) waits
// for it, within the client's real-time bound, and then enters the match.
TEST_F(ChampionScreenTest, AStartTappedWhileTheConnectionOpensWaitsForItAndThenMatches) {
    ASSERT_TRUE(standin::ChampionRoutes::Register(server.Server(), rooms.Rooms()));
    rooms.Rooms().SetChampionSize(2); // nobody else comes
    OpenChampion();
    client->Select("127.0.0.1", rooms.RoomPort());
    client->Run();
    // No frame is stepped between Run and these two checks, so the connection is still opening
    // when the button is tapped. A step put in between could let it open and the test would no
    // longer cover the wait.
    ASSERT_FALSE(client->IsOnline());
    ASSERT_TRUE(client->IsOpening());
    ASSERT_TRUE(Tap(SCREEN, "frame/route/btn_start"));
    EXPECT_FALSE(IsInteractable(SCREEN, "frame/route/btn_start")) << "one start while it waits";
    ASSERT_TRUE(StepUntil([&] { return IsShown(SCREEN, "matchingBoard"); }, WAIT));
    EXPECT_TRUE(client->IsOnline());
    EXPECT_EQ(Screen("ConfirmUI"), nullptr) << "no network dialog";
    EXPECT_FALSE(Room().RoomID().empty()) << "the room service gave a room";
}

// A connection that can no longer come while the start waits for it (the network goes away):
// the wait ends with the network notice, and the start is there again.
TEST_F(ChampionScreenTest, AStartWaitingForTheConnectionShowsTheNetworkNoticeWhenItCannotCome) {
    OpenChampion();
    client->Select("127.0.0.1", rooms.RoomPort()); // the socket is closed and opens again later
    ASSERT_FALSE(client->IsOnline());
    ASSERT_TRUE(client->IsOpening());
    ASSERT_TRUE(Tap(SCREEN, "frame/route/btn_start"));
    EXPECT_EQ(Screen("ConfirmUI"), nullptr) << "it waits";
    // The network goes away only after the tap, so the start is already waiting. Set earlier, it
    // would lead to the immediate notice that the next test covers.
    android::DeviceInfo::SetReachability(android::NetworkReachability::NotReachable);
    ASSERT_TRUE(StepUntil([&] { return Screen("ConfirmUI") != nullptr; }, 2s));
    EXPECT_EQ(TextOf("ConfirmUI", "panel/content/txt_message"), ChampionMatchUI::NETWORK_ERROR);
    EXPECT_FALSE(client->IsOnline());
    EXPECT_TRUE(IsInteractable(SCREEN, "frame/route/btn_start")) << "the start is back";
    EXPECT_TRUE(Room().RoomID().empty()) << "nothing was sent";
}

TEST_F(ChampionScreenTest, OfflineTheStartAnswersWithTheNetworkNoticeAndOnlineWithTheCadenceQuestion) {
    OpenChampion();
    // No network, so no connection is to come: the notice at once.
    android::DeviceInfo::SetReachability(android::NetworkReachability::NotReachable);
    // Select and Run have not been called in this test, and the network is reported as
    // unreachable. The client is neither online nor opening, so the start has nothing to wait for.
    ASSERT_FALSE(client->IsOnline());
    ASSERT_FALSE(client->IsOpening());
    ASSERT_TRUE(Tap(SCREEN, "frame/route/btn_start"));
    ASSERT_TRUE(StepUntil([&] { return Screen("ConfirmUI") != nullptr; }, 2s));
    EXPECT_EQ(TextOf("ConfirmUI", "panel/content/txt_message"), ChampionMatchUI::NETWORK_ERROR);
    // The notice offers a single button, so the right one simply dismisses it. In the cadence
    // question further down the same button opens the host's connect page.
    EXPECT_FALSE(IsShown("ConfirmUI", "panel/btn_left"));
    ASSERT_TRUE(Tap("ConfirmUI", "panel/btn_right"));
    ASSERT_TRUE(StepUntil([&] { return Screen("ConfirmUI") == nullptr; }, 2s));
    EXPECT_TRUE(Room().RoomID().empty()) << "nothing was sent";

    // Reachability has to be restored before Connect, which needs the client to get online.
    android::DeviceInfo::Reset();
    Connect();
    android->Host().SetBikeLinked(false);
    // The host's change reaches FitnessDevice while frames are stepped. Tapping before that could
    // still find a cadence source and skip the question.
    ASSERT_TRUE(StepUntil([] { return !FitnessDevice::Instance()->IsCadenceConnected(); }, WAIT));
    const int pages = android->Host().ConnectPageCount();
    ASSERT_TRUE(Tap(SCREEN, "frame/route/btn_start"));
    ASSERT_TRUE(StepUntil([&] { return Screen("ConfirmUI") != nullptr; }, 2s));
    EXPECT_EQ(TextOf("ConfirmUI", "panel/content/txt_message"), CadenceCheck::MESSAGE);
    ASSERT_TRUE(Tap("ConfirmUI", "panel/btn_right")); // "现在就去"
    ASSERT_TRUE(StepUntil([&] { return Screen("ConfirmUI") == nullptr; }, 2s));
    EXPECT_EQ(android->Host().ConnectPageCount(), pages + 1);
    // The client is online here, so the empty room id shows that the cadence question comes before
    // any request for a room.
    EXPECT_TRUE(Room().RoomID().empty()) << "no room asked for";
    EXPECT_NE(Screen(SCREEN), nullptr);
}

TEST_F(ChampionScreenTest, MatchingWithTheBotsHandsOverIntoTheChampionRideWithoutRiderNamesInTheLog) {
    raceEngine->SetChampionBots(standin::RoomBots::Field(FIRST_BOT, 3, 7, 20, false));
    StoreRanking(RankType::CHAMPION_TODAY, nlohmann::ordered_json::array({Row(700001, "秘密骑手名", 1, 240)}));
    LogCapture log;
    Connect();
    OpenChampion();
    // Waiting for the row makes sure the name has really reached the screen. Without it, a count
    // of zero in the log at the end would prove nothing.
    ASSERT_TRUE(StepUntil([&] { return Rows() == 1; }, WAIT));
    ASSERT_TRUE(Tap(SCREEN, "frame/route/btn_start"));
    // The controller is null until the ride is being set up, so the pointer is tested before its
    // game is asked for.
    ASSERT_TRUE(StepUntil([&] { return GameController::Instance() && Controller().game(); }, WAIT));
    EXPECT_EQ(Controller().game()->Type(), GameType::Champion);
    EXPECT_EQ(Screen(SCREEN), nullptr) << "the screen closes at the hand-over";
    EXPECT_EQ(Room().GameType(), GameType::Champion);
    EXPECT_FALSE(Room().RoomID().empty());
    EXPECT_EQ(log.CountContaining("秘密骑手名"), 0);
}

// The room service replays the frames of a race (entry, complete room, start, samples, end) the
// rider never asked for, before and while the screen is open: no room is built and no ride starts.
TEST_F(ChampionScreenTest, ReplayedRoomFramesStartNoRideWithoutTheRidersOwnStart) {
    Connect();
    // A heartbeat shows that the service knows this rider's connection, so the replayed frames
    // have somewhere to go.
    ASSERT_TRUE(StepUntil([&] { return rooms.Rooms().HeartbeatsOf(ROLE_ID) > 0; }, WAIT));
    HostileRoomService hostile{rooms.Rooms(), ROLE_ID};
    hostile.ReplayRace("champion-1", 1, 5);
    // The expected result is that nothing happens, which leaves no condition to wait for. A fixed
    // stretch of time gives the frames the chance to arrive and be handled.
    StepFor(1s);
    OpenChampion();
    hostile.ReplayRace("champion-1", 1, 5);
    StepFor(3s);
    EXPECT_NE(Screen(SCREEN), nullptr) << "the screen closed for a ride nobody started";
    EXPECT_EQ(GameController::Instance(), nullptr);
    EXPECT_TRUE(Room().RoomID().empty());
    EXPECT_EQ(Room().Status(), GameStatus::None);
}

TEST_F(ChampionScreenTest, AMatchWithoutEnoughRidersCountsDownThenOffersTheRetryAndCancelLeavesTheRoom) {
    StartAMatchAlone();
    EXPECT_EQ(Room().Status(), GameStatus::Matching);
    // The service's own view is checked beside the client's: it holds the rider in a room now and
    // must hold none after the cancel at the end.
    EXPECT_FALSE(rooms.Rooms().ChampionRoomOf(ROLE_ID).empty());
    const std::string first = TextOf(SCREEN, "matchingBoard/matchingTime");
    // The countdown starts at 60, and a frame or more may have passed before the text is read, so
    // 59 is accepted too.
    EXPECT_TRUE(first == "60" || first == "59") << first;
    EXPECT_FALSE(IsInteractable(SCREEN, "top/btn_back")) << "no way back while matching";
    EXPECT_FALSE(IsInteractable(SCREEN, "frame/route/btn_start"));
    StepFor(10s);
    const int later = std::stoi(TextOf(SCREEN, "matchingBoard/matchingTime"));
    // Ten seconds on from 60 or 59 gives 50 or 49; one more second is allowed for the frames
    // around the readings.
    EXPECT_GE(later, 48);
    EXPECT_LE(later, 50);

    ASSERT_TRUE(
        StepUntil([&] { return TextOf(SCREEN, "matchingBoard/matchingTime") == ChampionMatchUI::WAITING; }, 70s));
    // Eight seconds stay below the 10 s delay, so no dialog may be up yet. The wait of 5 s that
    // follows reaches 13 s and must see it.
    StepFor(8s);
    EXPECT_EQ(Screen("ConfirmUI"), nullptr) << "the retry waits 10 s";
    ASSERT_TRUE(StepUntil([&] { return Screen("ConfirmUI") != nullptr; }, 5s));
    Step();
    EXPECT_EQ(TextOf("ConfirmUI", "panel/content/txt_message"), ChampionMatchUI::NETWORK_ERROR);
    EXPECT_EQ(TextOf("ConfirmUI", "panel/btn_right/txt_right"), "重试");
    EXPECT_EQ(TextOf("ConfirmUI", "panel/btn_left/txt_left"), "取消");

    // "重试" asks the room again; its answer closes the dialog and the next retry comes 10 s later.
    ASSERT_TRUE(Tap("ConfirmUI", "panel/btn_right"));
    ASSERT_TRUE(StepUntil([&] { return Screen("ConfirmUI") == nullptr; }, 5s));
    EXPECT_NE(Screen(SCREEN), nullptr) << "a room still matching starts nothing";
    EXPECT_EQ(GameController::Instance(), nullptr);
    ASSERT_TRUE(StepUntil([&] { return Screen("ConfirmUI") != nullptr; }, 12s));
    Step();

    ASSERT_TRUE(Tap("ConfirmUI", "panel/btn_left")); // "取消"
    ASSERT_TRUE(StepUntil([&] { return Screen("MatchUI") && !Screen(SCREEN); }, WAIT)) << "back to the hub";
    EXPECT_TRUE(rooms.Rooms().ChampionRoomOf(ROLE_ID).empty()) << "the stand-in no longer holds the rider";
}

TEST_F(ChampionScreenTest, TheRetryCountsRealTimeHoweverFastTheEngineRuns) {
    // A clock of its own over the frames' one: engine time runs on alone, as under --fast.
    ManualRealClock real;
    // Declared after the clock it refers to, so it is gone before that clock is destroyed. It is
    // in place before the match starts, so the retry delay is measured on the frozen clock from
    // its beginning.
    ScopedRealClock frozen(real);
    StartAMatchAlone();
    ASSERT_TRUE(
        StepUntil([&] { return TextOf(SCREEN, "matchingBoard/matchingTime") == ChampionMatchUI::WAITING; }, 70s));
    // Sixty seconds of frames are six times the retry delay, so a delay counted in engine time
    // would have shown the dialog by now.
    StepFor(60s);
    EXPECT_EQ(Screen("ConfirmUI"), nullptr) << "a minute of engine time, no real time";
    // Nine seconds of real time fall short of the 10 s delay; the two added below make 11 and pass
    // it.
    real.Advance(9s);
    Step();
    EXPECT_EQ(Screen("ConfirmUI"), nullptr);
    real.Advance(2s);
    ASSERT_TRUE(StepUntil([&] { return Screen("ConfirmUI") != nullptr; }, 5s));
    Step();
    EXPECT_EQ(TextOf("ConfirmUI", "panel/content/txt_message"), ChampionMatchUI::NETWORK_ERROR);
}

TEST_F(ChampionScreenTest, TheScreenIsAPictureWithTheRouteTheRankingAndTheStartButton) {
    StoreRanking(RankType::CHAMPION_TODAY,
                 nlohmann::ordered_json::array({Row(700001, "快骑手", 1, 240), Row(ROLE_ID, "骑手", 2, 300)}));
    OpenChampion();
    ASSERT_TRUE(StepUntil([&] { return Rows() == 2; }, WAIT));
    StepFor(1s);
    ASSERT_TRUE(ScreenSnapshot::Write(data.Path() / "champion.svg", SCREEN));
    const std::string picture = data.Read("champion.svg");
    // The angle brackets make a label match as the complete text of an element. The race length is
    // searched without them, so it may also stand inside a longer text.
    for (const char* text : {">冠军赛<", ">今日排名<", ">总排名<", ">开始比赛<", "比赛时长：30分钟", ">快骑手<"}) {
        SCOPED_TRACE(text);
        EXPECT_NE(picture.find(text), std::string::npos);
    }
}

} // namespace
