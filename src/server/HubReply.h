#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

// A reply payload that may be absent: the data hub must tell "the reply carried no record" from
// "the reply carried an empty one". A payload of the wrong shape still fails to decode.
template<typename T> struct MaybeRecord { std::optional<T> value; };

template<typename BasicJsonType, typename T> void from_json(const BasicJsonType& json, MaybeRecord<T>& record) {
    if (json.is_null())
        record.value.reset();
    else
        record.value = json.template get<T>();
}

// What one hub request was answered with, as the hub's reply handlers read it.
template<typename T> struct HubReply {
    std::int64_t code = 0;
    std::string message;
    std::optional<T> data; // none when the reply carried none
    bool success = false;
    // False when the HTTP client could not read the reply at all: a failed answer that must
    // not change any cache.
    bool isDecoded = true;
};
