/*
 * Builds a new header list on each call from the caller's content type and token, adding the
 * version, device text, branch id and channel itself.
 */
#include "transport/RequestHeaders.h"

#include "base/Branch.h"
#include "base/VersionInfo.h"
#include "platform/core/SystemInfo.h"

HttpHeaders RequestHeaders::Shared(const std::string& contentType, const std::string& token) {
    HttpHeaders headers;
    headers.emplace_back("Content-Type", contentType);
    // The token is sent exactly as given, with no scheme word put before it.
    if (!token.empty())
        headers.emplace_back("Authorization", token);
    const std::string version = VersionInfo::Version();
    headers.emplace_back("ver", version);
    headers.emplace_back("x-ver", version);
    headers.emplace_back("device", DeviceText());
    headers.emplace_back("qudao", std::to_string(Branch::Current().ID()));
    headers.emplace_back("x-channel", CHANNEL);
    return headers;
}

std::string RequestHeaders::DeviceText() { return SystemInfo::DeviceModel() + ", " + SystemInfo::OperatingSystem(); }
