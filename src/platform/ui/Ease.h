#pragma once

#include <optional>
#include <string_view>

// How a tween's progress maps to its value: t and the result run from 0 to 1.
enum class Ease {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InSine,
    OutSine,
    InOutSine,
    OutBack
};

float EaseValue(Ease ease, float t);
std::optional<Ease> EaseFromName(std::string_view name);
