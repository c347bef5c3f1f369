/*
 * Shows a long or endless list with a small pool of row objects that are moved and refilled as the
 * content scrolls. A rebuild coroutine works out how many rows cover the view, then hands over to
 * SetNumItems, which fills the pool, sizes the content and places the rows. After that, drags, the
 * wheel, the scrollbars and timed scrolls move the content's anchored position, and LateUpdate
 * notices the change and reassigns rows when another line has become the first in view. In a loop,
 * virtual indices run on in both directions and are wrapped to item indices.
 */
#include "ui/ScrollView.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <deque>
#include <initializer_list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "platform/core/Awaitables.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/log/Log.h"
#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/Ease.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Scrollbar.h"
#include "platform/ui/ViewBinder.h"
#include "platform/ui/ViewInstantiator.h"
#include "platform/ui/ViewTemplate.h"
#include "ui/IDataSet.h"
#include "ui/ItemObject.h"

namespace {

using ScrollMotion::AxisOf;

// Compared with the squared length of the speed, so a glide ends below about 3.16 units per
// second.
constexpr float STOP_SPEED_SQUARED = 10;

// v wrapped into [0, n): negative indices count back from the end.
int WrapIndex(int v, int n) {
    // An empty list gives 0, which also keeps the remainders below from dividing by zero.
    if (n <= 0)
        return 0;
    // With n = 5, -1 gives 0 + 4 = 4, -5 gives -4 + 4 = 0 and -6 gives 0 + 4 = 4. The shift by one
    // is needed because the C++ remainder of a negative number is zero or negative.
    if (v < 0)
        return ((v + 1) % n) + n - 1;
    if (v > n - 1)
        return v % n;
    return v;
}

} // namespace

RectTransform& ScrollView::rectTransform() const { return RectTransform::Of(gameObject()); }

RectTransform& ScrollView::ViewRect() const {
    if (RectTransform* view = viewport.Get())
        return *view;
    return rectTransform();
}

void ScrollView::BindFields(ViewBinder& binder) {
    binder.Bind("viewport", viewport);
    binder.Bind("content", content);
    binder.Value("itemTemplate", rowTemplate);
    binder.Bind("m_Selector", m_Selector);
    binder.Bind("m_PlaceHolder", m_PlaceHolder);
    binder.Bind("DataSet", DataSet);
    binder.Value("numItems", itemCount);
    binder.Enum("motionType", motionType, {{"Horizontal", MotionType::Horizontal}, {"Vertical", MotionType::Vertical}});
    binder.Enum("movementType", movementType,
                {{"Unrestricted", MovementType::Unrestricted},
                 {"Elastic", MovementType::Elastic},
                 {"Clamped", MovementType::Clamped}});
    binder.Value("elasticity", elasticity);
    binder.Value("inertia", inertia);
    binder.Value("decelerationRate", decelerationRate);
    binder.Value("scrollSensitivity", scrollSensitivity);
    // The four margins are bound as two pairs, seeded with the current values and converted back
    // to whole numbers afterwards.
    Vector2 leftRight{static_cast<float>(margin.left), static_cast<float>(margin.right)};
    Vector2 topBottom{static_cast<float>(margin.top), static_cast<float>(margin.bottom)};
    binder.Value("marginLeftRight", leftRight);
    binder.Value("marginTopBottom", topBottom);
    margin = {static_cast<int>(leftRight.x), static_cast<int>(leftRight.y), static_cast<int>(topBottom.x),
              static_cast<int>(topBottom.y)};
    // Goes through SetFixedCount because line counts and columns are found by dividing by
    // itemsPerLine, which must stay at least 1.
    int perLine = itemsPerLine;
    binder.Value("fixedCount", perLine);
    SetFixedCount(perLine);
    binder.Value("itemSize", cellSize);
    binder.Value("space", spacing);
    binder.Value("loop", isLooping);
    binder.Value("autoAttach", autoAttach);
    Vector2 snap{attachSnap.VelocityThreshold, attachSnap.Duration};
    binder.Value("attachSnap", snap);
    attachSnap = {snap.x, snap.y};
    binder.Value("scaleCurve", scaleCurve);
    const std::initializer_list<std::pair<std::string_view, ScrollbarVisibility>> VISIBILITY = {
        {"Permanent", ScrollbarVisibility::Permanent},
        {"AutoHide", ScrollbarVisibility::AutoHide},
        {"AutoHideAndExpandViewport", ScrollbarVisibility::AutoHideAndExpandViewport}};
    binder.Bind("horizontalScrollbar", scrollbars.horizontal.scrollbar);
    binder.Bind("verticalScrollbar", scrollbars.vertical.scrollbar);
    binder.Enum("horizontalScrollbarVisibility", scrollbars.horizontal.visibility, VISIBILITY);
    binder.Enum("verticalScrollbarVisibility", scrollbars.vertical.visibility, VISIBILITY);
    binder.Value("horizontalScrollbarSpacing", scrollbars.horizontal.spacing);
    binder.Value("verticalScrollbarSpacing", scrollbars.vertical.spacing);
}

