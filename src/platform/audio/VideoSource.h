#pragma once

#include "platform/core/AsyncOperation.h"
#include "platform/core/Result.h"

#include <memory>
#include <string>

// What preparing a video learns about it.
struct VideoInfo {
    double length = 0;      // seconds
    double frameRate = 30;  // frames per second
};

// Where a video player finds out about the video behind a URL. The file source serves local
// paths and "file://" URLs; the application (or a test) installs another source for remote
// URLs, for example one that asks the resource server. Main thread only.
class VideoSource {
public:
    virtual ~VideoSource() = default;

    // Completes on the main thread, in this frame or a later one.
    virtual AsyncOperation<Result<VideoInfo>> Open(const std::string& url) = 0;

    // The installed source, or the file source when none is installed.
    static VideoSource& Current();
    // Installs a source for every player that prepares after this; null goes back to files.
    static void Install(std::unique_ptr<VideoSource> source);
};
