/*
 * Shows a long grid with a small pool of cells. SetItemCount() measures the template on first use,
 * sizes the content for all rows and fills the pool; onScroll() then shifts cells that left the
 * view by the pool's height. Which item a cell shows is worked out from its anchored position:
 * Place() turns row and column into a position, and RefreshItem() turns it back, then runs the
 * listeners and redraws the cell. Positions count from the content's top left corner, so y grows
 * more negative downwards.
 */
#include "ui/MyVerticalScroll.h"

#include <cmath>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/log/Log.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/HorizontalOrVerticalLayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ViewBinder.h"
#include "platform/ui/ViewInstantiator.h"
#include "platform/ui/ViewTemplate.h"
#include "ui/ScrollItem.h"

void MyVerticalScroll::BindFields(ViewBinder& binder) {
    binder.Bind("content", content);
    binder.Bind("viewport", viewport);
    binder.Value("item", item);
    binder.Value("col", col);
    binder.Value("inertia", inertia);
}

// Rounds up in whole numbers: 10 items in 3 columns give (10 + 2) / 3 = 4 rows. Without columns it
// returns 0 rather than dividing by zero.
int MyVerticalScroll::allRow() const { return col > 0 ? (count + col - 1) / col : 0; }

void MyVerticalScroll::Init() {
    inited = true;
    horizontal = false;
    if (col < 1) {
        Log::Warn("grid list {}: {} columns, showing one", gameObject().name(), col);
        col = 1;
    }
    if (item && item->root().rect) {
        itemWidth = item->root().rect->sizeDelta.x;
        itemHeight = item->root().rect->sizeDelta.y;
    }
    RectTransform* area = content.Get();
    RectTransform& view = viewport ? *viewport.Get() : RectTransform::Of(gameObject());
    if (itemHeight > 0) {
        // A view 500 high with items 120 high gives ceil(4.17) = 5. CreateItems() makes one row
        // more, which fills the gap when the first row is partly scrolled out.
        visibleRows = static_cast<int>(std::ceil(view.rect().height / itemHeight));
    } else {
        Log::Warn("grid list {}: its rows are {} high, so none are made", gameObject().name(), itemHeight);
        // CreateItems() loops up to and including visibleRows, so -1, unlike 0, makes no row at
        // all.
        visibleRows = -1;
    }
    if (!area)
        return;
    // Stretched anchors make the content's height depend on its offsets, which SetItemCount()
    // relies on when it sizes the content.
    area->SetAnchors({0, 0}, {1, 1});
    GameObject& holder = area->gameObject();
    // The layout group only supplies padding and spacing; from here on Place() does the layout.
    if (auto* group = holder.GetComponent<LayoutGroup>()) {
        padding = group->padding;
        if (auto* grid = dynamic_cast<GridLayoutGroup*>(group))
            spacing = grid->spacing;
        else if (auto* line = dynamic_cast<VerticalLayoutGroup*>(group))
            spacing.y = line->spacing;
        else if (auto* across = dynamic_cast<HorizontalLayoutGroup*>(group))
            spacing.x = across->spacing;
        // Off at once: it would lay the rows out in this frame's layout pass before it is gone.
        group->SetEnabled(false);
        Object::Destroy(*group);
    }
    // Init() runs once, guarded by inited, so later calls of SetItemCount() do not add this
    // handler again.
    onValueChanged.AddListener([this](Vector2) { onScroll(); });
}

void MyVerticalScroll::SetItemCount(int n) {
    if (!inited)
        Init();
    count = std::max(0, n);
    Clear();
    RectTransform* area = content.Get();
    if (!area)
        return;
    RectTransform& view = viewport ? *viewport.Get() : RectTransform::Of(gameObject());
    float viewHeight = view.rect().height;
    float height = static_cast<float>(allRow()) * CellHeight() + padding.top + padding.bottom;
    height = std::max(viewHeight, height);
    Vector2 bottom = area->offsetMin();
    // With the viewport as parent, the stretched content is as high as the view plus the distance
    // between its offsets. For a height of 520 in a view of 300, the bottom offset goes 220 below
    // the top one. The top offset is untouched, so the scroll position stays.
    area->SetOffsetMin({bottom.x, area->offsetMax().y - (height - viewHeight)});
    CreateItems();
}

void MyVerticalScroll::CreateItems() {
    RectTransform* area = content.Get();
    if (!area || !item)
        return;
    for (int r = 0; r <= visibleRows; ++r) {
        for (int c = 0; c < col; ++c) {
            // The slot is the cell's home place, kept as its ObjIndex so SetTop() can put it back
            // there; the item it shows changes as the list scrolls.
            int slotIndex = c + r * col;
            if (slotIndex >= count)
                continue;
            bool isPooled = false;
            for (const Ref<ScrollItem>& pooled : pool)
                isPooled = isPooled || (pooled && pooled->ObjIndex() == slotIndex);
            if (isPooled)
                continue;
            Result<GameObject*> made = ViewInstantiator::Instantiate(*item, &area->gameObject());
            if (!made)
                return; // Logged where it failed.
            ScrollItem* row = (*made)->GetComponent<ScrollItem>();
            if (!row) {
                if (!hasWarned)
                    Log::Error("grid list {}: row template {} has no row component", gameObject().name(),
                               item->label());
                hasWarned = true;
                // The other cells would come from the same template, so the first one without a
                // row component ends the filling.
                Object::Destroy(**made);
                return;
            }
            pool.emplace_back(&row->SetObjIndex(slotIndex));
            Place(*row, r, c);
        }
    }
    RefreshAllItem();
}

