/*
 * Checks which clip a rider's figure plays, at what speed and how clips blend. Figure builds a
 * skeleton with clips and a driver that reads the fixture's rider, whose values the tests set
 * directly. Some tests ask getAnimationName for the choice at once; others step the engine and
 * read the weights and switches of the animation states. A drink under way wins over a finish, and
 * a finish, a pause or a prescribed clip wins over the bands of speed and slope.
 */
#include <gtest/gtest.h>

#include "base/Message.h"
#include "base/MessageManager.h"
#include "base/RestartNotice.h"
#include "platform/core/Random.h"
#include "platform/render/Animation.h"
#include "ride/HomeRoleAnimation.h"
#include "ride/IAnimatedRider.h"
#include "ride/RoleAnimation.h"
#include "rooms/UDPClient.h"
#include "support/EngineTest.h"
#include "support/LogCapture.h"

namespace {

// The fields of the rider that the figure reads, set by the test.
class StandinRider final : public Component, public IAnimatedRider {
public:
    double speed = 0;
    float slope = 0;
    // The cases below use 0 for riding, 1 for finished and 2 for resting.
    int isOver = 0;
    bool canStand = true;
    // Zero stands for a paused ride and makes the figure idle whatever its speed.
    float rideDelta = 1.0f / 30;

    double Speed() const override { return speed; }
    float Slope() const override { return slope; }
    int IsOver() const override { return isOver; }
    bool CanStand() const override { return canStand; }
    float RideDeltaTime() const override { return rideDelta; }
};

const char* const CLIPS[] = {"Idle",        "Ride",         "Ride_accelerate", "Ride_accelerate_again",
                             "Ride_sprint", "Ride_climb01", "Ride_climb",      "Drink",
                             "Win01",       "Win02",        "Win03",           "Idle01",
                             "Idle02",      "Idle03"};

class RoleAnimationChoiceTest : public EngineTest {
protected:
    ~RoleAnimationChoiceTest() override { RestartNotice().Raise(); }

    // A skeleton with the clips (all but those left out) and the figure's animation on it.
    template<typename Driver = RoleAnimation> Driver& Figure(std::vector<std::string> leftOut = {}) {
        GameObject& skeleton = GameObject::Create("bone_male");
        Animation& clips = skeleton.AddComponent<Animation>();
        // Drink gets 2 s and the other clips 1.5 s, so the two seconds stepped in the home
        // figure's test outlast any variant.
        for (const char* name : CLIPS)
            if (std::find(leftOut.begin(), leftOut.end(), name) == leftOut.end())
                clips.AddClip({name, std::string(name) == "Drink" ? 2.0f : 1.5f, std::string(name) == "Idle02"});
        Driver& driver = skeleton.AddComponent<Driver>();
        // The rider is handed over before any step, so the driver has it from its first frame.
        driver.SetRole(rider);
        return driver;
    }
    // The result is dereferenced unchecked, so ask only for clips that Figure has added.
    static const AnimationState& State(RoleAnimation& figure, const char* name) {
        return *figure.gameObject().GetComponent<Animation>()->GetState(name);
    }

