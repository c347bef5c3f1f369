/*
 * Checks the rules a ride mode runs on the clock: sampling, the wind's share of the resistance,
 * riding points and the reward list. The tests start a ride, step simulated time and read the
 * mode, in places writing the user's distance or the wind directly. Only the reward list needs no
 * ride, as RewardList is static.
 */
#include <chrono>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "RideTest.h"

namespace {

using namespace std::chrono_literals;

class AbstractGameStepsTest : public RideTest {};

TEST_F(AbstractGameStepsTest, OneSampleASecondFirstAfter095SecondsAndNoneWhilePaused) {
    GameController& controller = Riding(GameType::Training, FREE_RIDE);
    AbstractGame& mode = *controller.game();
    StepFor(0.9s);
    EXPECT_TRUE(mode.Points().empty());
    // By 3.1 s the samples near 0.95, 1.95 and 2.95 s are in. The pause shifts the rhythm instead
    // of skipping samples, so 2 s more give two.
    StepFor(2.2s);
    ASSERT_EQ(mode.Points().size(), 3u);
    EXPECT_NEAR(mode.Points()[0].timer, 0.95, 0.04);
    controller.SetTimeScale(0);
    StepFor(3s);
    EXPECT_EQ(mode.Points().size(), 3u);
    controller.SetTimeScale(1);
    StepFor(2s);
    EXPECT_EQ(mode.Points().size(), 5u);
    controller.Finish();
    StepFor(3s);
    EXPECT_EQ(mode.Points().size(), 5u) << "the finish stops the samples";
}

TEST_F(AbstractGameStepsTest, TheWindTermIsTheHeadingClassTimesHalfTheLevelRoundedToEven) {
    GameController& controller = Riding(GameType::Grade, GRADE);
    AbstractGame& mode = *controller.game();
    Step();
    // The wind angles below fall into their classes only while the rider heads along 0 degrees.
    ASSERT_NEAR(controller.User()->EulerAngles().y, 0, 0.01);
    const float winds[] = {10, 45, 90, 140, 200}; // the classes -2, -1, 0, +1, +2
    struct Case {
        int level;
        std::vector<int> terms;
    };
    // Halves go to the even neighbour: class +1 at level 3 is 1.5 and gives 2, at level 5 it is
    // 2.5 and also gives 2.
    for (const Case& c : {Case{1, {-1, 0, 0, 0, 1}}, Case{3, {-3, -2, 0, 2, 3}}, Case{5, {-5, -2, 0, 2, 5}}}) {
        SCOPED_TRACE(c.level);
        for (std::size_t i = 0; i < 5; ++i) {
            mode.SetWind(winds[i], c.level);
            StepFor(3.1s); // one tick of the wind rule
            EXPECT_EQ(mode.WindObstacle(), c.terms[i]) << winds[i];
        }
    }
    int raised = 0;
    Subscription heard = AbstractGame::onObstacleChanged.Subscribe([&] { ++raised; });
    mode.SetWind(200, 0);
    // Long enough for two wind ticks; the 5 is left from level 5 at class +2.
    StepFor(7s);
    EXPECT_EQ(mode.WindObstacle(), 5) << "no wind leaves the term as it was";
    EXPECT_EQ(raised, 0);
}

TEST_F(AbstractGameStepsTest, RidingPointsCountAfterAMinuteAHundredthOfAMetre) {
    GameController& controller = Riding(GameType::Training, FREE_RIDE);
    GameRole& user = *controller.User();
    AbstractGame& mode = *controller.game();
    user.realDistance = 1000;
    StepFor(59.8s);
    EXPECT_EQ(mode.RidingPoint(), 0);
    StepFor(0.3s);
    // Written again because the steps above moved the rider on.
    user.realDistance = 1000;
    EXPECT_EQ(mode.RidingPoint(), 9);
    user.realDistance = 1000.01;
    EXPECT_EQ(mode.RidingPoint(), 10);
    // 250 m giving 0.25 means a 1000 m ride, so the rate is capped at 1 here.
    EXPECT_FLOAT_EQ(mode.PassRate(), 1.0f);
    user.realDistance = 250;
    EXPECT_FLOAT_EQ(mode.PassRate(), 0.25f);
}

TEST_F(AbstractGameStepsTest, TheRewardListTakesEachTitleIdThenTheLevel) {
    using Rewards = std::vector<std::pair<int, std::int64_t>>;
    // Pairs starting with 2 carry a title id, the one starting with 1 the level; level 0 adds no
    // pair.
    EXPECT_EQ(AbstractGame::RewardList("12,,15", 3), (Rewards{{2, 12}, {2, 15}, {1, 3}}));
    EXPECT_EQ(AbstractGame::RewardList("", 0), Rewards{});
    EXPECT_EQ(AbstractGame::RewardList("7", 0), (Rewards{{2, 7}}));
    EXPECT_EQ(AbstractGame::RewardList("x,8", 2), (Rewards{{2, 8}, {1, 2}})) << "a part that is no id is left out";
}

} // namespace