void MyVerticalScroll::Place(ScrollItem& row, int r, int c) {
    RectTransform& place = RectTransform::Of(row.gameObject());
    // Anchored at the top left with a centred pivot, the position is the cell's centre. With items
    // of 100 x 120, spacing 10 and no padding, row 2, column 1 lies at (160, -320).
    place.SetAnchors({0, 1}, {0, 1});
    place.SetPivot({0.5f, 0.5f});
    row.gameObject().transform.localScale = Vector3::One();
    place.SetAnchoredPosition({static_cast<float>(c) * CellWidth() + itemWidth / 2 + padding.left,
                               -static_cast<float>(r) * CellHeight() - itemHeight / 2 - padding.top});
    RefreshItem(row);
}

void MyVerticalScroll::RefreshItem(ScrollItem& row) {
    Vector2 at = RectTransform::Of(row.gameObject()).anchoredPosition();
    // The inverse of Place(): with those sizes, (160, -320) gives column (160 - 50) / 110 = 1 and
    // row (320 - 60) / 130 = 2, which is index 7 in three columns. Rounding to the nearest absorbs
    // small float errors.
    int c = static_cast<int>(std::lround((at.x - itemWidth / 2 - padding.left) / CellWidth()));
    int r = static_cast<int>(std::lround((-at.y - itemHeight / 2 - padding.top) / CellHeight()));
    int index = c + r * col;
    row.UpdatePos(c, r, index);
    // Named by place, as the list rows are, so a rider's tap path can reach a cell.
    row.gameObject().SetName(std::to_string(index));
    // A jump can land a cell behind the last item, in an unfinished last row. It is hidden but
    // stays in the pool, so scrolling back can move it up and show it again.
    bool isShown = index < count && r < allRow();
    row.gameObject().SetActive(isShown);
    if (!isShown)
        return;
    // Listeners may be added or dropped by a listener.
    auto listeners = onItemUpdateList;
    for (const auto& entry : listeners)
        entry.second(row);
    row.UpdateDisplay();
}

void MyVerticalScroll::onScroll() {
    RectTransform* area = content.Get();
    if (!area)
        return;
    float top = area->offsetMax().y;
    float contentHeight = area->rect().height;
    // The height of the whole pool, spacing included: with visibleRows 5 and cells 130 high, 780.
    // Moving by it keeps a cell in its column and lands it on a row of the grid.
    float jump = static_cast<float>(visibleRows + 1) * CellHeight();
    for (const Ref<ScrollItem>& pooled : pool) {
        ScrollItem* row = pooled.Get();
        if (!row)
            continue;
        RectTransform& place = RectTransform::Of(row->gameObject());
        Vector2 at = place.anchoredPosition();
        // The cell's centre measured from the top of the view. A centre at -60 with the content
        // scrolled up by 130 gives 70; that is above half an item height of 60, so the lower edge
        // has left the view.
        float a = top + at.y;
        // The second test keeps the cell where it is when the jump would carry it past the end of
        // the content.
        if (a > itemHeight / 2 && at.y - jump > -contentHeight) {
            place.SetAnchoredPosition({at.x, at.y - jump});
            RefreshItem(*row);
        } else if (a < itemHeight / 2 - itemHeight * static_cast<float>(visibleRows + 1) && at.y + jump < 0) {
            // Here the cell's upper edge is more than visibleRows item heights below the top, so
            // it is out of the view, and the place one pool height up still lies inside the
            // content.
            place.SetAnchoredPosition({at.x, at.y + jump});
            RefreshItem(*row);
        }
    }
}

std::uint64_t MyVerticalScroll::AddItemListener(ItemListener listener) {
    // The counter is raised before use, so the first id is 1.
    onItemUpdateList.emplace_back(++nextListener, std::move(listener));
    return nextListener;
}

void MyVerticalScroll::RemoveItemListener(std::uint64_t id) {
    std::erase_if(onItemUpdateList, [id](const auto& entry) { return entry.first == id; });
}

void MyVerticalScroll::RefreshAllItem() {
    for (const Ref<ScrollItem>& pooled : pool)
        if (ScrollItem* row = pooled.Get())
            RefreshItem(*row);
}

void MyVerticalScroll::SetTop() {
    SetVerticalNormalizedPosition(1);
    // Scrolled cells are put back in their home slots, where slot 7 in three columns is row 2,
    // column 1. Slots at or beyond count are skipped.
    for (const Ref<ScrollItem>& pooled : pool)
        if (ScrollItem* row = pooled.Get(); row && row->ObjIndex() < count)
            Place(*row, row->ObjIndex() / col, row->ObjIndex() % col);
}

// Destroys every child of the content, not just pooled cells, so nothing that has to last should
// be placed under it. The item count is left as it is.
void MyVerticalScroll::Clear() {
    onItemUpdateList.clear();
    if (RectTransform* area = content.Get())
        for (GameObject* child : area->gameObject().Children())
            Object::Destroy(*child);
    pool.clear();
}
