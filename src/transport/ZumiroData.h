#pragma once

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "transport/EnvelopeJson.h"

// The account server's reply envelope; `status` 1 means success.
template<typename T> struct ZumiroData {
    static constexpr std::int32_t SUCCESS_STATUS = 1;

    std::int32_t status = 0;
    T data{};

    bool Success() const { return status == SUCCESS_STATUS; }
};

// Lets account replies be decoded as ZumiroData<T> like any other record.
template<typename T> void from_json(const nlohmann::json& json, ZumiroData<T>& envelope) {
    if (!json.is_object())
        throw nlohmann::json::type_error::create(302, "the account reply is not a JSON object", &json);
    for (Result<void> read : {EnvelopeJson::Read(json, "status", envelope.status),
                              EnvelopeJson::ReadPayload(json, "data", envelope.data)}) {
        if (!read)
            throw nlohmann::json::type_error::create(302, read.error().message, &json);
    }
}

template<typename T> void to_json(nlohmann::json& json, const ZumiroData<T>& envelope) {
    json = nlohmann::json{{"status", envelope.status}, {"data", envelope.data}};
}
