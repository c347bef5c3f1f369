/*
 * Measures the free storage, logs it and returns it as a signed count that is negative only when
 * the measurement failed.
 */
#include "loading/FileManager.h"

#include <limits>

#include "platform/android/DeviceInfo.h"
#include "platform/log/Log.h"

std::int64_t FileManager::GetFreeSpace(const std::filesystem::path& path) {
    Result<std::uint64_t> measured = android::DeviceInfo::FreeStorageBytes(path);
    if (!measured) {
        Log::Error("GetFreeSpace: {}", measured.error().message);
        return UNMEASURED;
    }
    // Capped before the cast, since a larger figure would turn negative and could pass for
    // UNMEASURED.
    const std::uint64_t bytes = std::min<std::uint64_t>(*measured, std::numeric_limits<std::int64_t>::max());
    Log::Warn("FreeSpace: {}GB, {}MB, {}KB, {}B", bytes >> 30, (bytes >> 20) & 1023, (bytes >> 10) & 1023,
              bytes & 1023);
    return static_cast<std::int64_t>(bytes);
}
