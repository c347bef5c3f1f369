/*
 * Downloads a web video to a temporary file, lets FileVideoSource read that file and passes the
 * outcome on through the operation returned at once by Open.
 */
#include "platform/audio/WebVideoSource.h"

#include <atomic>
#include <filesystem>
#include <system_error>

#include <fmt/format.h>
#include <unistd.h>

#include "platform/audio/FileVideoSource.h"
#include "platform/net/WebRequest.h"

namespace {

std::filesystem::path TemporaryFile() {
    static std::atomic<unsigned> serial{0};
    std::error_code ignored;
    // The process id separates running processes and the atomic serial separates downloads within
    // one, so no two of them write to the same name.
    return std::filesystem::temp_directory_path(ignored) /
           fmt::format("cyclegame-video-{}-{}.mp4", static_cast<long>(::getpid()), ++serial);
}

} // namespace

bool WebVideoSource::Handles(const std::string& url) {
    return url.starts_with("http://") || url.starts_with("https://");
}

AsyncOperation<Result<VideoInfo>> WebVideoSource::Open(const std::string& url) {
    AsyncOperation<Result<VideoInfo>> operation;
    HttpRequest request;
    request.url = url;
    request.toFile = TemporaryFile();
    request.maxReplyBytes = 0;
    request.idleTimeout = IDLE_TIMEOUT;
    // The lambda's copy of the operation shares its state with the one returned below, so
    // completing it here reaches the caller. It is mutable because Complete is not const.
    WebRequest::Send(request, [operation, url, file = request.toFile](const Result<HttpResponse>& reply) mutable {
        if (!reply) {
            operation.Complete(Error::Network(fmt::format("video {}: {}", url, reply.error().message)));
            return;
        }
        if (!reply->IsSuccess()) {
            operation.Complete(Error::NotFound(fmt::format("video {}: status {}", url, reply->status)));
            return;
        }
        Result<VideoInfo> info = FileVideoSource::ReadFile(file);
        std::error_code ignored;
        // Removed before the result is examined, so an unreadable video is deleted too. A failed
        // removal does not change the answer.
        std::filesystem::remove(file, ignored);
        if (!info) {
            operation.Complete(Error::BadData(fmt::format("video {}: {}", url, info.error().message)));
            return;
        }
        operation.Complete(std::move(info));
    });
    return operation;
}
