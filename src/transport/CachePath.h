#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/core/Result.h"

// Local cache paths of downloads below one root folder (the application's data folder). Names
// that come from URLs or servers are checked: a name with "..", "." or empty segments, or one
// that would lead out of the root (also through a link), is refused, so that nothing outside
// the root is ever created, replaced or deleted.
class CachePath {
public:
    // The text after the first "://" with the characters a file name cannot carry escaped
    // ("\" "%5c", ":" "%3a", "*" "%2a", "?" "%3f", '"' "%22", "<" "%3c", ">" "%3e", "|" "%7c",
    // " " "%20"); slashes stay, so host and path become folders.
    static std::string NameFromUrl(std::string_view url);

    // root / cacheFile, once cacheFile is a plain relative path that stays inside root.
    static Result<std::filesystem::path> Resolve(const std::filesystem::path& root, std::string_view cacheFile);

    // Creates the folder and its missing parents inside root, first deleting plain files that
    // stand where a folder is needed.
    static Result<void> CreateFolder(const std::filesystem::path& root, const std::filesystem::path& folder);

    // Deletes a folder that stands at the file path itself (and everything in it).
    static Result<void> ClearFolderAt(const std::filesystem::path& root, const std::filesystem::path& file);

    // Whether the path, with the links of its existing part followed, lies inside root.
    static bool IsInside(const std::filesystem::path& root, const std::filesystem::path& path);
};
