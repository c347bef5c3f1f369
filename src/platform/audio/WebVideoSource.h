#pragma once

#include <chrono>

#include "platform/audio/VideoSource.h"

// Finds out about a video on a web server (http and https URLs): the file is fetched into a
// temporary file and its movie box read as FileVideoSource reads local files. This suits the
// course videos of the resource server, which the game otherwise plays from local copies.
class WebVideoSource final : public VideoSource {
public:
    static constexpr std::chrono::seconds IDLE_TIMEOUT{30}; // real time without a byte

    AsyncOperation<Result<VideoInfo>> Open(const std::string& url) override;

    static bool Handles(const std::string& url);
};
