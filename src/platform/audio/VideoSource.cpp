#include "platform/audio/VideoSource.h"

#include "platform/audio/FileVideoSource.h"

namespace {

std::unique_ptr<VideoSource>& Installed() {
    static std::unique_ptr<VideoSource> source;
    return source;
}

} // namespace

VideoSource& VideoSource::Current() {
    static FileVideoSource files;
    std::unique_ptr<VideoSource>& installed = Installed();
    return installed ? *installed : files;
}

void VideoSource::Install(std::unique_ptr<VideoSource> source) {
    Installed() = std::move(source);
}
