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

void SetAssets(std::filesystem::path folder);
const std::filesystem::path& Assets();

} // namespace DataFolder

// Whole-file reads and writes. Writes go to a temporary file that is renamed into place,
// so a crash mid-write leaves the previous file intact.
namespace Files {

Result<std::string> ReadText(const std::filesystem::path& file);
Result<void> WriteAtomically(const std::filesystem::path& file, const std::string& content);

} // namespace Files
