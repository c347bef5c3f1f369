/*
 * Converts anchors to and from their names through one table indexed by the enum's value.
 */
#include "platform/ui/TextAnchor.h"

#include <array>

namespace {

// Must keep the order of the enum, since an index is cast straight to an anchor.
constexpr std::array<std::string_view, 9> NAMES = {"UpperLeft",  "UpperCenter",  "UpperRight",
                                                   "MiddleLeft", "MiddleCenter", "MiddleRight",
                                                   "LowerLeft",  "LowerCenter",  "LowerRight"};

} // namespace

std::optional<TextAnchor> TextAnchorFromName(std::string_view name) {
    for (std::size_t i = 0; i < NAMES.size(); ++i)
        if (NAMES[i] == name)
            return static_cast<TextAnchor>(i);
    return std::nullopt;
}

// A value outside the nine anchors makes at() throw.
std::string_view TextAnchorName(TextAnchor anchor) { return NAMES.at(static_cast<std::size_t>(anchor)); }
