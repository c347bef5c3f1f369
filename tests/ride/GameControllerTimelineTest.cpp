/*
 * Drives a ride controller through simulated engine time and checks which notices it raises, in
 * what order and at which second. The fixture subscribes to the controller's static events and
 * appends each notice with its time to one shared list. A test creates the controller, calls
 * InitGame, steps the engine until a notice has come or for a fixed time, and then compares the
 * whole list, so an extra or repeated notice fails it as surely as an absent one. The cases cover
 * solo and room rides, and rides that are paused, left, lost or destroyed.
 */
#include <chrono>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/RestartNotice.h"
#include "platform/core/Engine.h"
#include "ride/AbstractGame.h"
#include "ride/GameController.h"
#include "ride/GameRole.h"
#include "server/DataHandler.h"
#include "support/EngineTest.h"

namespace {

using namespace std::chrono_literals;

// Records which notice came when, in engine seconds.
class GameControllerTimelineTest : public EngineTest {
protected:
    GameControllerTimelineTest() { WatchNotices(); }
    ~GameControllerTimelineTest() override { RestartNotice().Raise(); }

    // A controller that is destroyed empties most of its events: a test that makes another
    // one listens again.
    void WatchNotices() {
        // The old subscriptions go first: an event that the destroyed controller did not empty
        // would otherwise record each notice twice.
        hooks.Clear();
        watch(GameController::onInit, "init");
        watch(GameController::onPrepared, "prepared");
        watch(GameController::onWarm, "warm");
        watch(GameController::onReady, "ready");
        watch(GameController::onStart, "start");
        watch(GameController::onQuit, "quit");
        watch(GameController::onFinish, "finish");
        watch(GameController::onLost, "lost");
        // Pauses carry a value and go to a list of their own, so they do not show up in Names().
        hooks.Add(GameController::onPause.Subscribe([this](bool paused) { pauses.push_back(paused); }));
    }

    GameController& Controller() { return AddObjectWith<GameController>("GameController"); }
    // The time of the first notice of that name, or -1.
    double At(const std::string& name) const {
        for (const auto& [what, seconds] : notices)
            if (what == name)
                return seconds;
        // Tests wait with At(...) >= 0, so the value for "not yet" has to be negative: 0 could be
        // a real time.
        return -1;
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& [what, seconds] : notices)
            names.push_back(what);
        return names;
    }

    std::vector<std::pair<std::string, double>> notices;
    std::vector<bool> pauses;

private:
    void watch(Event<>& event, const char* name) {
        // Only the pointer to the name is captured, so the name must outlive the subscription; the
        // string literals passed in do.
        hooks.Add(event.Subscribe([this, name] { notices.emplace_back(name, Time::time()); }));
    }
    // Declared after the two lists its handlers write to, so it is destroyed before them.
    SubscriptionSet hooks;
};

TEST_F(GameControllerTimelineTest, ASoloRideWarmsUpAfterASecondAndStartsAfterTheCountDown) {
    GameController& controller = Controller();
    const double begin = Time::time();
    controller.InitGame(GameType::Course, 1001, 3001);
    // No step has run yet, so this notice is raised inside InitGame itself.
    EXPECT_EQ(Names(), std::vector<std::string>{"init"});
    ASSERT_NE(controller.game(), nullptr);
    EXPECT_EQ(controller.game()->GameID(), 1001);
    EXPECT_EQ(controller.WarmTime(), 0);

    ASSERT_TRUE(StepUntil([&] { return At("start") >= 0; }, 10s));
    EXPECT_EQ(Names(), (std::vector<std::string>{"init", "warm", "ready", "start"}));
    EXPECT_NEAR(At("warm") - begin, 1.0, 0.1);
    // With a warm time of 0 both notices fall in the same frame, hence the exact comparison.
    EXPECT_DOUBLE_EQ(At("ready"), At("warm"));
    EXPECT_NEAR(At("start") - At("ready"), GameController::PREPARE_COUNT_DOWN, 0.05);
    EXPECT_TRUE(controller.isPlaying());
    // The ride clock starts with the start notice, not with InitGame: the seconds of waiting and
    // counting down are not in it.
    EXPECT_EQ(controller.GameTime(), 0);

    StepFor(2s);
    EXPECT_NEAR(controller.GameTime(), 2.0, 0.05);
    // Scale 0 holds the ride clock while engine time runs on: 2 s ridden plus 1 s paused still
    // reads 2.0.
    controller.SetTimeScale(0);
    StepFor(1s);
    EXPECT_NEAR(controller.GameTime(), 2.0, 0.05);
    controller.SetTimeScale(1);
    EXPECT_EQ(pauses, (std::vector<bool>{true, false}));

    controller.Finish();
    EXPECT_EQ(Names().back(), "finish");
}

