/*
 * Drives a scroll view with pointer events and frame steps and follows the content's anchored
 * position. The fixture builds the view and its column; the tests then press, move and release,
 * and let time pass so that gliding or springing back can play out. They cover free movement, the
 * elastic pull past an edge and the hard stop of the clamped mode.
 */
#include <chrono>

#include <gtest/gtest.h>

#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/UiTestScene.h"
#include "support/EngineTest.h"
#include "support/UiHarness.h"

namespace {

using namespace std::chrono_literals;

// A 400 x 400 view over a 400 x 2000 column whose top edge starts at the view's top edge.
class ScrollRectDragTest : public EngineTest {
protected:
    ScrollRectDragTest() {
        GameObject& area = UiTestScene::MakeBox(canvas, "Scroll", {400, 400});
        area.AddComponent<Image>();
        area.AddComponent<RectMask>();
        // Anchors and pivot all lie on the top edge, so the anchored y is 0 when the column's top
        // meets the view's top and grows as the content moves up. It ends at 2000 - 400 = 1600.
        GameObject& column = UiTestScene::MakeRect(area, "Content", {0, 1}, {1, 1}, {0, 2000}, {0, 0}, {0.5f, 1});
        content = column.GetComponent<RectTransform>();
        scroll = &area.AddComponent<ScrollRect>();
        scroll->content = Ref<RectTransform>(content);
        scroll->horizontal = false;
    }
    // The event system is driven through static calls, so a press or drag left over here would
    // carry into the next test.
    ~ScrollRectDragTest() override { EventSystem::Reset(); }

    float Top() const { return content->anchoredPosition().y; }

    GameObject& canvas = UiTestScene::MakeCanvas();
    RectTransform* content = nullptr;
    ScrollRect* scroll = nullptr;
};

TEST_F(ScrollRectDragTest, ADragMovesTheContentAndTheGlideSlowsDown) {
    // The normalized position is 1 at the top and 0 at the bottom, the reverse of how the anchored
    // y grows.
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1);
    EventSystem::PointerDown({960, 500});
    // The pointer goes from 500 to 800, but the drag begins at the first move, at 550, so the
    // content follows for 800 - 550 = 250.
    for (int i = 1; i <= 6; ++i) {
        EventSystem::PointerMove({960, 500.0f + 50.0f * static_cast<float>(i)});
        Step();
    }
    // The drag counts from where it began, past the threshold at the first move.
    EXPECT_FLOAT_EQ(Top(), 250);
    EventSystem::PointerUp({960, 800});
    float speed = scroll->velocity().y;
    EXPECT_GT(speed, 0);
    Step(10);
    EXPECT_GT(Top(), 250);
    EXPECT_LT(scroll->velocity().y, speed);
    // Long enough for the glide to die out completely; wherever it ends, the content may not rest
    // past its lower limit of 1600.
    StepFor(10s);
    EXPECT_FLOAT_EQ(scroll->velocity().y, 0);
    EXPECT_LE(Top(), 1600);
}

TEST_F(ScrollRectDragTest, ElasticContentPulledPastItsEdgeSpringsBack) {
    EventSystem::PointerDown({960, 700});
    // Pulling down at the top edge asks for a negative position, which elastic movement allows
    // only in part while the finger is held.
    EventSystem::PointerMove({960, 600});
    EventSystem::PointerMove({960, 500});
    float pulled = Top();
    EXPECT_LT(pulled, 0);
    EXPECT_GT(pulled, -200); // Resisted: less than the finger moved.
    EventSystem::PointerUp({960, 500});
    StepFor(2s);
    EXPECT_NEAR(Top(), 0, 0.5);
}

TEST_F(ScrollRectDragTest, ClampedContentStopsAtItsEdges) {
    scroll->movementType = ScrollRect::MovementType::Clamped;
    ASSERT_TRUE(UiHarness::Drag(canvas, "Scroll", {0, -300}));
    EXPECT_FLOAT_EQ(Top(), 0);
    // Jumps to the bottom so that the next drag pushes against the other edge.
    scroll->SetVerticalNormalizedPosition(0);
    EXPECT_FLOAT_EQ(Top(), 1600);
    ASSERT_TRUE(UiHarness::Drag(canvas, "Scroll", {0, 300}));
    // A second of frames shows that no speed left from the drag carries the content past the edge
    // after release.
    StepFor(1s);
    EXPECT_FLOAT_EQ(Top(), 1600);
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 0);
}

} // namespace
