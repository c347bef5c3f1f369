/*
 * Checks the link between a scroll view and its scrollbars in both directions: the list decides
 * whether a bar shows, how long its handle is and where it stands, while a dragged handle or a
 * press on the bar moves the list. Tests open the screen anew through OpenBars, which must run
 * first because the other helpers read the list it stores. The expected numbers rest on one rule:
 * the list can move by its length less the view, and the handle by the bar less its own length.
 */
#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "ListFixture.h"
#include "platform/ui/Scrollbar.h"
#include "support/UiHarness.h"
#include "ui/ScreenSnapshot.h"

namespace {

using namespace std::chrono_literals;
using Motion = ScrollView::MotionType;

constexpr float ROW_WIDTH = 200;
constexpr float ROW_HEIGHT = 100;
constexpr float VIEW_WIDTH = 600;
constexpr float VIEW_HEIGHT = 400;
constexpr float BAR_ROOM = 20 + 4; // the bar's thickness and the template's spacing
constexpr const char* VERTICAL_BAR = "List/Scrollbar Vertical";
constexpr const char* HORIZONTAL_BAR = "List/Scrollbar Horizontal";
constexpr const char* VERTICAL_HANDLE = "List/Scrollbar Vertical/Sliding Area/Handle";
constexpr const char* HORIZONTAL_HANDLE = "List/Scrollbar Horizontal/Sliding Area/Handle";

// The list of the test templates with both bars ("TestUI/BarListScreen"): 600 x 400, rows of
// 200 x 100, a 20-wide bar on the right and a 20-high bar at the bottom, 4 apart from the view.
class ScrollViewScrollbarTest : public UiScreenTest {
protected:
    // The event system is shared between tests, so a press or drag left over from one could reach
    // the next.
    ~ScrollViewScrollbarTest() override { EventSystem::Reset(); }

    ScrollView& OpenBars(int count, Motion motion, ScrollbarVisibility visibility) {
        // Closing the old screen makes the next Open build a new list. References to the earlier
        // list or its bars must not be used after this.
        if (Screen("BarListScreen"))
            root().CloseAllViewInclude("BarListScreen");
        Step(2);
        GameObject* screen = Open("TestUI", "BarListScreen");
        EXPECT_NE(screen, nullptr);
        list = screen->FindChild("List")->GetComponent<ScrollView>();
        StringSet* source = list->gameObject().GetComponent<StringSet>();
        source->dataSet.clear();
        for (int i = 0; i < count; ++i)
            source->dataSet.push_back("item " + std::to_string(i));
        list->motionType = motion;
        list->scrollbars.horizontal.visibility = visibility;
        list->scrollbars.vertical.visibility = visibility;
        // Clamped content stops exactly at both ends, so no spring is moving it while offsets and
        // bar values are compared.
        list->movementType = ScrollView::MovementType::Clamped;
        list->Refresh(count);
        // Showing a bar can resize the view and so change the rows, which is why nothing is
        // measured before the rebuild is over.
        EXPECT_TRUE(StepUntil([this] { return list->HasInit() && !list->IsRebuilding(); }, 2s));
        Step(2);
        return *list;
    }

    GameObject& ScreenObject() const { return *Screen("BarListScreen"); }
    bool Shown(const char* path) const { return UiHarness::IsShown(ScreenObject(), path); }
    Scrollbar& Bar(const char* path) const { return *UiHarness::Find(ScreenObject(), path)->GetComponent<Scrollbar>(); }
    Rect ViewOnScreen() const { return UiHarness::ScreenRectOf(ScreenObject(), "List/Viewport"); }
    float ContentAt() const {
        Vector2 at = list->content->anchoredPosition();
        // Negating x gives an offset that grows from the list's start in both directions.
        return list->motionType == Motion::Vertical ? at.y : -at.x;
    }
    // The first item whose row shows in the view, from where the content is.
    int FirstSeen() const {
        // With one item per line, the line number is also the item's index. A horizontal offset of
        // 9700 is 48.5 lines, so item 48 is the first seen, though only half of it shows.
        float cell = list->motionType == Motion::Vertical ? ROW_HEIGHT : ROW_WIDTH;
        return static_cast<int>(std::floor(ContentAt() / cell + 0.001f));
    }
    // An empty result means that no active row holds the index, which a test below uses to prove
    // that a row was recycled.
    std::string Seen(int index) const {
        for (const ScrollView::ItemInfo& info : list->VirtualItems())
            if (info.target && info.target->gameObject().activeInHierarchy() && info.actualIndex == index)
                return UiHarness::TextOf(info.target->gameObject(), "label");
        return {};
    }

