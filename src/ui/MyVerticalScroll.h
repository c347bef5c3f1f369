#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/ScrollRect.h"

class ScrollItem;
class ViewBinder;
class ViewTemplate;

// A vertical grid list of col columns on the toolkit's scroll area: it keeps one more row of
// rows than fit and moves a row by the pool's height when it leaves the view. The equipment
// screen fills its rows through the item listeners.
class MyVerticalScroll final : public ScrollRect {
public:
    using ItemListener = std::function<void(ScrollItem&)>;

    std::shared_ptr<const ViewTemplate> item; // Its root carries a ScrollItem.
    int col = 1;

    int itemCount() const { return count; }
    int row() const { return visibleRows; }
    // Rows of items: ceil(itemCount / col).
    int allRow() const;
    const std::vector<Ref<ScrollItem>>& itemList() const { return pool; }

    // Drops every item listener: add them again after it.
    void SetItemCount(int n);
    // Returns the id RemoveItemListener takes.
    std::uint64_t AddItemListener(ItemListener listener);
    void RemoveItemListener(std::uint64_t id);
    void RemoveAllItemListener() { onItemUpdateList.clear(); }
    void RefreshAllItem();
    void SetTop();
    void Clear();

    void BindFields(ViewBinder& binder);

private:
    void Init();
    void CreateItems();
    void Place(ScrollItem& row, int r, int c);
    void RefreshItem(ScrollItem& row);
    void onScroll();
    float CellWidth() const { return itemWidth + spacing.x; }
    float CellHeight() const { return itemHeight + spacing.y; }

    int count = 0;
    float itemWidth = 0;
    float itemHeight = 0;
    int visibleRows = 0;
    std::vector<std::pair<std::uint64_t, ItemListener>> onItemUpdateList; // Called in the order added.
    std::uint64_t nextListener = 0;
    std::vector<Ref<ScrollItem>> pool;
    bool inited = false;
    RectOffset padding;
    Vector2 spacing{0, 0};
    bool hasWarned = false; // About a template without a row component; said once.
};
