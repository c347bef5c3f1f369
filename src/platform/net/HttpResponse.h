#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/net/HttpRequest.h"

// What a completed web request received. Any HTTP status counts as completed; only a transfer
// that broke off (no connection, time-out, cut short, too long) is a failure.
struct HttpResponse {
    long status = 0;
    HttpHeaders headers;        // of the last response when redirects were followed
    std::string body;           // empty when the reply went to a file
    std::filesystem::path file; // the file written, when one was asked for and the status was 2xx
    std::uint64_t receivedBytes = 0;

    bool IsSuccess() const { return status >= 200 && status < 300; }
    // The first header of that name, compared without case.
    std::optional<std::string> Header(std::string_view name) const;
};