    ScrollView* list = nullptr;
};

const char* NameOf(ScrollbarVisibility visibility) {
    switch (visibility) {
    case ScrollbarVisibility::Permanent: return "Permanent";
    case ScrollbarVisibility::AutoHide: return "AutoHide";
    case ScrollbarVisibility::AutoHideAndExpandViewport: return "AutoHideAndExpandViewport";
    }
    // Reached only by a value outside the enum. Leaving out a default case lets compilers warn
    // about a mode that has no name yet.
    return "?";
}

TEST_F(ScrollViewScrollbarTest, EachModeShowsTheBarsOnlyWhereItSaysAndTheHandleIsTheVisibleShare) {
    struct Size {
        const char* what;
        int vertical;   // items of a vertical list
        int horizontal; // items of a horizontal list
    };
    // 4 rows fit a vertical list, 3 a horizontal one.
    const Size SIZES[] = {{"empty", 0, 0}, {"fewer than fit", 2, 2}, {"exactly fit", 4, 3}, {"many", 10000, 10000}};
    for (Motion motion : {Motion::Vertical, Motion::Horizontal}) {
        bool isVertical = motion == Motion::Vertical;
        const char* along = isVertical ? VERTICAL_BAR : HORIZONTAL_BAR;
        const char* across = isVertical ? HORIZONTAL_BAR : VERTICAL_BAR;
        for (ScrollbarVisibility visibility : {ScrollbarVisibility::Permanent, ScrollbarVisibility::AutoHide,
                                               ScrollbarVisibility::AutoHideAndExpandViewport}) {
            for (const Size& size : SIZES) {
                int count = isVertical ? size.vertical : size.horizontal;
                SCOPED_TRACE(std::string(isVertical ? "vertical, " : "horizontal, ") + NameOf(visibility) + ", " +
                             size.what);
                OpenBars(count, motion, visibility);
                int fit = isVertical ? 4 : 3;
                bool isPermanent = visibility == ScrollbarVisibility::Permanent;
                bool isLonger = count > fit;
                // A list that fits exactly is not longer than the view, so with 4 rows, or 3
                // across, an automatic bar stays hidden.
                EXPECT_EQ(Shown(along), isPermanent || isLonger);
                EXPECT_EQ(Shown(across), isPermanent) << "nothing scrolls across the list";

                bool isExpanded = visibility == ScrollbarVisibility::AutoHideAndExpandViewport && isLonger;
                Rect view = ViewOnScreen();
                // The bar takes its room from the side across the scroll direction, leaving 600 -
                // 24 = 576 in width or 400 - 24 = 376 in height. The number of rows that fit along
                // the list is therefore the same in each mode.
                EXPECT_FLOAT_EQ(view.width, isVertical && isExpanded ? VIEW_WIDTH - BAR_ROOM : VIEW_WIDTH);
                EXPECT_FLOAT_EQ(view.height, !isVertical && isExpanded ? VIEW_HEIGHT - BAR_ROOM : VIEW_HEIGHT);
                if (Shown(along)) {
                    // 4 of 10000 rows make a handle of 0.0004 of the bar, so the tolerance below
                    // has to be much smaller than that.
                    float share = isLonger ? static_cast<float>(fit) / static_cast<float>(count) : 1.0f;
                    EXPECT_NEAR(Bar(along).size(), share, 1e-5);
                    // A vertical bar runs from 1 at the top to 0 at the bottom, a horizontal one
                    // from 0 at the left. A list that fits has no range to place a value in.
                    if (isLonger) {
                        EXPECT_FLOAT_EQ(Bar(along).value(), isVertical ? 1.0f : 0.0f) << "at the first line";
                    }
                }
                if (count > 0) {
                    EXPECT_EQ(Seen(0), "item 0");
                    EXPECT_EQ(Seen(std::min(count, fit) - 1), "item " + std::to_string(std::min(count, fit) - 1));
                }
            }
        }
    }
}

TEST_F(ScrollViewScrollbarTest, DraggingTheHandleScrollsTheListToTheMatchingItem) {
    struct Case {
        const char* what;
        Motion motion;
        int count;
        float fraction; // of the handle's free travel, from the list's start
        int first;      // the first item seen afterwards
    };
    const Case CASES[] = {
        {"vertical, to the middle", Motion::Vertical, 100, 0.5f, 48},
        {"vertical, past the end", Motion::Vertical, 100, 1.5f, 96},
        {"vertical, a quarter", Motion::Vertical, 500, 0.25f, 124},
        {"horizontal, to the middle", Motion::Horizontal, 100, 0.5f, 48},
        {"horizontal, past the end", Motion::Horizontal, 100, 1.5f, 97},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.what);
        bool isVertical = c.motion == Motion::Vertical;
        OpenBars(c.count, c.motion, ScrollbarVisibility::AutoHide);
        const char* handle = isVertical ? VERTICAL_HANDLE : HORIZONTAL_HANDLE;
        Scrollbar& bar = Bar(isVertical ? VERTICAL_BAR : HORIZONTAL_BAR);
        float span = isVertical ? VIEW_HEIGHT : VIEW_WIDTH;
        // With 100 rows the handle is 0.04 of the bar and can travel 400 * 0.96 = 384. Half of
        // that, 192, stands for half of the 9600 the list can move: offset 4800, item 48. A
        // quarter of the way through 500 rows is 49600 / 4 = 12400, item 124.
        float travel = span * (1 - bar.size()) * c.fraction;
        // A vertical list ends at the bottom of its bar and screen y grows upwards, so dragging
        // towards the end is negative.
        Vector2 delta = isVertical ? Vector2{0, -travel} : Vector2{travel, 0};
        ASSERT_TRUE(UiHarness::Drag(ScreenObject(), handle, delta, 8));
        Step(2);
        EXPECT_EQ(FirstSeen(), c.first);
        EXPECT_EQ(Seen(c.first), "item " + std::to_string(c.first));
        EXPECT_EQ(Seen(c.first - 2), "") << "rows above the view are recycled";
        // A fraction of 1.5 drags beyond the bar, where the handle and the list both stop at the
        // end: item 96 vertically, and (20000 - 600) / 200 = 97 horizontally.
        float wanted = std::min(1.0f, c.fraction);
        EXPECT_NEAR(bar.value(), isVertical ? 1 - wanted : wanted, 1e-3) << "the bar follows the list";
    }
}

