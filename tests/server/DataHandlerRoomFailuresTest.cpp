/*
 * Makes room calls fail by refusal, by stalling or by naming no room, and checks which part of the
 * hub's room state survives. A failed call on a held room must leave status, id and creator alone,
 * a failed join must clear them, and a failed list fetch must keep the old list and its stamp.
 * Results arrive through a callback or through the exit event, so the tests pump until the fitting
 * one has fired. Tables of cases run against one hub, which makes clearing faults and recorders
 * between rows essential.
 */
#include <gtest/gtest.h>

#include "server/RoomHubTest.h"
#include "standin/Envelopes.h"
#include "standin/Fault.h"
#include "transport/HttpUtility.h"

namespace {

using standin::Fault;
using standin::FaultRepeat;

class DataHandlerRoomFailuresTest : public RoomHubTest {
protected:
    DataHandlerRoomFailuresTest() {
        // Transport failures end within a few hundred milliseconds of real time.
        HttpUtility::Limits limits = http->GetLimits();
        // The present limits are read, two are changed and the set is written back, so the other
        // limits keep their values.
        limits.requestTimeout = std::chrono::milliseconds(300);
        limits.retryInterval = std::chrono::milliseconds(10);
        http->SetLimits(limits);
    }
    // Answers the path with a failure inside a well-formed envelope, so the transport succeeds and
    // the hub must read the refusal from the body. The text given here is the one the exit rows
    // expect to see again.
    void ServeRefusal(const std::string& path) {
        server->GameApi().Add("POST", path, [](const standin::ApiRequest&) {
            return standin::MotionData::Fail(standin::MotionCode::REQUEST_ERROR, "服务器繁忙");
        });
    }
};

TEST_F(DataHandlerRoomFailuresTest, AFailedCallOnTheHeldTeamRoomKeepsTheRoomStateAndReportsFailure) {
    struct Case {
        const char* what;
        const char* path;
        bool isStalled; // else the server refuses in its envelope
        bool isExit;    // reported through onGameExit
    };
    const Case CASES[] = {
        {"start refused", "/gameFour/startGame", false, false},
        {"start stalled", "/gameFour/startGame", true, false},
        {"swap refused", "/gameFour/swapPosition", false, false},
        {"swap stalled", "/gameFour/swapPosition", true, false},
        {"exit refused", "/game/exitGameForAsk", false, true},
        {"exit stalled", "/game/exitGameForAsk", true, true},
        {"close refused", "/gameFour/cancelRoom", false, true},
        {"close stalled", "/gameFour/cancelRoom", true, true},
    };
    ASSERT_TRUE(Online());
    // One room serves all eight rows. A row that damaged its state would also break those after
    // it, so the order of the rows is no part of the result.
    const std::string roomId = HoldOwnTeamRoom();
    ASSERT_FALSE(roomId.empty());
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.what);
        // Always makes retries stall as well, so the call can end only through the client's own
        // timeout.
        if (c.isStalled)
            server->Faults().Set(standin::StandinServer::GamePath(c.path), Fault::Stall(Fault::MAX_STALL),
                                 FaultRepeat::Always());
        else
            ServeRefusal(c.path);
        // The count below must stand for this row alone; an exit left from an earlier row would
        // also end the wait too soon.
        exits.Clear();
        std::optional<bool> reported;
        const std::string path = c.path;
        if (path == "/gameFour/startGame")
            hub->StartGame4v4([&](bool success) { reported = success; });
        else if (path == "/gameFour/swapPosition")
            hub->SwapPosition4v4(0, [&](bool success) { reported = success; });
        else if (path == "/game/exitGameForAsk")
            hub->ExitNetGame([&](bool success) { reported = success; });
        else
            hub->CloseRoom4v4(roomId);
        ASSERT_TRUE(PumpUntil([&] { return reported.has_value() || exits.Count() > 0; }, WAIT_BOUND));
        // An empty value passes as false, which suits the close rows, while a callback that
        // reported true would fail.
        EXPECT_EQ(reported.value_or(false), false);
        if (c.isExit) {
            ASSERT_EQ(exits.Count(), 1u);
            EXPECT_FALSE(std::get<0>(exits.Last()));
            EXPECT_FALSE(std::get<1>(exits.Last()).empty()) << "the rider sees why";
            // A refusal carries the server's known text. A stalled call has no such answer, so its
            // message is only required not to be empty.
            if (!c.isStalled) {
                EXPECT_EQ(std::get<1>(exits.Last()), "服务器繁忙");
            }
        }
        EXPECT_EQ(hub->ChampionData().Status(), GameStatus::Matching);
        EXPECT_EQ(hub->ChampionData().RoomID(), roomId);
        EXPECT_EQ(hub->ChampionData().Creator(), ROLE_ID);
        // Faults set with Always outlive the row, and would otherwise also hit later calls on the
        // same path.
        server->Faults().ClearAll();
    }
    EXPECT_TRUE(server.Rooms().Table().Find(roomId)) << "the server's room is untouched too";
}