    StandinRider& rider = AddObjectWith<StandinRider>("rider");
};

TEST_F(RoleAnimationChoiceTest, TheClipAndItsSpeedFollowTheBandsOfSpeedAndSlope) {
    // Speeds are double but the band limits are single precision. Plain 4.17 is slightly less than
    // 4.17f and stays in the lower band, while the cast value meets the limit exactly and belongs
    // to the upper one. For the slope, 0.05 itself still counts as level.
    struct Case {
        const char* what;
        double speed;
        float slope;
        bool canStand;
        const char* clip;
        float clipSpeed;
    };
    // Within a band the clip speed changes in a straight line. Ride grows from zero: 2 / 4.17 =
    // 0.4796. Ride_accelerate falls from 1.1 to 1.0 between 4.17 and 6.94, so at 5 it is 1.1 - 0.1
    // * 0.83 / 2.77 = 1.07. The first climbing band gives 1.2 * 3 / 5.56 = 0.6475 at 3.
    const Case CASES[] = {
        {"standing still", 0, 0, true, "Idle", 1},
        {"slow", 2, 0, true, "Ride", 0.4796f},
        {"just under the single 4.17", 4.17, 0, true, "Ride", 1.0f},
        {"at the single 4.17", static_cast<double>(4.17f), 0, true, "Ride_accelerate", 1.1f},
        {"4.2", 4.2, 0, true, "Ride_accelerate", 1.0989f},
        {"5", 5, 0, true, "Ride_accelerate", 1.0700f},
        {"6.9", 6.9, 0, true, "Ride_accelerate", 1.0014f},
        {"at 6.94", static_cast<double>(6.94f), 0, true, "Ride_accelerate_again", 1.05f},
        {"7", 7, 0, true, "Ride_accelerate_again", 1.0478f},
        {"at 8.33", static_cast<double>(8.33f), 0, true, "Ride_sprint", 1.1f},
        {"9, standing", 9, 0, true, "Ride_sprint", 1.0952f},
        {"9, a rider who does not stand", 9, 0, false, "Ride_accelerate_again", 1.0952f},
        {"just under 15.28", 15.27, 0, true, "Ride_sprint", 1.0501f},
        {"at 15.28", static_cast<double>(15.28f), 0, true, "Ride_sprint", 1.1f},
        {"above every band", 20, 0, true, "Ride_sprint", 1.1f},
        {"slope 0.05 is level", 2, 0.05f, true, "Ride", 0.4796f},
        {"climb, still", 0, 0.1f, true, "Idle", 1},
        {"climb 3", 3, 0.1f, true, "Ride_climb01", 0.6475f},
        {"climb at 5.56", static_cast<double>(5.56f), 0.1f, true, "Ride_climb", 1.6f},
        {"climb 11, standing", 11, 0.1f, true, "Ride_climb", 1.2079f},
        {"climb 11, seated", 11, 0.1f, false, "Ride_climb01", 1.2079f},
        {"climb 11.2", 11.2, 0.1f, true, "Ride_climb", 1.6f},
    };
    RoleAnimation& figure = Figure();
    Step();
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.what);
        rider.speed = c.speed;
        rider.slope = c.slope;
        // A rider who does not stand gets another clip but keeps the speed of the band: at 9 both
        // rows expect 1.0952, and climbing at 11 both expect 1.2079.
        rider.canStand = c.canStand;
        figure.SetDrinkTime(0);
        float clipSpeed = 0;
        EXPECT_EQ(figure.getAnimationName(clipSpeed), c.clip);
        EXPECT_NEAR(clipSpeed, c.clipSpeed, 5e-4f);
    }
}

TEST_F(RoleAnimationChoiceTest, FinishPauseAndThePrescribedClipComeBeforeTheBands) {
    struct Case {
        const char* what;
        int isOver;
        float rideDelta;
        const char* prescribed;
        std::string clip;
        float clipSpeed;
    };
    // The figure must exist before the table, which asks it for its win clip. That may be any of
    // three, as the last check allows.
    RoleAnimation& figure = Figure();
    Step();
    const Case CASES[] = {
        {"paused ride", 0, 0, "", "Idle", 1},
        {"finished", 1, 1.0f / 30, "", figure.WinAnimation(), 1},
        {"resting", 2, 1.0f / 30, "Ride_sprint", "Idle", 1},
        {"course step climb at 20", 0, 1.0f / 30, "Ride_climb", "Ride_climb", 1.2f},
        {"course step idle", 0, 1.0f / 30, "Idle", "Idle", 1},
        {"course step ride", 0, 1.0f / 30, "Ride", "Ride", 1},
    };
    // On level ground 20 would give Ride_sprint at 1.1, so a case that slipped through to the
    // bands would be noticed. A prescribed clip has a speed of its own instead: 1.2 for Ride_climb
    // and 1 for Ride and Idle.
    rider.speed = 20;
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.what);
        rider.isOver = c.isOver;
        rider.rideDelta = c.rideDelta;
        figure.SetDefaultAnimation(c.prescribed);
        float clipSpeed = 0;
        EXPECT_EQ(figure.getAnimationName(clipSpeed), c.clip);
        EXPECT_NEAR(clipSpeed, c.clipSpeed, 5e-4f);
    }
    EXPECT_TRUE(figure.WinAnimation() == "Win01" || figure.WinAnimation() == "Win02" ||
                figure.WinAnimation() == "Win03");
}

