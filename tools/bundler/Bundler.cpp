/*
 * Turns a scanned assets folder into bundle files, a manifest bundle and a digest list with the
 * size and MD5 of each. Run refuses links, scans, builds each bundle into a PendingFile, derives
 * the manifest from the same names and dependencies, and touches the output folder only once all
 * of that has succeeded. The digest list ties one run to the next: RemoveStale learns from the
 * list still on disk what an earlier run wrote, so it must run before the new list replaces it.
 */
#include "bundler/Bundler.h"

#include <algorithm>
#include <set>
#include <string_view>
#include <system_error>
#include <utility>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "bundler/AssetScanner.h"
#include "platform/assets/AssetFile.h"
#include "platform/assets/BundleFormat.h"
#include "platform/assets/BundleManifest.h"
#include "platform/assets/BundleName.h"
#include "platform/assets/BundleWriter.h"
#include "platform/codec/Md5.h"
#include "platform/store/JsonText.h"

namespace {

// Both limits are in bytes and go to AssetFile::Read: 268,435,456 for one source asset and
// 16,777,216 for the digest list of an earlier run.
constexpr std::uint64_t MAX_ASSET_FILE_SIZE = 256ull * 1024 * 1024;
constexpr std::uint64_t MAX_DIGEST_LIST_SIZE = 16ull * 1024 * 1024;

// A finished file that waits in memory for the write step. A slash in the name puts the file in a
// subfolder.
struct PendingFile {
    std::string name; // relative to the output folder
    std::vector<std::byte> bytes;
};

// A read error goes back as it is, while an error from the writer gets a file name in front: the
// asset's own file for a bad asset, the declaring bundle.json for a bad dependency. The first
// failure ends the build.
Result<PendingFile> BuildBundle(const BundleSource& source) {
    BundleWriter writer(source.name);
    for (const SourceAsset& asset : source.assets) {
        Result<std::vector<std::byte>> bytes = AssetFile::Read(asset.file, MAX_ASSET_FILE_SIZE);
        if (!bytes)
            return bytes.error();
        if (Result<void> added = writer.AddAsset(asset.assetPath, asset.type, std::move(*bytes)); !added)
            return Error::BadData(asset.file.string() + ": " + added.error().message);
    }
    for (const std::string& dependency : source.dependencies) {
        if (Result<void> added = writer.AddDependency(dependency); !added)
            return Error::BadData(source.declaredIn.string() + ": " + added.error().message);
    }
    Result<std::vector<std::byte>> bytes = writer.Build();
    if (!bytes)
        return bytes.error();
    return PendingFile{source.name, std::move(*bytes)};
}

std::vector<std::byte> ToBytes(const std::string& text) {
    std::vector<std::byte> bytes(text.size());
    std::transform(text.begin(), text.end(), bytes.begin(), [](char c) { return static_cast<std::byte>(c); });
    return bytes;
}

// The names an earlier run listed; only those are ever removed from the output folder.
std::vector<std::string> PreviouslyListed(const std::filesystem::path& outputDir) {
    std::vector<std::string> names;
    Result<std::vector<std::byte>> bytes =
        AssetFile::Read(outputDir / BundleFormat::DIGEST_LIST_NAME, MAX_DIGEST_LIST_SIZE);
    // Without a readable list, as on a first run, no names are known and nothing gets removed. A
    // list that does not parse or is not an array counts the same; neither is an error.
    if (!bytes)
        return names;
    const std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    const Result<nlohmann::json> list = JsonText::Parse(text, BundleFormat::DIGEST_LIST_NAME);
    if (!list || !list->is_array())
        return names;
    for (const nlohmann::json& item : *list) {
        // The order of these checks matters: operator[] on a const json value is undefined for a
        // missing key, so contains has to come first. A malformed item is skipped and the others
        // still count.
        if (!item.is_object() || !item.contains("file") || !item["file"].is_string())
            continue;
        std::string file = item["file"].get<std::string>();
        if (!file.starts_with('/'))
            continue;
        // Run lists files with a leading slash, so "/ui/icons" becomes "ui/icons" here. With the
        // slash left on, outputDir / name would discard the output folder and point at the root.
        file.erase(0, 1);
        // A listed name is only trusted as a path when it is one the bundler could have written.
        if (file == BundleFormat::MANIFEST_BUNDLE_NAME || BundleName::Validate(file))
            names.push_back(std::move(file));
    }
    return names;
}

void RemoveStale(const std::filesystem::path& outputDir, const std::set<std::string>& current, BundlerReport& report) {
    for (const std::string& name : PreviouslyListed(outputDir)) {
        if (current.contains(name))
            continue;
        std::error_code error;
        std::filesystem::path file = outputDir / name;
        // remove() returns false both when the file is already gone and when it cannot be deleted,
        // so the report names only files that this run deleted.
        if (!std::filesystem::remove(file, error))
            continue;
        report.removedFiles.push_back(name);
        // Folders that held only stale bundles go too; remove() refuses a folder that is not empty.
        for (std::filesystem::path folder = file.parent_path();; folder = folder.parent_path()) {
            // This compares path text only. For output folder "out" and stale file "out/ui/icons",
            // the folder "out/ui" gives "ui" and may go; its parent "out" gives ".", which ends
            // the climb before the output folder itself is removed.
            const std::filesystem::path below = folder.lexically_relative(outputDir);
            if (below.empty() || below == "." || *below.begin() == "..")
                break;
            if (!std::filesystem::remove(folder, error))
                break;
        }
    }
}

// Links inside either folder are refused, as the game refuses bundle paths that lead out of its
// folder: through one, a stale bundle's removal or a write would reach a file elsewhere. The
// folders themselves may be links.
Result<void> RefuseLinks(const std::filesystem::path& folder, std::string_view role) {
    std::error_code error;
    // A folder that does not exist holds no links, so an output folder that is yet to be created
    // passes.
    if (!std::filesystem::exists(folder, error))
        return Ok{};
    // The iterator does not follow directory links by default, so a link turns up as an entry and
    // is refused, not entered. A failed step ends the loop and is reported after it.
    for (auto it = std::filesystem::recursive_directory_iterator(folder, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        if (it->is_symlink(error))
            return Error::BadData(fmt::format("the {} folder holds a link, {}; links are refused", role,
                                              it->path().lexically_relative(folder).generic_string()));
    }
    if (error)
        return Error::Failed(fmt::format("cannot list the {} folder {}: {}", role, folder.string(), error.message()));
    return Ok{};
}

// The ordered type keeps keys as they are set here; the plain json type would sort them.
// PreviouslyListed reads back only "file".
std::string DigestListJson(const std::vector<BuiltFile>& files) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const BuiltFile& file : files) {
        nlohmann::ordered_json item;
        item["file"] = file.file;
        item["size"] = file.size;
        item["md5"] = file.md5;
        item["bytes"] = file.size;
        list.push_back(std::move(item));
    }
    return list.dump(2) + "\n";
}

} // namespace

