/*
 * Checks that a scrollbar's handle has the right length and place on screen for its value, size
 * and direction, and that dragging or pressing changes the value in turn. Make builds one bar,
 * which the tests set up and then measure in display pixels or work with the pointer. Values are
 * also tried outside their range, with a limited number of steps, and on a bar that takes no
 * input.
 */
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/Scrollbar.h"
#include "platform/ui/UiTestScene.h"
#include "support/EngineTest.h"
#include "support/UiHarness.h"

namespace {

// A 20 x 400 bar (or 400 x 20) at the display's centre whose handle fills its sliding area.
class ScrollbarHandleTest : public EngineTest {
protected:
    // Clears the pointer state, which is shared through static calls, before another test presses
    // anything.
    ~ScrollbarHandleTest() override { EventSystem::Reset(); }

    Scrollbar& Make(Scrollbar::Direction direction) {
        bool isHorizontal =
            direction == Scrollbar::Direction::LeftToRight || direction == Scrollbar::Direction::RightToLeft;
        GameObject& object = UiTestScene::MakeBox(canvas, "Bar", isHorizontal ? Vector2{400, 20} : Vector2{20, 400});
        object.AddComponent<Image>();
        // The area covers the bar with no margins, so a share of the sliding area is also a share
        // of the bar.
        GameObject& area = UiTestScene::MakeRect(object, "Sliding Area", {0, 0}, {1, 1}, {0, 0});
        GameObject& handle = UiTestScene::MakeRect(area, "Handle", {0, 0}, {1, 1}, {0, 0});
        handle.AddComponent<Image>();
        Scrollbar& bar = object.AddComponent<Scrollbar>();
        bar.direction = direction;
        bar.handleRect = Ref<RectTransform>(handle.GetComponent<RectTransform>());
        return bar;
    }

    // Finds the handle by its path of names, so only one object called "Bar" should be under the
    // canvas at a time.
    Rect HandleOnScreen() const { return UiHarness::ScreenRectOf(canvas, "Bar/Sliding Area/Handle"); }

    GameObject& canvas = UiTestScene::MakeCanvas();
};

TEST_F(ScrollbarHandleTest, TheHandleIsTheSizeLongAndSitsWhereTheValueSaysInEachDirection) {
    using Direction = Scrollbar::Direction;
    struct Case {
        Direction direction;
        float value;
        float size;
        float start; // the handle's lower (left or bottom) edge, as a share of the bar
    };
    // The handle covers size of the bar and slides over the rest, so its lower edge is value x (1
    // - size), or (1 - value) x (1 - size) for the two reversed directions. Left to right with 0.5
    // and 0.5 gives 0.25; right to left with 0 and 0.25 gives 0.75. A size of 1.5 counts as 1 and
    // a value of 2 as 1, which leaves no room to slide, and a value that is not a number puts the
    // handle at 0.
    const Case CASES[] = {
        {Direction::LeftToRight, 0, 0.25f, 0},       {Direction::LeftToRight, 1, 0.25f, 0.75f},
        {Direction::LeftToRight, 0.5f, 0.5f, 0.25f}, {Direction::RightToLeft, 0, 0.25f, 0.75f},
        {Direction::RightToLeft, 1, 0.25f, 0},       {Direction::BottomToTop, 1, 0.1f, 0.9f},
        {Direction::TopToBottom, 1, 0.1f, 0},        {Direction::TopToBottom, 0.5f, 1, 0},
        {Direction::BottomToTop, 2, 1.5f, 0},        {Direction::BottomToTop, NAN, 0.5f, 0},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.direction) << " value " << c.value << " size " << c.size);
        Scrollbar& bar = Make(c.direction);
        bar.SetSize(c.size);
        bar.SetValue(c.value);
        Rect handle = HandleOnScreen();
        Rect whole = UiHarness::ScreenRectOf(canvas, "Bar");
        bool isHorizontal = bar.IsHorizontal();
        float length = isHorizontal ? whole.width : whole.height;
        EXPECT_NEAR((isHorizontal ? handle.width : handle.height) / length, std::min(1.0f, c.size), 1e-4);
        EXPECT_NEAR(((isHorizontal ? handle.xMin() - whole.xMin() : handle.yMin() - whole.yMin())) / length, c.start,
                    1e-4);
        // Comparisons with NaN are false, so these two bounds also fail if a NaN was stored.
        EXPECT_GE(bar.value(), 0);
        EXPECT_LE(bar.value(), 1);
        // The next case builds another object with the same name, and the step makes sure that
        // this one is gone before it is looked up.
        GameObject::Destroy(bar.gameObject());
        Step();
    }
}

TEST_F(ScrollbarHandleTest, DraggingTheHandleSetsTheValueAndReportsIt) {
    Scrollbar& bar = Make(Scrollbar::Direction::BottomToTop);
    bar.SetSize(0.2f);
    // Starts the handle at the top, with its full travel below it.
    bar.SetValueWithoutNotify(1);
    std::vector<float> heard;
    bar.onValueChanged.AddListener([&](float value) { heard.push_back(value); });
    // The handle travels the 320 pixels it does not cover: 160 down is half the way.
    ASSERT_TRUE(UiHarness::Drag(canvas, "Bar/Sliding Area/Handle", {0, -160}, 4));
    EXPECT_NEAR(bar.value(), 0.5f, 1e-4);
    ASSERT_FALSE(heard.empty());
    // A drag made of several moves may report values on the way, so only the last one is compared.
    EXPECT_NEAR(heard.back(), 0.5f, 1e-4);
    // Past the end it stops at the end.
    ASSERT_TRUE(UiHarness::Drag(canvas, "Bar/Sliding Area/Handle", {0, -1000}, 4));
    EXPECT_FLOAT_EQ(bar.value(), 0);
}

TEST_F(ScrollbarHandleTest, APressBesideTheHandleMovesItOneLengthAndStepsSnapTheValue) {
    Scrollbar& bar = Make(Scrollbar::Direction::LeftToRight);
    bar.SetSize(0.25f);
    Rect whole = UiHarness::ScreenRectOf(canvas, "Bar");
    // The press lands 5 pixels inside the right end, far from the handle. The value rises by the
    // handle's size and does not jump to the pointer: 0 becomes 0.25, a quarter of the 300 pixels
    // the handle can travel.
    EventSystem::Click({whole.xMax() - 5, whole.center().y});
    EXPECT_FLOAT_EQ(bar.value(), 0.25f);
    // At 0.25 the handle starts 75 pixels in, so a press 5 pixels from the left end is before it
    // and takes the value back down.
    EventSystem::Click({whole.xMin() + 5, whole.center().y});
    EXPECT_FLOAT_EQ(bar.value(), 0);

    // Three steps allow the values 0, 0.5 and 1, and 0.3 is nearest to 0.5.
    bar.numberOfSteps = 3;
    bar.SetValue(0.3f);
    EXPECT_FLOAT_EQ(bar.value(), 0.5f);
    bar.SetInteractable(false);
    EventSystem::Click({whole.xMax() - 5, whole.center().y});
    EXPECT_FLOAT_EQ(bar.value(), 0.5f) << "a bar that is not interactable ignores the finger";
}

} // namespace
