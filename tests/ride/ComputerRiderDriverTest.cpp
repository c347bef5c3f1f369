/*
 * Adds computer riders to a running free ride and checks how their drivers move them. Recorded
 * riders replay speed samples, coaches drift around their pace and change lanes, and ambient
 * riders are placed again when too far from the user. Each test adds a rider through the
 * controller, gets the driver component from the rider's object and then sets the driver's state
 * by hand before calling one rule or stepping the ride. Choices drawn at random are repeated until
 * the whole range shows.
 */
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "RideTest.h"
#include "platform/core/Random.h"
#include "ride/CourseCoach.h"
#include "ride/CourseNPC.h"
#include "ride/FTPCoach.h"
#include "ride/GradeNPC.h"
#include "ride/TrainingNPC.h"

namespace {

using namespace std::chrono_literals;

// Coaches, ambient riders and recorded riders added to a running free ride by the controller.
class ComputerRiderDriverTest : public RideTest {
protected:
    // The fixed seed makes the random lanes, drifts and placements repeat from run to run, as long
    // as the order of draws stays the same.
    ComputerRiderDriverTest() : controller(Riding(GameType::Training, FREE_RIDE)) { Random::Seed(7); }

    static NPCData Record(const std::string& roleId, int direction = 1) {
        NPCData record;
        record.id = roleId;
        record.roleId = roleId;
        record.startpoint = "0";
        record.direction = direction;
        record.equipments = "1001,2001,男";
        return record;
    }
    // T has to be the type the rider was added with, as the driver is looked up on the rider's
    // object by that type.
    template<typename T> T& Driver(GameRole* rider) {
        EXPECT_NE(rider, nullptr);
        return *rider->gameObject().GetComponent<T>();
    }
    // The user stands at 500 m of the route, riding along the clip.
    GameRole& UserAtTheMiddle() {
        GameRole& user = *controller.User();
        user.SetData(500, 0, 0, 1);
        return user;
    }

    GameController& controller;
};

// A sample's timer is the second at which it ends. A frame is split at those ends and each part
// moves at its own sample's speed: 0.9 to 2.1 s gives 0.1 s at 5, 1 s at 6 and 0.1 s at 7,
// together 7.2 m. The speed left is that of the last sample touched, or 0 past the end.
TEST_F(ComputerRiderDriverTest, ARecordedRiderReplaysEachSampleForTheRideTimeItCovers) {
    struct Case {
        const char* what;
        float from, to; // the frame, seconds of ride time
        double metres;
        float speed;
        std::size_t next;
    };
    // Samples (timer 1, speed 5), (2, 6), (3, 7).
    const Case CASES[] = {
        {"inside the first sample", 0.2f, 0.7f, 2.5, 5, 0},
        {"across the first sample's end", 0.9f, 1.1f, 0.1 * 5 + 0.1 * 6, 6, 1},
        {"across two ends", 0.9f, 2.1f, 0.1 * 5 + 6 + 0.1 * 7, 7, 2},
        {"past the last sample", 3.5f, 3.6f, 0, 0, 3},
        {"before the ride clock runs", -1, 0, 0, 0, 0},
    };
    NPCData record = Record("20001");
    record.datas = {{"80", 5, 1}, {"80", 6, 2}, {"80", 7, 3}};
    TrainingNPC& driver = Driver<TrainingNPC>(controller.AddNPC<TrainingNPC>(&record, 1));
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.what);
        driver.distance = 0;
        // The samples that end before the frame begins are behind the driver already.
        driver.pointIdx = 0;
        while (driver.pointIdx < record.datas.size() && record.datas[driver.pointIdx].timer <= c.from)
            ++driver.pointIdx;
        // Takes the frame's end and its length, not its start: the second case passes 1.1 and 0.2.
        driver.Replay(c.to, c.to - c.from);
        EXPECT_NEAR(driver.distance, c.metres, 1e-4);
        EXPECT_FLOAT_EQ(driver.speed, c.speed);
        EXPECT_EQ(driver.pointIdx, c.next);
    }
}

