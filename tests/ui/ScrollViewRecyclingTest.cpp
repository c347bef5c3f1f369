/*
 * Checks that a scroll view shows the right items from a small pool of rows while it is dragged,
 * wheeled, snapped, refilled or given bad settings. A typical test opens a list, moves its
 * content, steps frames until it rests and compares what is on screen with values worked out from
 * the grid. Content moves forwards with growing y in a vertical list and with falling x in a
 * horizontal one. Tests that open a list for each case close the screen and step twice in between,
 * so that no scroll position or listener carries over.
 */
#include <chrono>
#include <climits>
#include <cmath>

#include "ListFixture.h"
#include "support/LogCapture.h"
#include "ui/ScreenSnapshot.h"
#include "ui/ScrollViewAdapter.h"

namespace {

using namespace std::chrono_literals;

constexpr int MANY = 10000;
constexpr float ROW_WIDTH = 200;
constexpr float ROW_HEIGHT = 100;
constexpr float VIEW_WIDTH = 600;
constexpr float VIEW_HEIGHT = 400;

class ScrollViewRecyclingTest : public ListFixture {
protected:
    // The items a rider should see with the content where it is, worked out from the grid alone.
    std::vector<std::string> ExpectedLabels(const ListSettings& settings, int count) const {
        bool isVertical = settings.motion == ScrollView::MotionType::Vertical;
        float cell = isVertical ? ROW_HEIGHT : ROW_WIDTH;
        float view = isVertical ? VIEW_HEIGHT : VIEW_WIDTH;
        // A horizontal list's content moves left as it scrolls on, so x is negated to give an
        // offset that grows forwards in both directions.
        float at = isVertical ? ContentAt() : -ContentAt();
        int first = static_cast<int>(std::floor(at / cell + 0.001f));
        int last = static_cast<int>(std::ceil((at + view) / cell - 0.001f)) - 1;
        // Lines before the start hold nothing unless the list loops, where they show items from
        // its end.
        if (!settings.loop)
            first = std::max(first, 0);
        std::vector<int> shown;
        // A line of a horizontal list is a column of rows 100 high, and 4 of them fit the view's
        // 400.
        int across = isVertical ? settings.fixedCount : std::min(settings.fixedCount, 4);
        auto add = [&](int line, int k) {
            int v = line * settings.fixedCount + k;
            // The remainder of a negative number is negative, so count is added before the second
            // one: with 10 items, v = -1 gives (-1 + 10) % 10 = 9. Without a loop, places past the
            // last item are left out.
            if (settings.loop)
                shown.push_back(((v % count) + count) % count);
            else if (v < count)
                shown.push_back(v);
        };
        if (isVertical) {
            for (int line = first; line <= last; ++line)
                for (int k = 0; k < across; ++k)
                    add(line, k);
        } else {
            for (int k = 0; k < across; ++k)
                for (int line = first; line <= last; ++line)
                    add(line, k);
        }
        return Items(shown);
    }

