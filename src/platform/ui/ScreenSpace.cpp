/*
 * Maps between display pixels, world space and a rectangle's own space. A pointer position becomes
 * a ray, the ray is met with the rectangle's plane, and the hit is brought into local coordinates
 * for the containment test, so rotated and scaled rectangles work too.
 */
#include "platform/ui/ScreenSpace.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/ui/Camera.h"
#include "platform/ui/RectTransform.h"

namespace ScreenSpace {

Vector2 WorldToScreenPoint(const Camera* camera, Vector3 world) {
    if (!camera)
        return {world.x, world.y};
    Vector3 screen = camera->WorldToScreenPoint(world);
    return {screen.x, screen.y};
}

bool ScreenPointToWorldPointInRectangle(const RectTransform& rect, Vector2 screen, const Camera* camera,
                                        Vector3& world) {
    // Without a camera, pixels are world units, and the ray starts well in front of the canvas and
    // runs straight ahead.
    Ray ray = camera ? camera->ScreenPointToRay(screen) : Ray{{screen.x, screen.y, -10000}, Vector3::Forward()};
    Vector3 planePoint = rect.WorldPosition();
    Vector3 normal = rect.gameObject().transform.Rotation() * Vector3::Forward();
    float facing = Vector3::Dot(ray.direction, normal);
    // A ray nearly parallel to the plane has no usable meeting point, and the division below would
    // blow up.
    if (std::fabs(facing) < 1e-6f)
        return false;
    // Dividing by facing turns the distance square to the plane into the distance along the ray.
    float distance = Vector3::Dot(planePoint - ray.origin, normal) / facing;
    world = ray.origin + ray.direction * distance;
    return true;
}

bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screen, const Camera* camera,
                                        Vector2& local) {
    Vector3 world;
    if (!ScreenPointToWorldPointInRectangle(rect, screen, camera, world))
        return false;
    Vector3 inside = rect.InverseTransformPoint(world);
    local = {inside.x, inside.y};
    return true;
}

bool RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screen, const Camera* camera) {
    Vector2 local;
    return ScreenPointToLocalPointInRectangle(rect, screen, camera, local) && rect.rect().Contains(local);
}

Vector2 RectCenterOnScreen(const RectTransform& rect, const Camera* camera) {
    Vector2 centre = rect.rect().center();
    return WorldToScreenPoint(camera, rect.TransformPoint({centre.x, centre.y, 0}));
}

} // namespace ScreenSpace
