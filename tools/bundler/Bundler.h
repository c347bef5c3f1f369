#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/Result.h"

struct BundlerOptions {
    std::filesystem::path assetsDir;
    std::filesystem::path outputDir;
};

// One file of the output folder as the digest list describes it.
struct BuiltFile {
    std::string file; // below the output folder, with a leading "/"
    std::uint64_t size = 0;
    std::string md5;
};

struct BundlerReport {
    std::vector<BuiltFile> files; // the digest list, in its order (bundles by name, then the manifest)
    std::size_t assetCount = 0;
    std::vector<std::string> unbundledFiles;
    std::vector<std::string> removedFiles; // stale bundles of an earlier run
};

// Builds every bundle of the assets folder, the manifest bundle and the digest list into
// the output folder. Everything is built in memory first, so a run that fails leaves the
// output folder as it was; the digest list is written last. A link inside the assets or the
// output folder refuses the run before anything is read or changed.
class Bundler {
public:
    static Result<BundlerReport> Run(const BundlerOptions& options);
};
