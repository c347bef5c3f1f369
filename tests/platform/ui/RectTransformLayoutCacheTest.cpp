/*
 * Reads the sizes of a chain of nested rectangles, changes something above them and reads them
 * again, to show that no stale size survives. The first test runs a table of changes, each on a
 * newly built pair of possible parents. The second moves a parent without resizing it and checks
 * that the positions inside it stay put while the world position shifts.
 */
#include <gtest/gtest.h>

#include "platform/ui/RectTransform.h"
#include "platform/ui/UiTestScene.h"
#include "support/EngineTest.h"

namespace {

// Sizes are computed once per change and kept: every way the layout of a parent can change must
// reach the children that read it, and a move of the parent must leave them where they sit in it.
class RectTransformLayoutCacheTest : public EngineTest {
public:
    // The table's functions reach the fixture through a reference to this class, not through the
    // test's own this, so what they call on it has to be public.
    void NextFrame() { Step(); }

protected:
    // Declared before frame because members are initialised in order and frame is built under the
    // canvas.
    GameObject& canvas = UiTestScene::MakeCanvas();
    GameObject& frame = UiTestScene::MakeBox(canvas, "Frame", {1000, 500});

    static RectTransform& RectOf(GameObject& object) { return *object.GetComponent<RectTransform>(); }
    // A child that fills its parent's width and half its height, above a child of its own.
    static GameObject& MakeFill(GameObject& parent) {
        // Under an 800 x 200 parent this gives a fill of 800 x 100 and an inner box of 790 x 90,
        // so a change at the top has two levels to travel through.
        GameObject& fill = UiTestScene::MakeRect(parent, "Fill", {0, 0}, {1, 0.5f}, {0, 0});
        UiTestScene::MakeRect(fill, "Inner", {0, 0}, {1, 1}, {-10, -10});
        return fill;
    }
};

TEST_F(RectTransformLayoutCacheTest, EveryChangeOfAnAncestorReachesTheSizesBelowIt) {
    struct Case {
        const char* what;
        // A plain function pointer takes only lambdas without captures, so the fixture and the
        // objects, which are new for each case, come in as arguments.
        void (*change)(RectTransformLayoutCacheTest& test, GameObject& wide, GameObject& tall, GameObject& fill);
        Vector2 fillSize;
    };
    // The fill takes the full width and half the height of whichever parent it ends up with.
    // Stretching the wide box across the 1000 wide frame gives 1000 + 800 = 1800, with its height
    // still 200. Under the tall box, 100 x 600, the fill becomes 100 x 300 whichever of the two
    // SetParent calls is used.
    const Case CASES[] = {
        {"the parent's size",
         [](RectTransformLayoutCacheTest&, GameObject& wide, GameObject&, GameObject&) {
             RectOf(wide).SetSizeDelta({400, 100});
         },
         {400, 50}},
        {"the parent's anchors",
         [](RectTransformLayoutCacheTest&, GameObject& wide, GameObject&, GameObject&) {
             RectOf(wide).SetAnchors({0, 0}, {1, 0}); // the frame's width plus the delta
         },
         {1800, 100}},
        {"reparented through the object",
         [](RectTransformLayoutCacheTest&, GameObject&, GameObject& tall, GameObject& fill) { fill.SetParent(&tall); },
         {100, 300}},
        {"reparented through the layout",
         [](RectTransformLayoutCacheTest&, GameObject&, GameObject& tall, GameObject& fill) {
             RectOf(fill).SetParent(&tall);
         },
         {100, 300}},
        {"the parent's layout set anew",
         [](RectTransformLayoutCacheTest&, GameObject& wide, GameObject&, GameObject&) {
             RectOf(wide).Init({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {60, 40}, {0, 0});
         },
         {60, 20}},
        {"the parent's rectangle destroyed",
         [](RectTransformLayoutCacheTest& test, GameObject& wide, GameObject&, GameObject&) {
             // The frame step lets the destruction take effect before the sizes are read. With no
             // parent rectangle the anchors span nothing, so the fill is 0 x 0 and the inner box
             // -10 x -10: sizes are not held at zero.
             Object::Destroy(RectOf(wide));
             test.NextFrame();
         },
         {0, 0}},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.what);
        GameObject& wide = UiTestScene::MakeBox(frame, "Wide", {800, 200});
        GameObject& tall = UiTestScene::MakeBox(frame, "Tall", {100, 600});
        GameObject& fill = MakeFill(wide);
        GameObject& inner = *fill.FindChild("Inner");
        // These reads are part of the setup as well as checks: they make both sizes be computed
        // before the change, so a size kept by mistake would show up afterwards.
        ASSERT_EQ(RectOf(fill).rect().size(), (Vector2{800, 100}));
        ASSERT_EQ(RectOf(inner).rect().size(), (Vector2{790, 90}));
        c.change(*this, wide, tall, fill);
        EXPECT_EQ(RectOf(fill).rect().size(), c.fillSize);
        EXPECT_EQ(RectOf(inner).rect().size(), (Vector2{c.fillSize.x - 10, c.fillSize.y - 10}));
        // Either box may hold the fill by now, so both go, and the step finishes their removal
        // before the next case builds boxes with the same names.
        Object::Destroy(wide);
        Object::Destroy(tall);
        Step();
    }
}

TEST_F(RectTransformLayoutCacheTest, AMovedParentCarriesItsChildrenWithoutMovingThemInsideIt) {
    GameObject& wide = UiTestScene::MakeBox(frame, "Wide", {800, 200});
    GameObject& fill = MakeFill(wide);
    GameObject& inner = *fill.FindChild("Inner");
    const Vector3 fillAt = fill.transform.localPosition;
    const Vector3 innerAt = inner.transform.localPosition;
    const Vector3 innerWorld = inner.transform.Position();

    RectOf(wide).SetAnchoredPosition({120, -30});

    // The box is anchored at the frame's centre, so its anchored position and its local position
    // are the same numbers.
    EXPECT_EQ(wide.transform.localPosition, (Vector3{120, -30, 0}));
    EXPECT_EQ(fill.transform.localPosition, fillAt);
    EXPECT_EQ(inner.transform.localPosition, innerAt);
    // The shift of 120 is in the frame's units, so it is multiplied by the scales of the frame and
    // the canvas to become a world distance.
    EXPECT_FLOAT_EQ(inner.transform.Position().x - innerWorld.x,
                    120 * canvas.transform.localScale.x * frame.transform.localScale.x);
    EXPECT_EQ(RectOf(inner).rect().size(), (Vector2{790, 90}));
}

} // namespace
