#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/core/Result.h"
#include "platform/store/JsonFields.h"
#include "transport/EnvelopeJson.h"

template<typename T = void> struct MotionData;

// The game server's reply envelope without its payload; JSON keys are the field names.
template<> struct MotionData<void> {
    bool success = false;
    std::string message;
    std::string msg; // second message text, used when `message` is empty
    std::int64_t code = 0;

    bool Success() const { return success; }
    std::int64_t Code() const { return code; }
    const std::string& Message() const { return message.empty() ? msg : message; }
};

// The envelope with the endpoint's payload (a record, a list, a flag, a text).
template<typename T> struct MotionData : MotionData<void> {
    T data{};

    const T& Data() const { return data; }
};

// Reads the envelope from a JSON object; absent or null members keep their defaults.
template<typename T>
Result<void> ReadMotionData(const nlohmann::json& json, MotionData<T>& envelope, FieldPolicy policy) {
    return JsonFields(json, "MotionData", policy)
        .Read("success", envelope.success)
        .Read("message", envelope.message)
        .Read("msg", envelope.msg)
        .Read("code", envelope.code)
        .Read("data", envelope.data)
        .Finish();
}

// Reads the envelope from a reply text. Strict by default; the configuration store reads its
// tables leniently.
// A payload read into records keeps a page of each list it carries; one read as JSON (the
// configuration tables) is kept whole.
template<typename T>
Result<MotionData<T>> DecodeMotionData(std::string_view text, FieldPolicy policy = FieldPolicy::Strict) {
    return EnvelopeJson::Decode<MotionData<T>>(
        text,
        [policy](const nlohmann::json& json, MotionData<T>& envelope) {
            return ReadMotionData(json, envelope, policy);
        },
        std::is_same_v<T, nlohmann::json> ? EnvelopeJson::ListBound::Whole : EnvelopeJson::ListBound::Page);
}
