/*
 * Computes easing curves from closed formulas and looks curves up by name in a fixed table; it
 * keeps no changing state.
 */
#include "platform/ui/Ease.h"

#include <array>
#include <cmath>
#include <numbers>
#include <utility>

namespace {

// A curve without a row here cannot be found by name, and the array size has to follow the number
// of rows.
constexpr std::array<std::pair<std::string_view, Ease>, 11> NAMES = {{
    {"Linear", Ease::Linear},
    {"InQuad", Ease::InQuad},
    {"OutQuad", Ease::OutQuad},
    {"InOutQuad", Ease::InOutQuad},
    {"InCubic", Ease::InCubic},
    {"OutCubic", Ease::OutCubic},
    {"InOutCubic", Ease::InOutCubic},
    {"InSine", Ease::InSine},
    {"OutSine", Ease::OutSine},
    {"InOutSine", Ease::InOutSine},
    {"OutBack", Ease::OutBack},
}};

} // namespace

// Progress is not clamped here, so callers keep t within 0 to 1.
float EaseValue(Ease ease, float t) {
    constexpr float PI = std::numbers::pi_v<float>;
    switch (ease) {
    case Ease::Linear: return t;
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return 1 - (1 - t) * (1 - t);
    // Two halves meet at 0.5: 0.25 gives 0.125 and 0.75 gives 0.875.
    case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2.0f) / 2;
    case Ease::InCubic: return t * t * t;
    case Ease::OutCubic: return 1 - std::pow(1 - t, 3.0f);
    case Ease::InOutCubic: return t < 0.5f ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3.0f) / 2;
    case Ease::InSine: return 1 - std::cos(t * PI / 2);
    case Ease::OutSine: return std::sin(t * PI / 2);
    case Ease::InOutSine: return -(std::cos(PI * t) - 1) / 2;
    // Runs past 1 before settling: 0.5 gives about 1.088.
    case Ease::OutBack: {
        constexpr float OVERSHOOT = 1.70158f;
        float u = t - 1;
        return 1 + (OVERSHOOT + 1) * u * u * u + OVERSHOOT * u * u;
    }
    }
    return t;
}

std::optional<Ease> EaseFromName(std::string_view name) {
    // The match is exact, case included.
    for (const auto& [known, ease] : NAMES)
        if (known == name)
            return ease;
    return std::nullopt;
}
