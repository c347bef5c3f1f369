/*
 * Turns download names into paths below a root folder and clears the way for them on disk.
 * NameFromUrl only escapes characters and refuses nothing, so its result still has to go through
 * Resolve. IsInside is the common test: Resolve applies it before returning a path, and
 * CreateFolder and ClearFolderAt apply it before deleting.
 */
#include "transport/CachePath.h"

#include <algorithm>
#include <array>
#include <system_error>
#include <utility>

#include <fmt/format.h>

namespace fs = std::filesystem;

std::string CachePath::NameFromUrl(std::string_view url) {
    const std::size_t scheme = url.find("://");
    std::string_view rest = scheme == std::string_view::npos ? url : url.substr(scheme + 3);
    static constexpr std::array<std::pair<char, const char*>, 9> ESCAPES{{{'\\', "%5c"},
                                                                          {':', "%3a"},
                                                                          {'*', "%2a"},
                                                                          {'?', "%3f"},
                                                                          {'"', "%22"},
                                                                          {'<', "%3c"},
                                                                          {'>', "%3e"},
                                                                          {'|', "%7c"},
                                                                          {' ', "%20"}}};
    std::string name;
    name.reserve(rest.size());
    for (char c : rest) {
        const auto* escape =
            std::find_if(ESCAPES.begin(), ESCAPES.end(), [c](const auto& pair) { return pair.first == c; });
        if (escape != ESCAPES.end())
            name += escape->second;
        else
            name += c;
    }
    return name;
}

Result<fs::path> CachePath::Resolve(const fs::path& root, std::string_view cacheFile) {
    if (cacheFile.empty())
        return Error::BadData("an empty cache name");
    if (cacheFile.find('\0') != std::string_view::npos)
        return Error::BadData("a cache name with a NUL character");
    fs::path path = root;
    std::size_t start = 0;
    // The bound includes size() so that a trailing slash is seen: "a/" ends with an empty segment
    // and is refused, as are "/a" and "a//b".
    while (start <= cacheFile.size()) {
        const std::size_t slash = cacheFile.find('/', start);
        const std::string_view segment =
            cacheFile.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (segment.empty() || segment == "." || segment == "..")
            return Error::BadData(
                fmt::format("the cache name \"{}\" has an empty, \".\" or \"..\" segment", cacheFile));
        path /= fs::path(std::string(segment));
        if (slash == std::string_view::npos)
            break;
        start = slash + 1;
    }
    // The segments alone cannot show that an existing folder on the way is a link to a place
    // elsewhere; this check follows it.
    if (!IsInside(root, path))
        return Error::BadData(fmt::format("the cache name \"{}\" leads out of the data folder", cacheFile));
    return path;
}

// A path that cannot be resolved counts as outside, and so does the root itself.
bool CachePath::IsInside(const fs::path& root, const fs::path& path) {
    std::error_code error;
    const fs::path base = fs::weakly_canonical(root, error);
    if (error)
        return false;
    const fs::path target = fs::weakly_canonical(path, error);
    if (error)
        return false;
    // Compares whole path elements, not characters, so "/data2/x" is not taken to be inside
    // "/data".
    auto [baseEnd, targetAt] = std::mismatch(base.begin(), base.end(), target.begin(), target.end());
    return baseEnd == base.end() && target != base;
}

Result<void> CachePath::CreateFolder(const fs::path& root, const fs::path& folder) {
    std::error_code error;
    // IsInside is false for the root, yet the root is a valid folder to ask for, so it is let
    // through separately.
    const bool isRoot = fs::weakly_canonical(folder, error) == fs::weakly_canonical(root, error);
    if (!isRoot && !IsInside(root, folder))
        return Error::BadData(fmt::format("{} is outside the data folder", folder.string()));
    if (fs::is_directory(folder, error))
        return Ok{};
    // Climbs from the folder towards the root and stops at the first existing folder, since what
    // lies above it must be folders too. For "a/b/c" with a plain file at "a", nothing is found at
    // "c" and "b", and the file "a" is deleted. The root is never deleted, because the loop ends
    // there.
    for (fs::path part = folder; IsInside(root, part); part = part.parent_path()) {
        if (fs::is_directory(part, error))
            break;
        // symlink_status looks at the link itself, so a link whose target is gone is also found
        // and removed.
        if (fs::exists(fs::symlink_status(part, error)) && !fs::remove(part, error))
            return Error::Failed(
                fmt::format("cannot delete the file {} where a folder is needed: {}", part.string(), error.message()));
    }
    fs::create_directories(folder, error);
    if (error)
        return Error::Failed(fmt::format("cannot create {}: {}", folder.string(), error.message()));
    return Ok{};
}

// Nothing at the path, a plain file or a link to a folder is left alone and counts as success.
// Only a real folder is deleted, and the root is refused because IsInside is false for it.
Result<void> CachePath::ClearFolderAt(const fs::path& root, const fs::path& file) {
    std::error_code error;
    if (!fs::is_directory(fs::symlink_status(file, error)))
        return Ok{};
    if (!IsInside(root, file))
        return Error::BadData(fmt::format("{} is outside the data folder", file.string()));
    fs::remove_all(file, error);
    if (error)
        return Error::Failed(fmt::format("cannot delete the folder {}: {}", file.string(), error.message()));
    return Ok{};
}
