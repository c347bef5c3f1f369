/*
 * Runs tweens and a sequence on one box of a canvas, frame by frame, and checks the positions,
 * scales, alphas and callbacks that result. The fixture builds a new canvas and box for each test;
 * a test starts its tweens through Tweens and then moves the clock with Step or StepFor. The
 * expected values rest on 30 frames to the second, so Step(15) is half of a one-second tween.
 */
#include <chrono>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Tween.h"
#include "platform/ui/UiTestScene.h"
#include "support/EngineTest.h"

namespace {

using namespace std::chrono_literals;

class TweenTimelineTest : public EngineTest {
protected:
    // The three members are initialised in this order and each uses the one before it, so they
    // must not be reordered.
    GameObject& canvas = UiTestScene::MakeCanvas();
    GameObject& box = UiTestScene::MakeBox(canvas, "Box", {100, 100});
    RectTransform& rect = *box.GetComponent<RectTransform>();
};

TEST_F(TweenTimelineTest, AMoveReachesItsEndAfterItsDurationAndCompletesOnce) {
    int completions = 0;
    Tweens::Move(rect, {300, 0}, 1.0f).SetEase(Ease::Linear).OnComplete([&] { ++completions; });
    Step(15);
    EXPECT_NEAR(rect.anchoredPosition().x, 150, 1e-3);
    Step(15);
    EXPECT_FLOAT_EQ(rect.anchoredPosition().x, 300);
    EXPECT_EQ(completions, 1);
    // Another full second shows that a finished tween neither runs again nor stays in the active
    // list.
    Step(30);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(Tweens::ActiveCount(), 0u);
}

TEST_F(TweenTimelineTest, EasesShapeTheWayButNotTheEnd) {
    struct Case {
        Ease ease;
        float atHalf;
    };
    // At half time InQuad gives 0.5 * 0.5 = 0.25 of the way and OutQuad 1 - 0.25 = 0.75, while
    // Linear and InOutSine both pass through the middle.
    const Case CASES[] = {{Ease::Linear, 50}, {Ease::InQuad, 25}, {Ease::OutQuad, 75}, {Ease::InOutSine, 50}};
    for (const Case& c : CASES) {
        SCOPED_TRACE(static_cast<int>(c.ease));
        // The case before left the box at 100, from where a move to 100 would show no easing at
        // all.
        rect.SetAnchoredPosition({0, 0});
        Tweens::Move(rect, {100, 0}, 1.0f).SetEase(c.ease);
        Step(15);
        EXPECT_NEAR(rect.anchoredPosition().x, c.atHalf, 1e-3);
        Step(15);
        EXPECT_FLOAT_EQ(rect.anchoredPosition().x, 100);
    }
}

TEST_F(TweenTimelineTest, ADelayedTweenTakesItsStartValueWhenItBegins) {
    Tweens::Move(rect, {100, 0}, 1.0f).SetEase(Ease::Linear).SetDelay(0.5f);
    Step(6);
    rect.SetAnchoredPosition({50, 0}); // Moved by someone else before the tween begins.
    Step(9);
    // 6 + 9 frames use up the delay of 0.5 s, so the tween is at its start and has not moved the
    // box yet.
    EXPECT_FLOAT_EQ(rect.anchoredPosition().x, 50);
    Step(15);
    // Halfway from 50 to 100 is 75. A start value taken when the tween was made would have been 0
    // and given 50 here.
    EXPECT_NEAR(rect.anchoredPosition().x, 75, 1e-3);
}

TEST_F(TweenTimelineTest, ASequencePlaysInOrderWithJoinsIntervalsAndCallbacks) {
    Image& image = box.AddComponent<Image>();
    CanvasGroup& group = box.AddComponent<CanvasGroup>();
    std::vector<std::string> calls;
    Sequence sequence;
    sequence.Append(Tweens::Move(rect, {100, 0}, 0.5f).SetEase(Ease::Linear))
        .Join(Tweens::Scale(box, {2, 2, 1}, 0.5f).SetEase(Ease::Linear))
        .AppendCallback([&] { calls.push_back("moved"); })
        .AppendInterval(0.5f)
        .Append(Tweens::Fade(group, 0, 0.5f).OnComplete([&] { calls.push_back("faded"); }))
        .OnComplete([&] { calls.push_back("done"); });
    // Move and scale share the first 0.5 s, the interval and the fade add 0.5 s each, and the
    // callback takes no time.
    EXPECT_FLOAT_EQ(sequence.Duration(), 1.5f);
    Step(15);
    EXPECT_FLOAT_EQ(rect.anchoredPosition().x, 100);
    EXPECT_FLOAT_EQ(box.transform.localScale.x, 2);
    EXPECT_EQ(calls, std::vector<std::string>{"moved"});
    // The fade begins at second 1, so at 0.5 s the group is still opaque.
    EXPECT_FLOAT_EQ(group.alpha, 1);
    Step(30);
    EXPECT_FLOAT_EQ(group.alpha, 0);
    // The fade changes the group's alpha and not the image's own colour; EffectiveColor takes the
    // group into account.
    EXPECT_FLOAT_EQ(image.EffectiveColor().a, 0);
    EXPECT_EQ(calls, (std::vector<std::string>{"moved", "faded", "done"}));
}

TEST_F(TweenTimelineTest, ATweenWhoseTargetIsDestroyedStopsWithoutItsCompletion) {
    int completions = 0;
    Tween tween = Tweens::Move(rect, {100, 0}, 1.0f).OnComplete([&] { ++completions; });
    Step(5);
    Object::Destroy(box);
    // Two seconds outlast what was left of the tween, so a completion that still came would be
    // counted.
    StepFor(2s);
    EXPECT_EQ(completions, 0);
    EXPECT_FALSE(tween.IsActive());
}

TEST_F(TweenTimelineTest, KillingWithCompleteJumpsToTheEnd) {
    int completions = 0;
    Tween tween = Tweens::Move(rect, {100, 0}, 1.0f).OnComplete([&] { ++completions; });
    Tween other = Tweens::Scale(box, {3, 3, 3}, 1.0f);
    tween.Kill(true);
    EXPECT_FLOAT_EQ(rect.anchoredPosition().x, 100);
    EXPECT_EQ(completions, 1);
    // The move is gone already, which leaves the scale tween as the one to kill.
    EXPECT_EQ(Tweens::Kill(box), 1);
    Step(40);
    // Killed without the complete flag, the scale stays where it was instead of jumping to 3.
    EXPECT_FLOAT_EQ(box.transform.localScale.x, 1);
}

TEST_F(TweenTimelineTest, UnscaledTweensIgnoreThePausedClock) {
    Time::SetTimeScale(0);
    Tweens::Move(rect, {100, 0}, 1.0f).SetUnscaled();
    Tween paused = Tweens::Scale(box, {2, 2, 2}, 1.0f);
    StepFor(1s);
    EXPECT_FLOAT_EQ(rect.anchoredPosition().x, 100);
    EXPECT_FLOAT_EQ(box.transform.localScale.x, 1);
    EXPECT_TRUE(paused.IsActive());
    // The time scale is global state and must not stay at 0 after this test.
    Time::SetTimeScale(1);
}

} // namespace
