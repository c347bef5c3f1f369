#pragma once

#include <filesystem>
#include <string>

#include "platform/core/Result.h"

// The application's private data folder and the read-only assets folder of this run.
namespace DataFolder {

// --data-dir, or $XDG_DATA_HOME/cyclegame, or ~/.local/share/cyclegame.
std::filesystem::path Default();
void Set(std::filesystem::path folder);
const std::filesystem::path& Path();

// Removes what interrupted writes of this program left in the data folder: the temporary files
// of Files::WriteAtomically (name.tmpN) and of downloads (name.partN). Nothing else is touched,
// and links are not followed. Call at start, before anything writes.
void RemoveLeftovers();

void SetAssets(std::filesystem::path folder);
const std::filesystem::path& Assets();

} // namespace DataFolder

// Whole-file reads and writes. Writes go to a temporary file that is renamed into place,
// so a crash mid-write leaves the previous file intact.
namespace Files {

// Mode of every file written here: the data folder holds keys, accounts and settings.
constexpr unsigned OWNER_ONLY_MODE = 0600;

// Only a regular file (or a link to one) is read; a folder in its place is an error.
Result<std::string> ReadText(const std::filesystem::path& file);
// The file is made readable by its owner only, from its creation on.
Result<void> WriteAtomically(const std::filesystem::path& file, const std::string& content);
// Whether name is one that WriteAtomically or a download gives its temporary file.
bool IsLeftoverName(const std::string& name);
// Moves a damaged file (or whatever is in its place) aside as name.damaged-<ticks>, so the
// program can go on as without it; one log line says what and why, never the content. The new
// path, or an error when nothing could be moved.
Result<std::filesystem::path> SetAside(const std::filesystem::path& file, const std::string& why);

} // namespace Files
