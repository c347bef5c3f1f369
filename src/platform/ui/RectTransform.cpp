/*
 * Turns anchors, pivot, size delta and anchored position into a size and a local position inside
 * the parent's rectangle, and writes the position to the object's transform. Most setters store
 * their value and call Sync, which refreshes this size and then walks the subtree, since sizes and
 * anchor points below depend on it; a plain move needs only SyncSelf. Sizes and the parent lookup
 * are cached against GameObject::StructureVersion and, for sizes, a counter shared by all
 * instances that Init advances. After Init the transforms are out of step until Sync runs.
 */
#include "platform/ui/RectTransform.h"

#include "platform/core/GameObject.h"

namespace {

Vector2 Lerp(Vector2 a, Vector2 b, Vector2 t) { return {a.x + (b.x - a.x) * t.x, a.y + (b.y - a.y) * t.y}; }

// The conjugate is the inverse only for a quaternion of unit length.
Quaternion Inverse(Quaternion q) { return {-q.x, -q.y, -q.z, q.w}; }

// Takes a point from the parent's space into this one by undoing position, then rotation, then
// scale, the reverse of how they are applied. An axis scaled to zero has no inverse and gives 0
// instead of a division by zero.
Vector3 InverseLocal(const Transform& transform, Vector3 parentPoint) {
    Vector3 local = Inverse(transform.localRotation) * (parentPoint - transform.localPosition);
    Vector3 scale = transform.localScale;
    return {scale.x != 0 ? local.x / scale.x : 0, scale.y != 0 ? local.y / scale.y : 0,
            scale.z != 0 ? local.z / scale.z : 0};
}

} // namespace

RectTransform& RectTransform::Of(GameObject& object) {
    if (RectTransform* existing = object.GetComponent<RectTransform>())
        return *existing;
    return object.AddComponent<RectTransform>();
}

void RectTransform::Awake() { Sync(); }

void RectTransform::SetAnchorMin(Vector2 value) {
    minAnchor = value;
    Sync();
}

void RectTransform::SetAnchorMax(Vector2 value) {
    maxAnchor = value;
    Sync();
}

// Setting both anchors here walks the subtree once, where two separate calls would walk it twice.
// The size delta and anchored position stay as they are, so the rectangle itself may move and
// resize.
void RectTransform::SetAnchors(Vector2 min, Vector2 max) {
    minAnchor = min;
    maxAnchor = max;
    Sync();
}

void RectTransform::SetPivot(Vector2 value) {
    pivotPoint = value;
    Sync();
}

void RectTransform::SetSizeDelta(Vector2 value) {
    deltaSize = value;
    Sync();
}

void RectTransform::SetAnchoredPosition(Vector2 value) {
    // The children sit relative to this rectangle, which a move leaves as it is.
    position = value;
    SyncSelf();
}

void RectTransform::Init(Vector2 anchorMinValue, Vector2 anchorMaxValue, Vector2 pivotValue, Vector2 sizeDeltaValue,
                         Vector2 anchoredPositionValue) {
    minAnchor = anchorMinValue;
    maxAnchor = anchorMaxValue;
    pivotPoint = pivotValue;
    deltaSize = sizeDeltaValue;
    position = anchoredPositionValue;
    // Makes every cached size stale at once, so a whole view can be initialised in any order and
    // each size is computed when first read.
    ++initVersion;
}

// With position 10, size delta 100 and pivot 0.5 on one axis, the offsets are 10 - 50 = -40 and 10
// + 50 = 60.
Vector2 RectTransform::offsetMin() const {
    return {position.x - deltaSize.x * pivotPoint.x, position.y - deltaSize.y * pivotPoint.y};
}

Vector2 RectTransform::offsetMax() const {
    return {position.x + deltaSize.x * (1 - pivotPoint.x), position.y + deltaSize.y * (1 - pivotPoint.y)};
}

// Holds the opposite corner still. From offsets -40 and 60, a new minimum of -60 gives a size
// delta of 120 and, at pivot 0.5, a position of -60 + 60 = 0.
void RectTransform::SetOffsetMin(Vector2 value) {
    Vector2 max = offsetMax();
    deltaSize = {max.x - value.x, max.y - value.y};
    position = {value.x + deltaSize.x * pivotPoint.x, value.y + deltaSize.y * pivotPoint.y};
    Sync();
}

void RectTransform::SetOffsetMax(Vector2 value) {
    Vector2 min = offsetMin();
    deltaSize = {value.x - min.x, value.y - min.y};
    position = {min.x + deltaSize.x * pivotPoint.x, min.y + deltaSize.y * pivotPoint.y};
    Sync();
}

Vector2 RectTransform::ParentSize() const {
    if (RectTransform* parent = parentRect())
        return parent->Size();
    // Without a parent rectangle the anchors span nothing, and the size is the size delta alone.
    return {0, 0};
}