void ScrollView::SetFixedCount(int count) {
    if (count < 1) {
        Log::Warn("list {}: fixedCount {} is below 1, showing one item per line", gameObject().name(), count);
        count = 1;
    }
    itemsPerLine = count;
}

void ScrollView::Awake() {
    if (GameObject* holder = m_PlaceHolder.Get())
        holder->SetActive(false);
    // A data source bound by the template wins; otherwise one on the list's own object is used.
    if (!DataSet)
        DataSet = Ref<IDataSet>(gameObject().GetComponent<IDataSet>());
}

void ScrollView::OnEnable() {
    if (!viewport) {
        GameObject* child = gameObject().FindChild("Viewport");
        viewport = Ref<RectTransform>(child ? &RectTransform::Of(*child) : &rectTransform());
    }
    scrollbars.Connect([this](int axis, float value) { onScrollbarMoved(axis, value); });
    LayoutPass::Register(*this);
}

void ScrollView::OnDisable() {
    LayoutPass::Unregister(*this);
    scrollbars.Disconnect();
    // Clearing the handle as well matters: OnLayoutDone and SetNumItems take a set handle for a
    // running rebuild and would do nothing after the next enable.
    if (rebuilding)
        StopCoroutine(rebuilding);
    rebuilding = {};
    dragging = false;
    speed = {0, 0};
}

// Starts the first build once the view has a real size, since the number of rows is derived from
// it. Later layouts leave the list alone.
void ScrollView::OnLayoutDone() {
    if (m_HasInit || rebuilding)
        return;
    Rect view = ViewRect().rect();
    if (view.width > 0 && view.height > 0)
        rebuilding = StartCoroutine(RebuildList());
}

bool ScrollView::IsReady() const { return content && rowTemplate && viewport; }

// The length of one line with the gap after it. It can be zero or negative through the sizes set,
// so RebuildList and GetLoopIndex test it before dividing.
float ScrollView::CellOnAxis() const {
    return motionType == MotionType::Vertical ? cellSize.y + spacing.y : cellSize.x + spacing.x;
}

float ScrollView::ViewSize() const { return AxisOf(ViewRect().rect().size(), Axis()); }

Task ScrollView::RebuildList() {
    if (!(m_HasInit && IsReady()))
        co_await NextFrame();
    if (RectTransform* area = content.Get()) {
        // With anchors and pivot at the top left, an anchored position of 0 is the start of the
        // list. Scrolling on raises y in a vertical list and lowers x in a horizontal one, the
        // signs that GetLoopIndex and ScrollTo rely on.
        area->SetAnchors({0, 1}, {0, 1});
        area->SetPivot({0, 1});
    }
    DestroyRows();
    co_await EndOfFrame();
    onBeforeRebuildList.Invoke(rectTransform().rect(), margin, spacing);
    if (RectTransform* area = content.Get()) {
        // The list places its rows itself.
        if (auto* fitter = area->gameObject().GetComponent<ContentSizeFitter>())
            fitter->SetEnabled(false);
        if (auto* group = area->gameObject().GetComponent<LayoutGroup>())
            group->SetEnabled(false);
    }
    m_HasInit = true;
    onBeforeCreatItem.Invoke(rectTransform().rect(), margin, spacing);
    // Sized after the listeners, which may set the item size for the rows about to be made.
    float cell = CellOnAxis();
    // Lines that fit, rounded up, plus one for the moment when the first and last lines are both
    // cut. A view of 500 with lines of 120 gives 5 + 1 = 6 lines, so 12 rows at two per line.
    if (cell > 0) {
        m_MaxInit = itemsPerLine * (static_cast<int>(std::ceil(ViewSize() / cell)) + 1);
    } else {
        Log::Warn("list {}: a line is {} long, so no rows are made", gameObject().name(), cell);
        m_MaxInit = 0;
    }
    // Must be cleared before the next call, because SetNumItems only stores the count while a
    // rebuild is marked as running, and no rows would be made.
    rebuilding = {};
    SetNumItems(itemCount);
    onAfterRebuildList.Invoke();
}

