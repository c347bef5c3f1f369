#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/ui/Rect.h"

class GameObject;

// The layout of a UI object inside its parent's rectangle: anchors (fractions of the parent),
// pivot (fraction of its own rectangle), size beyond the anchors and position from the anchors.
// It keeps the object's transform.localPosition in step, so world positions follow from the
// transforms; move UI objects through this component rather than the transform.
class RectTransform final : public Component {
public:
    enum class Axis { Horizontal = 0, Vertical = 1 };

    // The object's RectTransform, added when it has none.
    static RectTransform& Of(GameObject& object);

    Vector2 anchorMin() const { return minAnchor; }
    Vector2 anchorMax() const { return maxAnchor; }
    Vector2 pivot() const { return pivotPoint; }
    Vector2 sizeDelta() const { return deltaSize; }
    Vector2 anchoredPosition() const { return position; }
    void SetAnchorMin(Vector2 value);
    void SetAnchorMax(Vector2 value);
    void SetAnchors(Vector2 min, Vector2 max);
    void SetPivot(Vector2 value);
    void SetSizeDelta(Vector2 value);
    void SetAnchoredPosition(Vector2 value);
    // All five at once, without moving the children until Sync (used while building a view).
    void Init(Vector2 anchorMinValue, Vector2 anchorMaxValue, Vector2 pivotValue, Vector2 sizeDeltaValue,
              Vector2 anchoredPositionValue);

    // Offsets of the lower left and upper right corners from their anchors.
    Vector2 offsetMin() const;
    Vector2 offsetMax() const;
    void SetOffsetMin(Vector2 value);
    void SetOffsetMax(Vector2 value);

    // The rectangle in local coordinates (the pivot is the origin).
    Rect rect() const;
    void SetSizeWithCurrentAnchors(Axis axis, float size);

    // Position relative to the parent's pivot; setting it moves the anchored position.
    Vector3 LocalPosition() const;
    void SetLocalPosition(Vector3 value);

    // Lower left, upper left, upper right, lower right, in world space.
    std::array<Vector3, 4> GetWorldCorners() const;
    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;
    Vector3 WorldPosition() const;

    RectTransform* parentRect() const;
    // Moves the object under the parent, keeping its layout values (not its world position).
    void SetParent(GameObject* parent);

    // Writes the sizes and local positions of this object and of every UI object below it.
    void Sync();

protected:
    void Awake() override;

private:
    Vector2 ParentSize() const;
    Vector2 AnchorPoint() const;
    void SyncSelf();
    // The size, computed once per change: setters refresh it for the subtree they move, and a
    // change of the hierarchy or a view's Init makes every cached one be computed again when read.
    Vector2 Size() const;
    void RefreshSize() const;

    static inline std::uint64_t initVersion = 1; // grows with every Init

    mutable RectTransform* cachedParent = nullptr;
    mutable std::uint64_t parentStructure = 0; // GameObject::StructureVersion of cachedParent
    mutable Vector2 cachedSize{0, 0};
    mutable std::uint64_t sizeStructure = 0; // versions cachedSize was computed at
    mutable std::uint64_t sizeInit = 0;

    Vector2 minAnchor{0.5f, 0.5f};
    Vector2 maxAnchor{0.5f, 0.5f};
    Vector2 pivotPoint{0.5f, 0.5f};
    Vector2 deltaSize{100, 100};
    Vector2 position{0, 0};
};
