/*
 * Checks the arithmetic that turns anchors, pivot, size delta and anchored position into a
 * rectangle and a local position, and then the mapping from canvas units to display pixels. The
 * tests build a small tree under a fresh canvas, set layout values and compare what RectTransform
 * or ScreenSpace returns with numbers that can be worked out by hand. The first three stay in the
 * parent's units. The last three add a scale factor, a camera, and a rotated and scaled parent.
 */
#include <gtest/gtest.h>

#include "platform/ui/Camera.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScreenSpace.h"
#include "platform/ui/UiTestScene.h"
#include "support/EngineTest.h"

namespace {

class RectTransformGeometryTest : public EngineTest {};

TEST_F(RectTransformGeometryTest, AnchorsPivotAndSizeGiveTheRectangleAndLocalPosition) {
    GameObject& canvas = UiTestScene::MakeCanvas();
    GameObject& panel = UiTestScene::MakeBox(canvas, "Panel", {800, 600});
    struct Case {
        const char* what;
        // The size is the anchor span times the parent's size, plus sizeDelta. The anchored offset
        // is counted from the point between the anchors that the pivot picks out.
        Vector2 anchorMin, anchorMax, pivot, sizeDelta, anchored;
        // Measured from the child's own pivot, so a centred pivot gives a negative x and y of half
        // the size.
        Rect rect;
        // Measured from the panel's centre, where the panel has its own pivot.
        Vector2 local;
    };
    // For the top left case the anchor sits at (-400, 300) in the 800 x 600 panel, and adding (30,
    // -40) gives (-370, 260). For the stretched case the width is 800 - 40 = 760 and the height
    // 600 - 20 = 580. The bottom strip has its reference point at (0, -300), so 10 up gives (0,
    // -290).
    const Case CASES[] = {
        {"centred box", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 50}, {10, 20}, {-50, -25, 100, 50}, {10, 20}},
        {"stretched with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {-40, -20}, {0, 0}, {-380, -290, 760, 580}, {0, 0}},
        {"top left pivot", {0, 1}, {0, 1}, {0, 1}, {200, 100}, {30, -40}, {0, -100, 200, 100}, {-370, 260}},
        {"bottom strip", {0, 0}, {1, 0}, {0.5f, 0}, {0, 80}, {0, 10}, {-400, 0, 800, 80}, {0, -290}},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.what);
        GameObject& child =
            UiTestScene::MakeRect(panel, c.what, c.anchorMin, c.anchorMax, c.sizeDelta, c.anchored, c.pivot);
        RectTransform& rect = *child.GetComponent<RectTransform>();
        EXPECT_EQ(rect.rect(), c.rect);
        EXPECT_FLOAT_EQ(rect.LocalPosition().x, c.local.x);
        EXPECT_FLOAT_EQ(rect.LocalPosition().y, c.local.y);
        // The layout result has to reach the plain transform too, since code that knows nothing of
        // rectangles reads the position there.
        EXPECT_FLOAT_EQ(child.transform.localPosition.x, c.local.x);
        EXPECT_FLOAT_EQ(child.transform.localPosition.y, c.local.y);
    }
}

TEST_F(RectTransformGeometryTest, ResizingTheParentMovesAndStretchesAnchoredChildren) {
    GameObject& canvas = UiTestScene::MakeCanvas();
    GameObject& panel = UiTestScene::MakeBox(canvas, "Panel", {800, 600});
    GameObject& corner = UiTestScene::MakeRect(panel, "Corner", {1, 1}, {1, 1}, {50, 50}, {-25, -25});
    GameObject& fill = UiTestScene::MakeRect(panel, "Fill", {0, 0}, {1, 1}, {0, 0});

    // Both children exist before the resize, so the values below can only be right if the change
    // is passed down. The panel's top right corner moves from (400, 300) to (500, 200), and 25
    // inwards from it on each axis is (475, 175).
    panel.GetComponent<RectTransform>()->SetSizeDelta({1000, 400});

    EXPECT_FLOAT_EQ(corner.transform.localPosition.x, 475);
    EXPECT_FLOAT_EQ(corner.transform.localPosition.y, 175);
    EXPECT_EQ(fill.GetComponent<RectTransform>()->rect(), (Rect{-500, -200, 1000, 400}));
}

TEST_F(RectTransformGeometryTest, OffsetsAndSizeAlongAnchorsRoundTrip) {
    GameObject& canvas = UiTestScene::MakeCanvas();
    GameObject& panel = UiTestScene::MakeBox(canvas, "Panel", {800, 600});
    RectTransform& rect = *UiTestScene::MakeRect(panel, "Inset", {0, 0}, {1, 1}, {0, 0}).GetComponent<RectTransform>();
    // Offsets run from each anchor to the matching corner: offsetMin to the lower left, offsetMax
    // to the upper right. The size left over is 800 - 36 - 36 = 728 by 600 - 302 - 44 = 254.
    rect.SetOffsetMin({36, 302});
    rect.SetOffsetMax({-36, -44});
    EXPECT_EQ(rect.rect().size(), (Vector2{728, 254}));
    EXPECT_FLOAT_EQ(rect.offsetMin().x, 36);
    EXPECT_FLOAT_EQ(rect.offsetMax().y, -44);

    // The anchors stay stretched, so the requested width is stored as the difference from the 800
    // they span: 500 - 800 = -300.
    rect.SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 500);
    EXPECT_FLOAT_EQ(rect.rect().width, 500);
    EXPECT_FLOAT_EQ(rect.sizeDelta().x, -300);
}

