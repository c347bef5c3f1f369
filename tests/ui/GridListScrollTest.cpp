/*
 * Tests a three-column grid that keeps a small set of cells and moves them to other rows as it
 * scrolls. SeenLabels reads what is on the display from the cells' rectangles, while Expected
 * works out the same list from the scroll offset and the cell sizes alone, so the two check each
 * other. OpenGrid must run first, since the other helpers use the grid it stores.
 */
#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "TestScreens.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "ui/MyVerticalScroll.h"
#include "ui/ScrollItem.h"

namespace {

using namespace std::chrono_literals;

constexpr float CELL_HEIGHT = 100;
constexpr float GAP = 10; // The content's column spacing, which is also its top padding.
constexpr float VIEW_HEIGHT = 400;

// The equipment screen's kind of list: three columns of 200 x 100 cells.
class GridListScrollTest : public UiScreenTest {
protected:
    // The event system is static, so a finger left down by a failed test would otherwise reach the
    // next one.
    ~GridListScrollTest() override { EventSystem::Reset(); }

    MyVerticalScroll& OpenGrid(int count) {
        GameObject* screen = Open("TestUI", "GridScreen");
        EXPECT_NE(screen, nullptr);
        grid = screen->FindChild("Grid")->GetComponent<MyVerticalScroll>();
        // Setting the count drops the listeners, so the labelling listener is added after it, and
        // the refresh then runs it for the cells.
        grid->SetItemCount(count);
        Label();
        grid->RefreshAllItem();
        Step();
        return *grid;
    }

    // Needed again after each SetItemCount, which forgets the listener.
    void Label() {
        grid->AddItemListener([](ScrollItem& cell) {
            cell.gameObject().FindChild("label")->GetComponent<Text>()->SetText("item " + std::to_string(cell.Index()));
        });
    }

    GameObject& ScreenObject() const { return *Screen("GridScreen"); }

    std::vector<std::string> SeenLabels() const {
        Rect view = UiHarness::ScreenRectOf(ScreenObject(), "Grid/Viewport");
        std::vector<std::pair<std::pair<float, float>, std::string>> seen;
        for (const Ref<ScrollItem>& cell : grid->itemList()) {
            if (!cell || !cell->gameObject().activeInHierarchy())
                continue;
            Rect box = UiHarness::ScreenRectOf(cell->gameObject(), "");
            // Half a unit of overlap is required, so a cell that merely touches the edge of the
            // view does not count as seen.
            if (box.yMax() > view.yMin() + 0.5f && box.yMin() < view.yMax() - 0.5f)
                seen.push_back({{-std::round(box.yMax()), std::round(box.xMin())},
                                UiHarness::TextOf(cell->gameObject(), "label")});
        }
        // The top edge is stored negated, so ascending order runs from the highest row down and
        // then left to right. Rounding keeps cells of one row equal despite small float
        // differences.
        std::sort(seen.begin(), seen.end());
        std::vector<std::string> labels;
        for (const auto& entry : seen)
            labels.push_back(entry.second);
        return labels;
    }

    // The items whose row overlaps the view with the content scrolled by the given amount.
    static std::vector<std::string> Expected(float scrolled, int count) {
        std::vector<std::string> labels;
        for (int r = 0; r * 3 < count; ++r) {
            // Rows start 110 apart: 10, 120, 230, 340, 450. Unscrolled, the view of 400 reaches
            // the row at 340 but not the one at 450, which gives items 0 to 11.
            float top = GAP + static_cast<float>(r) * (CELL_HEIGHT + GAP);
            if (top + CELL_HEIGHT <= scrolled + 0.5f || top >= scrolled + VIEW_HEIGHT - 0.5f)
                continue;
            // The last row may be short: with 7 items, row 2 holds only item 6.
            for (int c = 0; c < 3 && c + r * 3 < count; ++c)
                labels.push_back("item " + std::to_string(c + r * 3));
        }
        return labels;
    }

    // Grows as the content moves up, and is 0 at the top of the list.
    float Scrolled() const { return grid->content->offsetMax().y; }

    MyVerticalScroll* grid = nullptr;
};

TEST_F(GridListScrollTest, KeepsOneRowMoreThanFitsAndShowsTheItemsOfTheRowsInView) {
    MyVerticalScroll& list = OpenGrid(100);
    EXPECT_EQ(list.row(), 4);
    EXPECT_EQ(list.allRow(), 34);
    // Four rows and one spare, times three columns. The 100 items need 34 rows, the last with a
    // single item.
    EXPECT_EQ(list.itemList().size(), 15u);
    EXPECT_EQ(SeenLabels(), Expected(0, 100));
}

TEST_F(GridListScrollTest, DraggingMovesRowsThatLeaveTheViewToTheOtherEnd) {
    OpenGrid(100);
    // The drags add up to about 250, 1150 and 550, so the list stays below its top throughout, and
    // the last one makes rows move back from the bottom end to the top.
    for (float drag : {250.0f, 900.0f, -600.0f}) {
        SCOPED_TRACE(drag);
        Vector2 start = UiHarness::ScreenCenterOf(ScreenObject(), "Grid");
        EventSystem::PointerDown(start);
        for (int i = 1; i <= 20; ++i) {
            EventSystem::PointerMove(start + Vector2{0, drag * static_cast<float>(i) / 20});
            Step();
        }
        Step(10); // The finger rests before it lifts, so nothing glides on.
        EventSystem::PointerUp(start + Vector2{0, drag});
        StepFor(3s);
        EXPECT_GT(Scrolled(), 0);
        // Cells are moved and relabelled, so scrolling must not add or lose one.
        EXPECT_EQ(grid->itemList().size(), 15u);
        EXPECT_EQ(SeenLabels(), Expected(Scrolled(), 100));
    }
    grid->SetTop();
    Step();
    EXPECT_EQ(SeenLabels(), Expected(0, 100));
}

TEST_F(GridListScrollTest, ANewCountDropsTheListenersAndHidesCellsPastTheLastItem) {
    OpenGrid(100);
    grid->SetItemCount(7);
    Step();
    EXPECT_EQ(SeenLabels(), std::vector<std::string>(7, "")) << "no listener fills the new cells";
    Label();
    grid->RefreshAllItem();
    EXPECT_EQ(SeenLabels(), Expected(0, 7));
    // Seven items in three columns: two full rows and one with a single item.
    EXPECT_EQ(grid->allRow(), 3);
}

} // namespace
