#pragma once

#include "platform/core/Result.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

// JSON is decoded only here, so nlohmann's exceptions never leave these functions. Records
// declare their fields with NLOHMANN_DEFINE_TYPE_INTRUSIVE_WITH_DEFAULT (or the non-intrusive
// form): members missing from the text keep their defaults.
template<typename T>
Result<T> DecodeJson(std::string_view text) {
    try {
        return nlohmann::json::parse(text).get<T>();
    } catch (const nlohmann::json::exception& e) {
        return Error::BadData(fmt::format("undecodable JSON: {}", e.what()));
    }
}

template<typename T>
Result<T> FromJson(const nlohmann::json& value) {
    try {
        return value.get<T>();
    } catch (const nlohmann::json::exception& e) {
        return Error::BadData(fmt::format("JSON of the wrong shape: {}", e.what()));
    }
}

inline Result<nlohmann::json> ParseJson(std::string_view text) {
    try {
        return nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        return Error::BadData(fmt::format("undecodable JSON: {}", e.what()));
    }
}

// Members in the record's declaration order; pretty-printed when an indent is given.
template<typename T>
std::string EncodeJson(const T& record, int indent = -1) {
    nlohmann::ordered_json value = record;
    return value.dump(indent, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}
