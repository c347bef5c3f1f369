/*
 * Checks how a course script turns into the steps a rider follows. Calc sorts the raw steps by
 * number, takes a last step without cadence out as the cool-down, drops such a step elsewhere and
 * keeps running sums of time, obstacle and distance. The tests fill courseDataVos, call Calc and
 * only then read the results. The later ones cover the parsing of hint texts, the reordering done
 * by Active and the body levels, which need the steps that Calc has built.
 */
#include <set>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "base/ConfigJson.h"
#include "platform/core/Random.h"
#include "server/CourseDataConfig.h"
#include "server/FtpConfig.h"

using namespace Configs;

namespace {

CourseStepConfig MakeStep(int number, int cadence, float seconds, int obstacle = 0, float metres = 0,
                          std::string hint = "") {
    CourseStepConfig step;
    step.courseStep = number;
    step.cadencePRM = cadence;
    step.stepTime = seconds;
    step.obstacleValue = obstacle;
    step.distance = metres;
    step.hint = std::move(hint);
    return step;
}

std::vector<int> StepNumbers(const CourseDataConfig& data) {
    std::vector<int> numbers;
    for (const CourseStepConfig& step : data.Steps())
        numbers.push_back(step.Step());
    return numbers;
}

TEST(CourseStepScriptTest, SortsTheStepsTakesTheCoolDownOutAndSumsTheRidingSteps) {
    CourseDataConfig data;
    // In order the steps last 60, 120 and 60 seconds, so the live times, each including its own
    // step, are 60, 180 and 240. The obstacles add up to 3 + 1 + 2 = 6 and the distances to 200 +
    // 300 + 100 = 600.
    data.courseDataVos = {MakeStep(3, 80, 60, 2, 100), MakeStep(1, 70, 60, 3, 200), MakeStep(2, 90, 120, 1, 300),
                          MakeStep(4, 0, 300, -2, 400)};
    data.Calc();
    EXPECT_EQ(StepNumbers(data), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(data.Steps()[0].LiveTime(), 60.0f);
    EXPECT_EQ(data.Steps()[1].LiveTime(), 180.0f);
    EXPECT_EQ(data.Steps()[2].LiveTime(), 240.0f);
    EXPECT_EQ(data.Steps()[2].LiveObstacle(), 6);
    EXPECT_EQ(data.Steps()[2].LiveDistance(), 600.0f);
    EXPECT_EQ(data.TotalTime(), 240.0f);
    EXPECT_EQ(data.TotalDistance(), 600.0f);
    ASSERT_NE(data.CoolStep(), nullptr);
    EXPECT_EQ(data.CoolStep()->Step(), 4);
    // The cool-down carries on from the last riding step, 240 + 300 = 540 seconds and 6 - 2 = 4
    // levels, yet its own time and distance stay out of the totals.
    EXPECT_EQ(data.CoolStep()->LiveTime(), 540.0f);
    EXPECT_EQ(data.CoolStep()->LiveObstacle(), 4);
}

TEST(CourseStepScriptTest, AStepWithoutCadenceInTheMiddleIsDroppedAndCountsNowhere) {
    CourseDataConfig data;
    // Step 2 has no cadence but is not the last, so it is neither a riding step nor the cool-down.
    // Its 60 seconds, 50 metres and 9 levels are missing from the sums: 100 + 100, 500 + 500 and 2
    // + 1.
    data.courseDataVos = {MakeStep(1, 80, 100, 2, 500), MakeStep(2, 0, 60, 9, 50), MakeStep(3, 90, 100, 1, 500)};
    data.Calc();
    EXPECT_EQ(StepNumbers(data), (std::vector<int>{1, 3}));
    EXPECT_EQ(data.CoolStep(), nullptr);
    EXPECT_EQ(data.TotalTime(), 200.0f);
    EXPECT_EQ(data.TotalDistance(), 1000.0f);
    EXPECT_EQ(data.Steps()[1].LiveObstacle(), 3);
}

TEST(CourseStepScriptTest, TheCoolDownKeepsItsHintTextUnparsed) {
    CourseDataConfig data;
    data.courseDataVos = {MakeStep(1, 80, 100, 0, 0, "1"), MakeStep(2, 0, 60, 0, 0, "9")};
    data.Calc();
    ASSERT_NE(data.CoolStep(), nullptr);
    EXPECT_EQ(data.CoolStep()->HintID(), 0);
    EXPECT_EQ(data.Steps()[0].HintID(), 1);
}

TEST(CourseStepScriptTest, EmptyScriptsHaveNoStepsAndNoCoolDown) {
    CourseDataConfig data;
    data.Calc();
    EXPECT_TRUE(data.Steps().empty());
    EXPECT_EQ(data.CoolStep(), nullptr);
    EXPECT_EQ(data.TotalTime(), 0.0f);

    CourseDataConfig onlyCoolDown;
    onlyCoolDown.courseDataVos = {MakeStep(1, 0, 300)};
    onlyCoolDown.Calc();
    EXPECT_TRUE(onlyCoolDown.Steps().empty());
    ASSERT_NE(onlyCoolDown.CoolStep(), nullptr);
    // There is no riding step to carry on from, so the live time stays 0 and does not become the
    // step's own 300.
    EXPECT_EQ(onlyCoolDown.CoolStep()->LiveTime(), 0.0f) << "nothing to follow";
}

TEST(CourseStepScriptTest, HintTextsSplitAtCommasFullWidthCommasAndSpaces) {
    struct Case {
        std::string hint;
        std::vector<std::int32_t> hints;
    };
    // The first text is split into two literals because a 5 right after \x8C would be read as one
    // more hex digit. A part that is no number, or one too large for 32 bits, is skipped and its
    // neighbours are kept.
    const Case CASES[] = {
        {"3\xEF\xBC\x8C"
         "5 6",
         {3, 5, 6}},
        {"", {}},
        {"  ,, ", {}},
        {"7", {7}},
        {"1,x,2", {1, 2}},
        {"4 99999999999 5", {4, 5}},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.hint);
        CourseStepConfig step = MakeStep(1, 80, 60, 0, 0, c.hint);
        // A leftover hint shows that Calc replaces the list: appending would leave 42 at the
        // front.
        step.hints = {42};
        step.Calc();
        EXPECT_EQ(step.hints, c.hints);
        EXPECT_EQ(step.HintID(), c.hints.empty() ? 0 : c.hints.front());
    }
}

TEST(CourseStepScriptTest, ActiveMovesEveryHintToTheFrontSometimesAndKeepsTheRest) {
    // The fixed seed makes the draws repeatable, and 200 rounds over three hints give each of them
    // ample chances to come first.
    Random::Seed(7);
    std::set<std::int32_t> fronts;
    for (int i = 0; i < 200; ++i) {
        CourseStepConfig step = MakeStep(1, 80, 60, 0, 0, "3,5,6");
        step.Calc();
        step.Active();
        fronts.insert(step.HintID());
        // Sorting a copy shows that Active only reorders the hints, without losing or doubling
        // one.
        std::vector<std::int32_t> sorted = step.hints;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(sorted, (std::vector<std::int32_t>{3, 5, 6}));
    }
    EXPECT_EQ(fronts, (std::set<std::int32_t>{3, 5, 6}));
    CourseStepConfig none;
    // A step without hints must survive Active and still report 0.
    none.Active();
    EXPECT_EQ(none.HintID(), 0);
}

TEST(CourseStepScriptTest, BodyLevelsComeFromTheBikesTableOrTheScript) {
    FtpGroup table("WX-S1");
    table.AddRecord("WX-S1", 85, {100, 130, 150, 170}); // 150 W is level 3 at 85 rpm
    table.AddRecord("WX-S1", 60, {50, 60, 70, 80});
    CourseDataConfig data;
    CourseStepConfig step = MakeStep(1, 85, 60, 6);
    // The step asks for 75 percent of the rider's value: 200 gives 150 W, the third entry of the
    // 85 rpm row, hence level 3 and not the scripted 6.
    step.ftp = 75;
    data.courseDataVos = {step, MakeStep(2, 0, 120, 2)};
    data.Calc();

    data.CalcBodyObstacle(&table, 200.0f);
    EXPECT_EQ(data.Steps()[0].BodyObstacle(), 3);
    EXPECT_EQ(data.CoolStep()->BodyObstacle(), 0) << "the cool-down keeps its level";

    // Without a rider value or without a table there is nothing to look up, so the body level
    // returns to the scripted 6 and the 3 found before is overwritten.
    data.CalcBodyObstacle(&table, 0.0f);
    EXPECT_EQ(data.Steps()[0].BodyObstacle(), 6);
    data.CalcBodyObstacle(nullptr, 200.0f);
    EXPECT_EQ(data.Steps()[0].BodyObstacle(), 6);
}

} // namespace
