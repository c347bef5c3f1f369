/*
 * Exercises the small visual components one by one on a bare canvas: sprite animations, hover
 * effects, text gradients, column text and the button shine. Each test attaches the component to a
 * box, feeds it frames or pointer moves, and reads back the sprite, scale, colour, mesh or texture
 * offset. Timing counts on 30 frames a second, so the numbers of steps below are tied to the rates
 * under test. Cases that run in a loop destroy their object and step once before the next case
 * starts.
 */
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiTestScene.h"
#include "support/EngineTest.h"
#include "support/LogCapture.h"
#include "support/UiHarness.h"
#include "ui/ButtonEffects.h"
#include "ui/Gradient.h"
#include "ui/HomeUIScale.h"
#include "ui/UI2dAnimation.h"
#include "ui/UIScale.h"
#include "ui/VirticalText.h"

namespace {

using namespace std::chrono_literals;

class WidgetEffectsTest : public EngineTest {
protected:
    // The pointer is moved through static calls, so its state would otherwise carry over into the
    // next test.
    ~WidgetEffectsTest() override { EventSystem::Reset(); }

    // The sprite holds nothing but a name, which is enough to tell frames apart.
    static std::shared_ptr<const Sprite> Frame(const std::string& name) {
        auto sprite = std::make_shared<Sprite>();
        sprite->name = name;
        return sprite;
    }

    // Frames are named by their index, so three frames of "a" are a0, a1 and a2. The animation is
    // returned stopped; a caller starts it with Play, PlayReverse or AutoPlay.
    UI2dAnimation& MakeAnimation(const std::string& name, int frames, bool isLooping) {
        GameObject& object = UiTestScene::MakeBox(canvas, name, {100, 100});
        object.AddComponent<Image>();
        UI2dAnimation& animation = object.AddComponent<UI2dAnimation>();
        for (int i = 0; i < frames; ++i)
            animation.SpriteFrames.push_back(Frame(name + std::to_string(i)));
        animation.FPS = 4;
        animation.Loop = isLooping;
        return animation;
    }

    // An empty text stands for an image without a sprite, which lets a test check that nothing is
    // shown.
    static std::string Shown(const UI2dAnimation& animation) {
        const auto& sprite = animation.gameObject().GetComponent<Image>()->sprite();
        return sprite ? sprite->name : "";
    }

    GameObject& canvas = UiTestScene::MakeCanvas();
};

TEST_F(WidgetEffectsTest, ASpriteAnimationStepsAtItsRateForwardBackwardOnceOrLooping) {
    struct Case {
        const char* what;
        bool isLooping;
        bool isReverse;
        std::vector<std::string> seen; // One entry a quarter second.
    };
    // Playing starts from a0, which is already on show, so the first entry is the sprite after it:
    // a1 forwards, or a2 backwards, wrapping round the start. Without looping, the last frame
    // stays.
    const Case CASES[] = {
        {"looping forward", true, false, {"a1", "a2", "a0", "a1", "a2"}},
        {"looping backward", true, true, {"a2", "a1", "a0", "a2", "a1"}},
        {"once forward", false, false, {"a1", "a2", "a2", "a2", "a2"}},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.what);
        UI2dAnimation& animation = MakeAnimation("a", 3, c.isLooping);
        Step();
        EXPECT_FALSE(animation.IsPlaying);
        EXPECT_EQ(Shown(animation), "a0") << "a stopped animation shows its first frame";
        if (c.isReverse)
            animation.PlayReverse();
        else
            animation.Play();
        std::vector<std::string> seen;
        // Eight frames last about 0.267 s, so a round overshoots the quarter second by 0.017 s.
        // Over five rounds this adds up to 0.083 s, still short of another step, so each round
        // sees exactly one.
        for (std::size_t i = 0; i < c.seen.size(); ++i) {
            Step(8); // Just past a quarter second at 30 frames a second.
            seen.push_back(Shown(animation));
        }
        EXPECT_EQ(seen, c.seen);
        // Only the case that plays once has ended by now; the looping ones must still be running.
        EXPECT_EQ(animation.IsPlaying, c.isLooping);
        GameObject::Destroy(animation.gameObject());
        Step();
    }
}

