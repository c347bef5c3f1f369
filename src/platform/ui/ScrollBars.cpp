/*
 * Ties up to two scrollbars to a scrolling view. Connect passes the bars' changes on to a
 * callback, UpdateVisibility shows or hides each bar and shrinks the viewport to make room, and
 * UpdateHandles sets handle size and position from the view's state. The room taken by the bars is
 * remembered between calls, because the next decision needs the size the view would have without
 * them.
 */
#include "platform/ui/ScrollBars.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollMotion.h"
#include "platform/ui/Scrollbar.h"

namespace {

using ScrollMotion::AxisOf;

// Content this much longer than the view still counts as fitting.
constexpr float FIT_TOLERANCE = 0.01f;

} // namespace

void ScrollBars::Connect(std::function<void(int, float)> moved) {
    // Drops earlier listeners first, so connecting twice does not report each move twice.
    Disconnect();
    for (int axis = 0; axis < 2; ++axis) {
        Scrollbar* bar = Of(axis).scrollbar.Get();
        if (!bar)
            continue;
        listening[axis] = {Ref<Scrollbar>(bar), bar->onValueChanged.AddListener([moved, axis](float value) {
                               if (moved)
                                   moved(axis, value);
                           })};
    }
}

void ScrollBars::Disconnect() {
    // Uses the bars remembered by Connect, not the current ones, so a bar exchanged since then is
    // still released.
    for (Listening& entry : listening) {
        if (Scrollbar* bar = entry.bar.Get())
            bar->onValueChanged.RemoveListener(entry.id);
        entry = {};
    }
}

bool ScrollBars::IsShown(int axis) const {
    Scrollbar* bar = Of(axis).scrollbar.Get();
    return bar && bar->gameObject().activeSelf();
}

bool ScrollBars::UpdateVisibility(RectTransform* viewport, Vector2 viewSize, Vector2 contentSize) {
    Vector2 wanted{0, 0};
    for (int axis = 0; axis < 2; ++axis) {
        const Bar& entry = Of(axis);
        Scrollbar* bar = entry.scrollbar.Get();
        if (!bar)
            continue;
        bool isExpanding = entry.visibility == ScrollbarVisibility::AutoHideAndExpandViewport && viewport;
        // Judged against the whole view, with the other bar's room given back.
        float whole = AxisOf(viewSize, axis) + AxisOf(room, axis);
        bool isNeeded = AxisOf(contentSize, axis) > whole + FIT_TOLERANCE;
        bool isShown = entry.visibility == ScrollbarVisibility::Permanent || isNeeded;
        if (bar->gameObject().activeSelf() != isShown)
            bar->gameObject().SetActive(isShown);
        if (isExpanding && isShown) {
            // The bar's thickness across its axis, and the gap to the view.
            Rect box = RectTransform::Of(bar->gameObject()).rect();
            // A bar takes room across its direction: the horizontal one reduces the height, the
            // vertical one the width.
            AxisOf(wanted, 1 - axis) = (axis == 0 ? box.height : box.width) + entry.spacing;
        }
    }
    bool isViewExpanding = viewport && (horizontal.visibility == ScrollbarVisibility::AutoHideAndExpandViewport ||
                                        vertical.visibility == ScrollbarVisibility::AutoHideAndExpandViewport);
    // Unchanged room leaves the viewport alone. True means it was resized, so the view size passed
    // in no longer holds.
    if (!isViewExpanding || wanted == room)
        return false;
    room = wanted;
    // The view fills the area but for the shown bars' room on the right and at the bottom.
    viewport->SetAnchors({0, 0}, {1, 1});
    viewport->SetOffsetMin({0, room.y});
    viewport->SetOffsetMax({-room.x, 0});
    return true;
}

void ScrollBars::UpdateHandles(Vector2 viewSize, Vector2 contentSize, Vector2 offset, Vector2 normalized) {
    for (int axis = 0; axis < 2; ++axis) {
        Scrollbar* bar = Of(axis).scrollbar.Get();
        if (!bar)
            continue;
        float content = AxisOf(contentSize, axis);
        // The handle's share of the bar: a view of 100 over content of 400 gives 0.25, and an
        // offset of 20 in either direction shrinks it to 80 / 400 = 0.2. Empty content fills the
        // bar.
        float share = content > 0 ? (AxisOf(viewSize, axis) - std::fabs(AxisOf(offset, axis))) / content : 1;
        bar->SetSize(share);
        // Without notifying, since the listener from Connect would otherwise take this update for
        // a move of the bar.
        bar->SetValueWithoutNotify(AxisOf(normalized, axis));
    }
}
