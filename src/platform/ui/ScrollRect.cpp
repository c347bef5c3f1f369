/*
 * Moves the content by writing its anchored position, either straight from the finger or once a
 * frame from a remaining speed. OnBeginDrag records where finger and content started, OnDrag
 * places the content relative to that pair, and LateUpdate meanwhile measures the speed, which
 * drives the glide or spring once OnEndDrag clears the dragging flag. Position writes pass through
 * SetContentPosition, and listeners hear of changes from LateUpdate alone.
 */
#include "platform/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollMotion.h"

namespace {

constexpr float SPEED_FLOOR = 1; // Units a second below which the glide stops.

using ScrollMotion::AxisOf;

} // namespace

RectTransform& ScrollRect::ViewRect() const {
    if (RectTransform* view = viewport.Get())
        return *view;
    return RectTransform::Of(gameObject());
}

Rect ScrollRect::ContentBounds() const {
    RectTransform* area = content.Get();
    if (!area)
        return {};
    return ScrollMotion::ContentBounds(ViewRect(), *area);
}

Vector2 ScrollRect::CalculateOffset(Vector2 delta) const {
    return ScrollMotion::Offset(ViewRect().rect(), ContentBounds(), delta, horizontal, vertical, movementType);
}

void ScrollRect::SetContentPosition(Vector2 position) {
    RectTransform* area = content.Get();
    if (!area)
        return;
    // An axis that is turned off keeps its present value, whatever the caller computed for it.
    Vector2 now = area->anchoredPosition();
    if (!horizontal)
        position.x = now.x;
    if (!vertical)
        position.y = now.y;
    if (position == now)
        return;
    area->SetAnchoredPosition(position);
}

Vector2 ScrollRect::normalizedPosition() const { return ScrollMotion::Normalized(ViewRect().rect(), ContentBounds()); }

void ScrollRect::SetNormalizedPosition(Vector2 value) {
    RectTransform* area = content.Get();
    if (!area)
        return;
    Rect bounds = ContentBounds();
    Rect view = ViewRect().rect();
    Vector2 position = area->anchoredPosition();
    for (int axis = 0; axis < 2; ++axis)
        AxisOf(position, axis) =
            ScrollMotion::PositionFor(view, bounds, AxisOf(position, axis), AxisOf(value, axis), axis);
    SetContentPosition(position);
    // A glide still running would carry the content away from the place just set.
    StopMovement();
}

void ScrollRect::SetHorizontalNormalizedPosition(float value) {
    SetNormalizedPosition({value, normalizedPosition().y});
}

void ScrollRect::SetVerticalNormalizedPosition(float value) { SetNormalizedPosition({normalizedPosition().x, value}); }

bool ScrollRect::PointerInView(const PointerEventData& data, Vector2& local) const {
    return ScrollMotion::PointerInView(ViewRect(), gameObject(), data.position, local);
}

void ScrollRect::OnBeginDrag(PointerEventData& data) {
    RectTransform* area = content.Get();
    if (!area || !IsActiveAndEnabled())
        return;
    if (!PointerInView(data, pointerStart))
        return;
    contentStart = area->anchoredPosition();
    dragging = true;
}

void ScrollRect::OnDrag(PointerEventData& data) {
    RectTransform* area = content.Get();
    Vector2 local;
    if (!dragging || !area || !PointerInView(data, local))
        return;
    // Measured from the start of the drag rather than from the last event, so rounding and the
    // rubber band do not build up.
    Vector2 position = contentStart + (local - pointerStart);
    // The bounds belong to the present position, so the offset is asked for the move from there to
    // the wanted one.
    Vector2 offset = CalculateOffset(position - area->anchoredPosition());
    SetContentPosition(ScrollMotion::DragPosition(position, offset, ViewRect().rect().size(), movementType));
}

void ScrollRect::OnEndDrag(PointerEventData&) { dragging = false; }

void ScrollRect::OnDisable() {
    dragging = false;
    speed = {0, 0};
}

void ScrollRect::LateUpdate() {
    RectTransform* area = content.Get();
    if (!area)
        return;
    float deltaTime = Time::unscaledDeltaTime();
    Vector2 position = area->anchoredPosition();
    if (deltaTime > 0 && !dragging) {
        Vector2 offset = CalculateOffset({0, 0});
        if (!(offset == Vector2{0, 0}) || !(speed == Vector2{0, 0})) {
            for (int axis = 0; axis < 2; ++axis) {
                float& v = AxisOf(speed, axis);
                // The spring pulls even without inertia. Once the gap falls within Offset's
                // tolerance the offset reads zero and the other branches take over.
                if (movementType == MovementType::Elastic && AxisOf(offset, axis) != 0) {
                    float now = AxisOf(position, axis);
                    AxisOf(position, axis) =
                        ScrollMotion::SmoothDamp(now, now + AxisOf(offset, axis), v, elasticity, deltaTime);
                    if (std::fabs(v) < SPEED_FLOOR)
                        v = 0;
                } else if (inertia) {
                    // Raising the rate to the frame time makes the loss of speed independent of
                    // the frame rate: at 0.135, 100 units a second become 13.5 after one second.
                    v *= std::pow(decelerationRate, deltaTime);
                    if (std::fabs(v) < SPEED_FLOOR)
                        v = 0;
                    AxisOf(position, axis) += v * deltaTime;
                } else {
                    v = 0;
                }
            }
            // The glide may have passed an edge, so the new position is pulled back before it is
            // written.
            if (movementType == MovementType::Clamped)
                position = position + CalculateOffset(position - area->anchoredPosition());
            SetContentPosition(position);
        }
    }
    if (dragging && inertia && deltaTime > 0) {
        Vector2 now = area->anchoredPosition();
        Vector2 frameSpeed = (now - previousPosition) * (1 / deltaTime);
        // Smooths uneven finger steps: a 0.02 second frame takes a fifth of the new speed, and
        // frames of 0.1 seconds or more take all of it.
        float blend = std::min(1.0f, deltaTime * 10);
        speed = speed + (frameSpeed - speed) * blend;
    }
    // Taken after this frame's own movement, so the next frame measures only what happens from
    // here on.
    previousPosition = area->anchoredPosition();
    Vector2 normalized = normalizedPosition();
    // The stored value starts at -1 on both axes, so the first frame with content normally reports
    // its position.
    if (!(normalized == lastNormalized)) {
        lastNormalized = normalized;
        onValueChanged.Invoke(normalized);
    }
}
