#pragma once

#include <filesystem>
#include <string>

#include "platform/core/Result.h"

// Lists, for each screen template of an assets folder ("Prefabs/<branch>/<name>.prefab"), the
// paths a rider file can tap, type into, choose in or drag: every node with a widget a finger
// works, by its path under the screen, with its kind, its first text and whether the template
// starts it hidden. docs/tap-paths.md is this list; the tool tappaths writes it.
namespace TapPaths {

Result<std::string> Document(const std::filesystem::path& assetsDir);

} // namespace TapPaths