TEST_F(RectTransformGeometryTest, OverlayCanvasMapsCanvasUnitsToPixelsThroughItsScaleFactor) {
    Screen::SetSize(960, 540); // Half the reference resolution: scale factor 0.5.
    GameObject& canvas = UiTestScene::MakeCanvas();
    Screen::SetSize(960, 540);
    EXPECT_FLOAT_EQ(canvas.GetComponent<Canvas>()->scaleFactor(), 0.5f);
    // The canvas keeps its size in canvas units while the display shrinks: 960 / 0.5 = 1920 and
    // 540 / 0.5 = 1080.
    EXPECT_EQ(canvas.GetComponent<RectTransform>()->rect().size(), (Vector2{1920, 1080}));
    GameObject& box = UiTestScene::MakeRect(canvas, "Box", {0, 0}, {0, 0}, {200, 100}, {100, 50});
    // The box is centred at (100, 50) from the lower left corner, so it covers 0 to 200 by 0 to
    // 100 canvas units, which is half as many pixels. Corner 0 is the lower left one and corner 2
    // the upper right.
    Rect expected{0, 0, 100, 50};
    std::array<Vector3, 4> corners = box.GetComponent<RectTransform>()->GetWorldCorners();
    EXPECT_NEAR(corners[0].x, expected.xMin(), 1e-3);
    EXPECT_NEAR(corners[0].y, expected.yMin(), 1e-3);
    EXPECT_NEAR(corners[2].x, expected.xMax(), 1e-3);
    EXPECT_NEAR(corners[2].y, expected.yMax(), 1e-3);
    // The display size is set through a static call, so it is put back to the 1920 x 1080 that a
    // display centre of (960, 540) assumes.
    Screen::SetSize(1920, 1080);
}

TEST_F(RectTransformGeometryTest, CameraCanvasConvertsScreenPointsToLocalPointsAndBack) {
    Screen::SetSize(1920, 1080);
    Camera& camera = GameObject::Create("Camera").AddComponent<Camera>();
    camera.gameObject().transform.localPosition = {0, 0, -10};
    GameObject& canvasObject = UiTestScene::MakeCanvas("CameraCanvas");
    Canvas& canvas = *canvasObject.GetComponent<Canvas>();
    canvas.renderMode = Canvas::RenderMode::ScreenSpaceCamera;
    canvas.worldCamera = Ref<Camera>(&camera);
    canvas.planeDistance = 50;
    // Mode, camera and plane distance are all assigned before this call, so the canvas is laid out
    // from the complete set before the box is placed under it.
    canvas.UpdateRect();
    GameObject& box = UiTestScene::MakeRect(canvasObject, "Box", {0, 0}, {0, 0}, {200, 100}, {300, 200});
    RectTransform& rect = *box.GetComponent<RectTransform>();

    Vector2 centre = ScreenSpace::RectCenterOnScreen(rect, &camera);
    EXPECT_NEAR(centre.x, 300, 0.05);
    EXPECT_NEAR(centre.y, 200, 0.05);
    Vector2 local;
    // The point is 50 right of and 20 above the box's centre at (300, 200), and the result counts
    // from the pivot. The check is an ASSERT because local holds nothing useful when the
    // conversion fails.
    ASSERT_TRUE(ScreenSpace::ScreenPointToLocalPointInRectangle(rect, {350, 220}, &camera, local));
    EXPECT_NEAR(local.x, 50, 0.05);
    EXPECT_NEAR(local.y, 20, 0.05);
    // The box covers x 200 to 400 and y 150 to 250, so the two points lie 10 pixels either side of
    // its right edge.
    EXPECT_TRUE(ScreenSpace::RectangleContainsScreenPoint(rect, {390, 240}, &camera));
    EXPECT_FALSE(ScreenSpace::RectangleContainsScreenPoint(rect, {410, 240}, &camera));
}

TEST_F(RectTransformGeometryTest, RotatedAndScaledParentsMoveTheWorldCorners) {
    GameObject& canvas = UiTestScene::MakeCanvas();
    GameObject& holder = UiTestScene::MakeBox(canvas, "Holder", {400, 400}, {0, 0});
    holder.transform.localScale = {2, 2, 1};
    holder.transform.SetLocalEulerAngles({0, 0, 90});
    GameObject& box = UiTestScene::MakeBox(holder, "Box", {20, 10}, {50, 0});
    Vector2 centre = ScreenSpace::RectCenterOnScreen(*box.GetComponent<RectTransform>(), nullptr);
    // (50, 0) scaled by 2 and turned a quarter counter-clockwise, from the display centre.
    EXPECT_NEAR(centre.x, 960, 1e-2);
    EXPECT_NEAR(centre.y, 540 + 100, 1e-2);
}

} // namespace