void ScrollView::DestroyRows() {
    for (ItemInfo& info : m_VirtualItems)
        if (ItemObject* row = info.target.Get())
            GameObject::Destroy(row->gameObject());
    m_VirtualItems.clear();
}

// Drops the rows of the old template without making new ones; they come when the pool is next
// grown. A new template may log its own missing row component once.
void ScrollView::SetItemTemplate(std::shared_ptr<const ViewTemplate> value) {
    DestroyRows();
    rowTemplate = std::move(value);
    hasWarnedRow = false;
}

// Adds rows until the pool has the number asked for and never removes any. Callers check IsReady
// first, because rowTemplate is dereferenced here. On false the rows made so far stay in use.
bool ScrollView::GrowPool(int rows) {
    RectTransform* area = content.Get();
    while (area && static_cast<int>(m_VirtualItems.size()) < rows) {
        Result<GameObject*> made = ViewInstantiator::Instantiate(*rowTemplate, &area->gameObject());
        if (!made)
            return false; // The instantiator has logged why.
        GameObject& object = **made;
        ItemObject* row = object.GetComponent<ItemObject>();
        if (!row) {
            if (!hasWarnedRow)
                Log::Error("list {}: row template {} has no row component", gameObject().name(), rowTemplate->label());
            hasWarnedRow = true;
            GameObject::Destroy(object);
            return false;
        }
        object.transform.localScale = Vector3::One();
        row->OnCreate();
        row->SetSize(cellSize);
        RectTransform& place = RectTransform::Of(object);
        place.SetAnchors({0, 1}, {0, 1});
        // A centred pivot, because SlotPosition returns the centre of a slot.
        place.SetPivot({0.5f, 0.5f});
        object.SetActive(false);
        // INT_MAX lies outside every window of UpdatePosition, so a new row counts as spare until
        // it is given an item.
        m_VirtualItems.push_back({Ref<ItemObject>(row), INT_MAX, INT_MAX, false, false});
    }
    return true;
}

// The count is kept even when the list cannot show it yet; RebuildList passes it in again at its
// end. Negative counts become 0, and the placeholder is on show exactly when the count is 0.
void ScrollView::SetNumItems(int n) {
    if (n < 0) {
        Log::Warn("list {}: {} items asked for, showing none", gameObject().name(), n);
        n = 0;
    }
    itemCount = n;
    if (GameObject* holder = m_PlaceHolder.Get())
        holder->SetActive(n == 0);
    if (!m_HasInit || !IsReady() || rebuilding)
        return;
    // A loop repeats its items to fill the view, so 3 items may need 12 rows; a plain list needs
    // no more rows than items.
    GrowPool(isLooping ? m_MaxInit : std::min(itemCount, m_MaxInit));
    // Rounds up, so a part-filled last line counts: 7 items at 3 per line give (7 + 2) / 3 = 3
    // lines.
    m_TotalLine = (itemCount + itemsPerLine - 1) / itemsPerLine;
    ApplyContentSize();
    // Forced, because the first line may be the same as before although the count, the sizes or
    // the data have changed.
    UpdatePosition(true);
}

