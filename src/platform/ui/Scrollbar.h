#pragma once

#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UIEvent.h"

class RectTransform;

// A scroll bar: a handle inside its sliding area whose length is the visible share of what
// scrolls (size) and whose place is the scroll position (value, 0..1). A finger drags the handle,
// or presses beside it to move one handle length that way. The scroll area that owns the bar
// sets size and value; the bar tells it of the rider's changes through onValueChanged.
class Scrollbar : public Selectable, public IBeginDragHandler, public IDragHandler {
public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    Ref<RectTransform> handleRect; // Its parent is the sliding area.
    Direction direction = Direction::LeftToRight;
    int numberOfSteps = 0; // Above 1: the value snaps to that many places.
    UIEvent<float> onValueChanged;

    float value() const { return current; }
    // Clamped to 0..1 (and snapped to the steps); listeners run when it changes.
    void SetValue(float value);
    void SetValueWithoutNotify(float value);
    float size() const { return handleShare; }
    // The handle's share of the sliding area, clamped to 0..1.
    void SetSize(float share);
    bool IsHorizontal() const { return direction == Direction::LeftToRight || direction == Direction::RightToLeft; }
    bool isDragging() const { return dragging; }

    void OnPointerDown(PointerEventData& data) override;
    void OnPointerUp(PointerEventData& data) override;
    void OnBeginDrag(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;

protected:
    void Awake() override;
    void OnDisable() override;

private:
    void Set(float value, bool notify);
    void UpdateVisuals();
    bool IsReversed() const { return direction == Direction::RightToLeft || direction == Direction::TopToBottom; }
    // The point in the rectangle's own space, false when the display point misses its plane.
    bool LocalPoint(const RectTransform& rect, Vector2 screen, Vector2& local) const;

    float current = 0;
    float handleShare = 0.2f;
    bool dragging = false;
    Vector2 grabOffset{0, 0}; // Where on the handle the finger holds it, from the handle's centre.
};