TEST_F(RoleAnimationChoiceTest, TheChosenClipFadesInOverASecondWhileTheOthersFadeOutAndStop) {
    RoleAnimation& figure = Figure();
    Step();
    EXPECT_TRUE(State(figure, "Idle").enabled);
    rider.speed = 2;
    // Fifteen steps are half of the one second fade, hence a weight near 0.5. The sixteen that
    // follow make 31, just past its end, when the old clip must be switched off and not merely
    // have a low weight.
    Step(15);
    EXPECT_NEAR(State(figure, "Ride").weight, 0.5f, 0.04f);
    EXPECT_LT(State(figure, "Idle").weight, 0.6f);
    EXPECT_NEAR(State(figure, "Ride").speed, 0.4796f, 5e-4f);
    Step(16);
    EXPECT_EQ(State(figure, "Ride").weight, 1);
    EXPECT_FALSE(State(figure, "Idle").enabled);
}

TEST_F(RoleAnimationChoiceTest, ADrinkUnderWayPlaysItsTwoSecondsWhateverTheRiderDoes) {
    RoleAnimation& figure = Figure();
    Step();
    rider.speed = 2;
    figure.SetDrinkTime(RoleAnimation::DRINK_TIME);
    // The rider finishes just after the drink began, which must not cut the drink short.
    rider.isOver = 1;
    float clipSpeed = 0;
    EXPECT_EQ(figure.getAnimationName(clipSpeed), "Drink");
    // 1.9 s is still inside the drink and 2.1 s is past it. The remaining time then rests at
    // exactly 0 and does not run below it.
    StepFor(std::chrono::milliseconds(1900));
    EXPECT_EQ(figure.getAnimationName(clipSpeed), "Drink");
    StepFor(std::chrono::milliseconds(200));
    EXPECT_EQ(figure.getAnimationName(clipSpeed), figure.WinAnimation());
    EXPECT_EQ(figure.DrinkTime(), 0);
}

TEST_F(RoleAnimationChoiceTest, AClipTheSkeletonLacksShowsIdleWithOneLogLine) {
    // The capture starts before the figure exists, so no early line is missed.
    LogCapture log;
    RoleAnimation& figure = Figure({"Ride_sprint"});
    rider.speed = 9;
    // Ride_sprint is the choice for speed 9 throughout these 40 steps, yet the line may appear
    // once only and not on each frame. They also outlast the fade, so Idle has its full weight.
    Step(40);
    EXPECT_TRUE(State(figure, "Idle").enabled);
    EXPECT_EQ(State(figure, "Idle").weight, 1);
    EXPECT_EQ(log.CountContaining("has no clip Ride_sprint"), 1);
}

TEST_F(RoleAnimationChoiceTest, AKickOffSwitchesTheFigureOff) {
    RoleAnimation& figure = Figure();
    Step();
    Messages::M0414_HeartbeatResp reply;
    // A reply with another role id leaves the figure on; only the 0 sent next switches off both
    // the object and the component. Neither needs a step.
    reply.set_roleid(12);
    UDPClient::onHeartbeat.Raise(reply);
    EXPECT_TRUE(figure.gameObject().activeSelf());
    reply.set_roleid(0);
    UDPClient::onHeartbeat.Raise(reply);
    EXPECT_FALSE(figure.gameObject().activeSelf());
    EXPECT_FALSE(figure.enabled());
}

TEST_F(RoleAnimationChoiceTest, TheHomeFigurePlaysAVariantAtOnceIgnoresTapsDuringItAndThenLoopsIdle02) {
    // The bus is set up before the figure, which has to hear the taps sent over it.
    MessageManager& bus = MessageManager::Initialize();
    Random::Seed(7);
    HomeRoleAnimation& figure = Figure<HomeRoleAnimation>();
    Step();
    // Chance decides between the two variants, so either one counts.
    auto variant = [&] { return State(figure, "Idle01").enabled || State(figure, "Idle03").enabled; };
    EXPECT_TRUE(variant()) << "the first shown frame plays a variant";
    EXPECT_LT(figure.CoolTime(), 0);
    // The cool time is below 0 while a variant plays. If the tap had started another one, this
    // value would have changed.
    const float during = figure.CoolTime();
    bus.SendMessage(Message::HOMEROLECLICK);
    EXPECT_EQ(figure.CoolTime(), during) << "a tap during a variant is ignored";
    StepFor(std::chrono::seconds(2));
    EXPECT_TRUE(State(figure, "Idle02").enabled) << "the loop comes back after the variant";
    EXPECT_FALSE(variant());
    // With the loop back, the same tap now starts a variant at once, without a step.
    bus.SendMessage(Message::HOMEROLECLICK);
    EXPECT_TRUE(variant());
}

} // namespace
