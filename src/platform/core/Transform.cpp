/*
 * Converts between local and world space by recursing through the parents until an object without
 * one is reached. Reading composes each level's placement on the way up, while the setters undo
 * the parent's world placement and store only the local result.
 */
#include "platform/core/Transform.h"

#include "platform/core/GameObject.h"

Vector3 Transform::Position() const {
    const GameObject* parent = owner->parent();
    if (!parent)
        return localPosition;
    return parent->transform.TransformPoint(localPosition);
}

void Transform::SetPosition(Vector3 world) {
    const GameObject* parent = owner->parent();
    if (!parent) {
        localPosition = world;
        return;
    }
    const Transform& parentTransform = parent->transform;
    Quaternion inverse = parentTransform.Rotation();
    // Negating the vector part inverts a quaternion only when it has unit length.
    inverse = {-inverse.x, -inverse.y, -inverse.z, inverse.w};
    Vector3 local = inverse * (world - parentTransform.Position());
    Vector3 scale = parentTransform.localScale;
    // With an unrotated parent at x = 10 and scale 2, world x = 14 is stored as 2. An axis scaled
    // to 0 gets 0 instead of a division by zero.
    localPosition = {scale.x != 0 ? local.x / scale.x : 0, scale.y != 0 ? local.y / scale.y : 0,
                     scale.z != 0 ? local.z / scale.z : 0};
}

Quaternion Transform::Rotation() const {
    const GameObject* parent = owner->parent();
    return parent ? parent->transform.Rotation() * localRotation : localRotation;
}

void Transform::SetRotation(Quaternion world) {
    const GameObject* parent = owner->parent();
    if (!parent) {
        localRotation = world;
        return;
    }
    Quaternion inverse = parent->transform.Rotation();
    inverse = {-inverse.x, -inverse.y, -inverse.z, inverse.w};
    localRotation = inverse * world;
}

Vector3 Transform::TransformPoint(Vector3 local) const {
    // Scale, then rotation, then translation; another order would give a different point.
    Vector3 scaled = local.Scale(localScale);
    Vector3 here = localRotation * scaled + localPosition;
    const GameObject* parent = owner->parent();
    return parent ? parent->transform.TransformPoint(here) : here;
}
