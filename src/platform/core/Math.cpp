/*
 * Converts between Euler angles in degrees and quaternions, and composes, applies, aims and blends
 * rotations. Euler multiplies the turns as Y * X * Z, and the EulerAngle functions undo exactly
 * that order, so the two must change together. The formulas expect unit quaternions.
 */
#include "platform/core/Math.h"

#include <numbers>

#include "platform/core/EulerAngle.h"

namespace {

constexpr float DEG_TO_RAD = std::numbers::pi_v<float> / 180.0f;
constexpr float RAD_TO_DEG = 180.0f / std::numbers::pi_v<float>;

// Brings an angle into 0 up to but not including 360: -90 gives 270, and -450 becomes -90 and then
// 270.
float NormalizeDegrees(float degrees) {
    // fmod returns an angle inside a turn unchanged, and the angles read back from rotations
    // all are, so the call is skipped for them.
    float wrapped = degrees > -360.0f && degrees < 360.0f ? degrees : std::fmod(degrees, 360.0f);
    if (wrapped < 0)
        wrapped += 360.0f;
    // A tiny negative angle such as -0.000001 plus 360 rounds to 360 in a float, and this makes it
    // 0.
    if (wrapped >= 360.0f)
        wrapped -= 360.0f;
    return wrapped;
}

// The axis must have unit length, or the result is not a unit quaternion.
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
    // The rightmost turn acts first on a vector: Z, then X, then Y.
    return qy * qx * qz;
}

namespace {

// The inverse of Y * X * Z has no single answer for a tilt of a quarter turn up or down.
bool IsGimbalLocked(const Quaternion& q) { return std::fabs(2.0f * (q.w * q.x - q.y * q.z)) >= 0.99999f; }

} // namespace

float EulerAngle::X(const Quaternion& q) {
    const float sinX = 2.0f * (q.w * q.x - q.y * q.z);
    // The lock test also keeps asin from an argument that rounding pushed past 1, which would give
    // NaN. Within about a quarter of a degree of straight up or down the tilt snaps to 90 or 270.
    const float angleX = IsGimbalLocked(q) ? std::copysign(std::numbers::pi_v<float> / 2, sinX) : std::asin(sinX);
    return NormalizeDegrees(angleX * RAD_TO_DEG);
}

float EulerAngle::Y(const Quaternion& q) {
    // When locked, both arguments of the general atan2 approach zero, and Y and Z turn about the
    // same line. Y takes the whole turn and Z reads 0: Euler(90, 30, 10) reads back as (90, 20,
    // 0), the same rotation.
    const float angleY = IsGimbalLocked(q)
                             ? 2.0f * std::atan2(q.y, q.w)
                             : std::atan2(2.0f * (q.w * q.y + q.x * q.z), 1.0f - 2.0f * (q.x * q.x + q.y * q.y));
    return NormalizeDegrees(angleY * RAD_TO_DEG);
}

float EulerAngle::Z(const Quaternion& q) {
    const float angleZ =
        IsGimbalLocked(q) ? 0 : std::atan2(2.0f * (q.w * q.z + q.x * q.y), 1.0f - 2.0f * (q.x * q.x + q.z * q.z));
    return NormalizeDegrees(angleZ * RAD_TO_DEG);
}

// Inverse of Y * X * Z, an angle at a time.
Vector3 Quaternion::EulerAngles() const { return {EulerAngle::X(*this), EulerAngle::Y(*this), EulerAngle::Z(*this)}; }

Quaternion Quaternion::operator*(Quaternion o) const {
    return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
            w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
}

// Equals q * p * conjugate(q) for a unit q, with two cross products instead of two quaternion
// products.
Vector3 Quaternion::operator*(Vector3 p) const {
    Vector3 u{x, y, z};
    Vector3 t = Vector3::Cross(u, p) * 2.0f;
    return p + t * w + Vector3::Cross(u, t);
}

Vector3 Vector3::Normalized() const {
    const float length = Magnitude();
    if (length < 1e-6f)
        return Zero();
    return *this * (1.0f / length);
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
    const Vector3 f = forward.Normalized();
    if (f == Vector3::Zero())
        return Identity();
    Vector3 r = Vector3::Cross(up, f).Normalized();
    if (r == Vector3::Zero()) // forward along up: any horizontal right axis will do
        r = Vector3::Right();
    // Recomputed from f and r, so the given up need not be perpendicular to forward.
    const Vector3 u = Vector3::Cross(f, r);
    // Columns r, u, f of the rotation matrix.
    const float trace = r.x + u.y + f.z;
    Quaternion q;
    // Each branch takes the root for a component that is well away from zero, so the divisions by
    // s stay accurate. Facing (1, 0, 0) with up (0, 1, 0) gives trace 1, s 2.83 and q (0, 0.707,
    // 0, 0.707).
    if (trace > 0) {
        const float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(u.z - f.y) / s, (f.x - r.z) / s, (r.y - u.x) / s, 0.25f * s};
    } else if (r.x > u.y && r.x > f.z) {
        const float s = std::sqrt(1.0f + r.x - u.y - f.z) * 2.0f;
        q = {0.25f * s, (u.x + r.y) / s, (f.x + r.z) / s, (u.z - f.y) / s};
    } else if (u.y > f.z) {
        const float s = std::sqrt(1.0f + u.y - r.x - f.z) * 2.0f;
        q = {(u.x + r.y) / s, 0.25f * s, (f.y + u.z) / s, (f.x - r.z) / s};
    } else {
        const float s = std::sqrt(1.0f + f.z - r.x - u.y) * 2.0f;
        q = {(f.x + r.z) / s, (f.y + u.z) / s, 0.25f * s, (r.y - u.x) / s};
    }
    return q;
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) {
    float cosine = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    // q and -q are the same rotation; flipping one makes the blend take the shorter way round.
    if (cosine < 0) {
        b = {-b.x, -b.y, -b.z, -b.w};
        cosine = -cosine;
    }
    float wa = 1.0f - t;
    float wb = t;
    // For nearly equal rotations the sine nears zero, so the plain linear weights are kept and the
    // division is avoided.
    if (cosine < 0.9995f) {
        const float angle = std::acos(cosine);
        const float sine = std::sin(angle);
        wa = std::sin((1.0f - t) * angle) / sine;
        wb = std::sin(t * angle) / sine;
    }
    Quaternion q{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
    // Linear weights leave the result slightly short of unit length, so it is scaled back.
    const float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    return length > 0 ? Quaternion{q.x / length, q.y / length, q.z / length, q.w / length} : Identity();
}
