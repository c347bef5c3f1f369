#pragma once

#include <any>
#include <climits>
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Task.h"
#include "platform/ui/AnimationCurve.h"
#include "platform/ui/LayoutPass.h"
#include "platform/ui/PointerHandlers.h"
#include "platform/ui/Rect.h"
#include "platform/ui/ScrollBars.h"
#include "platform/ui/ScrollMotion.h"
#include "platform/ui/UIEvent.h"

class IDataSet;
class ItemObject;
class RectTransform;
class ViewBinder;
class ViewTemplate;

// The recycling list of the list screens and wheel pickers. It keeps only the rows that fit in
// the view plus one line, places them on a virtual grid as the content moves and re-binds a
// row whenever it moves to another index. Made from a screen template; the rows come from its
// item template and read their items from the IDataSet beside the list.
class ScrollView final : public Component,
                         public ILayoutDoneHandler,
                         public IPointerDownHandler,
                         public IBeginDragHandler,
                         public IDragHandler,
                         public IEndDragHandler,
                         public IScrollHandler {
public:
    enum class MotionType { Horizontal = 0, Vertical = 1 };
    using MovementType = ScrollMotion::MovementType;

    struct Margin {
        int left = 0;
        int right = 0;
        int top = 0;
        int bottom = 0;
    };
    struct AttachSnap {
        float VelocityThreshold = 0.5f;
        float Duration = 0.3f; // Seconds.
    };
    // One pooled row.
    struct ItemInfo {
        Ref<ItemObject> target;
        int virtualIndex = INT_MAX;
        int actualIndex = INT_MAX;
        bool active = false;
        bool renderable = false;
    };
    struct AutoScrollState {
        bool Enable = false;
        float Duration = 0;  // Seconds.
        float StartTime = 0; // Unscaled seconds.
        Vector2 EndScrollPosition{0, 0};
    };

    Ref<RectTransform> viewport; // None: its child "Viewport", else its own rectangle.
    Ref<RectTransform> content;
    Ref<GameObject> m_Selector;
    Ref<GameObject> m_PlaceHolder;
    Ref<IDataSet> DataSet;
    MotionType motionType = MotionType::Vertical;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f; // Seconds.
    bool inertia = true;
    float decelerationRate = 0.135f; // Speed left after one second.
    float scrollSensitivity = 1;
    Margin margin;
    bool autoAttach = false;
    AttachSnap attachSnap;
    bool scaleCurve = false;
    AnimationCurve scaleAnimation{{{0, 1, 0, 0}, {1, 0.5f, 0, 0}}};
    // horizontalScrollbar, verticalScrollbar, their visibility (Permanent unless set) and spacing.
    ScrollBars scrollbars;

    UIEvent<Vector2> onValueChanged;
    UIEvent<int, RectTransform&> onItemRender;
    // Listeners may change the margin and the spacing.
    UIEvent<Rect, Margin&, Vector2&> onBeforeRebuildList;
    UIEvent<Rect, Margin&, Vector2&> onBeforeCreatItem;
    UIEvent<> onAfterRebuildList;
    UIEvent<Vector2> onEndDrag; // The normalised position as the finger lifts.
    UIEvent<Vector2> OnOverPull;

    int numItems() const { return itemCount; }
    void SetNumItems(int n);
    int fixedCount() const { return itemsPerLine; }
    // Values below 1 are logged and taken as 1.
    void SetFixedCount(int count);
    Vector2 itemSize() const { return cellSize; }
    void SetItemSize(Vector2 size);
    Vector2 space() const { return spacing; }
    void SetSpace(Vector2 value) { spacing = value; }
    bool loop() const { return isLooping; }
    void SetLoop(bool on);
    const std::shared_ptr<const ViewTemplate>& itemTemplate() const { return rowTemplate; }
    void SetItemTemplate(std::shared_ptr<const ViewTemplate> value);

    void Refresh(int n);
    void ResetList();
    void RefreshList();
    void ScrollTo(int index, float duration);
    void BackTop() { ScrollTo(0, 0); }
    void SelectDefault(const std::any& val);
    // The item of the row nearest to the selector; empty when no row is near.
    std::any Value() const;

    Vector2 velocity() const { return speed; }
    void StopMovement() { speed = {0, 0}; }
    bool isAutoScrolling() const { return autoScroll.Enable; }
    Vector2 normalizedPosition() const;
    float horizontalNormalizedPosition() const { return normalizedPosition().x; }
    float verticalNormalizedPosition() const { return normalizedPosition().y; }
    // Moves the content on the motion axis only; any glide or animated scroll stops.
    void SetNormalizedPosition(Vector2 value);
    void SetHorizontalNormalizedPosition(float value) { SetNormalizedPosition({value, normalizedPosition().y}); }
    void SetVerticalNormalizedPosition(float value) { SetNormalizedPosition({normalizedPosition().x, value}); }
    RectTransform& rectTransform() const;

    // Read-outs of the pool.
    const std::vector<ItemInfo>& VirtualItems() const { return m_VirtualItems; }
    bool HasInit() const { return m_HasInit; }
    int MaxInit() const { return m_MaxInit; }
    int TotalLine() const { return m_TotalLine; }
    int CurLine() const { return m_CurLine; }
    int StartIdx() const { return m_StartIdx; }
    int EndIdx() const { return m_EndIdx; }
    bool IsRebuilding() const { return static_cast<bool>(rebuilding); }

    void OnLayoutDone() override;
    void OnPointerDown(PointerEventData& data) override;
    void OnBeginDrag(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;
    void OnEndDrag(PointerEventData& data) override;
    void OnScroll(PointerEventData& data) override;

    void BindFields(ViewBinder& binder);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    Task RebuildList();
    bool IsReady() const;
    int Axis() const { return motionType == MotionType::Vertical ? 1 : 0; }
    float CellOnAxis() const;
    float ViewSize() const;
    RectTransform& ViewRect() const;
    Rect ContentBounds() const;
    Vector2 EdgeOffset(Vector2 delta) const;
    void DestroyRows();
    bool GrowPool(int rows);
    void UpdatePosition(bool force);
    int GetLoopIndex(float offset) const;
    Vector2 SlotPosition(int line, int column) const;
    void UpdateIndex(ItemInfo& info, int virtualIndex);
    void ApplyScaleCurve();
    void CheckDataCount();
    void ApplyContentSize();
    void UpdateScrollbarVisibility();
    void onScrollbarMoved(int axis, float value);
    void SetContentPosition(Vector2 position);
    bool PointerInView(const PointerEventData& data, Vector2& local) const;

    int itemCount = 0;
    int itemsPerLine = 1;
    Vector2 cellSize{0, 0};
    Vector2 spacing{0, 0};
    bool isLooping = false;
    std::shared_ptr<const ViewTemplate> rowTemplate;

    bool m_HasInit = false;
    int m_MaxInit = 0;
    int m_TotalLine = 0;
    int m_CurLine = 0;
    int m_StartIdx = 0;
    int m_EndIdx = 0;
    std::vector<ItemInfo> m_VirtualItems;
    Vector2 speed{0, 0};
    bool dragging = false;
    Vector2 pointerStart{0, 0};
    Vector2 contentStart{0, 0};
    Vector2 previousPosition{0, 0};
    Rect previousViewBounds;
    Rect previousContentBounds;
    AutoScrollState autoScroll;
    Coroutine rebuilding;
    bool hasWarnedRow = false; // The template has no row component; said once.
    int warnedDataCount = -1;  // The source count last reported as short of the list.
};