    // Waits for both inertia and a running ScrollTo, since either can still move the content. The
    // last step gives the list one frame at its final offset. Running out of the 30 seconds fails
    // the test without stopping it.
    void StepUntilStill() {
        EXPECT_TRUE(StepUntil([this] { return list->velocity() == Vector2{0, 0} && !list->isAutoScrolling(); }, 30s));
        Step();
    }
};

struct GridCase {
    const char* what;
    ListSettings settings;
    int count;
    // Lines that fit plus one, times the items per line, capped by the item count. Vertically that
    // is 400 / 100 + 1 = 5 lines, so 15 rows at three per line; horizontally 600 / 200 + 1 = 4
    // lines, so 8 rows at two per line.
    int pooled;
};

TEST_F(ScrollViewRecyclingTest, KeepsOnlyTheRowsThatFitPlusOneLine) {
    using Motion = ScrollView::MotionType;
    const GridCase CASES[] = {
        {"vertical, one per line", {Motion::Vertical, 1, false}, MANY, 5},
        {"vertical, three per line", {Motion::Vertical, 3, false}, MANY, 15},
        {"horizontal, two per line", {Motion::Horizontal, 2, false}, MANY, 8},
        {"fewer items than fit", {Motion::Vertical, 2, false}, 6, 6},
        {"looping", {Motion::Vertical, 1, true}, MANY, 5},
    };
    for (const GridCase& c : CASES) {
        SCOPED_TRACE(c.what);
        OpenList(c.count, c.settings);
        EXPECT_EQ(list->VirtualItems().size(), static_cast<std::size_t>(c.pooled));
        EXPECT_EQ(ActiveRows(), c.pooled);
        // Rounds up so that a part-filled last line counts: 10000 items at three per line make
        // (10000 + 2) / 3 = 3334 lines.
        EXPECT_EQ(list->TotalLine(), (c.count + c.settings.fixedCount - 1) / c.settings.fixedCount);
        EXPECT_EQ(SeenLabels(), ExpectedLabels(c.settings, c.count));
        EXPECT_FALSE(UiHarness::IsShown(ScreenObject(), "List/placeholder"));
        root().CloseAllViewInclude("ListScreen");
        Step(2);
    }
}

struct MoveCase {
    const char* what;
    ListSettings settings;
    // Swipe also demands that the content moves on after the release, while Drag and Wheel only
    // ask for a new resting place.
    enum class Kind { Drag, Swipe, Wheel } kind;
    Vector2 amount; // Finger travel, or wheel steps.
};

TEST_F(ScrollViewRecyclingTest, DragInertiaAndWheelRebindRowsToTheIndicesInView) {
    using Motion = ScrollView::MotionType;
    using Kind = MoveCase::Kind;
    const MoveCase CASES[] = {
        {"vertical drag", {Motion::Vertical, 1, false}, Kind::Drag, {0, 250}},
        {"vertical swipe glides on", {Motion::Vertical, 1, false}, Kind::Swipe, {0, 300}},
        {"vertical wheel", {Motion::Vertical, 1, false}, Kind::Wheel, {0, -330}},
        {"three per line, swipe", {Motion::Vertical, 3, false}, Kind::Swipe, {0, 280}},
        {"horizontal drag", {Motion::Horizontal, 2, false}, Kind::Drag, {-450, 0}},
        {"horizontal swipe", {Motion::Horizontal, 2, false}, Kind::Swipe, {-300, 0}},
        {"looping, dragged backwards", {Motion::Vertical, 1, true}, Kind::Drag, {0, -250}},
        {"looping, swiped backwards", {Motion::Vertical, 1, true}, Kind::Swipe, {0, -300}},
        {"looping horizontal, backwards", {Motion::Horizontal, 2, true}, Kind::Drag, {450, 0}},
    };
    for (const MoveCase& c : CASES) {
        SCOPED_TRACE(c.what);
        OpenList(MANY, c.settings);
        std::size_t pooled = list->VirtualItems().size();
        float before = ContentAt();
        if (c.kind == Kind::Wheel) {
            EventSystem::Scroll(ListCentre(), c.amount);
            // A list that has not yet reacted to the wheel would already count as still, so it
            // gets one frame before the wait.
            Step();
        } else if (c.kind == Kind::Drag) {
            Swipe(c.amount, 5);
        } else {
            Swipe(c.amount, 3);
            // Read right after the release, to tell the glide from the travel of the finger
            // itself.
            float released = ContentAt();
            StepUntilStill();
            EXPECT_GT(std::fabs(ContentAt() - before), std::fabs(released - before)) << "no glide";
        }
        StepUntilStill();
        EXPECT_NE(ContentAt(), before);
        // Scrolling has to reuse the rows it has, so the pool may not grow or shrink.
        EXPECT_EQ(list->VirtualItems().size(), pooled);
        EXPECT_EQ(SeenLabels(), ExpectedLabels(c.settings, MANY));
        root().CloseAllViewInclude("ListScreen");
        Step(2);
    }
}

TEST_F(ScrollViewRecyclingTest, SnappingComesToRestOnTheNearestLine) {
    for (bool isLooping : {false, true}) {
        SCOPED_TRACE(isLooping ? "looping" : "not looping");
        OpenList(MANY, {ScrollView::MotionType::Vertical, 1, isLooping});
        list->autoAttach = true;
        Swipe({0, 430}, 8);
        StepUntilStill();
        float at = ContentAt();
        // A list that never moved would pass the rounding check below at offset 0, so some real
        // travel is required.
        EXPECT_GT(at, 100);
        // Holds only for multiples of the row height: 400 rounds to itself, while 430 would be
        // compared with 400.
        EXPECT_FLOAT_EQ(at, std::round(at / ROW_HEIGHT) * ROW_HEIGHT);
        EXPECT_EQ(SeenLabels(), ExpectedLabels({ScrollView::MotionType::Vertical, 1, isLooping}, MANY));
        root().CloseAllViewInclude("ListScreen");
        Step(2);
    }
}

TEST_F(ScrollViewRecyclingTest, ThePickersValueIsTheItemOfTheRowAtTheSelector) {
    OpenList(10, {ScrollView::MotionType::Vertical, 1, true});
    list->autoAttach = true;
    // The selector points at the top row of the view.
    UiHarness::Find(ScreenObject(), "List/selector")->GetComponent<RectTransform>()->SetAnchoredPosition({0, 150});
    for (Vector2 swipe : {Vector2{0, 430}, Vector2{0, -790}, Vector2{0, 120}}) {
        Swipe(swipe, 8);
        StepUntilStill();
        // Rounding works below zero too: content at -300 is line -3, and ((-3 % 10) + 10) % 10 = 7
        // names item 7.
        int line = static_cast<int>(std::lround(ContentAt() / ROW_HEIGHT));
        std::any value = list->Value();
        ASSERT_TRUE(value.has_value());
        EXPECT_EQ(std::any_cast<std::string>(value), "item " + std::to_string(((line % 10) + 10) % 10));
    }
    // Only the selector moves, so the missing value comes from its distance and not from a lack of
    // rows.
    list->m_Selector->GetComponent<RectTransform>()->SetAnchoredPosition({0, 5000});
    EXPECT_FALSE(list->Value().has_value()) << "no row is near the selector";
}

TEST_F(ScrollViewRecyclingTest, ScrollToTakesTheShortWayRoundALoopAndBackTopEndsAtTheFirstLine) {
    OpenList(10, {ScrollView::MotionType::Vertical, 1, true});
    list->ScrollTo(1, 0.3f);
    StepUntilStill();
    ASSERT_EQ(list->CurLine(), 1);
    list->ScrollTo(9, 0.3f);
    StepUntilStill();
    EXPECT_FLOAT_EQ(ContentAt(), -ROW_HEIGHT);
    EXPECT_EQ(list->CurLine(), -1);
    EXPECT_EQ(SeenLabels(), Items({9, 0, 1, 2}));

    root().CloseAllViewInclude("ListScreen");
    Step(2);
    OpenList(50, {ScrollView::MotionType::Vertical, 1, false});
    list->content->SetAnchoredPosition({0, 1730});
    Step();
    // INT_MAX is not taken as a line far away: the list settles on the line it is at, going from
    // 1730 to 1700. A large ordinary number, such as the 400 further down, does run to the end.
    list->ScrollTo(INT_MAX, 0.3f);
    StepUntilStill();
    EXPECT_FLOAT_EQ(ContentAt(), 1700);
    list->BackTop();
    StepUntilStill();
    EXPECT_FLOAT_EQ(ContentAt(), 0);
    EXPECT_EQ(SeenLabels(), Items({0, 1, 2, 3}));
    // Far past the last line it stops where the last line shows.
    list->ScrollTo(400, 0.3f);
    StepUntilStill();
    // 50 rows are 5000 long and the view takes 400 of that, so 4600 is the furthest offset, with
    // item 46 at the top.
    EXPECT_FLOAT_EQ(ContentAt(), 50 * ROW_HEIGHT - VIEW_HEIGHT);
    EXPECT_EQ(SeenLabels(), Items({46, 47, 48, 49}));
}

TEST_F(ScrollViewRecyclingTest, TheSnapshotShowsTheRowsInTheViewAndNothingBeyondIt) {
    OpenList(MANY, {});
    auto picture = [this](const std::string& name) {
        EXPECT_TRUE(ScreenSnapshot::Write(data / name, "list"));
        return data.Read(name);
    };
    std::string top = picture("top.svg");
    // The characters around the label pin it down as a whole; a search for the bare text of item 1
    // would also find item 10.
    for (int shown : {0, 1, 2, 3})
        EXPECT_NE(top.find(">item " + std::to_string(shown) + "</text>"), std::string::npos) << shown;
    EXPECT_EQ(top.find(">item 4</text>"), std::string::npos) << "the spare row below the view";
    EXPECT_EQ(top.find("暂无数据"), std::string::npos);
    EXPECT_NE(top.find("clip-path="), std::string::npos);

    Swipe({0, 250}, 5);
    StepUntilStill();
    std::string moved = picture("moved.svg");
    for (const std::string& label : SeenLabels())
        EXPECT_NE(moved.find(">" + label + "</text>"), std::string::npos) << label;
    EXPECT_EQ(moved.find(">item 0</text>"), std::string::npos);
}

TEST_F(ScrollViewRecyclingTest, ThePlaceHolderShowsOnlyWhileTheListIsEmpty) {
    OpenList(0, {});
    EXPECT_TRUE(UiHarness::IsShown(ScreenObject(), "List/placeholder"));
    EXPECT_EQ(ActiveRows(), 0);
    // The label is in place before the count goes up, because the new row takes its text from this
    // source.
    list->gameObject().GetComponent<StringSet>()->dataSet = {"only"};
    list->SetNumItems(1);
    Step();
    EXPECT_FALSE(UiHarness::IsShown(ScreenObject(), "List/placeholder"));
    EXPECT_EQ(SeenLabels(), std::vector<std::string>{"only"});
    // The source keeps its one label, so it is the count alone that brings the placeholder back.
    list->SetNumItems(0);
    Step();
    EXPECT_TRUE(UiHarness::IsShown(ScreenObject(), "List/placeholder"));
    EXPECT_TRUE(SeenLabels().empty());
}

TEST_F(ScrollViewRecyclingTest, ALineChangeRendersOnlyTheRowsThatMovedAndRefreshRendersAll) {
    OpenList(MANY, {});
    std::vector<int> rendered;
    list->onItemRender.AddListener([&](int index, RectTransform&) { rendered.push_back(index); });
    list->ScrollTo(1, 0);
    StepUntilStill();
    EXPECT_EQ(rendered, std::vector<int>{5});
    rendered.clear();
    list->RefreshList();
    EXPECT_EQ(rendered.size(), 5u);
}

TEST_F(ScrollViewRecyclingTest, ReleasingAPulledListTellsHowFarItWasPulled) {
    for (bool isPastEnd : {false, true}) {
        SCOPED_TRACE(isPastEnd ? "past the end" : "before the start");
        OpenList(10, {});
        if (isPastEnd) {
            list->content->SetAnchoredPosition({0, 10 * ROW_HEIGHT - VIEW_HEIGHT});
            Step();
        }
        float released = 0;
        // Starting x at 1 exposes an event that never came, since x has to end as 0.
        Vector2 pull{1, 1};
        // Takes the offset at the release, before the content springs back. Both listeners write
        // to locals of this loop pass, so the screen is closed before the pass ends.
        list->onEndDrag.AddListener([&](Vector2) { released = ContentAt(); });
        list->OnOverPull.AddListener([&](Vector2 value) { pull = value; });
        Swipe({0, isPastEnd ? 200.0f : -200.0f}, 5);
        // The pull is measured from the end that was passed and keeps its sign: with the end at
        // 1000 - 400 = 600, content at 680 reports 80, and content at -80 reports -80.
        float expected = isPastEnd ? released - (10 * ROW_HEIGHT - VIEW_HEIGHT) : released;
        EXPECT_NE(expected, 0);
        EXPECT_NEAR(pull.y, expected, 0.01);
        EXPECT_FLOAT_EQ(pull.x, 0);
        StepUntilStill();
        EXPECT_NEAR(ContentAt(), isPastEnd ? 10 * ROW_HEIGHT - VIEW_HEIGHT : 0, 0.01) << "springs back";
        root().CloseAllViewInclude("ListScreen");
        Step(2);
    }
}

TEST_F(ScrollViewRecyclingTest, ASourceThatShrinksWhileScrollingLeavesEmptyRowsAndOneLogLine) {
    OpenList(100, {});
    LogCapture log;
    // Only the source shrinks. The list is not told and still counts 100 items, so indices from 20
    // on have nothing behind them.
    list->gameObject().GetComponent<StringSet>()->dataSet.resize(20);
    list->ScrollTo(18, 0.3f);
    StepUntilStill();
    list->ScrollTo(30, 0.3f);
    StepUntilStill();
    EXPECT_EQ(log.CountContaining("the data source holds 20 items of the 100 shown"), 1);
    EXPECT_EQ(SeenLabels(), std::vector<std::string>(4, ""));
    // Rows that were emptied must take their text again: 17 to 19 still exist, and only the fourth
    // row stays blank.
    list->ScrollTo(17, 0.3f);
    StepUntilStill();
    EXPECT_EQ(SeenLabels(), (std::vector<std::string>{"item 17", "item 18", "item 19", ""}));
    EXPECT_EQ(log.CountContaining("the data source holds"), 1);
}

TEST_F(ScrollViewRecyclingTest, BadSettingsAreLoggedOnceAndTheListShowsWhatItCan) {
    // Capturing starts before the list opens, because the bad fixedCount is reported during
    // set-up.
    LogCapture log;
    OpenList(9, {ScrollView::MotionType::Vertical, 0, false});
    EXPECT_EQ(log.CountContaining("fixedCount 0 is below 1"), 1);
    EXPECT_EQ(list->fixedCount(), 1);
    EXPECT_EQ(SeenLabels(), Items({0, 1, 2, 3}));

    list->SetItemSize({200, 0});
    list->ResetList();
    Settle();
    EXPECT_EQ(log.CountContaining("a line is 0 long"), 1);
    EXPECT_EQ(ActiveRows(), 0);
    // With no rows and no line length there is nothing to scroll, yet the wheel event and the
    // frames after it must still run through.
    EventSystem::Scroll(ListCentre(), {0, -300});
    Step(3);
}

TEST_F(ScrollViewRecyclingTest, ARowTemplateWithoutARowComponentIsLoggedOnceAndMakesNoRows) {
    LogCapture log;
    GameObject* screen = Open("TestUI", "BareRowList");
    ASSERT_NE(screen, nullptr);
    list = screen->FindChild("List")->GetComponent<ScrollView>();
    Settle();
    EXPECT_TRUE(list->VirtualItems().empty());
    EXPECT_EQ(log.CountContaining("has no row component"), 1);
    // A new count gives the list another reason to make rows, and the same complaint must not be
    // logged a second time.
    list->SetNumItems(3);
    Step(3);
    EXPECT_EQ(log.CountContaining("has no row component"), 1);
    EXPECT_EQ(UiHarness::Find(*screen, "List/Viewport/Content")->ChildCount(), 0u);
}

} // namespace

