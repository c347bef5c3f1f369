/*
 * Tests how touches find their target and which events follow. Buttons and a probe are laid out
 * around the centre of a canvas, which is screen point 960, 540. Touches are sent straight through
 * EventSystem or by path through UiHarness::Tap, which reports a failure when the target cannot be
 * tapped. Click counters and recorded event names then show who got what. The pointer state is
 * shared through static calls, so the fixture resets EventSystem when a test ends.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/UiTestScene.h"
#include "support/EngineTest.h"
#include "support/UiHarness.h"

namespace {

// Records every pointer event it gets.
class PointerProbe final : public Component,
                           public IPointerDownHandler,
                           public IPointerUpHandler,
                           public IPointerClickHandler,
                           public IPointerEnterHandler,
                           public IPointerExitHandler,
                           public IBeginDragHandler,
                           public IDragHandler,
                           public IEndDragHandler {
public:
    std::vector<std::string> events;
    void OnPointerDown(PointerEventData&) override { events.push_back("down"); }
    void OnPointerUp(PointerEventData&) override { events.push_back("up"); }
    void OnPointerClick(PointerEventData&) override { events.push_back("click"); }
    void OnPointerEnter(PointerEventData&) override { events.push_back("enter"); }
    void OnPointerExit(PointerEventData&) override { events.push_back("exit"); }
    void OnBeginDrag(PointerEventData&) override { events.push_back("begin drag"); }
    void OnDrag(PointerEventData&) override { events.push_back("drag"); }
    void OnEndDrag(PointerEventData&) override { events.push_back("end drag"); }
};

class PointerEventTest : public EngineTest {
protected:
    ~PointerEventTest() override { EventSystem::Reset(); }

    GameObject& canvas = UiTestScene::MakeCanvas();

    // The listener holds clicks by reference, so the counter must outlive the last click sent to
    // the button; the tests keep it in their own body.
    Button& MakeButton(GameObject& parent, const std::string& name, Vector2 size, Vector2 position, int& clicks) {
        GameObject& object = UiTestScene::MakeBox(parent, name, size, position);
        object.AddComponent<Image>();
        Button& button = object.AddComponent<Button>();
        button.onClick.AddListener([&clicks] { ++clicks; });
        return button;
    }
};

TEST_F(PointerEventTest, ATapReachesOnlyTheTopMostButton) {
    int below = 0;
    int above = 0;
    MakeButton(canvas, "Below", {400, 400}, {0, 0}, below);
    MakeButton(canvas, "Above", {100, 100}, {0, 0}, above);
    // The centre lies in both buttons and goes to the one made later. The second point is 150 to
    // the right, past the half width of 50 of Above but within the 200 of Below.
    EventSystem::Click({960, 540});
    EventSystem::Click({960 + 150, 540});
    EXPECT_EQ(above, 1);
    EXPECT_EQ(below, 1);
}

TEST_F(PointerEventTest, CoveredHiddenOrLockedButtonsCannotBeTapped) {
    int clicks = 0;
    Button& button = MakeButton(canvas, "Button", {200, 100}, {0, 0}, clicks);
    GameObject& dialog = UiTestScene::MakeRect(canvas, "Dialog", {0, 0}, {1, 1}, {0, 0});
    dialog.AddComponent<Image>().SetColor(Color::Clear()); // Invisible, still blocking.

    testing::AssertionResult covered = UiHarness::Tap(canvas, "Button");
    EXPECT_FALSE(covered);
    EXPECT_NE(std::string(covered.message()).find("covered by \"Canvas/Dialog\""), std::string::npos);

    // The dialog still lies on top, but its group now lets touches through. This is the one tap in
    // the test that counts.
    CanvasGroup& group = dialog.AddComponent<CanvasGroup>();
    group.blocksRaycasts = false;
    EXPECT_TRUE(UiHarness::Tap(canvas, "Button"));

    button.SetInteractable(false);
    EXPECT_FALSE(UiHarness::Tap(canvas, "Button"));
    // A touch sent directly must not click a locked button either, or the count at the end would
    // be above 1.
    EventSystem::Click({960, 540});
    button.SetInteractable(true);
    // A group on an ancestor locks the button even though the button's own flag is on again.
    canvas.AddComponent<CanvasGroup>().interactable = false;
    EXPECT_FALSE(UiHarness::Tap(canvas, "Button"));
    canvas.GetComponent<CanvasGroup>()->interactable = true;

    button.gameObject().SetActive(false);
    EXPECT_FALSE(UiHarness::Tap(canvas, "Button"));
    EXPECT_EQ(clicks, 1);
}

TEST_F(PointerEventTest, PressReleaseEnterExitAndDragArriveInOrder) {
    GameObject& pad = UiTestScene::MakeBox(canvas, "Pad", {400, 400});
    pad.AddComponent<Image>();
    PointerProbe& probe = pad.AddComponent<PointerProbe>();

    EventSystem::Click({960, 540});
    EXPECT_EQ(probe.events, (std::vector<std::string>{"enter", "down", "up", "click"}));

    // The pointer is still over the pad after the click, so the next press brings no second enter.
    probe.events.clear();
    EventSystem::PointerDown({960, 540});
    EventSystem::PointerMove({965, 540}); // Below the threshold: still a press.
    // At 30 from the press point the threshold is crossed: the press ends with up before begin
    // drag, and no click follows on release.
    EventSystem::PointerMove({990, 540});
    // This is 540 right of the centre, beyond the pad's half width of 200, so exit arrives. The
    // drag nevertheless stays with the pad until the release.
    EventSystem::PointerMove({1500, 540}); // Off the pad.
    EventSystem::PointerUp({1500, 540});
    EXPECT_EQ(probe.events, (std::vector<std::string>{"down", "up", "begin drag", "drag", "exit", "drag", "end drag"}));
}

TEST_F(PointerEventTest, AMaskHidesTheTouchesOfWhatLiesOutsideIt) {
    GameObject& viewport = UiTestScene::MakeBox(canvas, "Viewport", {200, 200});
    viewport.AddComponent<RectMask>();
    int inside = 0;
    int outside = 0;
    MakeButton(viewport, "Inside", {100, 100}, {0, 0}, inside);
    MakeButton(viewport, "Outside", {100, 100}, {0, 300}, outside);
    EXPECT_TRUE(UiHarness::Tap(canvas, "Viewport/Inside"));
    EXPECT_FALSE(UiHarness::Tap(canvas, "Viewport/Outside"));
    // The outer button is centred 300 above the middle, so 540 + 300 = 840 hits its centre, while
    // the viewport ends 100 above. A direct touch there must miss just as the tap did.
    EventSystem::Click({960, 840});
    EXPECT_EQ(inside, 1);
    EXPECT_EQ(outside, 0);
}

TEST_F(PointerEventTest, OverlayCanvasesAndHigherSortingOrdersDrawOnTop) {
    int low = 0;
    int high = 0;
    GameObject& other = UiTestScene::MakeCanvas("Other");
    other.GetComponent<Canvas>()->sortingOrder = 5;
    MakeButton(other, "High", {100, 100}, {0, 0}, high);
    // Low is made after High and still loses, so the order in which buttons are made does not
    // settle it across canvases.
    MakeButton(canvas, "Low", {100, 100}, {0, 0}, low);
    EventSystem::Click({960, 540});
    EXPECT_EQ(high, 1);
    EXPECT_EQ(low, 0);
}

} // namespace