// Along the motion the content is as long as its lines, gaps and margins: 3 lines of 100 with gaps
// of 10 and margins of 5 and 5 take 300 + 20 + 10 = 330. Across it, the content is at least as
// large as the view. It dereferences content, so callers check IsReady.
void ScrollView::ApplyContentSize() {
    float w = cellSize.x;
    float h = cellSize.y;
    float perLine = static_cast<float>(itemsPerLine);
    float lines = static_cast<float>(m_TotalLine);
    float gaps = static_cast<float>(std::max(0, m_TotalLine - 1));
    Rect view = ViewRect().rect();
    Vector2 size;
    if (motionType == MotionType::Vertical) {
        size.x = std::max(view.width,
                          perLine * w + static_cast<float>(margin.left + margin.right) + (perLine - 1) * spacing.x);
        size.y = lines * h + static_cast<float>(margin.top + margin.bottom) + gaps * spacing.y;
    } else {
        size.y = std::max(view.height,
                          perLine * h + static_cast<float>(margin.top + margin.bottom) + (perLine - 1) * spacing.y);
        size.x = lines * w + static_cast<float>(margin.left + margin.right) + gaps * spacing.x;
    }
    content->SetSizeDelta(size);
}

void ScrollView::UpdateScrollbarVisibility() {
    RectTransform* area = content.Get();
    if (!area)
        return;
    RectTransform& view = ViewRect();
    // A list that is its own view has no room to give a bar.
    RectTransform* expandable = &view == &rectTransform() ? nullptr : &view;
    if (scrollbars.UpdateVisibility(expandable, view.rect().size(), area->rect().size()) && m_HasInit && IsReady() &&
        !rebuilding)
        ApplyContentSize(); // The content is at least as wide (or high) as the view across the motion.
}

// Replaces one axis of the current position. The other passes through unchanged, and
// SetContentPosition ignores it anyway unless it is the motion axis.
void ScrollView::onScrollbarMoved(int axis, float value) {
    Vector2 wanted = normalizedPosition();
    AxisOf(wanted, axis) = value;
    SetNormalizedPosition(wanted);
}

void ScrollView::SetNormalizedPosition(Vector2 value) {
    RectTransform* area = content.Get();
    if (!area)
        return;
    Rect view = ViewRect().rect();
    Rect bounds = ContentBounds();
    Vector2 position = area->anchoredPosition();
    for (int axis = 0; axis < 2; ++axis)
        AxisOf(position, axis) =
            ScrollMotion::PositionFor(view, bounds, AxisOf(position, axis), AxisOf(value, axis), axis);
    // Both sources of motion are stopped, or LateUpdate would carry the content away from the
    // place just set.
    speed = {0, 0};
    autoScroll.Enable = false;
    SetContentPosition(position);
}

void ScrollView::CheckDataCount() {
    IDataSet* source = DataSet.Get();
    int have = source ? source->Count() : 0;
    // Remembering the last short count keeps this to one warning per shortage, although it runs at
    // every reassignment of rows.
    if (isLooping || have >= itemCount || have == warnedDataCount)
        return;
    warnedDataCount = have;
    Log::Warn("list {}: the data source holds {} items of the {} shown; the others stay empty", gameObject().name(),
              have, itemCount);
}

// The pool is grown to the full window first, as a plain list may hold fewer rows than a loop
// needs. Placement is forced because a loop leaves out the leading margin.
void ScrollView::SetLoop(bool on) {
    if (on && !isLooping && m_HasInit && IsReady())
        GrowPool(m_MaxInit);
    isLooping = on;
    UpdatePosition(true);
}

// Resizes the existing rows only. Slot positions and content size are redone by SetNumItems, and
// the number of rows that cover the view by RebuildList.
void ScrollView::SetItemSize(Vector2 size) {
    cellSize = size;
    for (ItemInfo& info : m_VirtualItems)
        if (ItemObject* row = info.target.Get())
            row->SetSize(size);
}

// Goes back to the first line and builds all rows anew. On an inactive object ResetList does
// nothing, so just the count, the scroll position and the placeholder change.
void ScrollView::Refresh(int n) {
    m_CurLine = 0;
    if (RectTransform* area = content.Get())
        area->SetAnchoredPosition({0, 0});
    itemCount = std::max(0, n);
    if (GameObject* holder = m_PlaceHolder.Get())
        holder->SetActive(itemCount == 0);
    ResetList();
}

void ScrollView::ResetList() {
    if (!gameObject().activeInHierarchy())
        return;
    // A rebuild still under way is replaced, so two never work on the same pool.
    if (rebuilding)
        StopCoroutine(rebuilding);
    rebuilding = StartCoroutine(RebuildList());
}

void ScrollView::RefreshList() { UpdatePosition(true); }

