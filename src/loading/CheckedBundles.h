#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <unordered_map>

#include "platform/core/Result.h"

// The size and write time each local bundle copy had when its digest was last confirmed, kept in
// a file of the data folder, so that the start-up check hashes again only a copy whose stamp or
// listed digest changed. The bundle check owns it; it is only read while the hashing workers run.
class CheckedBundles {
public:
    struct Stamp {
        std::uint64_t size = 0;
        std::int64_t writeNanoseconds = 0;
        bool operator==(const Stamp&) const = default;
    };

    static constexpr const char* FILE_NAME = "AssetBundles.checked.json";

    // The copy's stamp now; none when it is no regular file.
    static std::optional<Stamp> StampOf(const std::filesystem::path& path);

    // The data folder's record; a missing one is empty, and so is a damaged one (set aside, logged).
    static CheckedBundles Load();
    [[nodiscard]] Result<void> Save() const;

    // True when the copy still has the stamp it had when its digest was confirmed as md5 (case ignored).
    bool IsUnchanged(const std::string& file, const std::string& md5, const Stamp& now) const;
    void Remember(const std::string& file, const std::string& md5, const Stamp& stamp);
    void Forget(const std::string& file);
    std::size_t Count() const { return entries.size(); }

private:
    struct Entry {
        std::string md5;
        Stamp stamp;
    };

    static std::filesystem::path FilePath();

    std::unordered_map<std::string, Entry> entries; // by the list's file name
};
