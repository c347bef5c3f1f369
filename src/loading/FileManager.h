#pragma once

#include <cstdint>
#include <filesystem>

// Storage facts of the device for start-up.
class FileManager {
public:
    // Bytes free on the volume that holds the path, as the device reports them (a run may set
    // the figure on the command line); UNMEASURED when the measurement fails, which is logged
    // (a failed measurement is no full disk). The figure is logged as a warning in whole GB, MB,
    // KB and B.
    static constexpr std::int64_t UNMEASURED = -1;
    static std::int64_t GetFreeSpace(const std::filesystem::path& path);
};