TEST_F(GameControllerTimelineTest, TheFtpTestWarmsUpBeforeItsReadySignal) {
    GameController& controller = Controller();
    controller.InitGame(GameType::FTP, 2004, 3004);
    EXPECT_EQ(controller.WarmTime(), AbstractGame::FTP_WARM_TIME);
    ASSERT_TRUE(StepUntil([&] { return At("ready") >= 0; }, 60s));
    // The count-down is taken out of the warm-up instead of being added to it, so the ready signal
    // comes that much before the warm time is up.
    EXPECT_NEAR(At("ready") - At("warm"), AbstractGame::FTP_WARM_TIME - GameController::PREPARE_COUNT_DOWN, 0.05);
}

TEST_F(GameControllerTimelineTest, ARoomRaceWaitsForTheRoomAfterItsSceneIsPrepared) {
    // A formed room whose riders are still loading: without one the race mode reports the ride lost.
    ChampionData& room = DataHandler::Initialize().ChampionData();
    room.roomId = "champion-1";
    room.gameType = GameType::Champion;
    room.status = GameStatus::NoReady;
    GameController& controller = Controller();
    controller.InitGame(GameType::Champion, 5001, 0);
    // A solo ride warms up after 1 s, so 5 s without a warm notice show that the race is really
    // waiting for GameReady.
    StepFor(5s);
    EXPECT_EQ(Names(), (std::vector<std::string>{"init", "prepared"}));
    controller.GameReady();
    controller.GameReady(); // a second answer changes nothing
    ASSERT_TRUE(StepUntil([&] { return At("start") >= 0; }, 10s));
    EXPECT_EQ(Names(), (std::vector<std::string>{"init", "prepared", "warm", "ready", "start"}));
}

TEST_F(GameControllerTimelineTest, LeavingDuringTheCountDownNeverStartsTheRide) {
    GameController& controller = Controller();
    controller.InitGame(GameType::Training, 2004, 0);
    ASSERT_TRUE(StepUntil([&] { return At("ready") >= 0; }, 10s));
    controller.Quit();
    // Gives a count-down still pending at Quit the chance to raise its start notice, which would
    // then follow "quit" in the list.
    StepFor(5s);
    EXPECT_EQ(Names(), (std::vector<std::string>{"init", "warm", "ready", "quit"}));
    EXPECT_FALSE(controller.isPlaying());
}

TEST_F(GameControllerTimelineTest, ASecondInitGameKeepsTheRideItHas) {
    GameController& controller = Controller();
    controller.InitGame(GameType::Course, 1001, 3001);
    // Differs from the first call in type, id and pilot, so whatever it overwrote would show
    // below.
    controller.InitGame(GameType::Grade, 1, 0);
    EXPECT_EQ(controller.gameType(), GameType::Course);
    EXPECT_EQ(controller.pilotID(), 3001);
    EXPECT_EQ(Names(), std::vector<std::string>{"init"});
    controller.Lost();
    EXPECT_EQ(Names().back(), "lost");
}

TEST_F(GameControllerTimelineTest, TheControllerGoesWithItsSceneObject) {
    GameController& controller = Controller();
    controller.InitGame(GameType::Course, 1001, 3001);
    Object::Destroy(controller.gameObject());
    // The object goes during the step. The controller reference is dead from here on, so the rest
    // asks only the static Instance() and the recorded list.
    Step();
    EXPECT_EQ(GameController::Instance(), nullptr);
    StepFor(5s);
    EXPECT_EQ(Names(), std::vector<std::string>{"init"});
}

