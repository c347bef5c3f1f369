#pragma once

#include <memory>
#include <string>

#include "platform/core/AsyncOperation.h"
#include "platform/core/Result.h"

// What preparing a video learns about it.
struct VideoInfo {
    double length = 0;     // seconds
    double frameRate = 30; // frames per second
};

// Where a video player finds out about the video behind a URL. Built in: local paths and
// "file://" URLs (FileVideoSource), http and https URLs (WebVideoSource); a test or the
// application may install another source. Main thread only.
class VideoSource {
public:
    virtual ~VideoSource() = default;

    // Completes on the main thread, in this frame or a later one.
    virtual AsyncOperation<Result<VideoInfo>> Open(const std::string& url) = 0;

    // The installed source, or the built-in one when none is installed.
    static VideoSource& Current();
    // Installs a source for every player that prepares after this; null goes back to the built-in one.
    static void Install(std::unique_ptr<VideoSource> source);
};
