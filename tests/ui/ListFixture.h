/*
 * Fixture for list tests: it fills a list with numbered strings, drags it with a simulated finger
 * and reads back the labels that can be seen. OpenList comes first, since it stores the list that
 * the other helpers use and waits until its rows are built. A test can then move the list with
 * Swipe, let frames pass, and compare SeenLabels with the labels Items makes from plain indices.
 */
#pragma once

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "TestScreens.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "ui/ItemObject.h"
#include "ui/ScrollView.h"
#include "ui/StringSet.h"

// The defaults describe a vertical list that does not loop, so a test names only what differs.
struct ListSettings {
    ScrollView::MotionType motion = ScrollView::MotionType::Vertical;
    int fixedCount = 1;
    bool loop = false;
};

// The list screen of the test templates ("TestUI/ListScreen"): a 600 x 400 list at the display's
// centre whose rows are 200 x 100 pickers rows showing "item N".
class ListFixture : public UiScreenTest {
protected:
    // Clears the static event system, so no pressed finger is carried into the next test.
    ~ListFixture() override { EventSystem::Reset(); }

    ScrollView& OpenList(int count, ListSettings settings) {
        GameObject* screen = Open("TestUI", "ListScreen");
        EXPECT_NE(screen, nullptr);
        list = screen->FindChild("List")->GetComponent<ScrollView>();
        StringSet* source = list->gameObject().GetComponent<StringSet>();
        // Replaces the strings already in the source, so its size matches the count passed to
        // Refresh.
        source->dataSet.clear();
        for (int i = 0; i < count; ++i)
            source->dataSet.push_back("item " + std::to_string(i));
        // The settings go in before Refresh, so the rows are built with them from the start.
        list->motionType = settings.motion;
        list->SetFixedCount(settings.fixedCount);
        list->SetLoop(settings.loop);
        // A looping list has no first or last edge to be held at, so its movement must not be
        // limited.
        if (settings.loop)
            list->movementType = ScrollView::MovementType::Unrestricted;
        list->Refresh(count);
        Settle();
        return *list;
    }

    void Settle() {
        // Building spreads over frames. EXPECT records a time-out after two seconds but lets the
        // test run on.
        EXPECT_TRUE(StepUntil([this] { return list->HasInit() && !list->IsRebuilding(); }, std::chrono::seconds(2)));
        Step();
    }

    GameObject& ScreenObject() const { return *Screen("ListScreen"); }
    Vector2 ListCentre() const { return UiHarness::ScreenCenterOf(ScreenObject(), "List"); }

    // A finger drag over frames, so the list sees the speed of the finger.
    void Swipe(Vector2 delta, int frames) {
        Vector2 start = ListCentre();
        EventSystem::PointerDown(start);
        for (int i = 1; i <= frames; ++i) {
            // Each position is measured from the start, so rounding does not add up: with 4 frames
            // the finger is at a quarter, half, three quarters and the full way.
            EventSystem::PointerMove(start + delta * (static_cast<float>(i) / static_cast<float>(frames)));
            Step();
        }
        // Lifts right after the last move, so the list still has the finger's speed. No frame
        // follows, so the caller has to step.
        EventSystem::PointerUp(start + delta);
    }

    int ActiveRows() const {
        int active = 0;
        // Items outside the built range have no row, hence the null check. Each true adds 1.
        for (const ScrollView::ItemInfo& info : list->VirtualItems())
            active += info.target && info.target->gameObject().activeSelf();
        return active;
    }

    // The labels a rider sees inside the list, top to bottom, then left to right.
    std::vector<std::string> SeenLabels() const {
        Rect view = UiHarness::ScreenRectOf(ScreenObject(), "List/Viewport");
        struct Seen {
            float top;
            float left;
            std::string text;
        };
        std::vector<Seen> seen;
        for (const ScrollView::ItemInfo& info : list->VirtualItems()) {
            if (!info.target || !info.target->gameObject().activeInHierarchy())
                continue;
            GameObject& row = info.target->gameObject();
            Rect box = UiHarness::ScreenRectOf(row, "");
            // Checked on both axes because the list can also run sideways. Half a unit of slack
            // leaves out rows that only touch an edge.
            bool overlaps = box.xMax() > view.xMin() + 0.5f && box.xMin() < view.xMax() - 0.5f &&
                            box.yMax() > view.yMin() + 0.5f && box.yMin() < view.yMax() - 0.5f;
            if (overlaps)
                seen.push_back({-std::round(box.yMax()), std::round(box.xMin()), UiHarness::TextOf(row, "label")});
        }
        // The top was stored negated, so the smaller value is the higher row; rows of equal height
        // are ordered by their left edge.
        std::sort(seen.begin(), seen.end(),
                  [](const Seen& a, const Seen& b) { return a.top != b.top ? a.top < b.top : a.left < b.left; });
        std::vector<std::string> labels;
        for (const Seen& item : seen)
            labels.push_back(item.text);
        return labels;
    }

    static std::vector<std::string> Items(std::vector<int> indices) {
        std::vector<std::string> labels;
        for (int index : indices)
            labels.push_back("item " + std::to_string(index));
        return labels;
    }

    // The raw offset along the scrolling axis, with its sign left as it is.
    float ContentAt() const {
        Vector2 at = list->content->anchoredPosition();
        return list->motionType == ScrollView::MotionType::Vertical ? at.y : at.x;
    }

    // Null until OpenList, and owned by the screen's game object.
    ScrollView* list = nullptr;
};
