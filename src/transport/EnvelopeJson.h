#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/core/Result.h"

// Reading the members of the servers' reply envelopes. An absent or null member keeps its
// default; a member of the wrong type is an error, so that a reply we misunderstand is reported
// instead of being taken for a default.
namespace EnvelopeJson {

inline Result<void> WrongType(std::string_view key, std::string_view expected) {
    return Error::BadReply(fmt::format("the reply's \"{}\" is not {}", key, expected));
}

inline const nlohmann::json* Member(const nlohmann::json& object, std::string_view key) {
    auto found = object.find(key);
    if (found == object.end() || found->is_null())
        return nullptr;
    return &*found;
}

inline Result<void> Read(const nlohmann::json& object, std::string_view key, bool& target) {
    const nlohmann::json* value = Member(object, key);
    if (!value)
        return Ok{};
    if (!value->is_boolean())
        return WrongType(key, "a boolean");
    target = value->get<bool>();
    return Ok{};
}

inline Result<void> Read(const nlohmann::json& object, std::string_view key, std::string& target) {
    const nlohmann::json* value = Member(object, key);
    if (!value)
        return Ok{};
    if (!value->is_string())
        return WrongType(key, "a text");
    target = value->get<std::string>();
    return Ok{};
}

template<typename Integer>
requires(std::is_integral_v<Integer> && !std::is_same_v<Integer, bool>) Result<void> Read(const nlohmann::json& object,
                                                                                          std::string_view key,
                                                                                          Integer& target) {
    const nlohmann::json* value = Member(object, key);
    if (!value)
        return Ok{};
    if (!value->is_number_integer())
        return WrongType(key, "a whole number");
    // Checked against the target's range, so a huge number cannot wrap into a valid code.
    if (value->is_number_unsigned()) {
        const auto number = value->get<std::uint64_t>();
        if (number > static_cast<std::uint64_t>(std::numeric_limits<Integer>::max()))
            return WrongType(key, "a number in range");
        target = static_cast<Integer>(number);
        return Ok{};
    }
    const auto number = value->get<std::int64_t>();
    if (number < static_cast<std::int64_t>(std::numeric_limits<Integer>::min()) ||
        (number > 0 &&
         static_cast<std::uint64_t>(number) > static_cast<std::uint64_t>(std::numeric_limits<Integer>::max())))
        return WrongType(key, "a number in range");
    target = static_cast<Integer>(number);
    return Ok{};
}

// The payload member: nlohmann's own conversion of T, with absent or null keeping T's default.
template<typename T> Result<void> ReadPayload(const nlohmann::json& object, std::string_view key, T& target) {
    const nlohmann::json* value = Member(object, key);
    if (!value)
        return Ok{};
    try {
        target = value->get<T>();
    } catch (const nlohmann::json::exception& e) {
        return Error::BadReply(fmt::format("the reply's \"{}\" is of the wrong shape: {}", key, e.what()));
    }
    return Ok{};
}

inline Result<nlohmann::json> ParseObject(std::string_view text) {
    nlohmann::json parsed = nlohmann::json::parse(text, nullptr, false);
    if (parsed.is_discarded())
        return Error::BadReply("the reply is not JSON");
    if (!parsed.is_object())
        return Error::BadReply("the reply is not a JSON object");
    return parsed;
}

} // namespace EnvelopeJson
