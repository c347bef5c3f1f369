#pragma once

#include <optional>
#include <string_view>

// Where content sits inside a rectangle: three rows (upper, middle, lower) by three columns.
enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

// 0 left, 0.5 centre, 1 right.
constexpr float HorizontalFraction(TextAnchor anchor) {
    return static_cast<float>(static_cast<int>(anchor) % 3) * 0.5f;
}
// 0 lower, 0.5 middle, 1 upper.
constexpr float VerticalFraction(TextAnchor anchor) {
    return 1.0f - static_cast<float>(static_cast<int>(anchor) / 3) * 0.5f;
}

std::optional<TextAnchor> TextAnchorFromName(std::string_view name);
std::string_view TextAnchorName(TextAnchor anchor);
