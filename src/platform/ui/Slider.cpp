/*
 * Maps a finger position to a value and the value back to anchors. SetFromPointer turns the point
 * into a fraction of the slider's own rectangle, SetNormalizedValue scales it to the range, and
 * Set clamps, rounds, stores and redraws before listeners run. Press and drag take the same path,
 * so a press jumps straight to the finger.
 */
#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScreenSpace.h"

void Slider::Awake() { UpdateVisuals(); }

void Slider::SetRange(float minimum, float maximum) {
    low = minimum;
    // A maximum below the minimum collapses the range to the minimum, which keeps low <= high as
    // std::clamp in Set requires.
    high = std::max(minimum, maximum);
    // Brings the old value into the new range; listeners run if that changes it.
    Set(current, true);
}

void Slider::SetValue(float value) { Set(value, true); }

void Slider::SetValueWithoutNotify(float value) { Set(value, false); }

void Slider::Set(float value, bool notify) {
    float clamped = std::clamp(value, low, high);
    if (wholeNumbers)
        clamped = std::round(clamped);
    // An unchanged value is still redrawn, because a new range moves the handle under the same
    // value.
    if (clamped == current) {
        UpdateVisuals();
        return;
    }
    current = clamped;
    UpdateVisuals();
    if (notify)
        onValueChanged.Invoke(current);
}

// An empty range reads as 0 rather than dividing by zero.
float Slider::normalizedValue() const { return high == low ? 0 : (current - low) / (high - low); }

void Slider::SetNormalizedValue(float fraction) { SetValue(low + (high - low) * fraction); }

void Slider::UpdateVisuals() {
    float fraction = normalizedValue();
    bool isHorizontal = direction == Direction::LeftToRight || direction == Direction::RightToLeft;
    bool isReversed = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
    if (RectTransform* fill = fillRect.Get()) {
        Vector2 min{0, 0};
        Vector2 max{1, 1};
        // One edge of the fill moves and the others stay at the area's borders: at 0.3 it covers
        // 0..0.3, or 0.7..1 when reversed.
        float& moving = isHorizontal ? (isReversed ? min.x : max.x) : (isReversed ? min.y : max.y);
        moving = isReversed ? 1 - fraction : fraction;
        fill->SetAnchors(min, max);
    }
    if (RectTransform* handle = handleRect.Get()) {
        float at = isReversed ? 1 - fraction : fraction;
        Vector2 min = isHorizontal ? Vector2{at, 0} : Vector2{0, at};
        Vector2 max = isHorizontal ? Vector2{at, 1} : Vector2{1, at};
        handle->SetAnchors(min, max);
    }
}

void Slider::SetFromPointer(const PointerEventData& data) {
    RectTransform& area = RectTransform::Of(gameObject());
    Canvas* canvas = Canvas::RootCanvasOf(gameObject());
    Vector2 local;
    if (!ScreenSpace::ScreenPointToLocalPointInRectangle(area, data.position, canvas ? canvas->EventCamera() : nullptr,
                                                         local))
        return;
    Rect box = area.rect();
    bool isHorizontal = direction == Direction::LeftToRight || direction == Direction::RightToLeft;
    float span = isHorizontal ? box.width : box.height;
    if (span <= 0)
        return;
    // With a left edge at -100 and a width of 200, a point at -50 gives 0.25, which becomes 0.75
    // when reversed.
    float fraction = std::clamp(isHorizontal ? (local.x - box.x) / span : (local.y - box.y) / span, 0.0f, 1.0f);
    if (direction == Direction::RightToLeft || direction == Direction::TopToBottom)
        fraction = 1 - fraction;
    SetNormalizedValue(fraction);
}

void Slider::OnPointerDown(PointerEventData& data) {
    Selectable::OnPointerDown(data);
    if (IsInteractable())
        SetFromPointer(data);
}

void Slider::OnDrag(PointerEventData& data) {
    if (IsInteractable())
        SetFromPointer(data);
}
