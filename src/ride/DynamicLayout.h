#pragma once

#include <string_view>

#include "platform/core/Result.h"

class GameObject;

// Places the streamed scenery of a route from its layout record: {"farClip", "objects": [{"name",
// "kind": "object" | "terrain" | "static", "position": [x, y, z], ...the kind's fields}]}. An entry
// that cannot be read is left out with one log line; the others are placed.
namespace DynamicLayout {

inline constexpr std::size_t MAX_OBJECTS = 100'000;

// The number of objects placed, as children of parent (new roots when it is null).
Result<int> Build(std::string_view text, GameObject* parent);

} // namespace DynamicLayout