Vector2 RectTransform::Size() const {
    // Either version moving on means a parent's size may have changed without this object being
    // told.
    if (sizeStructure != GameObject::StructureVersion() || sizeInit != initVersion)
        RefreshSize();
    return cachedSize;
}

void RectTransform::RefreshSize() const {
    Vector2 parentSize = ParentSize();
    cachedSize = {parentSize.x * (maxAnchor.x - minAnchor.x) + deltaSize.x,
                  parentSize.y * (maxAnchor.y - minAnchor.y) + deltaSize.y};
    sizeStructure = GameObject::StructureVersion();
    sizeInit = initVersion;
}

Rect RectTransform::rect() const {
    Vector2 size = Size();
    return {-pivotPoint.x * size.x, -pivotPoint.y * size.y, size.x, size.y};
}

// Solves the size formula for the size delta: in a parent 400 wide with anchors 0.25 and 0.75, a
// size of 300 needs 300 - 200 = 100.
void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    Vector2 parentSize = ParentSize();
    if (axis == Axis::Horizontal)
        deltaSize.x = size - parentSize.x * (maxAnchor.x - minAnchor.x);
    else
        deltaSize.y = size - parentSize.y * (maxAnchor.y - minAnchor.y);
    Sync();
}

Vector2 RectTransform::AnchorPoint() const {
    RectTransform* parent = parentRect();
    if (!parent)
        return {0, 0};
    Rect area = parent->rect();
    // The reference point lies between the anchors at the pivot's fraction. With anchors 0 and 1,
    // pivot 0.25 and a parent spanning -100 to 100, it is -100 + 200 * 0.25 = -50.
    Vector2 reference = Lerp(minAnchor, maxAnchor, pivotPoint);
    return {area.x + area.width * reference.x, area.y + area.height * reference.y};
}

Vector3 RectTransform::LocalPosition() const {
    Vector2 anchor = AnchorPoint();
    return {anchor.x + position.x, anchor.y + position.y, gameObject().transform.localPosition.z};
}

void RectTransform::SetLocalPosition(Vector3 value) {
    Vector2 anchor = AnchorPoint();
    position = {value.x - anchor.x, value.y - anchor.y};
    // Must come before SyncSelf, which reads z back from the transform through LocalPosition; the
    // layout itself holds no z.
    gameObject().transform.localPosition.z = value.z;
    SyncSelf();
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
    Rect area = rect();
    const Transform& transform = gameObject().transform;
    return {transform.TransformPoint({area.xMin(), area.yMin(), 0}),
            transform.TransformPoint({area.xMin(), area.yMax(), 0}),
            transform.TransformPoint({area.xMax(), area.yMax(), 0}),
            transform.TransformPoint({area.xMax(), area.yMin(), 0})};
}

Vector3 RectTransform::TransformPoint(Vector3 local) const { return gameObject().transform.TransformPoint(local); }

Vector3 RectTransform::InverseTransformPoint(Vector3 world) const {
    // Undo the transforms from the root down to this object.
    std::vector<const GameObject*> chain;
    for (const GameObject* node = &gameObject(); node; node = node->parent())
        chain.push_back(node);
    Vector3 point = world;
    // The chain was collected from this object upwards, so it is read backwards to undo the root's
    // transform first.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        point = InverseLocal((*it)->transform, point);
    return point;
}

Vector3 RectTransform::WorldPosition() const { return gameObject().transform.Position(); }

RectTransform* RectTransform::parentRect() const {
    if (parentStructure != GameObject::StructureVersion()) {
        GameObject* parent = gameObject().parent();
        // A missing parent rectangle is cached as null too, and looked up again only after the
        // hierarchy changes.
        cachedParent = parent ? parent->GetComponent<RectTransform>() : nullptr;
        parentStructure = GameObject::StructureVersion();
    }
    return cachedParent;
}

void RectTransform::SetParent(GameObject* parent) {
    gameObject().SetParent(parent);
    Sync();
}

void RectTransform::SyncSelf() {
    Vector3 local = LocalPosition();
    gameObject().transform.localPosition = local;
}

void RectTransform::Sync() {
    // Forced, because a setter advances no version and Size would still accept the old cached
    // value. It comes before the walk because the children read this size.
    RefreshSize();
    SyncSelf();
    // Parents come off the stack before their children, so each size is refreshed from a fresh one.
    std::vector<GameObject*> pending = gameObject().Children();
    while (!pending.empty()) {
        GameObject* node = pending.back();
        pending.pop_back();
        if (RectTransform* child = node->GetComponent<RectTransform>()) {
            child->RefreshSize();
            child->SyncSelf();
        }
        // Objects without a RectTransform are walked through as well, since there may be one
        // further down.
        for (std::size_t i = 0; i < node->ChildCount(); ++i)
            pending.push_back(&node->GetChild(i));
    }
}