Result<BundlerReport> Bundler::Run(const BundlerOptions& options) {
    if (Result<void> refused = RefuseLinks(options.assetsDir, "assets"); !refused)
        return refused.error();
    if (Result<void> refused = RefuseLinks(options.outputDir, "output"); !refused)
        return refused.error();
    Result<AssetTree> tree = AssetScanner::Scan(options.assetsDir);
    if (!tree)
        return tree.error();

    BundlerReport report;
    report.unbundledFiles = tree->unbundledFiles;

    std::vector<PendingFile> pending;
    std::vector<BundleManifest::Bundle> manifestBundles;
    for (const BundleSource& source : tree->bundles) {
        Result<PendingFile> built = BuildBundle(source);
        if (!built)
            return built.error();
        pending.push_back(std::move(*built));
        manifestBundles.push_back({source.name, source.dependencies});
        report.assetCount += source.assets.size();
    }

    Result<std::unique_ptr<BundleManifest>> manifest = BundleManifest::FromBundles(std::move(manifestBundles));
    if (!manifest)
        return manifest.error();
    Result<std::vector<std::byte>> manifestBytes = (*manifest)->BuildBundle();
    if (!manifestBytes)
        return manifestBytes.error();
    pending.push_back({std::string(BundleFormat::MANIFEST_BUNDLE_NAME), std::move(*manifestBytes)});

    std::set<std::string> current;
    // The digest list is not among the pending files, so it has no entry for itself.
    for (const PendingFile& file : pending) {
        report.files.push_back({"/" + file.name, file.bytes.size(), Md5::OfBytes(file.bytes)});
        current.insert(file.name);
    }

    // Removal comes before the writes because a stale file can stand where a new bundle needs a
    // folder: an old bundle "ui" would block a new "ui/icons".
    try {
        RemoveStale(options.outputDir, current, report);
    } catch (const std::filesystem::filesystem_error& e) {
        return Error::Failed(std::string("cannot tidy the output folder: ") + e.what());
    }
    for (const PendingFile& file : pending) {
        if (Result<void> written = AssetFile::WriteAtomically(options.outputDir / file.name, file.bytes); !written)
            return written.error();
    }
    // Written last, the list names new files only once they are all in place. If an earlier write
    // fails, the old list stays, and the next run can still find the names in it.
    const std::vector<std::byte> digestList = ToBytes(DigestListJson(report.files));
    if (Result<void> written =
            AssetFile::WriteAtomically(options.outputDir / BundleFormat::DIGEST_LIST_NAME, digestList);
        !written)
        return written.error();
    return report;
}
