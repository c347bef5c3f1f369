/*
 * Keeps a map from file name to confirmed digest and stamp, and carries it between runs as a JSON
 * file. Load rebuilds the map and drops whatever it cannot read with certainty, because a lost
 * entry costs only another hashing. Save writes the whole map, replacing the previous record.
 * There is no lock here, so Remember and Forget must not run beside other calls on the same
 * object.
 */
#include "loading/CheckedBundles.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>
#include <sys/stat.h>

#include "base/TextHelpers.h"
#include "platform/log/Log.h"
#include "platform/store/DataFolder.h"
#include "platform/store/JsonText.h"

namespace {

// Save writes this number and Load sets aside a file with any other, so a changed entry layout
// needs a new one.
constexpr int FORMAT_VERSION = 1;

} // namespace

std::filesystem::path CheckedBundles::FilePath() { return DataFolder::Path() / FILE_NAME; }

std::optional<CheckedBundles::Stamp> CheckedBundles::StampOf(const std::filesystem::path& path) {
    // stat(2) gives the write time to the nanosecond, which std::filesystem rounds on some systems.
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    // Seconds are widened to 64 bits before multiplying, as time_t may be narrower: 5 s and 20 ns
    // give 5,000,000,020.
    return Stamp{static_cast<std::uint64_t>(info.st_size),
                 static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec};
}

CheckedBundles CheckedBundles::Load() {
    CheckedBundles record;
    const std::filesystem::path file = FilePath();
    std::error_code error;
    // With the error argument a failed lookup yields false instead of throwing, and counts as no
    // record.
    if (!std::filesystem::exists(file, error))
        return record;
    Result<std::string> text = Files::ReadText(file);
    // A read failure is carried on as the JSON result's error, so it ends in the same branch as a
    // parse failure.
    Result<nlohmann::json> json = text ? JsonText::Parse(*text, FILE_NAME) : Result<nlohmann::json>(text.error());
    const nlohmann::json* files = nullptr;
    // Every member is tested for its type first: nlohmann's value() throws on a mistyped one.
    if (json && json->is_object() && json->contains("version") && (*json)["version"].is_number_integer() &&
        (*json)["version"] == FORMAT_VERSION && json->contains("files") && (*json)["files"].is_object())
        files = &(*json)["files"];
    if (!files) {
        // Without the record every copy is hashed, as on a first start.
        (void)Files::SetAside(file, json ? "not a record of checked bundles" : json.error().message);
        return record;
    }
    for (const auto& [name, item] : files->items()) {
        // The size must be unsigned, which refuses a negative one; the write time may be negative,
        // for dates before 1970.
        if (!item.is_object() || !item.contains("md5") || !item["md5"].is_string() || !item.contains("size") ||
            !item["size"].is_number_unsigned() || !item.contains("written") || !item["written"].is_number_integer())
            continue; // An entry of the wrong shape is hashed again.
        record.entries[name] = {item["md5"].get<std::string>(),
                                {item["size"].get<std::uint64_t>(), item["written"].get<std::int64_t>()}};
    }
    return record;
}

Result<void> CheckedBundles::Save() const {
    // Made an object explicitly: an empty map would otherwise be saved as null, which Load does
    // not accept.
    nlohmann::json files = nlohmann::json::object();
    for (const auto& [name, entry] : entries)
        files[name] = {{"md5", entry.md5}, {"size", entry.stamp.size}, {"written", entry.stamp.writeNanoseconds}};
    const nlohmann::json record = {{"version", FORMAT_VERSION}, {"files", std::move(files)}};
    return Files::WriteAtomically(FilePath(), record.dump());
}

bool CheckedBundles::IsUnchanged(const std::string& file, const std::string& md5, const Stamp& now) const {
    auto found = entries.find(file);
    // A copy of the same size but a later write time fails here, and so does an untouched copy
    // whose listed digest is new.
    return found != entries.end() && found->second.stamp == now &&
           TextHelpers::EqualsIgnoringCase(found->second.md5, md5);
}

void CheckedBundles::Remember(const std::string& file, const std::string& md5, const Stamp& stamp) {
    entries[file] = {md5, stamp};
}

void CheckedBundles::Forget(const std::string& file) { entries.erase(file); }