TEST_F(ComputerRiderDriverTest, ARecordedRiderStartingLateNeverRidesBackwardsOverSamplesAlreadyEnded) {
    NPCData record = Record("20001");
    record.datas = {{"80", 5, 1}, {"80", 6, 2}, {"80", 7, 3}};
    TrainingNPC& driver = Driver<TrainingNPC>(controller.AddNPC<TrainingNPC>(&record, 1));
    // A first frame from 2.4 s to 2.5 s of ride time: only the third sample's 0.1 s counts.
    driver.Replay(2.5f, 0.1f);
    EXPECT_NEAR(driver.distance, 0.1 * 7, 1e-4);
    EXPECT_EQ(driver.pointIdx, 2u);
}

TEST_F(ComputerRiderDriverTest, ACoachDriftsTowardItsTargetAtATenthOfASecondEachSecond) {
    NPCData record = Record("0");
    GameRole* rider = controller.AddCoach<CourseCoach>(&record, 2);
    ASSERT_EQ(controller.Coach(), rider);
    CourseCoach& coach = Driver<CourseCoach>(rider);
    rider->speed = 5;
    coach.targetElapse = CourseCoach::DRIFT_MAX;
    const double startDistance = rider->realDistance;
    const float startTime = controller.GameTime();
    // Waits for exact equality, so the drift has to land on its target and not swing past it.
    ASSERT_TRUE(StepUntil([&] { return coach.currentElapse == coach.targetElapse; }, 10s));
    const float took = controller.GameTime() - startTime;
    EXPECT_NEAR(took, CourseCoach::DRIFT_MAX / CourseCoach::DRIFT_RATE, 0.05);
    // Taking away 5 * took leaves what the drift alone added: at half a second of drift and speed
    // 5, that is 2.5 m.
    EXPECT_NEAR(rider->realDistance - startDistance - 5 * took, 5 * CourseCoach::DRIFT_MAX, 0.01)
        << "half a second of its pace ahead";
}

TEST_F(ComputerRiderDriverTest, ACoachChangesOnlyToItsOwnOrANeighbouringLaneWhileDrifting) {
    struct Case {
        int lane;
        std::set<int> choices;
    };
    const Case CASES[] = {{0, {0, 1}}, {2, {1, 2, 3}}, {4, {3, 4}}};
    NPCData record = Record("0");
    GameRole* rider = controller.AddCoach<CourseCoach>(&record, 2);
    CourseCoach& coach = Driver<CourseCoach>(rider);
    rider->speed = 5;
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.lane);
        std::set<int> picked;
        // Two hundred decisions make it next to impossible that a permitted lane is never drawn,
        // so the sets can be compared for equality.
        for (int decision = 0; decision < 200; ++decision) {
            // ChangeAI moves the rider, so each decision starts again from the same lane, with
            // lane and targetLane equal so that no change is under way. Lane 0 lies one LANE_SPACE
            // out, hence the + 1.
            rider->laneID = c.lane;
            rider->lane = rider->targetLane = static_cast<float>(c.lane + 1) * GameController::LANE_SPACE;
            coach.currentElapse = 0.3f;
            coach.ChangeAI();
            picked.insert(rider->laneID);
        }
        EXPECT_EQ(picked, c.choices);
        const std::vector<int> lanes = CourseCoach::LaneChoices(c.lane);
        EXPECT_EQ(std::set<int>(lanes.begin(), lanes.end()), c.choices);
    }
}

TEST_F(ComputerRiderDriverTest, ACoachDriftingExactlyATenthPicksANewTargetAndKeepsItsLane) {
    NPCData record = Record("0");
    GameRole* rider = controller.AddCoach<CourseCoach>(&record, 2);
    CourseCoach& coach = Driver<CourseCoach>(rider);
    rider->speed = 5;
    std::set<float> targets;
    for (int decision = 0; decision < 50; ++decision) {
        // The limit itself does not count as drifting: only a larger drift, such as the 0.3 in the
        // lane test, lets the coach change lanes.
        coach.currentElapse = CourseCoach::LANE_CHANGE_DRIFT;
        coach.ChangeAI();
        EXPECT_EQ(rider->laneID, 2);
        EXPECT_GE(coach.targetElapse, CourseCoach::DRIFT_MIN);
        EXPECT_LE(coach.targetElapse, CourseCoach::DRIFT_MAX);
        targets.insert(coach.targetElapse);
    }
    // More than ten different targets in 50 draws show that a new one is really picked each time
    // and not one fixed value within the bounds.
    EXPECT_GT(targets.size(), 10u);
}

