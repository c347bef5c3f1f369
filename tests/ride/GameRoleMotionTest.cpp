/*
 * Checks how riders move and are drawn: lanes, speed, covered distance, the roll-out after the
 * finish, course steps and the lean in bends. A test takes a ride in progress from the fixture,
 * adds riders, writes their fields directly, steps the engine and reads the result. A rider has a
 * real distance, which its speed advances, and an offset that is added to it for drawing;
 * corrections to the real distance go into the offset with the opposite sign, so the figure does
 * not jump. Several tests run their cases on the same rider, where one case starts from the state
 * the last one left.
 */
#include <chrono>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include <gtest/gtest.h>

#include "RideTest.h"
#include "platform/anim/PathClip.h"
#include "server/RideRecords.h"

namespace {

using namespace std::chrono_literals;

class GameRoleMotionTest : public RideTest {};

TEST_F(GameRoleMotionTest, LanesPlaceRidersBesideThePathAndInRowsBeyondFive) {
    GameController& controller = Riding(GameType::Training, FREE_RIDE);
    struct Case {
        int lane;
        int isOver;
        int laneID;
        float offset;
        double distanceOffset;
    };
    // For a rider still riding, the lane is the place modulo 5, at 0.5 m plus 0.5 m a lane, and
    // each full row of five sits 5 m further back: place 7 is lane 2, 1.5 m out, 5 m behind. The
    // rider already over is put in lane 4, 15 m ahead, although its place is 3.
    for (const Case& c : {Case{0, 0, 0, 0.5f, 0}, Case{4, 0, 4, 2.5f, 0}, Case{7, 0, 2, 1.5f, -5},
                          Case{12, 0, 2, 1.5f, -10}, Case{3, 1, 4, 2.5f, 15}}) {
        SCOPED_TRACE(c.lane);
        Messages::SimpleRoomRoleInfo info;
        info.set_roleid(500 + c.lane);
        info.set_isover(c.isOver);
        GameRole& rider = controller.createRole();
        rider.SetData(info, c.lane);
        EXPECT_EQ(rider.laneID, c.laneID);
        EXPECT_FLOAT_EQ(rider.lane, c.offset);
        EXPECT_FLOAT_EQ(rider.targetLane, c.offset);
        EXPECT_DOUBLE_EQ(rider.distanceOffset, c.distanceOffset);
    }
}

TEST_F(GameRoleMotionTest, APendingMoveToAHigherLaneBlocksALaneChangeAndAMoveDownNever) {
    GameController& controller = Riding(GameType::Training, FREE_RIDE);
    GameRole& rising = Rider(controller, 1, 0, 0);
    rising.SetLane(3); // 0.5 m towards 2.0 m
    // Written directly to put the rider in the middle of its move without stepping the engine. The
    // target of 2.0 m is still above it, which is what makes SetLane(4) refuse.
    rising.lane = 1.0f;
    rising.SetLane(4);
    EXPECT_EQ(rising.laneID, 3);
    EXPECT_FLOAT_EQ(rising.targetLane, 2.0f);

    GameRole& falling = Rider(controller, 2, 3, 0);
    falling.SetLane(0); // 2.0 m towards 0.5 m
    falling.lane = 1.5f;
    // The same situation the other way round: the target of 0.5 m lies below 1.5 m, so the new
    // lane replaces it at once.
    falling.SetLane(1);
    EXPECT_EQ(falling.laneID, 1);
    EXPECT_FLOAT_EQ(falling.targetLane, 1.0f);

    // The sideways move runs at 0.35 m/s and never leaves 0.5 .. 2.5 m.
    rising.lane = 0.5f;
    rising.targetLane = 2.5f;
    // The 2 m take about 5.7 s at 0.35 m/s, so the remaining time would carry the rider past 2.5 m
    // if the move did not stop there. The falling rider needs only about 1.4 s for its 0.5 m.
    StepFor(10s);
    EXPECT_FLOAT_EQ(rising.lane, 2.5f);
    EXPECT_NEAR(falling.lane, 1.0f, 1e-5);
}

TEST_F(GameRoleMotionTest, TheBodyTermCountsSexAndAWeightAbove100) {
    GameController& controller = Riding(GameType::Training, FREE_RIDE);
    GameRole& rider = Rider(controller, 3, 1, 0);
    struct Case {
        const char* sex;
        float weight;
        int term;
    };
    // The two parts add up: sex "1" counts -1 and a weight above 100 another -1, so 101 gives -2
    // while exactly 100 gives -1. With "男" at 120 only the weight counts.
    for (const Case& c :
         {Case{"1", 101, -2}, Case{"0", 100, 0}, Case{"男", 120, -1}, Case{"1", 100, -1}, Case{"", 0, -1}}) {
        SCOPED_TRACE(c.sex);
        rider.sex = c.sex;
        rider.weight = c.weight;
        EXPECT_EQ(rider.ObStacle(), c.term);
    }
}

TEST_F(GameRoleMotionTest, ADrawnJumpShrinksAtATenthOfTheSpeedOnTheRideClock) {
    GameController& controller = Riding(GameType::Training, FREE_RIDE);
    GameRole& moving = Rider(controller, 4, 1, 100);
    GameRole& standing = Rider(controller, 5, 2, 100);
    moving.speed = 10;
    moving.distanceOffset = -3;
    standing.distanceOffset = -3;
    // A tenth of 10 m/s takes 1 m off the offset each second: -3 becomes -1 after 2 s and reaches
    // 0 after 3 s.
    StepFor(2s);
    EXPECT_NEAR(moving.distanceOffset, -1, 0.05);
    StepFor(2s);
    // The fourth second must not carry the offset past 0 to the other side.
    EXPECT_EQ(moving.distanceOffset, 0);
    // Without speed there is nothing to shrink by, so a standing rider keeps its offset.
    EXPECT_EQ(standing.distanceOffset, -3);

    // A run update 5 m back: the drawn distance does not jump.
    moving.speed = 0;
    const double drawn = moving.RenderDistance();
    // The real distance drops by 5 m and the offset, 0 until now, rises by 5 m, so their sum stays
    // as it was.
    moving.SetData(moving.realDistance - 5, 10, 1);
    EXPECT_DOUBLE_EQ(moving.RenderDistance(), drawn);
    EXPECT_DOUBLE_EQ(moving.distanceOffset, 5);

    // Paused, nothing moves on the ride clock.
    controller.SetTimeScale(0);
    const double held = moving.realDistance;
    StepFor(1s);
    EXPECT_EQ(moving.realDistance, held);
}

TEST_F(GameRoleMotionTest, TheDeviceSpeedMovesTheRiderExceptInCoursesAndReadingsOutOfRangeAreRefused) {
    GameController& controller = Riding(GameType::Training, FREE_RIDE);
    GameRole& rider = Rider(controller, 6, 1, 0);
    struct Case {
        GameType type;
        float given;
        double cadenceSpeed;
        double speed;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinite = std::numeric_limits<float>::infinity();
    // The order matters: a course case changes only cadenceSpeed, so the speed of 8 it expects is
    // the one the first case set. Readings that are negative or not finite count as 0, while a
    // finite one that is too large is cut to MAX_SPEED.
    for (const Case& c :
         {Case{GameType::Training, 8, 8, 8}, Case{GameType::Course, 6, 6, 8}, Case{GameType::DiyCourse, 5, 5, 8},
          Case{GameType::Grade, 7, 7, 7}, Case{GameType::Training, nan, 0, 0}, Case{GameType::Training, -4, 0, 0},
          Case{GameType::Training, infinite, 0, 0},
          Case{GameType::Training, 1e9f, GameRole::MAX_SPEED, GameRole::MAX_SPEED}}) {
        SCOPED_TRACE(c.given);
        rider.SetSpeedWithCadence(70, c.given, c.type);
        EXPECT_DOUBLE_EQ(rider.cadenceSpeed, c.cadenceSpeed);
        EXPECT_DOUBLE_EQ(rider.speed, c.speed);
    }
    rider.SetSpeedWithCadence(-20, 3, GameType::Training);
    EXPECT_EQ(rider.cadence, 0);
    StepFor(1s);
    // A single NaN added to the distance would stay in it for good, so the sum is checked after
    // all the bad readings.
    EXPECT_TRUE(std::isfinite(rider.realDistance));
}

TEST_F(GameRoleMotionTest, TheUserRollsOutAfterTheFinishAndOthersLeave) {
    GameController& controller = Riding(GameType::Training, FREE_RIDE);
    GameRole& user = *controller.User();
    GameRole& other = Rider(controller, 8, 1, 0);
    user.speed = 8;
    controller.Finish();
    // For the user isOver goes from 1, rolling out, to 2, stopped. Another rider that finishes
    // gets 3 and is hidden within the next 6 s.
    EXPECT_EQ(user.isOver, 1);
    EXPECT_EQ(user.speed, GameRole::FINISH_ROLL_SPEED);
    const double atFinish = user.realDistance;
    StepFor(2s);
    // The roll runs at about 1 m/s and ends after 3 m, so the second pair of seconds adds only one
    // more metre.
    EXPECT_NEAR(user.realDistance - atFinish, 2, 0.1);
    user.SetSpeedWithCadence(90, 9, GameType::Training); // ignored once over
    StepFor(2s);
    EXPECT_EQ(user.isOver, 2);
    EXPECT_EQ(user.speed, 0);
    EXPECT_NEAR(user.realDistance - atFinish, 3, 0.1);

    other.Finish();
    EXPECT_EQ(other.isOver, 3);
    StepFor(6s);
    EXPECT_FALSE(other.gameObject().activeSelf());
}

TEST_F(GameRoleMotionTest, NamesLongerThanSixCharactersAreShortened) {
    GameController& controller = Riding(GameType::Training, FREE_RIDE);
    GameRole& rider = Rider(controller, 9, 1, 0);
    struct Case {
        const char* name;
        const char* shown;
    };
    // The limit counts characters, not bytes: the first name is 18 bytes in UTF-8 but six
    // characters, and stays whole. The dots come on top of the six characters that are kept.
    for (const Case& c : {Case{"湖畔晨骑者们", "湖畔晨骑者们"}, Case{"湖畔晨骑者们好", "湖畔晨骑者们..."},
                          Case{"abcdefg", "abcdef..."}, Case{"", ""}}) {
        rider.roleName = c.name;
        EXPECT_EQ(rider.RoleNameEllipsis(), c.shown);
    }
}

TEST_F(GameRoleMotionTest, TheFigureFollowsTheClipWithItsLaneBesideIt) {
    GameController& controller = Riding(GameType::Training, FREE_RIDE);
    GameRole& rider = Rider(controller, 10, 2, 100);
    // Starting at 0 makes the place on the path equal to the ridden distance, which the check of z
    // below relies on.
    rider.startPoint = 0;
    rider.speed = 5;
    StepFor(2s);
    ASSERT_NE(rider.Role(), nullptr);
    EXPECT_TRUE(rider.Role()->activeSelf());
    // Along +z: the rider's point is on the road, the figure 1.5 m to its right, heading 0.
    EXPECT_NEAR(rider.gameObject().transform.localPosition.z, rider.RenderDistance(), 0.01);
    EXPECT_NEAR(rider.Offset().x, 1.5, 1e-4);
    const float heading = rider.EulerAngles().y;
    // A heading a hair to the left of 0 reads as just under 360, so both ends of the range are
    // accepted.
    EXPECT_TRUE(heading < 0.01f || heading > 359.99f) << heading;
    EXPECT_NEAR(rider.slope, 0, 1e-5);

    rider.direction = -1; // against the clip the heading turns round
    Step();
    EXPECT_NEAR(rider.EulerAngles().y, 180, 0.01);
    EXPECT_NEAR(rider.Offset().x, -1.5, 1e-4) << "to the right of the way it rides";
}

TEST_F(GameRoleMotionTest, ACourseStepReBasesTheUserAndTheCoachWithoutMovingTheirDrawnPlace) {
    GameController& controller = Riding(GameType::Course, 1001);
    GameRole& user = *controller.User();
    // Role id 0 marks the coach, the rider that a step raised with false applies to.
    GameRole& coach = Rider(controller, 0, 1, 0);
    GameRole& other = Rider(controller, 77, 2, 0);
    Configs::CourseStepConfig step;
    step.stepTime = 100;
    step.liveTime = 100;
    step.distance = 500; // 5 m/s
    step.cadencePRM = 80;
    step.pathProperty = 2;
    step.animation = "stand";
    struct Case {
        const char* what;
        bool real;
        GameRole* moved;
    };
    for (const Case& c : {Case{"the user's step", true, &user}, Case{"the coach's step", false, &coach}}) {
        SCOPED_TRACE(c.what);
        // All three riders are put back for each case; otherwise the step of the first case would
        // still show in the second.
        for (GameRole* rider : {&user, &coach, &other}) {
            rider->costTime = 40;
            rider->speed = 2;
            rider->realDistance = 80;
            rider->distanceOffset = 0;
            rider->cadence = 0;
        }
        // The step's speed is 500 m / 100 s = 5 m/s. After 40 s the rider should be at 200 m, and
        // as it is drawn at 80 m the offset becomes -120 m.
        AbstractGame::onStepChange.Raise(&step, nullptr, c.real);
        GameRole& moved = *c.moved;
        EXPECT_DOUBLE_EQ(moved.speed, 5);
        EXPECT_DOUBLE_EQ(moved.realDistance, 200);
        EXPECT_DOUBLE_EQ(moved.RenderDistance(), 80) << "the drawn rider does not jump";
        EXPECT_EQ(moved.cadence, 80);
        EXPECT_EQ(moved.defaultAnimation, "stand");
        EXPECT_DOUBLE_EQ(other.realDistance, 80) << "other riders keep their motion";
        EXPECT_DOUBLE_EQ(other.speed, 2);
    }
    EXPECT_NEAR(user.slope, 0, 1e-5) << "with a path the slope is the road's";

    // Without a path the step's figure is the user's slope; without a step it is 0.
    controller.Path()->info.clip = nullptr;
    // The same step as before, with pathProperty 2, now gives the slope, as there is no road left
    // to take it from.
    AbstractGame::onStepChange.Raise(&step, nullptr, true);
    EXPECT_EQ(user.slope, 2);
    AbstractGame::onStepChange.Raise(nullptr, nullptr, true);
    EXPECT_EQ(user.slope, 0);
    EXPECT_EQ(user.defaultAnimation, "");
}

// A circle of radius 20 m that turns right from the origin, heading along +z; one clip second a metre.
std::shared_ptr<const PathClip> RightTurnCircle(float& circumference) {
    constexpr float RADIUS = 20;
    constexpr int KEYS = 1000;
    circumference = 2 * std::numbers::pi_v<float> * RADIUS;
    std::vector<PathClip::Key> keys;
    // The last key closes the circle at the first key's place, so there are 1001 keys for 1000
    // pieces of about 0.13 m.
    for (int i = 0; i <= KEYS; ++i) {
        const float angle = 2 * std::numbers::pi_v<float> * static_cast<float>(i) / KEYS;
        // The key's time is the arc length covered so far. The centre is at x = 20: angle 0 is the
        // origin, and a quarter turn later the path is at (20, 0, 20), to the right of its start.
        keys.push_back({circumference * static_cast<float>(i) / KEYS,
                        {RADIUS - RADIUS * std::cos(angle), 0, RADIUS * std::sin(angle)},
                        Quaternion::Identity()});
    }
    return *PathClip::FromKeys(std::move(keys), "circle");
}

TEST_F(GameRoleMotionTest, ARiderBanksIntoTheBendByItsSpeedUpToTwentyDegrees) {
    GameController& controller = Riding(GameType::Training, FREE_RIDE);
    float circumference = 0;
    PathInfo& path = controller.Path()->info;
    path.clip = RightTurnCircle(circumference);
    // The route is as long as the clip, so a ridden metre is a metre on the circle and the radius
    // of 20 m holds for the rider.
    path.pathDistance = path.distance = circumference;
    GameRole& rider = Rider(controller, 88, 0, 0);
    rider.startPoint = 0;
    struct Case {
        double speed;
        int direction;
        float roll; // degrees, negative leaning right
    };
    // Wheel points 1 m either side on a 20 m radius: the bend vector is sin(1/40) long.
    const float lean = std::asin(std::sin(1.0f / 40) * 10) * 180 / std::numbers::pi_v<float>;
    // At 10 m/s the bend vector times the speed is about 0.25, a lean of about 14.5 degrees. At 40
    // m/s the product is close to 1, which would be nearly 90 degrees, so the limit of 20 applies.
    // Riding the other way round turns the bend to the left, and the sign with it.
    for (const Case& c : {Case{10, 1, -lean}, Case{10, -1, lean}, Case{40, 1, -20.0f}, Case{0, 1, 0}}) {
        SCOPED_TRACE(c.speed * c.direction);
        rider.direction = c.direction;
        rider.speed = c.speed;
        StepFor(3s);
        float roll = rider.EulerAngles().z;
        // Euler angles come as 0 to 360, so a lean of -14.5 degrees reads as 345.5 until it is
        // brought back below zero.
        if (roll > 180)
            roll -= 360;
        EXPECT_NEAR(roll, c.roll, 0.3);
        // The sideways direction turns with the circle, so the length of the offset is checked and
        // not one of its axes.
        EXPECT_NEAR(rider.Offset().Magnitude(), 0.5, 1e-3) << "lane 0 beside the road";
    }
}

} // namespace