TEST_F(GameControllerTimelineTest, LeavingInEachPhaseEndsTheRideThereAndStopsItsChecks) {
    struct Case {
        const char* phase;
        const char* after; // the notice the rider leaves after; none: right after InitGame
        std::vector<std::string> names;
    };
    const Case CASES[] = {
        {"set up", nullptr, {"init", "quit"}},
        {"warm-up and count-down", "ready", {"init", "warm", "ready", "quit"}},
        {"riding", "start", {"init", "warm", "ready", "start", "quit"}},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.phase);
        // The fixture is shared by the three cases, and At() returns the first match: a "ready"
        // left from the case before would end the wait at once.
        notices.clear();
        WatchNotices();
        std::size_t checks = 0;
        // Lives for one case only. The counter it writes to is declared before it and so outlives
        // it.
        Subscription checked =
            GameController::onCheck.Subscribe([&](GameType, const std::vector<GameRole*>&) { ++checks; });
        GameController& controller = Controller();
        controller.InitGame(GameType::Training, 2004, 0);
        if (c.after) {
            ASSERT_TRUE(StepUntil([&] { return At(c.after) >= 0; }, 10s));
        }
        controller.Quit();
        // Both values are taken right at Quit, so that the 25 s that follow can be measured
        // against them.
        const std::size_t checksAtQuit = checks;
        const float clockAtQuit = controller.GameTime();
        StepFor(25s);
        EXPECT_EQ(Names(), c.names);
        EXPECT_EQ(checks, checksAtQuit) << "no rider check after leaving";
        // Quit does not reset isPlaying: a ride that had started still reports true, and one that
        // had not stays false.
        EXPECT_EQ(controller.isPlaying(), std::string(c.phase) == "riding");
        // The clock is compared only for the rides that never started.
        if (!controller.isPlaying()) {
            EXPECT_EQ(controller.GameTime(), clockAtQuit);
        }
        // Each case ends its own controller, so that the next one starts with a fresh one; its
        // destruction is also why WatchNotices runs again above.
        Object::Destroy(controller.gameObject());
        Step();
    }
}

TEST_F(GameControllerTimelineTest, ASignInElsewhereDuringTheCountDownStopsTheRideWithoutANotice) {
    GameController& controller = Controller();
    controller.InitGame(GameType::Training, 2004, 0);
    ASSERT_TRUE(StepUntil([&] { return At("ready") >= 0; }, 10s));
    Messages::M0414_HeartbeatResp other;
    // Two heartbeat answers arrive during the count-down, the first with role id 10001 and the
    // second with 0. After both, the start does not come and, unlike with Quit, no further notice
    // is raised.
    other.set_roleid(10001);
    controller.OnHeartbeat(other);
    Messages::M0414_HeartbeatResp kicked;
    kicked.set_roleid(0);
    controller.OnHeartbeat(kicked);
    StepFor(10s);
    EXPECT_EQ(Names(), (std::vector<std::string>{"init", "warm", "ready"}));
    EXPECT_FALSE(controller.isPlaying());
    EXPECT_EQ(controller.GameTime(), 0);
}

TEST_F(GameControllerTimelineTest, ARoomRaceCannotBePausedAndItsCountDownCountsTheRoomsTime) {
    GameController& controller = Controller();
    controller.InitGame(GameType::Champion, 5001, 0);
    controller.SetTimeScale(0);
    EXPECT_EQ(controller.TimeScale(), 1);
    // The refused pause is still announced, with the state that holds: not paused.
    EXPECT_EQ(pauses, std::vector<bool>{false});
    // Answered before any step has run since InitGame; the race takes the early answer and still
    // starts.
    controller.GameReady();
    ASSERT_TRUE(StepUntil([&] { return At("start") >= 0; }, 10s));
    // Without a room state the room time is 0: the whole count-down.
    EXPECT_NEAR(At("start") - At("ready"), GameController::PREPARE_COUNT_DOWN, 0.05);
}

} // namespace