TEST_F(WidgetEffectsTest, EachAnimationShowsItsOwnFramesWhileTheSharedEventTellsEveryStep) {
    UI2dAnimation& first = MakeAnimation("a", 2, true);
    UI2dAnimation& second = MakeAnimation("b", 3, true);
    first.AutoPlay = true;
    second.AutoPlay = true;
    std::vector<std::string> told;
    Subscription listening = UI2dAnimation::onSetImage.Subscribe(
        [&](const std::shared_ptr<const Sprite>& sprite) { told.push_back(sprite->name); });
    // Nine frames are 0.3 s, enough for one step of each animation at 4 FPS. The listener on the
    // shared event therefore hears two sprites, one from each, and the first frames are not among
    // them.
    Step(9);
    EXPECT_EQ(Shown(first), "a1");
    EXPECT_EQ(Shown(second), "b1");
    EXPECT_EQ(told.size(), 2u);
    // Pausing one animation must leave the other running: after eight more frames the second is at
    // b2 while the first still shows a1.
    first.Pause();
    Step(8);
    EXPECT_EQ(Shown(first), "a1");
    EXPECT_EQ(Shown(second), "b2");
    // Rewind and SetSprite are checked with no frame in between, so they must change the image at
    // once, even while paused.
    first.Rewind();
    EXPECT_EQ(Shown(first), "a0");
    first.SetSprite(1);
    EXPECT_EQ(Shown(first), "a1");
}

TEST_F(WidgetEffectsTest, AnAnimationWithoutFramesLogsOnceAndShowsNothing) {
    LogCapture log;
    UI2dAnimation& empty = MakeAnimation("none", 0, true);
    empty.AutoPlay = true;
    // A second of frames would hold four animation steps, so a message logged at each step would
    // show up in the count below.
    Step(30);
    // With an empty frame list, no index is valid, not even 0. These calls must neither read a
    // frame nor log the message again.
    empty.Play();
    empty.Rewind();
    empty.SetSprite(3);
    Step(30);
    EXPECT_EQ(log.CountContaining("animation none: 0 frames"), 1);
    EXPECT_FALSE(empty.IsPlaying);
    EXPECT_EQ(Shown(empty), "");
}

TEST_F(WidgetEffectsTest, HoverGrowsTheObjectAndLeavingShrinksItBack) {
    struct Case {
        float scale;
        float grown;
    };
    // A scale of 0 is expected to grow the object to 1.1, while a scale that is set, such as 1.3,
    // is used as it is.
    for (Case c : {Case{0, 1.1f}, Case{1.3f, 1.3f}}) {
        SCOPED_TRACE(c.scale);
        GameObject& button = UiTestScene::MakeBox(canvas, "Button", {200, 100});
        button.AddComponent<Image>();
        button.AddComponent<UIScale>().scale = c.scale;
        Vector2 centre = UiHarness::ScreenCenterOf(button, "");
        EventSystem::PointerMove(centre);
        StepFor(0.5s);
        EXPECT_FLOAT_EQ(button.transform.localScale.x, c.grown);
        // A point near the corner of the screen, away from the button, so that the move counts as
        // leaving it.
        EventSystem::PointerMove({5, 5});
        StepFor(0.5s);
        EXPECT_FLOAT_EQ(button.transform.localScale.x, 1);
        GameObject::Destroy(button);
        Step();
    }
}