// The line at the view's leading edge, moved by offset in content units. With a top margin of 20
// and lines of 110, a position of 250 gives floor(230 / 110) = 2. A plain list stays at 0 inside
// the margin, while a loop has no margin and may go negative: -30 gives line -1. In a horizontal
// list a negative offset looks further on.
int ScrollView::GetLoopIndex(float offset) const {
    RectTransform* area = content.Get();
    float cell = CellOnAxis();
    if (!area || cell <= 0)
        return 0;
    float p = std::nearbyint(AxisOf(area->anchoredPosition(), Axis())) + offset;
    if (motionType == MotionType::Vertical) {
        if (isLooping)
            return static_cast<int>(std::floor(p / cell));
        float top = static_cast<float>(margin.top);
        return p < top ? 0 : static_cast<int>(std::floor((p - top) / cell));
    }
    if (isLooping)
        return static_cast<int>(std::floor(-p / cell));
    float left = static_cast<float>(margin.left);
    return -p < left ? 0 : static_cast<int>(std::floor((-p - left) / cell));
}

Vector2 ScrollView::SlotPosition(int line, int column) const {
    float l = static_cast<float>(line);
    float k = static_cast<float>(column);
    float w = cellSize.x;
    float h = cellSize.y;
    if (motionType == MotionType::Vertical) {
        float top = isLooping ? 0 : static_cast<float>(margin.top);
        return {(k + 0.5f) * w + k * spacing.x + static_cast<float>(margin.left),
                -(l + 0.5f) * h - l * spacing.y - top};
    }
    float left = isLooping ? 0 : static_cast<float>(margin.left);
    float x = (l + 0.5f) * w + l * spacing.x + left;
    if (spacing.x < 0)
        x += spacing.x;
    return {x, -(k + 0.5f) * h - k * spacing.y - static_cast<float>(margin.top)};
}

// The virtual index says where the row stands, the actual one which item it shows: in a loop of 5
// items, virtual -1 shows item 4.
void ScrollView::UpdateIndex(ItemInfo& info, int virtualIndex) {
    ItemObject* row = info.target.Get();
    if (!row)
        return;
    info.virtualIndex = virtualIndex;
    info.actualIndex = WrapIndex(virtualIndex, itemCount);
    row->gameObject().SetName(std::to_string(info.actualIndex));
    row->UpdateItemInfo(info.actualIndex, virtualIndex, isLooping, DataSet.Get());
}

// Matches the pool to the window of indices in view. Rows already inside it keep their place, the
// others are reused for the indices that came in, and any left over are hidden. force places and
// renders the whole window again even if the first line is unchanged.
void ScrollView::UpdatePosition(bool force) {
    if (!m_HasInit || !content)
        return;
    int first = GetLoopIndex(0);
    if (first == m_CurLine && !force)
        return;
    m_CurLine = first;
    CheckDataCount();
    m_StartIdx = itemsPerLine * first;
    m_EndIdx = m_StartIdx + m_MaxInit;
    if (!isLooping)
        m_EndIdx = std::min(m_EndIdx, itemCount);

    std::unordered_map<int, std::size_t> kept;
    std::deque<std::size_t> spare;
    for (std::size_t i = 0; i < m_VirtualItems.size(); ++i) {
        ItemInfo& info = m_VirtualItems[i];
        info.renderable = false;
        bool inWindow = info.virtualIndex >= m_StartIdx && info.virtualIndex < m_EndIdx;
        // emplace accepts one row per virtual index; a second row with the same index becomes
        // spare.
        if (inWindow && kept.emplace(info.virtualIndex, i).second) {
            info.active = true;
        } else {
            info.active = false;
            spare.push_back(i);
        }
    }
    for (int v = m_StartIdx; v < m_EndIdx; ++v) {
        int line = first + (v - m_StartIdx) / itemsPerLine;
        int column = (v - m_StartIdx) % itemsPerLine;
        ItemInfo* info = nullptr;
        bool isMoved = true;
        if (auto found = kept.find(v); found != kept.end()) {
            info = &m_VirtualItems[found->second];
            isMoved = force;
        } else if (!spare.empty()) {
            info = &m_VirtualItems[spare.front()];
            spare.pop_front();
        } else {
            continue; // The pool is short (its template failed); the list shows what it has.
        }
        if (ItemObject* row = info->target.Get(); row && isMoved)
            RectTransform::Of(row->gameObject()).SetAnchoredPosition(SlotPosition(line, column));
        // Rows that stay get their data again too, but onItemRender is raised just for those
        // placed in this pass.
        UpdateIndex(*info, v);
        info->renderable = isMoved;
        info->active = true;
    }
    // A second pass, so that rows are assigned before any listener runs. Listeners are called
    // inside this loop over the pool and must not add or destroy rows.
    for (ItemInfo& info : m_VirtualItems) {
        ItemObject* row = info.target.Get();
        if (!row)
            continue;
        if (row->gameObject().activeSelf() != info.active)
            row->gameObject().SetActive(info.active);
        if (info.renderable)
            onItemRender.Invoke(info.actualIndex, RectTransform::Of(row->gameObject()));
        info.renderable = false;
    }
}

