#pragma once

#include <cstddef>
#include <filesystem>
#include <span>

#include "platform/audio/VideoSource.h"

// Reads the length and frame rate of a local MP4 file (the "mvhd" box, and the first video
// track's sample table for the frame rate). Only the container's boxes are read, not the
// pictures.
class FileVideoSource final : public VideoSource {
public:
    AsyncOperation<Result<VideoInfo>> Open(const std::string& url) override;

    static Result<VideoInfo> ReadFile(const std::filesystem::path& path);
    // The facts from the bytes of a "moov" box's content.
    static Result<VideoInfo> ReadMovieBox(std::span<const std::byte> moov);
};
