#pragma once

#include <string>

#include "platform/net/HttpRequest.h"

// The headers every API request and the version check carry, in their order.
class RequestHeaders {
public:
    static constexpr const char* CHANNEL = "bicycle";

    // "Content-Type", "Authorization" (only with a token), "ver", "x-ver", "device", "qudao",
    // "x-channel".
    static HttpHeaders Shared(const std::string& contentType, const std::string& token);
    // The device model, ", " and the operating-system text.
    static std::string DeviceText();
};