Rect ScrollView::ContentBounds() const {
    RectTransform* area = content.Get();
    return area ? ScrollMotion::ContentBounds(ViewRect(), *area) : Rect{};
}

Vector2 ScrollView::EdgeOffset(Vector2 delta) const {
    return ScrollMotion::Offset(ViewRect().rect(), ContentBounds(), delta, Axis() == 0, Axis() == 1, movementType);
}

Vector2 ScrollView::normalizedPosition() const { return ScrollMotion::Normalized(ViewRect().rect(), ContentBounds()); }

void ScrollView::SetContentPosition(Vector2 position) {
    RectTransform* area = content.Get();
    if (!area)
        return;
    Vector2 now = area->anchoredPosition();
    // Only the motion axis moves.
    AxisOf(position, 1 - Axis()) = AxisOf(now, 1 - Axis());
    if (!(position == now))
        area->SetAnchoredPosition(position);
}

void ScrollView::ScrollTo(int index, float duration) {
    speed = {0, 0};
    RectTransform* area = content.Get();
    if (!area)
        return;
    int line = index;
    if (index == INT_MAX) {
        float half = CellOnAxis() / 2;
        line = GetLoopIndex(motionType == MotionType::Vertical ? half : -half);
    } else if (isLooping) {
        int d = WrapIndex(index, itemCount) - WrapIndex(m_CurLine, itemCount);
        if (std::abs(d) > itemCount / 2)
            d = (itemCount - std::abs(d)) * (-d >= 0 ? 1 : -1);
        line = m_CurLine + d;
    }
    // Line i's leading edge sits i cells (item and spacing) from the first line's.
    float distance = static_cast<float>(line) * CellOnAxis();
    if (!isLooping) {
        float lead = static_cast<float>(motionType == MotionType::Vertical ? margin.top : margin.left);
        if (line > 0)
            distance += lead;
        // Stops at the last full view. Content shorter than the view has a negative range, which
        // is raised to 0.
        float range = AxisOf(area->rect().size(), Axis()) - ViewSize();
        distance = std::clamp(distance, 0.0f, std::max(0.0f, range));
    }
    Vector2 target = area->anchoredPosition();
    AxisOf(target, Axis()) = motionType == MotionType::Vertical ? distance : -distance;
    autoScroll = {true, duration, Time::unscaledTime(), target};
}

void ScrollView::SelectDefault(const std::any& val) {
    IDataSet* source = DataSet.Get();
    // Without a data source the rows are told -1.
    int selected = source ? source->GetIndex(val) : -1;
    for (ItemInfo& info : m_VirtualItems)
        if (ItemObject* row = info.target.Get())
            row->OnDefaultChanged(selected);
}

// Finds the active row nearest to the selector and returns its data. A row must be nearer than the
// diagonal of two cells with their gaps; otherwise, or without a selector or source, the result is
// an empty any.
std::any ScrollView::Value() const {
    GameObject* selector = m_Selector.Get();
    IDataSet* source = DataSet.Get();
    if (!selector || !source)
        return {};
    Vector2 reach{2 * cellSize.x + 2 * spacing.x, 2 * cellSize.y + 2 * spacing.y};
    float nearest = std::sqrt(reach.x * reach.x + reach.y * reach.y);
    Vector3 at = selector->transform.Position();
    const ItemInfo* best = nullptr;
    for (const ItemInfo& info : m_VirtualItems) {
        ItemObject* row = info.target.Get();
        if (!row || !info.active)
            continue;
        float distance = Vector3::Distance(row->gameObject().transform.Position(), at);
        if (distance < nearest) {
            nearest = distance;
            best = &info;
        }
    }
    return best ? source->GetData(best->virtualIndex, isLooping) : std::any{};
}

