#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string_view>

#include <unistd.h>

#include "platform/store/DataFolder.h"

// One data folder per fuzzing process, for the readers that read files: under FUZZ_DATA_DIR
// (scripts/fuzz points it into the build folder) or else the system's temporary folder.
// Created on first use and set as the data folder.
namespace FuzzFolder {

inline const std::filesystem::path& Path() {
    static const std::filesystem::path folder = [] {
        const char* root = std::getenv("FUZZ_DATA_DIR");
        std::filesystem::path made = (root ? std::filesystem::path(root) : std::filesystem::temp_directory_path()) /
                                     ("cyclegame-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(made);
        DataFolder::Set(made);
        return made;
    }();
    return folder;
}

// Writes the whole text to the file of that name in the folder.
inline std::filesystem::path Write(const std::string& name, std::string_view text) {
    const std::filesystem::path file = Path() / name;
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(text.data(), static_cast<std::streamsize>(text.size()));
    return file;
}

} // namespace FuzzFolder