namespace {

class ScrollViewLayoutTest : public ListFixture {
protected:
    // The distance from the viewport's top edge down to the top edge of the row showing the item.
    float RowBelowTop(int item) const {
        // Screen y grows upwards, so yMax is the top edge and the result is positive for a row
        // that starts below the view's top.
        Rect view = UiHarness::ScreenRectOf(ScreenObject(), "List/Viewport");
        for (const ScrollView::ItemInfo& info : list->VirtualItems())
            if (info.target && info.target->gameObject().activeSelf() && info.actualIndex == item)
                return view.yMax() - UiHarness::ScreenRectOf(info.target->gameObject(), "").yMax();
        // The failure has to be recorded, because the 0 returned would otherwise satisfy a test
        // that expects the row right at the top.
        ADD_FAILURE() << "no row shows item " << item;
        return 0;
    }
};

TEST_F(ScrollViewLayoutTest, AWideTopMarginStillShowsTheFirstLines) {
    OpenList(MANY, {});
    list->margin.top = 150;
    list->Refresh(MANY);
    Settle();
    // The rows start at 150, 250 and 350, so the third is half in view and the fourth, at 450,
    // lies outside the 400.
    EXPECT_EQ(SeenLabels(), Items({0, 1, 2}));
    EXPECT_FLOAT_EQ(RowBelowTop(0), 150);
}

TEST_F(ScrollViewLayoutTest, BackTopReturnsToTheTopMarginAboveTheFirstLine) {
    OpenList(MANY, {});
    list->margin.top = 150;
    list->Refresh(MANY);
    Settle();
    list->ScrollTo(12, 0.3f);
    EXPECT_TRUE(StepUntil([this] { return !list->isAutoScrolling(); }, 5s));
    list->BackTop();
    EXPECT_TRUE(StepUntil([this] { return !list->isAutoScrolling(); }, 5s));
    Step();
    EXPECT_FLOAT_EQ(ContentAt(), 0);
    EXPECT_FLOAT_EQ(RowBelowTop(0), 150);
}

TEST_F(ScrollViewLayoutTest, AHorizontalListReleasedInsideItsRangeReportsNoPull) {
    struct Case {
        const char* what;
        float at;   // Content x before the drag.
        float drag; // Finger travel.
        int sign;   // Of the reported pull.
    };
    // Ten items of 200 in two rows: five lines, 1000 wide in a 600 view.
    const Case CASES[] = {
        {"in the middle", -200, -60, 0},
        {"before the first line", 0, 200, -1},
        {"past the last line", -400, -200, 1},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.what);
        OpenList(10, {ScrollView::MotionType::Horizontal, 2, false});
        list->content->SetAnchoredPosition({c.at, 0});
        // The content may run from 0 to -400. Dragging -60 from -200 stays inside that range,
        // while the other two cases start at an end and leave it.
        Step();
        // If no event came, y would still be 99 and fail its check in each case.
        Vector2 pull{99, 99};
        list->OnOverPull.AddListener([&](Vector2 value) { pull = value; });
        Swipe({c.drag, 0}, 5);
        EXPECT_FLOAT_EQ(pull.y, 0);
        if (c.sign == 0)
            EXPECT_FLOAT_EQ(pull.x, 0);
        else
            EXPECT_GT(pull.x * static_cast<float>(c.sign), 10);
        root().CloseAllViewInclude("ListScreen");
        Step(2);
    }
}

