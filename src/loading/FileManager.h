#pragma once

#include <cstdint>
#include <filesystem>

// Storage facts of the device for start-up.
class FileManager {
public:
    // Bytes free on the volume that holds the path, as the device reports them (a run may set
    // the figure on the command line); 0 when the measurement fails, which is logged. The figure
    // is logged as a warning in whole GB, MB, KB and B.
    static std::int64_t GetFreeSpace(const std::filesystem::path& path);
};
