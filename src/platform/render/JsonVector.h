#pragma once

#include <optional>

#include <nlohmann/json.hpp>

#include "platform/core/Math.h"

// A position or size written as [x, y, z] in a render or scene record; none for any other shape.
std::optional<Vector3> JsonVector3(const nlohmann::json& value);
