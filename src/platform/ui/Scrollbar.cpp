/*
 * Keeps a value and a handle length, both fractions, and shows them through the handle's anchors.
 * Code and finger alike change the value through Set, which clamps, snaps, redraws and then
 * notifies if asked. A press decides what follows: on the handle it stores the grab offset that
 * OnBeginDrag and OnDrag rely on, beside the handle it steps the value and marks the offset as
 * unusable.
 */
#include "platform/ui/Scrollbar.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScreenSpace.h"

void Scrollbar::Awake() { UpdateVisuals(); }

void Scrollbar::OnDisable() {
    Selectable::OnDisable();
    dragging = false;
}

void Scrollbar::SetValue(float value) { Set(value, true); }

void Scrollbar::SetValueWithoutNotify(float value) { Set(value, false); }

void Scrollbar::Set(float value, bool notify) {
    // NaN would pass through the clamp unchanged, so non-finite input is turned into 0 instead.
    float clamped = std::isfinite(value) ? std::clamp(value, 0.0f, 1.0f) : 0.0f;
    if (numberOfSteps > 1) {
        float steps = static_cast<float>(numberOfSteps - 1);
        // Five steps leave four intervals, so 0.3 becomes round(1.2) / 4 = 0.25.
        clamped = std::round(clamped * steps) / steps;
    }
    if (clamped == current) {
        UpdateVisuals();
        return;
    }
    // Stored before the listeners run, so one that reads value() gets the new value.
    current = clamped;
    UpdateVisuals();
    if (notify)
        onValueChanged.Invoke(current);
}

void Scrollbar::SetSize(float share) {
    handleShare = std::isfinite(share) ? std::clamp(share, 0.0f, 1.0f) : 0.0f;
    UpdateVisuals();
}

void Scrollbar::UpdateVisuals() {
    RectTransform* handle = handleRect.Get();
    if (!handle)
        return;
    // The handle travels over the part of the area it does not cover.
    float travelled = current * (1 - handleShare);
    // Value 0.25 and share 0.2 put the handle at 0.2..0.4, or at 0.6..0.8 when reversed.
    float start = IsReversed() ? 1 - travelled - handleShare : travelled;
    Vector2 min{0, 0};
    Vector2 max{1, 1};
    if (IsHorizontal()) {
        min.x = start;
        max.x = start + handleShare;
    } else {
        min.y = start;
        max.y = start + handleShare;
    }
    handle->SetAnchors(min, max);
}

bool Scrollbar::LocalPoint(const RectTransform& rect, Vector2 screen, Vector2& local) const {
    Canvas* canvas = Canvas::RootCanvasOf(gameObject());
    return ScreenSpace::ScreenPointToLocalPointInRectangle(rect, screen, canvas ? canvas->EventCamera() : nullptr,
                                                           local);
}

void Scrollbar::OnPointerDown(PointerEventData& data) {
    Selectable::OnPointerDown(data);
    dragging = false;
    RectTransform* handle = handleRect.Get();
    if (!IsInteractable() || !handle)
        return;
    Vector2 onHandle;
    if (!LocalPoint(*handle, data.position, onHandle))
        return;
    Rect box = handle->rect();
    if (box.Contains(onHandle)) {
        grabOffset = onHandle - box.center();
        return;
    }
    // A press beside the handle moves it one handle length towards the finger.
    float along = IsHorizontal() ? onHandle.x - box.center().x : onHandle.y - box.center().y;
    // Reversing the direction swaps which side of the handle raises the value.
    bool isTowardsEnd = (along > 0) != IsReversed();
    SetValue(current + (isTowardsEnd ? handleShare : -handleShare));
    // NaN marks a press beside the handle; OnBeginDrag tests for it and refuses to drag.
    grabOffset = {NAN, NAN};
}

void Scrollbar::OnPointerUp(PointerEventData& data) {
    Selectable::OnPointerUp(data);
    dragging = false;
}

void Scrollbar::OnBeginDrag(PointerEventData&) {
    // Only a press on the handle drags it.
    dragging = IsInteractable() && handleRect && std::isfinite(grabOffset.x);
}

void Scrollbar::OnDrag(PointerEventData& data) {
    RectTransform* handle = handleRect.Get();
    GameObject* areaObject = handle ? handle->gameObject().parent() : nullptr;
    if (!dragging || !IsInteractable() || !areaObject)
        return;
    RectTransform& area = RectTransform::Of(*areaObject);
    Vector2 local;
    if (!LocalPoint(area, data.position, local))
        return;
    Rect box = area.rect();
    int axis = IsHorizontal() ? 0 : 1;
    float span = axis == 0 ? box.width : box.height;
    float free = span * (1 - handleShare);
    // A handle that fills the area has nowhere to go, and the division below needs free room.
    if (free <= 0)
        return;
    float handleCentre = (axis == 0 ? local.x - grabOffset.x - box.x : local.y - grabOffset.y - box.y);
    // In an area 200 long with share 0.2, a handle centre at 100 starts at 80 of 160 free units,
    // giving 0.5.
    float handleStart = handleCentre - span * handleShare / 2;
    float fraction = std::clamp(handleStart / free, 0.0f, 1.0f);
    SetValue(IsReversed() ? 1 - fraction : fraction);
}
