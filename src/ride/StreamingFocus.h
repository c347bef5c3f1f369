#pragma once

#include <optional>

#include "platform/core/Math.h"

// The two circles on the ground plane that travel with the observed rider (the ride camera's
// target): streamed scenery loads inside the inner one and is released outside the outer one.
// The target rider sets them each frame; none while there is no ride controller or target.
// Main thread only.
class StreamingFocus {
public:
    struct Circle {
        Vector3 center;
        float radius = 0; // metres
    };
    struct Circles {
        Circle inner;
        Circle outer;
    };
    static constexpr float INNER_MARGIN = 50;  // metres beyond the camera's far clip
    static constexpr float OUTER_MARGIN = 100; // metres beyond the camera's far clip

    static void Set(Vector3 center, float farClip);
    static void Clear() { circles.reset(); }
    static const std::optional<Circles>& Current() { return circles; }

private:
    static inline std::optional<Circles> circles;
};