TEST_F(WidgetEffectsTest, AHomeTabTurnsGreenWithItsUnderlineWhileHovered) {
    GameObject& tab = UiTestScene::MakeBox(canvas, "Tab", {200, 100});
    tab.AddComponent<Image>();
    GameObject& icon = UiTestScene::MakeBox(tab, "icon", {50, 50});
    GameObject& label = UiTestScene::MakeBox(tab, "label", {200, 40});
    // Kept out of pointer hits, so that the tab's own image is what the pointer meets.
    label.AddComponent<Text>().raycastTarget = false;
    GameObject& line = UiTestScene::MakeBox(tab, "line", {200, 4});
    line.SetActive(false);
    HomeUIScale& effect = tab.AddComponent<HomeUIScale>();
    // The icon is a separate object from the tab, so the test can tell which of the two the effect
    // scales.
    effect.iconorText = Ref<GameObject>(&icon);
    effect.label = Ref<Text>(label.GetComponent<Text>());
    effect.downLine = Ref<GameObject>(&line);
    EventSystem::PointerMove(UiHarness::ScreenCenterOf(tab, ""));
    StepFor(0.5s);
    Color green = UiHarness::ColorOf(tab, "label");
    // Colour channels run from 0 to 1 and the expected green is given in bytes, hence the factor
    // 255 and a small tolerance for rounding.
    EXPECT_NEAR(green.r * 255, 61, 0.01);
    EXPECT_NEAR(green.g * 255, 242, 0.01);
    EXPECT_NEAR(green.b * 255, 173, 0.01);
    EXPECT_TRUE(UiHarness::IsShown(tab, "line"));
    EXPECT_FLOAT_EQ(icon.transform.localScale.x, 1.1f);
    EXPECT_FLOAT_EQ(tab.transform.localScale.x, 1) << "only the icon or text grows";
    EventSystem::PointerMove({5, 5});
    StepFor(0.5s);
    EXPECT_EQ(UiHarness::ColorOf(tab, "label"), Color::White());
    EXPECT_FALSE(UiHarness::IsShown(tab, "line"));
    EXPECT_FLOAT_EQ(icon.transform.localScale.x, 1);
}

TEST_F(WidgetEffectsTest, AGradientRunsFromTheEndColourToTheBeginColourAlongItsAxis) {
    struct Case {
        Gradient::Axis axis;
        const char* what;
    };
    const Color RED{1, 0, 0, 1};
    const Color BLUE{0, 0, 1, 1};
    for (Case c : {Case{Gradient::Axis::Vertical, "vertical"}, Case{Gradient::Axis::Horizontal, "horizontal"}}) {
        SCOPED_TRACE(c.what);
        GameObject& object = UiTestScene::MakeBox(canvas, "Label", {300, 60});
        Text& text = object.AddComponent<Text>();
        text.SetText("one line");
        Gradient& gradient = object.AddComponent<Gradient>();
        gradient.axis = c.axis;
        gradient.SetColor(RED, BLUE);
        Step();
        const UIMesh& mesh = text.mesh();
        ASSERT_FALSE(mesh.vertices.empty());
        // Every vertex must carry one pure colour, as a single line of text has vertices only at
        // the two ends of the axis. Positions are measured from the middle, so the positive side,
        // top or right, takes the first colour given to SetColor.
        for (const UIVertex& vertex : mesh.vertices) {
            float along = c.axis == Gradient::Axis::Vertical ? vertex.position.y : vertex.position.x;
            EXPECT_EQ(vertex.color, along > 0 ? RED : BLUE) << along;
        }
        GameObject::Destroy(object);
        Step();
    }
}

TEST_F(WidgetEffectsTest, AGradientMixesInEightBitSteps) {
    GameObject& object = UiTestScene::MakeBox(canvas, "Column", {300, 300});
    VirticalText& text = object.AddComponent<VirticalText>();
    text.fontSize = 20;
    text.SetText("一二三");
    Gradient& gradient = object.AddComponent<Gradient>();
    gradient.SetColor(Color::White(), Color::Black());
    Step();
    // Three characters stacked: the middle one's top and bottom edges lie a third of the way.
    std::vector<float> greys;
    for (const UIVertex& vertex : text.mesh().vertices)
        greys.push_back(vertex.color.r * 255);
    // Characters that touch share a height, so greys repeat. std::unique drops only neighbouring
    // duplicates, which is why the sort comes first.
    std::sort(greys.begin(), greys.end());
    greys.erase(std::unique(greys.begin(), greys.end()), greys.end());
    // A third of 255 is 85 and two thirds are 170. The comparison is exact, and greys differing by
    // a tiny fraction would also survive as extra entries.
    EXPECT_EQ(greys, (std::vector<float>{0, 85, 170, 255}));
}