// Moves the content first, by a timed scroll or by the glide and pull-back, then measures the drag
// speed, and last compares view, content and position with the previous frame. Bars, listeners and
// rows are updated when one of these differs, so whatever moved the content, this is where the
// rows catch up.
void ScrollView::LateUpdate() {
    RectTransform* area = content.Get();
    if (!area)
        return;
    UpdateScrollbarVisibility();
    float deltaTime = Time::unscaledDeltaTime();
    int axis = Axis();
    Vector2 position = area->anchoredPosition();
    if (autoScroll.Enable) {
        // The FLT_MIN floor avoids division by zero, so a duration of 0 is complete as soon as
        // time has advanced.
        float t = std::clamp((Time::unscaledTime() - autoScroll.StartTime) / std::max(autoScroll.Duration, FLT_MIN),
                             0.0f, 1.0f);
        // The step starts from the current position, not from where the scroll began, so the
        // content closes in faster than the plain curve. At t = 1 it lands on the target.
        Vector2 next = position + (autoScroll.EndScrollPosition - position) * EaseValue(Ease::InOutCubic, t);
        Vector2 left = autoScroll.EndScrollPosition - next;
        if (left.x * left.x + left.y * left.y < 1) {
            next = autoScroll.EndScrollPosition;
            autoScroll.Enable = false;
        }
        SetContentPosition(next);
    } else if (!dragging && deltaTime > 0) {
        Vector2 offset = EdgeOffset({0, 0});
        if (!(offset == Vector2{0, 0}) || !(speed == Vector2{0, 0})) {
            bool isSnapping = false;
            // Pulled past an edge, the content either snaps to a line, whose target ScrollTo keeps
            // in range for a plain list, or is drawn back by the offset with a damped spring.
            if (movementType == MovementType::Elastic && AxisOf(offset, axis) != 0) {
                if (autoAttach) {
                    isSnapping = true;
                } else {
                    float now = AxisOf(position, axis);
                    AxisOf(position, axis) = ScrollMotion::SmoothDamp(now, now + AxisOf(offset, axis),
                                                                      AxisOf(speed, axis), elasticity, deltaTime);
                }
            } else if (inertia) {
                // decelerationRate is the share of speed left after one second, whatever the frame
                // rate: a rate of 0.25 leaves half after 0.5 seconds.
                speed = speed * std::pow(decelerationRate, deltaTime);
                if (speed.x * speed.x + speed.y * speed.y < STOP_SPEED_SQUARED)
                    speed = {0, 0};
                position = position + speed * deltaTime;
                isSnapping = autoAttach && std::fabs(AxisOf(speed, axis)) < attachSnap.VelocityThreshold;
            } else {
                speed = {0, 0};
            }
            if (isSnapping) {
                // The position worked out above is dropped. ScrollTo clears the speed, so a
                // finished snap that leaves no edge offset does not start another.
                ScrollTo(INT_MAX, attachSnap.Duration);
            } else {
                if (movementType == MovementType::Clamped)
                    position = position + EdgeOffset(position - area->anchoredPosition());
                SetContentPosition(position);
            }
        }
    }
    Vector2 now = area->anchoredPosition();
    if (dragging && inertia && deltaTime > 0) {
        // Blends in the speed of this frame, a fifth of it at 0.02 seconds and the whole from 0.1
        // seconds, which gives the glide after release its start. It must run before
        // previousPosition is overwritten below.
        Vector2 frameSpeed = (now - previousPosition) * (1 / deltaTime);
        speed = speed + (frameSpeed - speed) * std::min(1.0f, deltaTime * 10);
    }
    Rect viewBounds = ViewRect().rect();
    Rect contentBounds = ContentBounds();
    if (viewBounds == previousViewBounds && contentBounds == previousContentBounds && now == previousPosition)
        return;
    previousViewBounds = viewBounds;
    previousContentBounds = contentBounds;
    previousPosition = now;
    scrollbars.UpdateHandles(viewBounds.size(), contentBounds.size(), EdgeOffset({0, 0}), normalizedPosition());
    onValueChanged.Invoke(normalizedPosition());
    UpdatePosition(false);
    // After the rows are placed, since the scale depends on where each one stands.
    if (scaleCurve)
        ApplyScaleCurve();
}

