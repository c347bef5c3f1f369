#pragma once

#include <cstdint>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/core/Result.h"
#include "platform/store/JsonFields.h"
#include "transport/EnvelopeJson.h"

// The account server's reply envelope; `status` 1 means success.
template<typename T> struct ZumiroData {
    static constexpr std::int32_t SUCCESS_STATUS = 1;

    std::int32_t status = 0;
    T data{};

    bool Success() const { return status == SUCCESS_STATUS; }
};

// Reads the envelope from a JSON object; absent or null members keep their defaults.
template<typename T>
Result<void> ReadZumiroData(const nlohmann::json& json, ZumiroData<T>& envelope, FieldPolicy policy) {
    return JsonFields(json, "ZumiroData", policy).Read("status", envelope.status).Read("data", envelope.data).Finish();
}

// Reads the envelope from a reply text. Strict by default; the configuration store reads its
// hardware list leniently.
template<typename T>
Result<ZumiroData<T>> DecodeZumiroData(std::string_view text, FieldPolicy policy = FieldPolicy::Strict) {
    return EnvelopeJson::Decode<ZumiroData<T>>(text, [policy](const nlohmann::json& json, ZumiroData<T>& envelope) {
        return ReadZumiroData(json, envelope, policy);
    });
}

// Lets account replies be decoded as ZumiroData<T> like any other record, strictly.
template<typename T> void from_json(const nlohmann::json& json, ZumiroData<T>& envelope) {
    ThrowIfFailed(ReadZumiroData(json, envelope, FieldPolicy::Strict), json);
}

template<typename T> void to_json(nlohmann::json& json, const ZumiroData<T>& envelope) {
    json = nlohmann::json{{"status", envelope.status}, {"data", envelope.data}};
}
