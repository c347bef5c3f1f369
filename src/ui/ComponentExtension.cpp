/*
 * Null-tolerant helpers for switching objects on and off, and a conversion of local bounds to
 * world space. The component overload passes its object on to the GameObject one, which decides
 * whether a call is needed.
 */
#include "ui/ComponentExtension.h"

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

void ComponentExtension::SetActive(GameObject* object, bool active) {
    if (!object)
        return;
    if (active) {
        if (!object->activeInHierarchy())
            object->SetActive(true);
        return;
    }
    if (object->activeSelf())
        object->SetActive(false);
}

void ComponentExtension::SetActive(Component* component, bool active) {
    if (component)
        SetActive(&component->gameObject(), active);
}

bool ComponentExtension::activeInHierarchy(const Component* component) {
    return component && component->gameObject().activeInHierarchy();
}

void ComponentExtension::LocalBoundsToWorld(const Transform& transform, Bounds& bounds) {
    // The world scale on an axis is the length its unit vector takes on in world space.
    Vector3 origin = transform.TransformPoint({0, 0, 0});
    // Subtracting the origin removes the translation and leaves the axis alone. A length is never
    // negative, so a mirrored axis with scale -2 gives 2 and the extents keep their sign.
    float scaleX = (transform.TransformPoint({1, 0, 0}) - origin).Magnitude();
    float scaleY = (transform.TransformPoint({0, 1, 0}) - origin).Magnitude();
    float scaleZ = (transform.TransformPoint({0, 0, 1}) - origin).Magnitude();
    bounds.center = transform.TransformPoint(bounds.center);
    bounds.extents = {bounds.extents.x * scaleX, bounds.extents.y * scaleY, bounds.extents.z * scaleZ};
}
