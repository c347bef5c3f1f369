#pragma once

#include <optional>
#include <string>
#include <string_view>

// A colour with float channels from 0 to 1, as widgets and styles keep it.
struct Color {
    float r = 1;
    float g = 1;
    float b = 1;
    float a = 1;

    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
    static constexpr Color Grey() { return {0.5f, 0.5f, 0.5f, 1}; }
    static constexpr Color Red() { return {1, 0, 0, 1}; }
    static constexpr Color Green() { return {0, 1, 0, 1}; }
    static constexpr Color Blue() { return {0, 0, 1, 1}; }
    static constexpr Color Yellow() { return {1, 0.92156863f, 0.015686275f, 1}; }

    Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }
    bool operator==(const Color&) const = default;

    // "#RRGGBB" or "#RRGGBBAA" (the "#" may be left out), or a colour name such as "red".
    static std::optional<Color> Parse(std::string_view text);
    // "#RRGGBBAA", each channel rounded to 8 bits.
    std::string ToHex() const;
};
