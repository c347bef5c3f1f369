/*
 * Turns text into a colour and back. Parse tries the named colours first and then six or eight hex
 * digits; ToHex writes eight, which Parse reads back.
 */
#include "platform/ui/Color.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include <fmt/format.h>

namespace {

// Names are compared exactly, so only the lower-case spelling matches.
constexpr std::array<std::pair<std::string_view, Color>, 14> NAMED = {{
    {"white", Color::White()},
    {"black", Color::Black()},
    {"clear", Color::Clear()},
    {"grey", Color::Grey()},
    {"gray", Color::Grey()},
    {"red", Color::Red()},
    {"green", Color::Green()},
    {"blue", Color::Blue()},
    {"yellow", Color::Yellow()},
    {"cyan", Color{0, 1, 1, 1}},
    {"magenta", Color{1, 0, 1, 1}},
    {"orange", Color{1, 0.64705884f, 0, 1}},
    {"purple", Color{0.5019608f, 0, 0.5019608f, 1}},
    {"brown", Color{0.64705884f, 0.16470589f, 0.16470589f, 1}},
}};

int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Clamping first keeps the result within 0 to 255, two hex digits. Rounding rather than truncating
// returns a byte read by Parse unchanged; 0.5 gives 127.5 and so 128.
int Channel(float value) { return static_cast<int>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f)); }

} // namespace

std::optional<Color> Color::Parse(std::string_view text) {
    for (const auto& [name, color] : NAMED)
        if (name == text)
            return color;
    if (!text.empty() && text.front() == '#')
        text.remove_prefix(1);
    if (text.size() != 6 && text.size() != 8)
        return std::nullopt;
    // Alpha starts at 1, so a text of six digits gives an opaque colour.
    std::array<float, 4> channels{1, 1, 1, 1};
    for (std::size_t i = 0; i < text.size(); i += 2) {
        int high = HexDigit(text[i]);
        int low = HexDigit(text[i + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        // i / 2 turns the digit position into the channel: in "FF8000" the pair at 2 is "80", so
        // green becomes 128 / 255, about 0.502.
        channels[i / 2] = static_cast<float>(high * 16 + low) / 255.0f;
    }
    return Color{channels[0], channels[1], channels[2], channels[3]};
}

std::string Color::ToHex() const {
    return fmt::format("#{:02X}{:02X}{:02X}{:02X}", Channel(r), Channel(g), Channel(b), Channel(a));
}
