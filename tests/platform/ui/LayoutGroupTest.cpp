/*
 * Tests how layout components size and place children, from columns, rows and grids to a box that
 * fits its content. The tests build boxes under a canvas, set the group's fields, run the layout
 * with Step or LayoutPass::ForceRebuild and only then measure. Rectangles are compared in the
 * parent's space, whose origin is the parent's centre here, with y pointing up.
 */
#include <gtest/gtest.h>

#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/HorizontalOrVerticalLayoutGroup.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/LayoutPass.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiTestScene.h"
#include "support/EngineTest.h"

namespace {

class LayoutGroupTest : public EngineTest {
protected:
    GameObject& canvas = UiTestScene::MakeCanvas();

    // The box starts at 10 by 10, so a row that comes out at its preferred height shows that the
    // layout resized it.
    GameObject& Row(GameObject& parent, const std::string& name, float preferredHeight, float flexibleHeight = -1) {
        GameObject& row = UiTestScene::MakeBox(parent, name, {10, 10});
        LayoutElement& element = row.AddComponent<LayoutElement>();
        element.preferredHeight = preferredHeight;
        element.flexibleHeight = flexibleHeight;
        return row;
    }
    // The own rect is relative to the pivot, so adding its corner to the local position gives the
    // rectangle in the parent's space.
    Rect RectOf(GameObject& object) const {
        RectTransform& rect = *object.GetComponent<RectTransform>();
        Vector3 local = rect.LocalPosition();
        Rect own = rect.rect();
        return {local.x + own.x, local.y + own.y, own.width, own.height};
    }
};

TEST_F(LayoutGroupTest, AColumnStacksItsChildrenFromTheTopWithSpacingAndPadding) {
    GameObject& list = UiTestScene::MakeBox(canvas, "List", {300, 1000});
    VerticalLayoutGroup& column = list.AddComponent<VerticalLayoutGroup>();
    column.padding = {10, 10, 20, 0};
    column.spacing = 5;
    column.childForceExpandHeight = false;
    GameObject& a = Row(list, "A", 100);
    GameObject& b = Row(list, "B", 50);
    GameObject& hidden = Row(list, "Hidden", 70);
    hidden.SetActive(false);
    GameObject& c = Row(list, "C", 30);
    Step();
    // The list is 300 by 1000, so its left edge is at -150 and its top at 500. Padding of 10 on
    // both sides gives x -140 and width 280, and A's bottom is at 500 - 20 - 100 = 380. B starts
    // 125 down, after 20 + 100 + 5, and C 180 down, after 50 + 5 more: the inactive row takes
    // neither height nor spacing.
    EXPECT_EQ(RectOf(a), (Rect{-140, 500 - 20 - 100, 280, 100}));
    EXPECT_EQ(RectOf(b), (Rect{-140, 500 - 125 - 50, 280, 50}));
    EXPECT_EQ(RectOf(c), (Rect{-140, 500 - 180 - 30, 280, 30}));
    EXPECT_FLOAT_EQ(column.PreferredSize(1), 20 + 100 + 5 + 50 + 5 + 30);
}

TEST_F(LayoutGroupTest, FlexibleChildrenShareTheRoomThatIsLeft) {
    GameObject& bar = UiTestScene::MakeBox(canvas, "Bar", {1000, 100});
    HorizontalLayoutGroup& row = bar.AddComponent<HorizontalLayoutGroup>();
    row.childForceExpandWidth = false;
    GameObject& fixed = UiTestScene::MakeBox(bar, "Fixed", {10, 10});
    fixed.AddComponent<LayoutElement>().preferredWidth = 200;
    GameObject& one = UiTestScene::MakeBox(bar, "One", {10, 10});
    one.AddComponent<LayoutElement>().flexibleWidth = 1;
    GameObject& three = UiTestScene::MakeBox(bar, "Three", {10, 10});
    three.AddComponent<LayoutElement>().flexibleWidth = 3;
    LayoutPass::ForceRebuild(*bar.GetComponent<RectTransform>());
    // The fixed child takes 200 of 1000 and the remaining 800 is shared 1 to 3, as 200 and 600.
    // The last child therefore starts at -500 + 200 + 200 = -100.
    EXPECT_FLOAT_EQ(RectOf(fixed).width, 200);
    EXPECT_FLOAT_EQ(RectOf(one).width, 200);
    EXPECT_FLOAT_EQ(RectOf(three).width, 600);
    EXPECT_FLOAT_EQ(RectOf(three).x, -100);
    EXPECT_FLOAT_EQ(RectOf(one).height, 100);
}

TEST_F(LayoutGroupTest, AGridFillsRowsFromItsCorner) {
    GameObject& grid = UiTestScene::MakeBox(canvas, "Grid", {330, 1000});
    GridLayoutGroup& cells = grid.AddComponent<GridLayoutGroup>();
    cells.cellSize = {100, 50};
    cells.spacing = {10, 10};
    std::vector<GameObject*> items;
    for (int i = 0; i < 5; ++i)
        items.push_back(&UiTestScene::MakeBox(grid, "Item" + std::to_string(i), {1, 1}));
    Step();
    // Three cells need 3 * 100 + 2 * 10 = 320 of the 330 available and a fourth would need 430, so
    // item 3 opens the second row, 60 lower at y 390. Two rows make the minimum height 2 * 50 + 10
    // = 110.
    EXPECT_EQ(RectOf(*items[0]), (Rect{-165, 450, 100, 50}));
    EXPECT_EQ(RectOf(*items[2]), (Rect{55, 450, 100, 50}));
    EXPECT_EQ(RectOf(*items[3]), (Rect{-165, 390, 100, 50}));
    EXPECT_FLOAT_EQ(cells.MinSize(1), 110);
}

TEST_F(LayoutGroupTest, ASizeFitterGrowsWithItsContent) {
    GameObject& box = UiTestScene::MakeBox(canvas, "Box", {10, 10});
    VerticalLayoutGroup& column = box.AddComponent<VerticalLayoutGroup>();
    column.padding = {5, 5, 5, 5};
    ContentSizeFitter& fitter = box.AddComponent<ContentSizeFitter>();
    fitter.horizontalFit = ContentSizeFitter::FitMode::PreferredSize;
    fitter.verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    GameObject& label = UiTestScene::MakeBox(box, "Label", {10, 10});
    Text& text = label.AddComponent<Text>();
    text.fontSize = 20;
    text.SetText("abcd\n第二行");
    Step();
    // Four Latin characters at 0.55 and three others at 1 of the font size; two lines of 1.2.
    EXPECT_FLOAT_EQ(RectOf(box).width, 10 + 60);
    EXPECT_FLOAT_EQ(RectOf(box).height, 10 + 48);
    // With the second line gone, the widest line is 4 * 0.55 * 20 = 44 and the height 1.2 * 20 =
    // 24, so the fitter must shrink the box as well as grow it.
    text.SetText("abcd");
    Step();
    EXPECT_FLOAT_EQ(RectOf(box).width, 10 + 44);
    EXPECT_FLOAT_EQ(RectOf(box).height, 10 + 24);
}

} // namespace
