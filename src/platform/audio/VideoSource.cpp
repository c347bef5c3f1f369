/*
 * Chooses who answers for a video URL: the installed source if there is one, otherwise a built-in
 * one that picks web or file by the URL.
 */
#include "platform/audio/VideoSource.h"

#include "platform/audio/FileVideoSource.h"
#include "platform/audio/WebVideoSource.h"

namespace {

// Web URLs go to the web, everything else to the files.
class BuiltInVideoSource final : public VideoSource {
public:
    AsyncOperation<Result<VideoInfo>> Open(const std::string& url) override {
        return WebVideoSource::Handles(url) ? web.Open(url) : files.Open(url);
    }

private:
    FileVideoSource files;
    WebVideoSource web;
};

std::unique_ptr<VideoSource>& Installed() {
    static std::unique_ptr<VideoSource> source;
    return source;
}

} // namespace

VideoSource& VideoSource::Current() {
    static BuiltInVideoSource builtIn;
    std::unique_ptr<VideoSource>& installed = Installed();
    return installed ? *installed : builtIn;
}

// Replacing a source destroys the previous one, so a reference from Current must not be kept
// across this call.
void VideoSource::Install(std::unique_ptr<VideoSource> source) { Installed() = std::move(source); }
