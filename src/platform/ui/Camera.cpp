/*
 * Converts between world space and display pixels using the position and rotation of the camera's
 * object. WorldToScreenPoint and ScreenPointToRay share the same focal length, or the same scale
 * when orthographic, so a point in front of the camera lies on the ray through its own pixel; a
 * change to one belongs in the other.
 */
#include "platform/ui/Camera.h"

#include <cmath>
#include <numbers>

#include "platform/core/GameObject.h"
#include "platform/ui/Screen.h"

namespace {

// The conjugate, which is the inverse only for a quaternion of unit length.
Quaternion Inverse(Quaternion q) { return {-q.x, -q.y, -q.z, q.w}; }

Vector3 Normalised(Vector3 v) {
    float length = v.Magnitude();
    return length > 0 ? v * (1 / length) : Vector3::Forward();
}

} // namespace

float Camera::ViewHeightAt(float distance) const {
    if (orthographic)
        return orthographicSize * 2;
    // At 60 degrees and a distance of 100 this is 2 * 100 * tan(30°), about 115.5 units.
    return 2 * distance * std::tan(fieldOfView * 0.5f * std::numbers::pi_v<float> / 180.0f);
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    const Transform& transform = gameObject().transform;
    Vector3 view = Inverse(transform.Rotation()) * (world - transform.Position());
    float halfWidth = static_cast<float>(Screen::width()) / 2;
    float halfHeight = static_cast<float>(Screen::height()) / 2;
    if (orthographic) {
        float pixelsPerUnit = halfHeight / orthographicSize;
        return {halfWidth + view.x * pixelsPerUnit, halfHeight + view.y * pixelsPerUnit, view.z};
    }
    // A point level with the camera has no projection, so it gets the centre and z 0. One behind
    // the camera is still projected, mirrored through the centre; only its negative z tells it
    // apart.
    if (view.z == 0)
        return {halfWidth, halfHeight, 0};
    float focal = halfHeight / std::tan(fieldOfView * 0.5f * std::numbers::pi_v<float> / 180.0f);
    return {halfWidth + view.x / view.z * focal, halfHeight + view.y / view.z * focal, view.z};
}

Ray Camera::ScreenPointToRay(Vector2 screen) const {
    const Transform& transform = gameObject().transform;
    Quaternion rotation = transform.Rotation();
    float halfWidth = static_cast<float>(Screen::width()) / 2;
    float halfHeight = static_cast<float>(Screen::height()) / 2;
    if (orthographic) {
        float unitsPerPixel = orthographicSize / halfHeight;
        Vector3 offset{(screen.x - halfWidth) * unitsPerPixel, (screen.y - halfHeight) * unitsPerPixel, 0};
        return {transform.Position() + rotation * offset, rotation * Vector3::Forward()};
    }
    float focal = halfHeight / std::tan(fieldOfView * 0.5f * std::numbers::pi_v<float> / 180.0f);
    Vector3 direction{(screen.x - halfWidth) / focal, (screen.y - halfHeight) / focal, 1};
    return {transform.Position(), Normalised(rotation * direction)};
}
