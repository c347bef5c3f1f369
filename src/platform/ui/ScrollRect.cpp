#include "platform/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScreenSpace.h"

namespace {

constexpr float SPEED_FLOOR = 1; // Units a second below which the glide stops.

float RubberDelta(float overStretching, float viewSize) {
    return (1 - 1 / (std::fabs(overStretching) * 0.55f / viewSize + 1)) * viewSize *
           (overStretching < 0 ? -1.0f : 1.0f);
}

// Critically damped spring towards the target.
float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime, float deltaTime) {
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2 / smoothTime;
    float x = omega * deltaTime;
    float exp = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float temp = (currentVelocity + omega * change) * deltaTime;
    currentVelocity = (currentVelocity - omega * temp) * exp;
    float output = target + (change + temp) * exp;
    if ((target - current > 0) == (output > target)) {
        output = target;
        currentVelocity = (output - target) / deltaTime;
    }
    return output;
}

float& AxisOf(Vector2& v, int axis) { return axis == 0 ? v.x : v.y; }
float AxisOf(const Vector2& v, int axis) { return axis == 0 ? v.x : v.y; }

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
    RectTransform& view = ViewRect();
    std::array<Vector3, 4> corners = area->GetWorldCorners();
    Vector2 min{1e30f, 1e30f};
    Vector2 max{-1e30f, -1e30f};
    for (const Vector3& corner : corners) {
        Vector3 local = view.InverseTransformPoint(corner);
        min = {std::min(min.x, local.x), std::min(min.y, local.y)};
        max = {std::max(max.x, local.x), std::max(max.y, local.y)};
    }
    Rect viewBox = view.rect();
    Vector2 pivot = area->pivot();
    for (int axis = 0; axis < 2; ++axis) {
        float size = AxisOf(max, axis) - AxisOf(min, axis);
        float viewSize = axis == 0 ? viewBox.width : viewBox.height;
        if (size < viewSize) {
            float grow = viewSize - size;
            AxisOf(min, axis) -= grow * AxisOf(pivot, axis);
            AxisOf(max, axis) += grow * (1 - AxisOf(pivot, axis));
        }
    }
    return {min.x, min.y, max.x - min.x, max.y - min.y};
}

Vector2 ScrollRect::CalculateOffset(Vector2 delta) const {
    Vector2 offset{0, 0};
    if (movementType == MovementType::Unrestricted)
        return offset;
    Rect bounds = ContentBounds();
    Rect view = ViewRect().rect();
    for (int axis = 0; axis < 2; ++axis) {
        if ((axis == 0 && !horizontal) || (axis == 1 && !vertical))
            continue;
        float min = AxisOf(bounds.min(), axis) + AxisOf(delta, axis);
        float max = AxisOf(bounds.max(), axis) + AxisOf(delta, axis);
        float minOffset = AxisOf(view.min(), axis) - min;
        float maxOffset = AxisOf(view.max(), axis) - max;
        if (minOffset < -0.001f)
            AxisOf(offset, axis) = minOffset;
        else if (maxOffset > 0.001f)
            AxisOf(offset, axis) = maxOffset;
    }
    return offset;
}

void ScrollRect::SetContentPosition(Vector2 position) {
    RectTransform* area = content.Get();
    if (!area)
        return;
    Vector2 now = area->anchoredPosition();
    if (!horizontal)
        position.x = now.x;
    if (!vertical)
        position.y = now.y;
    if (position == now)
        return;
    area->SetAnchoredPosition(position);
}

Vector2 ScrollRect::normalizedPosition() const {
    Rect bounds = ContentBounds();
    Rect view = ViewRect().rect();
    Vector2 result{0, 0};
    for (int axis = 0; axis < 2; ++axis) {
        float hidden = AxisOf(bounds.size(), axis) - AxisOf(view.size(), axis);
        float shift = AxisOf(view.min(), axis) - AxisOf(bounds.min(), axis);
        AxisOf(result, axis) = hidden <= 0 ? (shift > 0 ? 1.0f : 0.0f) : shift / hidden;
    }
    return result;
}

void ScrollRect::SetNormalizedPosition(Vector2 value) {
    RectTransform* area = content.Get();
    if (!area)
        return;
    Rect bounds = ContentBounds();
    Rect view = ViewRect().rect();
    Vector2 position = area->anchoredPosition();
    for (int axis = 0; axis < 2; ++axis) {
        float hidden = AxisOf(bounds.size(), axis) - AxisOf(view.size(), axis);
        float wantedMin = AxisOf(view.min(), axis) - AxisOf(value, axis) * hidden;
        AxisOf(position, axis) += wantedMin - AxisOf(bounds.min(), axis);
    }
    SetContentPosition(position);
    StopMovement();
}

void ScrollRect::SetHorizontalNormalizedPosition(float value) {
    SetNormalizedPosition({value, normalizedPosition().y});
}

void ScrollRect::SetVerticalNormalizedPosition(float value) { SetNormalizedPosition({normalizedPosition().x, value}); }

bool ScrollRect::PointerInView(const PointerEventData& data, Vector2& local) const {
    Canvas* canvas = Canvas::RootCanvasOf(gameObject());
    return ScreenSpace::ScreenPointToLocalPointInRectangle(ViewRect(), data.position,
                                                           canvas ? canvas->EventCamera() : nullptr, local);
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
    Vector2 position = contentStart + (local - pointerStart);
    Vector2 offset = CalculateOffset(position - area->anchoredPosition());
    position = position + offset;
    if (movementType == MovementType::Elastic) {
        Rect view = ViewRect().rect();
        if (offset.x != 0)
            position.x -= RubberDelta(offset.x, view.width);
        if (offset.y != 0)
            position.y -= RubberDelta(offset.y, view.height);
    }
    SetContentPosition(position);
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
                if (movementType == MovementType::Elastic && AxisOf(offset, axis) != 0) {
                    float now = AxisOf(position, axis);
                    AxisOf(position, axis) = SmoothDamp(now, now + AxisOf(offset, axis), v, elasticity, deltaTime);
                    if (std::fabs(v) < SPEED_FLOOR)
                        v = 0;
                } else if (inertia) {
                    v *= std::pow(decelerationRate, deltaTime);
                    if (std::fabs(v) < SPEED_FLOOR)
                        v = 0;
                    AxisOf(position, axis) += v * deltaTime;
                } else {
                    v = 0;
                }
            }
            if (movementType == MovementType::Clamped)
                position = position + CalculateOffset(position - area->anchoredPosition());
            SetContentPosition(position);
        }
    }
    if (dragging && inertia && deltaTime > 0) {
        Vector2 now = area->anchoredPosition();
        Vector2 frameSpeed = (now - previousPosition) * (1 / deltaTime);
        float blend = std::min(1.0f, deltaTime * 10);
        speed = speed + (frameSpeed - speed) * blend;
    }
    previousPosition = area->anchoredPosition();
    Vector2 normalized = normalizedPosition();
    if (!(normalized == lastNormalized)) {
        lastNormalized = normalized;
        onValueChanged.Invoke(normalized);
    }
}
