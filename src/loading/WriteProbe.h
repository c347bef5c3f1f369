#pragma once

#include <filesystem>
#include <optional>
#include <string>

// Whether a folder takes a new file, and if not, why. A failed download may have failed on the
// disk rather than the network, and a retry only helps the network.
class WriteProbe {
public:
    enum class Fault { None, NoSpace, NotWritable };
    struct Outcome {
        Fault fault = Fault::None;
        std::string message; // the system's reason, for the log
    };

    // Creates the folder when missing, then writes, flushes and removes a small file in it.
    static Outcome Check(const std::filesystem::path& folder);
    // Where Check writes instead of the folder's own file, once set: tests point it at a file
    // whose writes fail as a full disk's do.
    static std::optional<std::filesystem::path>& Target();
};