TEST_F(ComputerRiderDriverTest, TheFTPCoachRidesAtTheUsersSpeed) {
    NPCData record = Record("0");
    GameRole* rider = controller.AddCoach<FTPCoach>(&record, 2);
    ASSERT_NE(rider, nullptr);
    GameRole& user = *controller.User();
    // The second speed shows that the coach follows the user from step to step and does not keep
    // the first value.
    for (double speed : {4.0, 9.5}) {
        SCOPED_TRACE(speed);
        user.speed = speed;
        Step();
        EXPECT_DOUBLE_EQ(rider->speed, speed);
    }
}

TEST_F(ComputerRiderDriverTest, AnAmbientRiderOutOfRangeIsPlacedAheadOfTheUserAtTheNextPlacement) {
    struct Case {
        double ahead; // metres from the user along its way
        bool isReplaced;
    };
    // The cases put the limits between 49 and 51 m behind the user and between 129 and 131 m
    // ahead.
    const Case CASES[] = {{-51, true}, {-49, false}, {129, false}, {131, true}, {0, false}};
    NPCData record = Record("-100000", 0);
    GameRole* rider = controller.AddNPC<CourseNPC>(&record, 3);
    CourseNPC& ambient = Driver<CourseNPC>(rider);
    EXPECT_FALSE(rider->CanStand());
    EXPECT_TRUE(ambient.OutOfRange()) << "not yet placed";
    GameRole& user = UserAtTheMiddle();
    user.speed = 8;
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.ahead);
        // An earlier placement may have turned the rider round, so the direction is set back
        // before each case.
        ambient.dir = 1;
        ambient.distance = c.ahead;
        rider->SetData(user.Point(), c.ahead, 6, 1);
        ambient.ChangeAI();
        // Multiplying by the user's direction makes ahead positive in the way the user rides,
        // whichever way the route runs.
        const double ahead = (rider->Point() - user.Point()) * user.direction;
        if (!c.isReplaced) {
            EXPECT_NEAR(ahead, c.ahead, 1e-6);
            // A rider within range keeps its place, so the placement bounds below do not apply to
            // it.
            continue;
        }
        EXPECT_GE(ahead, CourseNPC::PLACE_NEAR - 1e-3);
        EXPECT_LE(ahead, CourseNPC::PLACE_FAR + 1e-3);
        const bool isOncoming = ambient.dir != user.direction;
        EXPECT_EQ(rider->direction, ambient.dir);
        // Oncoming riders get 0.9 to 1.1 of the user's speed, those going the same way 0.7 to 0.9.
        // At 8 that is 7.2 to 8.8 or 5.6 to 7.2.
        EXPECT_GE(ambient.speed, user.speed * (isOncoming ? 0.9 : 0.7) - 1e-3);
        EXPECT_LE(ambient.speed, user.speed * (isOncoming ? 1.1 : 0.9) + 1e-3);
    }
}

TEST_F(ComputerRiderDriverTest, APromotionRaceRecordedRiderFinishesPastTheRideDistanceRankedAfterTheRanked) {
    struct Case {
        double past; // metres beyond the ride distance
        int rank;    // 0: not over
    };
    const Case CASES[] = {{-1, 0}, {1, 3}};
    // Ranks 1 and 2 are taken beforehand, so a recorded rider that finishes has to get 3.
    Rider(controller, 40001, 3, 0).rankNo = 1;
    Rider(controller, 40002, 4, 0).rankNo = 2;
    const double rideDistance = controller.game()->Distance();
    ASSERT_GT(rideDistance, 0);
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.past);
        NPCData record = Record("20001");
        GradeNPC& driver = Driver<GradeNPC>(controller.AddNPC<GradeNPC>(&record, 1));
        int finishes = 0;
        // Counts this driver's rider alone, and only when the event reports a first finish.
        Subscription finished = GameRole::onRoleFinish.Subscribe(
            [&](GameRole& rider, bool isFirst) { finishes += &rider == driver.Role() && isFirst ? 1 : 0; });
        driver.distance = rideDistance + c.past;
        Step();
        // The second step gives a finished rider the chance to finish again, which the count of 1
        // rules out.
        Step();
        EXPECT_EQ(driver.Role()->rankNo, c.rank);
        EXPECT_EQ(driver.Role()->isOver != 0, c.rank > 0);
        EXPECT_EQ(finishes, c.rank > 0 ? 1 : 0) << "over once";
    }
}

} // namespace
