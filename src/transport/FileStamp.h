#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/core/Result.h"

// The checks of a local copy against what is listed for it: its MD5 digest, and its last write
// time in UTC ticks (100 ns since 0001-01-01, as the stored lists and the servers count). Pure
// file work: safe on the start-up check's worker thread. The label names the copy in the log
// lines ("File Miss", "File Compare").
class FileStamp {
public:
    // Sub-tick parts of the file's time are cut off.
    static Result<std::int64_t> WriteTicks(const std::filesystem::path& path);

    // True when the path is a file whose MD5 equals md5, case ignored.
    static bool MatchesDigest(const std::filesystem::path& path, const std::string& md5, std::string_view label);
    // True when the path is a file last written at exactly these ticks.
    static bool MatchesWriteTicks(const std::filesystem::path& path, std::int64_t ticks, std::string_view label);
};