TEST_F(WidgetEffectsTest, AColumnLabelSetsItsCharactersDownwardsAndLinesToTheRight) {
    GameObject& object = UiTestScene::MakeBox(canvas, "Column", {300, 300});
    VirticalText& text = object.AddComponent<VirticalText>();
    text.fontSize = 20;
    text.SetText("AB\n中");
    Step();
    const UIMesh& mesh = text.mesh();
    // Three characters give six vertices and two triangles each; the line break adds no quad.
    ASSERT_EQ(mesh.vertices.size(), 18u);
    ASSERT_EQ(mesh.TriangleCount(), 6);
    auto centre = [&](int character) {
        // Corners 0 and 2 lie opposite each other, so halfway between them is the middle of the
        // character.
        const UIVertex* quad = &mesh.vertices[static_cast<std::size_t>(character) * 6];
        return (quad[0].position + quad[2].position) * 0.5f;
    };
    auto width = [&](int character) {
        const UIVertex* quad = &mesh.vertices[static_cast<std::size_t>(character) * 6];
        // Corners 0 and 1 share a horizontal edge, which gives the width.
        return quad[1].position.x - quad[0].position.x;
    };
    EXPECT_FLOAT_EQ(centre(0).x, centre(1).x);
    EXPECT_GT(centre(0).y, centre(1).y) << "B stands below A";
    EXPECT_GT(centre(2).x, centre(0).x) << "the second line stands to the right";
    // At font size 20 the Chinese character is 20 wide and the Latin one 11. Characters lying on
    // their side would swap width and height.
    EXPECT_FLOAT_EQ(width(0), 11) << "characters stay upright, Latin ones half wide";
    EXPECT_FLOAT_EQ(width(2), 20);
}

} // namespace

namespace {

class ButtonShineTest : public EngineTest {
protected:
    GameObject& canvas = UiTestScene::MakeCanvas();
};

TEST_F(ButtonShineTest, TheShineSlidesDownAStepAFrameThenRestsFiveSecondsAndStartsAgain) {
    GameObject& button = UiTestScene::MakeBox(canvas, "Button", {200, 80});
    Image& image = button.AddComponent<Image>();
    button.AddComponent<ButtonEffects>().btnIma = Ref<Image>(&image);
    // Read anew at each call, since the effect changes the offset from frame to frame.
    auto offset = [&] { return image.material.GetTextureOffset(ButtonEffects::SHINE_TEXTURE).y; };
    Step(2);
    float first = offset();
    EXPECT_NEAR(first, 0.98f, 1e-4f);
    // The offset falls by 0.02 a frame: 49 frames take it from 0.98 to 0.
    Step(49);
    EXPECT_NEAR(offset(), 0, 1e-3f);
    EXPECT_LT(offset(), first);
    // Two seconds are 60 frames, and 50 are enough to go from 0 to -1, so the rest has begun about
    // a third of a second before this ends.
    StepFor(2s); // Past -1: resting.
    float rested = offset();
    EXPECT_LE(rested, -1 + 1e-3f);
    StepFor(2s);
    EXPECT_FLOAT_EQ(offset(), rested);
    // Some 2.3 of the five seconds of rest have passed, so the restart falls well within this
    // limit.
    EXPECT_TRUE(StepUntil([&] { return offset() > 0.5f; }, 5s)) << "starts again from the top";
}

} // namespace
