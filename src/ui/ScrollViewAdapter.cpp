/*
 * Fits a list's spacing and side margins to its width just before the list rebuilds. While
 * enabled, it listens to the list's event and writes through the references it is handed. Between
 * the two reference widths the values are interpolated; above the larger they grow in proportion,
 * and below the smaller they stay at its layout.
 */
#include "ui/ScrollViewAdapter.h"

#include <algorithm>

#include "platform/ui/ViewBinder.h"

namespace {

// Both margins travel as one Vector2 that starts from their current values, so a binding that
// leaves it untouched changes nothing.
void BindAdapter(ViewBinder& binder, const std::string& prefix, ScrollViewAdapter::Adapter& adapter) {
    binder.Value(prefix + "Rect", adapter.rect);
    binder.Value(prefix + "Space", adapter.space);
    Vector2 sides{static_cast<float>(adapter.margin.left), static_cast<float>(adapter.margin.right)};
    binder.Value(prefix + "MarginLeftRight", sides);
    adapter.margin.left = static_cast<int>(sides.x);
    adapter.margin.right = static_cast<int>(sides.y);
}

int Truncated(float value) { return static_cast<int>(value); }

} // namespace

void ScrollViewAdapter::BindFields(ViewBinder& binder) {
    binder.Bind("scrollView", scrollView);
    binder.Value("spaceAdapt", spaceAdapt);
    binder.Value("marginAdapt", marginAdapt);
    BindAdapter(binder, "min", min);
    BindAdapter(binder, "max", max);
}

void ScrollViewAdapter::OnEnable() {
    if (!scrollView)
        scrollView = Ref<ScrollView>(gameObject().GetComponent<ScrollView>());
    if (ScrollView* list = scrollView.Get())
        listenerId =
            list->onBeforeRebuildList.AddListener([this](Rect rect, ScrollView::Margin& margin, Vector2& space) {
                onBeforeRebuildList(rect, margin, space);
            });
}

void ScrollViewAdapter::OnDisable() {
    // The listener captures this, so it must go before the component does.
    if (ScrollView* list = scrollView.Get())
        list->onBeforeRebuildList.RemoveListener(listenerId);
    listenerId = 0;
}

void ScrollViewAdapter::onBeforeRebuildList(Rect rect, ScrollView::Margin& margin, Vector2& space) const {
    float range = max.rect.x - min.rect.x;
    // Two equal reference widths leave no range to spread over: the nearer layout applies.
    float t = range != 0 ? (rect.width - min.rect.x) / range : (rect.width >= max.rect.x ? 1.0f : 0.0f);
    // With reference widths 1000 and 2000, a width of 2500 gives t = 1.5, so a max spacing of 10
    // becomes 15. The vertical spacing keeps its incoming value.
    if (rect.width > max.rect.x) {
        if (spaceAdapt)
            space = {t * max.space.x, space.y};
        if (marginAdapt) {
            margin.left = Truncated(t * static_cast<float>(max.margin.left));
            margin.right = Truncated(t * static_cast<float>(max.margin.right));
        }
        return;
    }
    // A width below the minimum makes t negative; the clamp then yields the min layout.
    float k = std::clamp(t, 0.0f, 1.0f);
    auto lerp = [k](float a, float b) { return a + (b - a) * k; };
    if (spaceAdapt)
        space = {lerp(min.space.x, max.space.x), lerp(min.space.y, max.space.y)};
    if (marginAdapt) {
        margin.left = Truncated(lerp(static_cast<float>(min.margin.left), static_cast<float>(max.margin.left)));
        margin.right = Truncated(lerp(static_cast<float>(min.margin.right), static_cast<float>(max.margin.right)));
    }
}
