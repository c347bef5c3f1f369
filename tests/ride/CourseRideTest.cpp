/*
 * Rides short scripted courses and checks how the mode credits cadence, adapts the resistance,
 * grades the ride and uploads the result. The fixture rewrites the route's step script before the
 * ride, with the bike turning at 80 rpm, so the step's target cadence alone decides whether the
 * rider is on target, too slow or too fast. RideCourse then brings the ride to the playing state,
 * and the tests step to a chosen script step or to the finish and read the mode, the bike's level
 * and the received uploads. The script has to be in place before RideCourse.
 */
#include <chrono>
#include <string>
#include <vector>

#include "FreeRideTest.h"
#include "ride/CourseGameDIY.h"
#include "ride/CoursePlanPosition.h"
#include "server/CourseDataConfig.h"

namespace {

using namespace std::chrono_literals;

// A course on the fixture route "Route_Lake" (course 1001, route 101) with a short script the
// rider at 80 rpm meets as: on target, far too slow (a judged step), on target again; then the
// cool-down step.
class CourseRideTest : public FreeRideTest {
protected:
    static constexpr std::int64_t COURSE = 1001;
    static constexpr int PLAN_DAY = 1;
    static constexpr int PLAN_RIDE = 2; // not yet ridden in the fixture plan

    // A cadence of 0 belongs in the last leg only, because Script gives the cool-down step the
    // level of the last one.
    struct Leg {
        float seconds;
        int cadence;
        int level;
    };

    // The cool-down step's level is high enough that each stage's scale shows above the floor.
    CourseRideTest() { Script({{40, 80, 5}, {40, 120, 15}, {10, 80, 7}, {0, 0, 30}}); }

    // Replaces the route's script: cadence 0 marks the cool-down step.
    void Script(const std::vector<Leg>& legs) {
        Configs::CourseDataConfig& script = *Route(ROUTE).Step();
        script.courseDataVos.clear();
        int number = 1;
        for (const Leg& leg : legs) {
            Configs::CourseStepConfig step;
            step.courseStep = number++;
            step.stepTime = leg.seconds;
            step.cadencePRM = leg.cadence;
            step.distance = leg.seconds * 5;
            step.animation = "ride";
            script.courseDataVos.push_back(step);
        }
        // Calc runs before the levels are written, so the scripted levels stand whatever it puts
        // there. The loop pairs steps and legs by index, so Calc has to keep their order and add
        // none.
        script.Calc();
        for (std::size_t i = 0; i < script.courseDataVos.size(); ++i)
            script.courseDataVos[i].bodyObstacle = legs[i].level;
        // An empty script has no last leg, so this relies on Calc leaving coolStep unset when
        // there are no steps.
        if (script.coolStep)
            script.coolStep->bodyObstacle = legs.back().level;
    }

    // The failed ASSERTs in here end only this helper, not the test. The order counts: the bike
    // has to roll and the home screen has to be closed before the ride starts.
    void RideCourse(GameType type) {
        ASSERT_TRUE(BikeRolls());
        EnterHome();
        Screen("HomeUI")->GetComponent<UIView>()->Close();
        ASSERT_TRUE(Ride(type, COURSE, 0));
        ASSERT_TRUE(StepUntil([&] { return Controller().isPlaying(); }, 10s));
    }

    // Steps until the user's step index reaches index (or the ride finished).
    bool RideToStep(int index) {
        // Also true when the ride finished before reaching the index, so a script that is too
        // short does not wait out the 120 s.
        return StepUntil([&] { return Course().CourseStepIndex() >= index || Course().Finished(); }, 120s);
    }

