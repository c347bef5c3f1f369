#pragma once

#include <string_view>

#include <nlohmann/json.hpp>

// Reading account records from the servers' JSON and the save file: an absent or null member
// keeps the record's value; a member of the wrong type throws nlohmann's error, which the
// decoder turns into a failed result.
namespace AccountJson {

template<typename BasicJsonType, typename T> void Read(const BasicJsonType& object, std::string_view key, T& target) {
    auto found = object.find(key);
    if (found == object.end() || found->is_null())
        return;
    target = found->template get<T>();
}

} // namespace AccountJson
