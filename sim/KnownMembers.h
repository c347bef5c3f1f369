#pragma once

#include <algorithm>
#include <initializer_list>
#include <string_view>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/core/Result.h"

namespace sim {

// A rider file is written by hand: a member the reader does not know is most likely misspelt,
// and ignoring it would run a different ride than the one written, so it is refused by name.
inline Result<void> RefuseUnknownMembers(const nlohmann::json& object, std::initializer_list<std::string_view> known,
                                         std::string_view where) {
    for (const auto& [key, value] : object.items())
        if (std::find(known.begin(), known.end(), key) == known.end())
            return Error::BadData(fmt::format("{} has no member \"{}\"", where, key));
    return Ok{};
}

} // namespace sim