    // Valid only while the controller's game is a course mode; for another mode the cast gives
    // null, which is dereferenced here.
    static CourseGame& Course() { return *dynamic_cast<CourseGame*>(Controller().game()); }
    int BikeLevel() const { return FitnessDevice::Instance()->LoadLevel(); }
    // The bike takes no level below 1, so a ride level of 0 is expected there as 1.
    static int Expected() { return std::max(1, Controller().Obstacle()); }
};

TEST_F(CourseRideTest, RidesTheScriptCreditsAdaptsCoolsDownGradesAndUploads) {
    RideCourse(GameType::Course);
    CourseGame& mode = Course();
    ASSERT_EQ(mode.Type(), GameType::Course);
    EXPECT_EQ(mode.CourseStepIndex(), 0);
    EXPECT_EQ(mode.TargetCadence(), 80);
    EXPECT_EQ(mode.Obstacle(), 5);
    StepFor(0.2s);
    EXPECT_EQ(BikeLevel(), Expected()) << "the start pushes the first step's level";

    ASSERT_TRUE(RideToStep(1));
    EXPECT_NEAR(mode.StepRates()[0], 1.0, 0.06) << "a step ridden on target";
    EXPECT_EQ(mode.Obstacle(), 15);
    // At 80 rpm against a target of 120 the rider is too slow from the step's start. After 10 s
    // nothing may change yet; the 6 s that follow pass the 15 s mark.
    StepFor(10s);
    EXPECT_EQ(mode.ObstacleRate(), CourseGame::FULL_RATE) << "not yet 15 s too slow";
    StepFor(6s);
    EXPECT_EQ(mode.ObstacleRate(), CourseGame::LOW_RATE);
    EXPECT_EQ(mode.Obstacle(), 10) << "15 at 70 % is 10.5, halves to the even neighbour";
    StepFor(0.2s);
    EXPECT_EQ(BikeLevel(), Expected());

    ASSERT_TRUE(RideToStep(2));
    EXPECT_EQ(mode.StepRates()[1], 0.0f);
    EXPECT_EQ(mode.ObstacleRate(), CourseGame::FULL_RATE) << "a new step starts at the full level";
    ASSERT_TRUE(StepUntil([&] { return mode.Finished(); }, 30s));
    // Steps count equally, whatever their length: rates 1, 0 and 1 give 0.67. Weighting by seconds
    // would give 50 / 90 = 0.56, outside the tolerance.
    EXPECT_NEAR(mode.PassRate(), 2.0 / 3, 0.04);
    EXPECT_EQ(mode.Comment(), "A");

    // Cool-down: 67 %, 33 %, 0 % of the cool-down level 30, never below the first step's level 5.
    struct Stage {
        int rate;
        int level;
    };
    // 67 % of 30 is 20.1 and gives 20, 33 % is 9.9 and gives 10. The last stage would be 0 and is
    // lifted to the first step's level 5.
    for (const Stage stage : {Stage{67, 20}, Stage{33, 10}, Stage{0, 5}}) {
        SCOPED_TRACE(stage.rate);
        EXPECT_EQ(mode.ObstacleRate(), stage.rate);
        EXPECT_EQ(mode.Obstacle(), stage.level) << "30 at " << stage.rate << " %";
        StepFor(0.2s);
        EXPECT_EQ(BikeLevel(), Expected()) << "each stage pushes its level";
        // The 0.2 s already stepped are taken off, so each turn lasts one whole stage and the loop
        // keeps pace with the ride.
        StepFor(std::chrono::milliseconds(static_cast<int>(CourseGame::COOL_STAGE * 1000)) - 0.2s);
    }

    ASSERT_TRUE(StepUntil([&] { return !mode.IsUploading() && Uploads().size() == 1; }, 30s));
    const nlohmann::ordered_json upload = Uploads().front();
    EXPECT_EQ(upload["model"], 1);
    EXPECT_EQ(upload["path"], ROUTE);
    EXPECT_EQ(upload["comment"], "A");
    EXPECT_NEAR(upload["degree"].get<double>(), mode.PassRate(), 1e-4);
    DataHandler& hub = *DataHandler::Instance();
    EXPECT_EQ(hub.GetCourseLatestRating(ROUTE, GameType::Course), "A");

    // The stand-in keeps it too: fetched again, the hub's list holds the same grade.
    bool isFetched = false;
    // Both callbacks set the flag, so a failed fetch ends the wait too. The list check below then
    // shows that ratings are there.
    hub.GetCourseRating([&](bool) { isFetched = true; }, [&](const std::string&) { isFetched = true; });
    ASSERT_TRUE(StepUntil([&] { return isFetched; }, 30s));
    EXPECT_EQ(hub.GetCourseLatestRating(ROUTE, GameType::Course), "A");
    EXPECT_FALSE(hub.GetCourseRating(ROUTE, GameType::Course).empty());
}

TEST_F(CourseRideTest, APausedRideEarnsNoCredit) {
    RideCourse(GameType::Course);
    CourseGame& mode = Course();
    StepFor(5s);
    Controller().SetTimeScale(0);
    // Read after the pause has begun, so no credit can slip in between the reading and the 10 s
    // that follow.
    const float before = mode.StepRates()[0];
    StepFor(10s);
    EXPECT_EQ(mode.StepRates()[0], before) << "on target, but paused";
    Controller().SetTimeScale(1);
    StepFor(5s);
    EXPECT_GT(mode.StepRates()[0], before);
}

TEST_F(CourseRideTest, APlanDayRidesItsStepsAndMovesThePlanOnAFailedUploadKeepsThePosition) {
    // Set before the ride starts, as it names the plan's day, ride and course that the settlement
    // moves on.
    CoursePlanPosition::Initialize().current = CoursePlanDay{PLAN_DAY, PLAN_RIDE, COURSE};
    const std::string path = standin::StandinServer::GamePath("/datas/myCourseDataSettlement");
    // The route fails for as long as the fault stands, so the message has to appear whatever
    // number of attempts the mode makes.
    server->Faults().Set(path, standin::Fault::Status(500), standin::FaultRepeat::Always());
    RideCourse(GameType::DiyCourse);
    CourseGame& mode = Course();
    ASSERT_EQ(mode.Type(), GameType::DiyCourse);
    ASSERT_TRUE(StepUntil([&] { return mode.Finished(); }, 120s));
    EXPECT_EQ(mode.Comment(), "A");

    ASSERT_TRUE(StepUntil([&] { return Screen("ConfirmUI") != nullptr && !mode.IsUploading(); }, 30s));
    EXPECT_EQ(TextOf("ConfirmUI", "panel/content/txt_message"), TrainingGame::UPLOAD_FAILED);
    ASSERT_TRUE(CoursePlanPosition::Instance()->current.has_value()) << "a failed upload keeps the plan day";
    server->Faults().ClearAll();
    // The right button sends the result again. The fault is cleared before the tap, or this
    // attempt would fail as well.
    ASSERT_TRUE(Tap("ConfirmUI", "panel/btn_right"));
    ASSERT_TRUE(StepUntil([&] { return Traced("course result uploaded"); }, 30s));
    // The position is given up only after a successful upload; dropping it earlier would leave the
    // repeated upload without its plan day.
    EXPECT_FALSE(CoursePlanPosition::Instance()->current.has_value());
    ASSERT_EQ(Uploads().size(), 1u);
    // A plan ride is sent as model 4, an ordinary course as model 1.
    EXPECT_EQ(Uploads().front()["model"], 4);

    const CourseGroupData* plan = DataHandler::Instance()->CourseGroupData();
    ASSERT_NE(plan, nullptr) << "the hub fetched the plan again after the upload";
    bool isDone = false;
    for (const CourseData& day : plan->courseModel)
        for (const CourseRouteData& ride : day.route)
            isDone = isDone || (day.day == PLAN_DAY && ride.courseNo == PLAN_RIDE && ride.haveNotPlay);
    EXPECT_TRUE(isDone) << "the plan moved on past the ridden day";
}

TEST_F(CourseRideTest, ACourseWithoutStepsEndsAtItsStartWithTheLowestGrade) {
    // With no steps there is nothing to average, and the pass rate has to come out as 0, graded E,
    // with the upload still sent.
    Script({});
    RideCourse(GameType::Course);
    ASSERT_TRUE(StepUntil([&] { return Course().Finished(); }, 10s));
    EXPECT_EQ(Course().PassRate(), 0.0f);
    EXPECT_EQ(Course().Obstacle(), 0);
    ASSERT_TRUE(StepUntil([&] { return !Course().IsUploading() && Uploads().size() == 1; }, 30s));
    EXPECT_EQ(Uploads().front()["comment"], "E");
}

TEST_F(CourseRideTest, JudgesTheCadenceAgainstEachStepsBoundsOncePerStep) {
    struct Case {
        const char* what;
        Leg leg;
        int rate;      // the level's scale when the step ends
        bool credited; // every second within 10 rpm of the target
    };
    // The bike turns at 80 rpm throughout.
    const Case CASES[] = {
        {"exactly 10 below the target: on target, not too slow", {40, 90, 10}, CourseGame::FULL_RATE, true},
        {"far too slow in a judged step", {40, 100, 10}, CourseGame::LOW_RATE, false},
        {"far too slow in a short step: never judged", {20, 100, 10}, CourseGame::FULL_RATE, false},
        {"far too fast in a judged step", {40, 60, 10}, CourseGame::HIGH_RATE, false},
    };
    std::vector<Leg> legs;
    for (const Case& c : CASES)
        legs.push_back(c.leg);
    Script(legs);
    std::vector<int> ratesAtEnd;
    Subscription steps = AbstractGame::onStepChange.Subscribe(
        [&](const Configs::CourseStepConfig*, const Configs::CourseStepConfig*, bool real) {
            // Only real changes count, and the ride may raise one before the controller has a game
            // to ask.
            if (real && Controller().game())
                ratesAtEnd.push_back(Course().ObstacleRate()); // raised before the new step resets it
        });
    RideCourse(GameType::Course);
    ASSERT_TRUE(StepUntil([&] { return Course().Finished(); }, 300s));
    // Entry 0 comes from the start, so the rate at the end of step i is entry i + 1. Four cases
    // give five entries.
    ASSERT_EQ(ratesAtEnd.size(), std::size(CASES) + 1) << "the start, then one change per step";
    for (std::size_t i = 0; i < std::size(CASES); ++i) {
        SCOPED_TRACE(CASES[i].what);
        EXPECT_EQ(ratesAtEnd[i + 1], CASES[i].rate);
        EXPECT_NEAR(Course().StepRates()[i], CASES[i].credited ? 1.0 : 0.0, 0.06);
    }
}

TEST_F(CourseRideTest, LeavingHalfWayCountsTheUnriddenStepsAsNothingAndDoesNotCoolDown) {
    Script({{40, 80, 5}, {40, 80, 6}, {40, 80, 7}, {40, 80, 8}, {0, 0, 3}});
    RideCourse(GameType::Course);
    // Stops as the third step begins, with two of four steps ridden. Rates of 1, 1, 0 and 0
    // average to the 0.5 expected below.
    ASSERT_TRUE(RideToStep(2));
    Controller().Quit();
    CourseGame& mode = Course();
    EXPECT_FALSE(mode.Finished());
    // Leaving moves the index past the last of the four ridden steps, though the ride does not
    // count as finished.
    EXPECT_EQ(mode.CourseStepIndex(), 4);
    EXPECT_NEAR(mode.PassRate(), 0.5, 0.03);
    EXPECT_EQ(mode.ObstacleRate(), CourseGame::FULL_RATE) << "no cool-down after leaving";
    ASSERT_TRUE(StepUntil([&] { return !mode.IsUploading() && Uploads().size() == 1; }, 30s));
    EXPECT_EQ(Uploads().front()["comment"], mode.Comment());
    EXPECT_EQ(Uploads().front()["model"], 1);
}

} // namespace
