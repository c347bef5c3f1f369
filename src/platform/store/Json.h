#pragma once

#include <string>
#include <string_view>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/core/Result.h"
#include "platform/store/JsonFields.h"
#include "platform/store/JsonText.h"

// JSON is decoded only here, so nlohmann's exceptions never leave these functions. Plain records
// declare their fields with NLOHMANN_DEFINE_TYPE_INTRUSIVE_WITH_DEFAULT (or the non-intrusive
// form): members missing from the text keep their defaults. docs/records.md says which
// declaration fits which record.
// Text from outside goes through JsonText, which bounds its nesting and never quotes it.
template<typename T> Result<T> FromJson(const nlohmann::json& value) {
    try {
        return value.get<T>();
    } catch (const nlohmann::json::exception& e) {
        return Error::BadData(fmt::format("JSON of the wrong shape: {}", JsonText::Reason(e)));
    }
}

template<typename T> Result<T> DecodeJson(std::string_view text) {
    Result<nlohmann::json> value = JsonText::Parse(text, "the text");
    if (!value)
        return value.error();
    return FromJson<T>(*value);
}

inline Result<nlohmann::json> ParseJson(std::string_view text) { return JsonText::Parse(text, "the text"); }

// For records whose members must be written in declaration order (uploads): it also converts to
// nlohmann::ordered_json. Reading is strict (see JsonFields.h).
#define JSON_ORDERED_RECORD(Type, ...)                                                                                 \
    JSON_READ_FIELDS(Type, __VA_ARGS__)                                                                                \
    template<typename BasicJsonType>                                                                                   \
    friend void to_json(BasicJsonType& nlohmann_json_j, const Type& nlohmann_json_t) {                                 \
        NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(NLOHMANN_JSON_TO, __VA_ARGS__))                                       \
    }                                                                                                                  \
    friend void from_json(const nlohmann::json& json, Type& record) {                                                  \
        ThrowIfFailed(ReadFields(json, record, FieldPolicy::Strict), json);                                            \
    }

// Pretty-printed when an indent is given. Records declared with JSON_ORDERED_RECORD keep their
// declaration order; others come out with sorted member names.
template<typename T> std::string EncodeJson(const T& record, int indent = -1) {
    if constexpr (requires(nlohmann::ordered_json & out) { to_json(out, record); }) {
        nlohmann::ordered_json value = record;
        return value.dump(indent, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    } else {
        return nlohmann::json(record).dump(indent, ' ', false, nlohmann::json::error_handler_t::replace);
    }
}