TEST_F(ScrollViewLayoutTest, TurningLoopOnTopsThePoolUpAndRepeatsTheItems) {
    OpenList(3, {});
    EXPECT_EQ(list->VirtualItems().size(), 3u);
    EXPECT_EQ(SeenLabels(), Items({0, 1, 2}));
    // The offset of -100 set below lies before the start, so the list must be free to stay there.
    list->movementType = ScrollView::MovementType::Unrestricted;
    list->SetLoop(true);
    Step();
    // Three items needed three rows, but a loop repeats them and so needs the four lines in view
    // plus one.
    EXPECT_EQ(list->VirtualItems().size(), 5u);
    EXPECT_EQ(SeenLabels(), Items({0, 1, 2, 0}));
    list->content->SetAnchoredPosition({0, -100});
    Step();
    EXPECT_EQ(SeenLabels(), Items({2, 0, 1, 2}));
}

TEST_F(ScrollViewLayoutTest, TheScaleCurveShrinksRowsByTheirDistanceFromTheViewsCentre) {
    OpenList(MANY, {});
    list->scaleCurve = true;
    list->content->SetAnchoredPosition({0, 30});
    Step();
    RectTransform& view = *list->viewport;
    int checked = 0;
    for (const ScrollView::ItemInfo& info : list->VirtualItems()) {
        GameObject& row = info.target->gameObject();
        Rect box = RectTransform::Of(row).rect();
        // Takes the row's middle through world space into the view's own space, so the content's
        // offset is included. At offset 30 the unscaled middles are 20, 120, 220, 320 and 420
        // below the top, which is 180, 80, 20, 120 and 220 from the view's middle.
        Vector3 centre = RectTransform::Of(row).TransformPoint({box.center().x, box.center().y, 0});
        float distance = std::fabs(view.InverseTransformPoint(centre).y);
        SCOPED_TRACE(distance);
        EXPECT_FLOAT_EQ(row.transform.localScale.x, list->scaleAnimation.Evaluate(distance / VIEW_HEIGHT));
        EXPECT_LT(row.transform.localScale.x, 1.0f);
        ++checked;
    }
    // An empty pool would skip the checks in the loop, so the number of rows looked at is checked
    // too.
    EXPECT_EQ(checked, 5);
}

