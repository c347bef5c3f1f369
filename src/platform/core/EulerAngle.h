#pragma once

#include "platform/core/Math.h"

// One of a rotation's Euler angles alone, the value Quaternion::EulerAngles gives for it: for
// per-frame callers that need one or two of the three, without the others' trigonometry.
// Defined beside EulerAngles in Math.cpp, which builds its angles from these.
struct EulerAngle {
    static float X(const Quaternion& rotation);
    static float Y(const Quaternion& rotation);
    static float Z(const Quaternion& rotation);
};