TEST_F(DataHandlerRoomFailuresTest, AJoinOfARoomIdThatNamesNoRoomDropsTheRoomStateAndSaysWhy) {
    // Beside a plain unknown id, the list holds quotes, a backslash and a brace, an empty id and a
    // line break, which would break or alter a body put together without JSON escaping.
    const std::string IDS[] = {"team-999", "a\"b\\c}", "", "房间\n1"};
    ASSERT_TRUE(Online());
    for (const std::string& roomId : IDS) {
        SCOPED_TRACE(roomId);
        std::optional<bool> joined;
        std::string message;
        // done is captured by value in the inner callback, because that callback can run after the
        // outer lambda has returned.
        Answered([&](auto done) {
            hub->JoinRoom4v4(roomId, [&, done](bool success, const std::string& text) {
                joined = success;
                message = text;
                done();
            });
        });
        EXPECT_EQ(joined, false);
        EXPECT_EQ(message, "房间不存在");
        EXPECT_EQ(hub->ChampionData().Status(), GameStatus::None);
        EXPECT_TRUE(hub->ChampionData().RoomID().empty());
        // The id reached the server as the JSON text it is, whatever it holds.
        const std::vector<standin::RecordedRequest> sent =
            server->Requests().ForPath(standin::StandinServer::GamePath("/gameFour/joinRoom"));
        ASSERT_FALSE(sent.empty());
        const nlohmann::json body = ParseJson(sent.back().body);
        // The fallback text tells a missing field from an empty one: with the id "" a default of
        // "" would pass even if nothing had been sent.
        EXPECT_EQ(body.value("roomId", std::string("(none)")), roomId);
        EXPECT_EQ(body.value("roleId", 0), ROLE_ID);
    }
    EXPECT_TRUE(hub->RoomList().empty());
}

TEST_F(DataHandlerRoomFailuresTest, AFailedListFetchKeepsTheListAndItsStampSoItDoesNotLock) {
    // The friend's room gives the first fetch one entry, so a list wrongly cleared by a failure
    // can be told from one that was empty anyway.
    Post(FRIEND_ID, "/gameFour/createRoom", {{"mapId", RACE_ID}, {"roleId", FRIEND_ID}, {"sn", ""}});
    std::optional<bool> fetched;
    Answered([&](auto done) {
        hub->GetRoomList4v4([&, done](bool success) {
            fetched = success;
            done();
        });
    });
    ASSERT_EQ(fetched, true);
    ASSERT_EQ(hub->RoomList().size(), 1u);
    const std::int64_t stamp = hub->RoomListTicks();

    struct Case {
        const char* what;
        void (*arm)(Standin&);
    };
    const Case CASES[] = {
        {"refused",
         [](Standin& s) {
             s->GameApi().Add("POST", "/gameFour/friendEventRoom", [](const standin::ApiRequest&) {
                 return standin::MotionData::Fail(standin::MotionCode::REQUEST_ERROR, "服务器繁忙");
             });
         }},
        {"successful without a list",
         [](Standin& s) {
             s->GameApi().Add("POST", "/gameFour/friendEventRoom",
                              [](const standin::ApiRequest&) { return standin::MotionData::Ok(nullptr); });
         }},
        {"stalled",
         [](Standin& s) {
             s->Faults().Set(standin::StandinServer::GamePath("/gameFour/friendEventRoom"),
                             Fault::Stall(Fault::MAX_STALL), FaultRepeat::Always());
         }},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.what);
        c.arm(server);
        listUpdates.Clear();
        // Emptied for each row, so an answer left by the previous fetch cannot pass for this one.
        fetched.reset();
        Answered([&](auto done) {
            hub->GetRoomList4v4([&, done](bool success) {
                fetched = success;
                done();
            });
        });
        EXPECT_EQ(fetched, false);
        EXPECT_EQ(hub->RoomList().size(), 1u);
        EXPECT_EQ(hub->RoomListTicks(), stamp);
        EXPECT_EQ(listUpdates.Count(), 0u);
        server->Faults().ClearAll();
    }
    hub->RefreshRoomTicks();
    EXPECT_EQ(hub->RoomListTicks(), 0) << "the lock is lifted at once";
}

TEST_F(DataHandlerRoomFailuresTest, LeavingWithoutARoomAndWatchingAskNothingOfTheServer) {
    std::optional<bool> left;
    // No frames are pumped before the check, so the callback has to run inside the call itself.
    hub->ExitNetGame([&](bool success) { left = success; });
    EXPECT_EQ(left, false) << "at once";
    std::optional<bool> watched;
    hub->WatchGame4v4(FRIEND_ID, "team-1", [&](bool success) { watched = success; });
    EXPECT_EQ(watched, true) << "reported as watching without asking";
    // A second of frames gives a wrongly queued request time to go out before the counts are read.
    PumpFor(std::chrono::seconds(1));
    EXPECT_EQ(SentTo("/game/exitGameForAsk"), 0u);
    EXPECT_EQ(SentTo("/gameFour/watchGame"), 0u);
    EXPECT_EQ(exits.Count(), 0u);
}

} // namespace