TEST_F(ScrollViewLayoutTest, ScrollToBringsTheLinesTopEdgeToTheTopOfTheView) {
    OpenList(MANY, {});
    list->SetSpace({0, 20});
    list->Refresh(MANY);
    Settle();
    for (int line : {3, 1, 40}) {
        SCOPED_TRACE(line);
        list->ScrollTo(line, 0.3f);
        EXPECT_TRUE(StepUntil([this] { return !list->isAutoScrolling(); }, 5s));
        Step();
        EXPECT_NEAR(RowBelowTop(line), 0, 0.01);
        EXPECT_EQ(SeenLabels().front(), "item " + std::to_string(line));
    }
}

} // namespace

namespace {

class ScrollViewAdapterTest : public ListFixture {};

TEST_F(ScrollViewAdapterTest, SpacingAndSideMarginsFollowTheListWidthBetweenTwoLayouts) {
    struct Case {
        const char* what;
        float minWidth;
        float maxWidth;
        Vector2 space;
        int left;
        int right;
    };
    // The list is 600 wide; the wide layout has spacing (40, 10) and margins 20 and 30.
    const Case CASES[] = {
        {"between the two", 400, 800, {20, 5}, 10, 15},
        {"wider than the wide one", 200, 500, {40 * 4.0f / 3.0f, 0}, 26, 40},
        {"both layouts the same width", 600, 600, {40, 10}, 20, 30},
    };
    // The share is (600 - min width) / (max width - min width), applied to the wide layout because
    // the narrow one is all zero. Widths 400 and 800 give 0.5, so margins 10 and 15. Widths 200
    // and 500 give 4/3, so margins 26.67, cut to 26, and 40. Equal widths would divide by zero,
    // and there the wide layout applies unchanged.
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.what);
        OpenList(MANY, {});
        ScrollViewAdapter& adapter = list->gameObject().AddComponent<ScrollViewAdapter>();
        adapter.spaceAdapt = true;
        adapter.marginAdapt = true;
        adapter.min = {{c.minWidth, 0}, {0, 0}, {}};
        adapter.max = {{c.maxWidth, 0}, {40, 10}, {20, 30, 0, 0}};
        list->Refresh(MANY);
        Settle();
        EXPECT_FLOAT_EQ(list->space().x, c.space.x);
        EXPECT_FLOAT_EQ(list->space().y, c.space.y);
        EXPECT_EQ(list->margin.left, c.left);
        EXPECT_EQ(list->margin.right, c.right);
        Rect view = UiHarness::ScreenRectOf(ScreenObject(), "List/Viewport");
        for (const ScrollView::ItemInfo& info : list->VirtualItems())
            if (info.actualIndex == 0) {
                // Shows that the margin reaches the rows on screen and is not merely stored in the
                // list.
                EXPECT_FLOAT_EQ(UiHarness::ScreenRectOf(info.target->gameObject(), "").xMin() - view.xMin(),
                                static_cast<float>(c.left));
            }
        root().CloseAllViewInclude("ListScreen");
        Step(2);
    }
}

} // namespace
