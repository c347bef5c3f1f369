/*
 * Turns a JSON array of exactly three numbers into a vector, giving nothing for any other value.
 */
#include "platform/render/JsonVector.h"

std::optional<Vector3> JsonVector3(const nlohmann::json& value) {
    if (!value.is_array() || value.size() != 3 || !value[0].is_number() || !value[1].is_number() ||
        !value[2].is_number())
        return std::nullopt;
    return Vector3{value[0].get<float>(), value[1].get<float>(), value[2].get<float>()};
}