TEST_F(ScrollViewScrollbarTest, APressBesideTheHandleMovesTheListByOneView) {
    OpenBars(100, Motion::Vertical, ScrollbarVisibility::AutoHide);
    Rect bar = UiHarness::ScreenRectOf(ScreenObject(), VERTICAL_BAR);
    // The handle is 16 long and starts at the top, so a click 40 above the bottom edge lands on
    // the bare bar.
    EventSystem::Click({bar.center().x, bar.yMin() + 40});
    Step(2);
    // One handle length is one view of the 96 lines the list can move.
    EXPECT_NEAR(ContentAt(), (100 * ROW_HEIGHT - VIEW_HEIGHT) * 0.04f, 0.5f);
    // 0.04 of 9600 is 384, slightly less than the view's 400. The last 16 of row 3 still show, so
    // the first item is 3 and not 4.
    EXPECT_EQ(FirstSeen(), 3);
}

TEST_F(ScrollViewScrollbarTest, ScrollingTheListMovesTheHandle) {
    OpenBars(100, Motion::Vertical, ScrollbarVisibility::AutoHide);
    Rect before = UiHarness::ScreenRectOf(ScreenObject(), VERTICAL_HANDLE);
    // As with the bar's value, 0 is the bottom of a vertical list.
    list->SetVerticalNormalizedPosition(0);
    Step(2);
    EXPECT_EQ(FirstSeen(), 96);
    Rect after = UiHarness::ScreenRectOf(ScreenObject(), VERTICAL_HANDLE);
    Rect bar = UiHarness::ScreenRectOf(ScreenObject(), VERTICAL_BAR);
    EXPECT_NEAR(before.yMax(), bar.yMax(), 0.5f) << "at the top first";
    EXPECT_NEAR(after.yMin(), bar.yMin(), 0.5f) << "at the bottom at the end";
    EXPECT_NEAR(after.height, bar.height * 0.04f, 0.5f);
}

TEST_F(ScrollViewScrollbarTest, TheSnapshotShowsTheBarWhileTheListIsLongerThanTheView) {
    auto picture = [this](const std::string& name) {
        EXPECT_TRUE(ScreenSnapshot::Write(data / name, "bars"));
        return data.Read(name);
    };
    const std::string HANDLE_TITLE = "Scrollbar Vertical/Sliding Area/Handle</title>";
    OpenBars(10000, Motion::Vertical, ScrollbarVisibility::AutoHide);
    std::string longList = picture("long.svg");
    EXPECT_NE(longList.find(HANDLE_TITLE), std::string::npos);
    EXPECT_EQ(longList.find("Scrollbar Horizontal"), std::string::npos) << "nothing scrolls across";

    OpenBars(2, Motion::Vertical, ScrollbarVisibility::AutoHide);
    std::string shortList = picture("short.svg");
    EXPECT_EQ(shortList.find("Scrollbar Vertical"), std::string::npos);
    // Proves that the picture does contain the list, so the bar is not missing merely because
    // nothing was drawn.
    EXPECT_NE(shortList.find(">item 1</text>"), std::string::npos);
}

} // namespace
