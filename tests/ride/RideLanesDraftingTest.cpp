/*
 * Exercises how riders share the road: moving aside for a rider close ahead, the lower load when
 * riding into the wind right behind someone, and the list of nearby riders that is announced. Each
 * test prepares a controller through the fixture, adds riders at chosen lanes and distances, calls
 * calcLane, CheckWind or CheckPoint by hand and reads the outcome from the riders, the controller
 * or the announcement. Riders added in one round stay with the controller, so the looping tests on
 * one controller stop them or send them far off before the next round.
 */
#include <algorithm>
#include <chrono>
#include <vector>

#include <gtest/gtest.h>

#include "RideTest.h"
#include "platform/core/Random.h"

namespace {

using namespace std::chrono_literals;

class RideLanesDraftingTest : public RideTest {
protected:
    // The extra step matters for the lane tests: calcLane leaves lanes alone until the ride clock
    // has moved.
    GameController& Started(GameType type, std::int64_t gameID) {
        GameController& controller = Riding(type, gameID);
        Step(); // the clock has run
        return controller;
    }
    // Rider() adds riders at rest and a standing rider blocks no one, so the lane tests set a
    // speed by hand.
    static GameRole& Moving(GameRole& rider, double speed) {
        rider.speed = speed;
        return rider;
    }
};

TEST_F(RideLanesDraftingTest, ARiderTooCloseBehindAnotherOnItsLaneMovesAsideAndTheNextIsMeasuredAgainstTheLeader) {
    GameController& controller = Started(GameType::Training, FREE_RIDE);
    // Either side lane is a valid answer, so four seeds are tried. The ids move up by ten with the
    // seed to stay distinct: 110 to 112, then 120 to 122.
    for (std::uint32_t seed : {1u, 2u, 3u, 4u}) {
        SCOPED_TRACE(seed);
        Random::Seed(seed);
        // The riders are 3 m apart at 100, 97 and 94. The middle one gives way to the first; with
        // it gone from lane 2, the last has 6 m to the leader and keeps its lane.
        GameRole& leader = Moving(Rider(controller, 100 + seed * 10, 2, 100), 5);
        GameRole& close = Moving(Rider(controller, 101 + seed * 10, 2, 97), 5);
        GameRole& far = Moving(Rider(controller, 102 + seed * 10, 2, 94), 5);
        for (GameRole* rider : {&leader, &close, &far})
            rider->startPoint = 0;
        controller.calcLane();
        EXPECT_EQ(leader.laneID, 2);
        EXPECT_TRUE(close.laneID == 1 || close.laneID == 3) << close.laneID;
        EXPECT_EQ(far.laneID, 2);
        for (GameRole* rider : {&leader, &close, &far})
            rider->speed = 0; // out of the next round
    }
}

TEST_F(RideLanesDraftingTest, EdgeLanesMoveInwardAndStandingOrOncomingRidersAreLeftAlone) {
    GameController& controller = Started(GameType::Training, FREE_RIDE);
    // Each row puts one rider 2 m ahead of another on the same lane. laneAfter is the lane
    // expected of the one behind, and the two edge lanes have just one neighbour to move to.
    struct Case {
        const char* what;
        int lane;
        double aheadSpeed;
        int aheadDirection;
        int laneAfter;
    };
    int id = 200;
    for (const Case& c :
         {Case{"lane 0 goes to 1", 0, 5, 1, 1}, Case{"lane 4 goes to 3", 4, 5, 1, 3},
          Case{"a standing rider blocks no one", 2, 0, 1, 2}, Case{"an oncoming rider blocks no one", 2, 5, -1, 2}}) {
        SCOPED_TRACE(c.what);
        GameRole& ahead = Moving(Rider(controller, id++, c.lane, 52, c.aheadDirection), c.aheadSpeed);
        GameRole& behind = Moving(Rider(controller, id++, c.lane, 50), 5);
        // An oncoming rider counts down from its start point: 104 - 52 = 52, the same place as 0 +
        // 52, with the other rider at 50.
        ahead.startPoint = c.aheadDirection > 0 ? 0 : 104; // 52 m either way puts it 2 m ahead
        behind.startPoint = 0;
        controller.calcLane();
        EXPECT_EQ(behind.laneID, c.laneAfter);
        ahead.speed = behind.speed = 0;
    }
}

TEST_F(RideLanesDraftingTest, NoRiderChangesLanesBeforeTheRideClockRuns) {
    GameController& controller = Controller();
    // No step follows InitGame, so the clock has not run. The 2 m gap is the one that makes a
    // rider change lanes in a ride under way.
    controller.InitGame(GameType::Training, FREE_RIDE, 0);
    GameRole& ahead = Moving(Rider(controller, 300, 2, 52), 5);
    GameRole& behind = Moving(Rider(controller, 301, 2, 50), 5);
    ahead.startPoint = behind.startPoint = 0;
    controller.calcLane();
    EXPECT_EQ(behind.laneID, 2);
}

TEST_F(RideLanesDraftingTest, RidingIntoTheWindRightBehindAnotherRiderLowersTheLoadLevelByTwo) {
    GameController& controller = Started(GameType::Grade, GRADE);
    GameRole& user = *controller.User();
    user.speed = 0;
    Step();
    // The winds below are judged against this heading of 0: 130 works as a head wind, 100 does
    // not. On a bend the same numbers would mean something else.
    ASSERT_NEAR(user.EulerAngles().y, 0, 0.01) << "the straight road heads along +z";
    struct Case {
        const char* what;
        float wind;
        int lane;
        double ahead;
        int term;
    };
    int id = 400;
    // The gap must lie strictly between 0 and 5 m, so 4.9 counts while 5 and 0 do not, and the
    // other rider may be at most one lane away. The last row shows that a difference of 350 is
    // used as it is and not folded to 10.
    for (const Case& c :
         {Case{"4.9 m ahead on the next lane", 130, 1, 4.9, -2}, Case{"exactly 5 m ahead", 130, 1, 5, 0},
          Case{"level with the user", 130, 1, 0, 0}, Case{"two lanes away", 130, 2, 4, 0},
          Case{"behind", 130, 0, -2, 0}, Case{"wind from the side", 100, 0, 3, 0},
          Case{"the undiminished difference", 350, 0, 3, -2}}) {
        SCOPED_TRACE(c.what);
        controller.game()->SetWind(c.wind, 0);
        GameRole& other = Rider(controller, id++, c.lane, user.realDistance + c.ahead);
        // The case before may have left -2 in place, so the user's own term is taken out first.
        // The sum checked below then shows that CheckWind replaces the term and does not pile it
        // up.
        const int before = controller.Obstacle() - user.windObstacle;
        controller.CheckWind();
        EXPECT_EQ(user.windObstacle, c.term);
        EXPECT_EQ(controller.Obstacle(), before + c.term);
        other.realDistance = -1000; // out of the next case
    }
}

TEST_F(RideLanesDraftingTest, OnlyThePromotionAndRoomRacesDraft) {
    for (GameType type : {GameType::Training, GameType::Course, GameType::DiyCourse}) {
        SCOPED_TRACE(ToString(type));
        GameController& controller = Started(type, type == GameType::Training ? FREE_RIDE
                                                   : type == GameType::Course ? 1001
                                                                              : 1006);
        GameRole& user = *controller.User();
        // The wind blows straight against the user and a rider is 2 m ahead on the same lane, so
        // the ride's type is what keeps the term at 0.
        controller.game()->SetWind(user.EulerAngles().y + 180, 0);
        Rider(controller, 500, user.laneID, user.realDistance + 2).startPoint = user.startPoint;
        controller.CheckWind();
        EXPECT_EQ(user.windObstacle, 0);
        // Each pass makes its own controller, so the old one is destroyed and a step is run before
        // the next begins.
        Object::Destroy(controller.gameObject());
        Step();
    }
}

TEST_F(RideLanesDraftingTest, TheRidersNearTheObservedOneAreAnnouncedAtMostThree) {
    GameController& controller = Started(GameType::Training, FREE_RIDE);
    std::vector<std::vector<GameRole*>> announced;
    // Declared after the vector its callback writes to, so it is destroyed before that vector.
    Subscription heard = GameController::onCheck.Subscribe(
        [&](GameType, const std::vector<GameRole*>& riders) { announced.push_back(riders); });
    GameRole& user = *controller.User();
    controller.CheckPoint();
    // A check that finds nobody still announces, with an empty list, and the user is not counted
    // as near itself.
    ASSERT_EQ(announced.size(), 1u);
    EXPECT_TRUE(announced.back().empty());

    std::vector<GameRole*> near;
    // Five candidates stand 0 to 4 m from the user, and a sixth at 5 m must not appear. Places are
    // set on the transforms because all six have the same ridden distance of 0. Which three of the
    // five are announced is left open.
    for (int i = 0; i < 5; ++i) {
        GameRole& rider = Rider(controller, 600 + i, 1, 0);
        rider.gameObject().transform.localPosition =
            user.gameObject().transform.localPosition + Vector3{0, 0, 1.0f * i};
        near.push_back(&rider);
    }
    GameRole& distant = Rider(controller, 700, 1, 0);
    distant.gameObject().transform.localPosition = user.gameObject().transform.localPosition + Vector3{0, 0, 5};
    controller.CheckPoint();
    ASSERT_EQ(announced.back().size(), 3u);
    for (GameRole* rider : announced.back()) {
        EXPECT_NE(std::find(near.begin(), near.end(), rider), near.end());
        EXPECT_NE(rider, &user);
    }
}

} // namespace
