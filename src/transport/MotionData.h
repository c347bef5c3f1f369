#pragma once

#include <cstdint>
#include <string>
#include <string_view>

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

// Reads the envelope from a reply text; absent or null members keep their defaults. Strict by
// default; the configuration store reads its tables leniently.
template<typename T>
Result<MotionData<T>> DecodeMotionData(std::string_view text, FieldPolicy policy = FieldPolicy::Strict) {
    Result<nlohmann::json> object = EnvelopeJson::ParseObject(text);
    if (!object)
        return object.error();
    MotionData<T> envelope;
    Result<void> read = JsonFields(*object, "MotionData", policy)
                            .Read("success", envelope.success)
                            .Read("message", envelope.message)
                            .Read("msg", envelope.msg)
                            .Read("code", envelope.code)
                            .Read("data", envelope.data)
                            .Finish();
    if (!read)
        return Error::BadReply(read.error().message);
    return envelope;
}
