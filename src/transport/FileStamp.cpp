/*
 * Checks a file on disk against a listed digest or write time. Both checks first ask IsFile, and a
 * file that is missing or cannot be read gives false with a log line instead of an error, so a
 * caller sees only match or no match.
 */
#include "transport/FileStamp.h"

#include <chrono>
#include <system_error>

#include <fmt/format.h>

#include "base/TextHelpers.h"
#include "platform/codec/Md5.h"
#include "platform/core/Clocks.h"
#include "platform/log/Log.h"

namespace fs = std::filesystem;

namespace {

// A folder at the path counts as a miss, just like nothing at all.
bool IsFile(const fs::path& path, std::string_view label) {
    std::error_code error;
    if (fs::is_regular_file(path, error))
        return true;
    Log::Warn("File Miss: {}=>{}", label, path.string());
    return false;
}

} // namespace

Result<std::int64_t> FileStamp::WriteTicks(const fs::path& path) {
    std::error_code error;
    const fs::file_time_type written = fs::last_write_time(path, error);
    if (error)
        return Error::NotFound(fmt::format("cannot read the write time of {}: {}", path.string(), error.message()));
    using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, Clocks::TICKS_PER_SECOND>>;
    // The file clock's epoch depends on the platform, so the time is first moved to the system
    // clock, which counts from 1970. One second after that epoch gives 10,000,000 ticks plus
    // UNIX_EPOCH_TICKS.
    const auto utc = std::chrono::file_clock::to_sys(written);
    return std::chrono::duration_cast<Ticks>(utc.time_since_epoch()).count() + Clocks::UNIX_EPOCH_TICKS;
}

bool FileStamp::MatchesDigest(const fs::path& path, const std::string& md5, std::string_view label) {
    if (!IsFile(path, label))
        return false;
    Result<std::string> digest = Md5::OfFile(path);
    if (!digest) {
        Log::Warn("File Miss: {}=>{}, {}", label, path.string(), digest.error().message);
        return false;
    }
    if (*digest != md5)
        Log::Warn("File Compare: {}=>{}, {}?=={}", label, path.string(), md5, *digest);
    return TextHelpers::EqualsIgnoringCase(*digest, md5);
}

// There is no tolerance: a copy whose time is off by a single tick, for instance because its file
// system rounds times, does not match.
bool FileStamp::MatchesWriteTicks(const fs::path& path, std::int64_t ticks, std::string_view label) {
    if (!IsFile(path, label))
        return false;
    Result<std::int64_t> written = WriteTicks(path);
    if (!written) {
        Log::Warn("File Miss: {}=>{}, {}", label, path.string(), written.error().message);
        return false;
    }
    if (*written != ticks)
        Log::Warn("File Compare: {}=>{}, {}?=={}", label, path.string(), *written, ticks);
    return *written == ticks;
}