void ScrollView::ApplyScaleCurve() {
    float viewSize = ViewSize();
    if (viewSize <= 0)
        return;
    RectTransform& view = ViewRect();
    for (ItemInfo& info : m_VirtualItems) {
        ItemObject* row = info.target.Get();
        if (!row || !info.active)
            continue;
        Rect box = RectTransform::Of(row->gameObject()).rect();
        Vector3 centre = RectTransform::Of(row->gameObject()).TransformPoint({box.center().x, box.center().y, 0});
        Vector3 local = view.InverseTransformPoint(centre);
        // The distance of the row's centre from the view's local origin as a share of the view's
        // length: 150 in a view of 600 reads the curve at 0.25.
        float along = std::fabs(Axis() == 0 ? local.x : local.y);
        float scale = scaleAnimation.Evaluate(along / viewSize);
        row->gameObject().transform.localScale = {scale, scale, 1};
    }
}

bool ScrollView::PointerInView(const PointerEventData& data, Vector2& local) const {
    return ScrollMotion::PointerInView(ViewRect(), gameObject(), data.position, local);
}

void ScrollView::OnPointerDown(PointerEventData&) { speed = {0, 0}; }

void ScrollView::OnBeginDrag(PointerEventData& data) {
    RectTransform* area = content.Get();
    // PointerInView also fills pointerStart, which with contentStart is the fixed base for the
    // whole drag.
    if (!area || !IsActiveAndEnabled() || !PointerInView(data, pointerStart))
        return;
    contentStart = area->anchoredPosition();
    dragging = true;
}

void ScrollView::OnDrag(PointerEventData& data) {
    RectTransform* area = content.Get();
    Vector2 local;
    if (!dragging || !area || !PointerInView(data, local))
        return;
    // Measured from the start of the drag rather than from the last event, so movement held back
    // at an edge does not add up.
    Vector2 position = contentStart + (local - pointerStart);
    Vector2 offset = EdgeOffset(position - area->anchoredPosition());
    SetContentPosition(ScrollMotion::DragPosition(position, offset, ViewRect().rect().size(), movementType));
}

void ScrollView::OnEndDrag(PointerEventData&) {
    // The drag may never have begun, or OnDisable may have ended it, and then no listener is told.
    if (!dragging)
        return;
    dragging = false;
    onEndDrag.Invoke(normalizedPosition());
    RectTransform* area = content.Get();
    if (!area)
        return;
    Vector2 at = area->anchoredPosition();
    Vector2 size = area->rect().size();
    Rect list = rectTransform().rect();
    // Negative: pulled before the first line; positive: pulled past the last.
    Vector2 pull;
    // With a list 400 wide and content 1000 wide, x = 30 gives -30, and x = -650 gives 400 + 650 -
    // 1000 = 50. The vertical line does the same with y's sign reversed.
    pull.x = at.x > 0 ? -at.x : std::max(0.0f, list.width - at.x - size.x);
    pull.y = at.y < 0 ? at.y : std::max(0.0f, list.height + at.y - size.y);
    OnOverPull.Invoke(pull);
}

void ScrollView::OnScroll(PointerEventData& data) {
    RectTransform* area = content.Get();
    if (!area || !IsActiveAndEnabled())
        return;
    Vector2 delta = data.scrollDelta;
    // The stronger wheel direction drives the one motion axis, so an upright wheel also moves a
    // horizontal list. A vertical list with a delta of 1 and a sensitivity of 20 moves its content
    // by -20.
    float amount = std::fabs(delta.x) > std::fabs(delta.y) ? delta.x : delta.y;
    Vector2 position = area->anchoredPosition();
    // Turning the wheel away from the rider shows earlier lines.
    AxisOf(position, Axis()) += (motionType == MotionType::Vertical ? -amount : amount) * scrollSensitivity;
    if (movementType == MovementType::Clamped)
        position = position + EdgeOffset(position - area->anchoredPosition());
    SetContentPosition(position);
}
