#include "platform/core/Math.h"

#include <numbers>

namespace {

constexpr float DEG_TO_RAD = std::numbers::pi_v<float> / 180.0f;
constexpr float RAD_TO_DEG = 180.0f / std::numbers::pi_v<float>;

float NormalizeDegrees(float degrees) {
    float wrapped = std::fmod(degrees, 360.0f);
    if (wrapped < 0)
        wrapped += 360.0f;
    if (wrapped >= 360.0f)
        wrapped -= 360.0f;
    return wrapped;
}

Quaternion AxisAngle(Vector3 axis, float radians) {
    float half = radians * 0.5f;
    float s = std::sin(half);
    return {axis.x * s, axis.y * s, axis.z * s, std::cos(half)};
}

} // namespace

Quaternion Quaternion::Euler(Vector3 degrees) {
    Quaternion qx = AxisAngle(Vector3::Right(), degrees.x * DEG_TO_RAD);
    Quaternion qy = AxisAngle(Vector3::Up(), degrees.y * DEG_TO_RAD);
    Quaternion qz = AxisAngle(Vector3::Forward(), degrees.z * DEG_TO_RAD);
    return qy * qx * qz;
}

Vector3 Quaternion::EulerAngles() const {
    // Inverse of Y * X * Z.
    float sinX = 2.0f * (w * x - y * z);
    float angleX;
    float angleY;
    float angleZ;
    if (std::fabs(sinX) >= 0.99999f) {
        angleX = std::copysign(std::numbers::pi_v<float> / 2, sinX);
        angleY = 2.0f * std::atan2(y, w);
        angleZ = 0;
    } else {
        angleX = std::asin(sinX);
        angleY = std::atan2(2.0f * (w * y + x * z), 1.0f - 2.0f * (x * x + y * y));
        angleZ = std::atan2(2.0f * (w * z + x * y), 1.0f - 2.0f * (x * x + z * z));
    }
    return {NormalizeDegrees(angleX * RAD_TO_DEG), NormalizeDegrees(angleY * RAD_TO_DEG),
            NormalizeDegrees(angleZ * RAD_TO_DEG)};
}

Quaternion Quaternion::operator*(Quaternion o) const {
    return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
            w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
}

Vector3 Quaternion::operator*(Vector3 p) const {
    Vector3 u{x, y, z};
    Vector3 t = Vector3::Cross(u, p) * 2.0f;
    return p + t * w + Vector3::Cross(u, t);
}
