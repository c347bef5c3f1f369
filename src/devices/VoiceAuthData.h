#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

// Credentials of a voice-chat channel; handed to the voice-chat bridge, never kept or logged.
struct AliRTCAuthData {
    std::string channelId;
    std::string userid;
    std::string appid;
    std::string nonce;
    std::string token;
    std::vector<std::string> gslb;
    std::int64_t timestamp = 0;

    NLOHMANN_DEFINE_TYPE_INTRUSIVE_WITH_DEFAULT(AliRTCAuthData, channelId, userid, appid, nonce, token, gslb, timestamp)
};

// Credentials of the speech recognition; handed to the speech bridge, never kept or logged.
struct AliNuiAuthData {
    std::string appKey;
    std::string token;

    bool Valid() const { return !appKey.empty() && !token.empty(); }

    NLOHMANN_DEFINE_TYPE_INTRUSIVE_WITH_DEFAULT(AliNuiAuthData, appKey, token)
};
