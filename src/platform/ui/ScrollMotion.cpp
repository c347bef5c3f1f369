/*
 * Works out where scrolled content sits and where it should go, keeping no state of its own.
 * ContentBounds brings the content into the view's space, and Offset, Normalized and PositionFor
 * compare such bounds with the view's rectangle. DragPosition takes an offset and softens it
 * through RubberDelta, while SmoothDamp reads and updates a velocity that the caller keeps between
 * frames.
 */
#include "platform/ui/ScrollMotion.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScreenSpace.h"

namespace ScrollMotion {

Rect ContentBounds(const RectTransform& view, const RectTransform& content) {
    std::array<Vector3, 4> corners = content.GetWorldCorners();
    Vector2 min{1e30f, 1e30f};
    Vector2 max{-1e30f, -1e30f};
    for (const Vector3& corner : corners) {
        Vector3 local = view.InverseTransformPoint(corner);
        min = {std::min(min.x, local.x), std::min(min.y, local.y)};
        max = {std::max(max.x, local.x), std::max(max.y, local.y)};
    }
    Rect viewBox = view.rect();
    Vector2 pivot = content.pivot();
    for (int axis = 0; axis < 2; ++axis) {
        float size = AxisOf(max, axis) - AxisOf(min, axis);
        float viewSize = AxisOf(viewBox.size(), axis);
        // Smaller content is widened to the view's size, split by its pivot, so that being small
        // does not in itself count as a gap. With pivot 0.25 and 40 missing units, 10 go below the
        // minimum and 30 above the maximum.
        if (size < viewSize) {
            float grow = viewSize - size;
            AxisOf(min, axis) -= grow * AxisOf(pivot, axis);
            AxisOf(max, axis) += grow * (1 - AxisOf(pivot, axis));
        }
    }
    return {min.x, min.y, max.x - min.x, max.y - min.y};
}

Vector2 Offset(const Rect& view, const Rect& bounds, Vector2 delta, bool horizontal, bool vertical,
               MovementType movementType) {
    Vector2 offset{0, 0};
    if (movementType == MovementType::Unrestricted)
        return offset;
    for (int axis = 0; axis < 2; ++axis) {
        if ((axis == 0 && !horizontal) || (axis == 1 && !vertical))
            continue;
        float min = AxisOf(bounds.min(), axis) + AxisOf(delta, axis);
        float max = AxisOf(bounds.max(), axis) + AxisOf(delta, axis);
        float minOffset = AxisOf(view.min(), axis) - min;
        float maxOffset = AxisOf(view.max(), axis) - max;
        // A gap at the low edge calls for a negative shift: a view of 0..100 and content of
        // 10..210 give -10. The 0.001 tolerance keeps rounding noise from counting as a gap.
        if (minOffset < -0.001f)
            AxisOf(offset, axis) = minOffset;
        else if (maxOffset > 0.001f)
            AxisOf(offset, axis) = maxOffset;
    }
    return offset;
}

Vector2 Normalized(const Rect& view, const Rect& bounds) {
    Vector2 result{0, 0};
    for (int axis = 0; axis < 2; ++axis) {
        float hidden = AxisOf(bounds.size(), axis) - AxisOf(view.size(), axis);
        float shift = AxisOf(view.min(), axis) - AxisOf(bounds.min(), axis);
        // Not clamped, so content pulled past an edge gives values below 0 or above 1. With
        // nothing hidden there is no division, just 0 or 1.
        AxisOf(result, axis) = hidden <= 0 ? (shift > 0 ? 1.0f : 0.0f) : shift / hidden;
    }
    return result;
}

float PositionFor(const Rect& view, const Rect& bounds, float position, float value, int axis) {
    float hidden = AxisOf(bounds.size(), axis) - AxisOf(view.size(), axis);
    float wantedMin = AxisOf(view.min(), axis) - value * hidden;
    return position + wantedMin - AxisOf(bounds.min(), axis);
}

Vector2 DragPosition(Vector2 wanted, Vector2 offset, Vector2 viewSize, MovementType movementType) {
    Vector2 position = wanted + offset;
    if (movementType != MovementType::Elastic)
        return movementType == MovementType::Clamped ? position : wanted;
    // The offset and its rubber delta share a sign, so subtracting gives back part of the pull:
    // 100 units past the edge of a 100-unit view leave about 35.
    for (int axis = 0; axis < 2; ++axis)
        if (AxisOf(offset, axis) != 0)
            AxisOf(position, axis) -= RubberDelta(AxisOf(offset, axis), AxisOf(viewSize, axis));
    return position;
}

bool PointerInView(const RectTransform& view, const GameObject& owner, Vector2 screen, Vector2& local) {
    Canvas* canvas = Canvas::RootCanvasOf(owner);
    return ScreenSpace::ScreenPointToLocalPointInRectangle(view, screen, canvas ? canvas->EventCamera() : nullptr,
                                                           local);
}

float RubberDelta(float overStretching, float viewSize) {
    if (viewSize <= 0)
        return 0;
    return (1 - 1 / (std::fabs(overStretching) * 0.55f / viewSize + 1)) * viewSize *
           (overStretching < 0 ? -1.0f : 1.0f);
}

float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime, float deltaTime) {
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2 / smoothTime;
    float x = omega * deltaTime;
    // Approximates e to the power of -x with a polynomial.
    float exp = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float temp = (currentVelocity + omega * change) * deltaTime;
    currentVelocity = (currentVelocity - omega * temp) * exp;
    float output = target + (change + temp) * exp;
    // A step that would pass the target lands on it with zero velocity, so the spring does not
    // swing. deltaTime must not be zero here.
    if ((target - current > 0) == (output > target)) {
        output = target;
        currentVelocity = (output - target) / deltaTime;
    }
    return output;
}

} // namespace ScrollMotion
