#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/PointerHandlers.h"
#include "platform/ui/Rect.h"
#include "platform/ui/ScrollMotion.h"
#include "platform/ui/UIEvent.h"

class RectTransform;

// A scroll area: a finger drags the content inside the viewport; after the finger lifts the
// content glides on and slows down, and springs back when it was pulled past its edges.
class ScrollRect : public Component, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
public:
    using MovementType = ScrollMotion::MovementType;

    Ref<RectTransform> content;
    Ref<RectTransform> viewport; // None: the scroll area's own rectangle.
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f; // Seconds to spring back, roughly.
    bool inertia = true;
    float decelerationRate = 0.135f; // Velocity left after one second.
    UIEvent<Vector2> onValueChanged; // The normalised position.

    Vector2 velocity() const { return speed; }
    void StopMovement() { speed = {0, 0}; }
    bool isDragging() const { return dragging; }

    // 0 shows the left or bottom edge of the content, 1 the right or top edge.
    Vector2 normalizedPosition() const;
    void SetNormalizedPosition(Vector2 value);
    float horizontalNormalizedPosition() const { return normalizedPosition().x; }
    float verticalNormalizedPosition() const { return normalizedPosition().y; }
    void SetHorizontalNormalizedPosition(float value);
    void SetVerticalNormalizedPosition(float value);

    void OnBeginDrag(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;
    void OnEndDrag(PointerEventData& data) override;

protected:
    void OnDisable() override;
    void LateUpdate() override;

private:
    RectTransform& ViewRect() const;
    // The content's bounds in the viewport's space, grown to the view where it is smaller.
    Rect ContentBounds() const;
    // How far the content, moved by delta, would have to move back to sit inside the view.
    Vector2 CalculateOffset(Vector2 delta) const;
    void SetContentPosition(Vector2 position);
    bool PointerInView(const PointerEventData& data, Vector2& local) const;

    Vector2 speed{0, 0};
    bool dragging = false;
    Vector2 pointerStart{0, 0};
    Vector2 contentStart{0, 0};
    Vector2 previousPosition{0, 0};
    Vector2 lastNormalized{-1, -1};
};
