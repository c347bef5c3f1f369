/*
 * Moves whole files between disk and memory and reports failures of the file system as a Result.
 * Reading measures the file first, refuses it above the caller's limit and only then allocates.
 * Writing fills a sibling temporary file, which takes over the target's name once it is complete.
 */
#include "platform/assets/AssetFile.h"

#include <fstream>
#include <string>
#include <system_error>

Result<std::vector<std::byte>> AssetFile::Read(const std::filesystem::path& path, std::uint64_t maxSize) {
    std::error_code error;
    // A path whose status cannot be queried also gives false here, so it is reported as NotFound
    // too.
    if (!std::filesystem::is_regular_file(path, error))
        return Error::NotFound("no file at " + path.string());
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error)
        return Error::Failed("cannot measure " + path.string() + ": " + error.message());
    if (size > maxSize)
        return Error::BadData(path.string() + " is " + std::to_string(size) + " bytes, more than " +
                              std::to_string(maxSize));

    std::ifstream file(path, std::ios::binary);
    if (!file)
        return Error::Failed("cannot open " + path.string());
    std::vector<std::byte> bytes(static_cast<std::size_t>(size));
    file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A file that shrank after it was measured delivers fewer bytes than size and fails here.
    if (static_cast<std::uintmax_t>(file.gcount()) != size)
        return Error::Failed("short read of " + path.string());
    return bytes;
}

Result<void> AssetFile::WriteAtomically(const std::filesystem::path& path, std::span<const std::byte> bytes) {
    std::error_code error;
    if (path.has_parent_path())
        std::filesystem::create_directories(path.parent_path(), error);
    if (error)
        return Error::Failed("cannot create the folder of " + path.string() + ": " + error.message());

    // The suffix is appended, so "a.json" becomes "a.json.tmp" in the same folder and the rename
    // stays within one file system.
    std::filesystem::path temporary = path;
    temporary += ".tmp";
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // Closing flushes the buffer, so a full disk shows in the stream's state before the
        // rename. A failed open ends up in the same check.
        file.close();
        if (!file) {
            std::filesystem::remove(temporary, error);
            return Error::Failed("cannot write " + temporary.string());
        }
    }
    std::filesystem::rename(temporary, path, error);
    if (error) {
        // A separate code keeps the rename's own error for the message below.
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        return Error::Failed("cannot move " + temporary.string() + " into place: " + error.message());
    }
    return Ok{};
}
