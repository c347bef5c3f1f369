/*
 * Opens and closes one bundle file for the load tasks that count on it. DoLoad settles whether the
 * file is usable and then answers the queued tasks either way, so none is left waiting on a
 * missing or damaged bundle.
 */
#include "loading/AssetReference.h"

#include <algorithm>
#include <cctype>
#include <system_error>

#include "base/TextHelpers.h"
#include "loading/LoadTask.h"
#include "platform/assets/BundleName.h"

void AssetReference::DoLoad(const std::filesystem::path& folder) {
    ++unloadChanges; // the loader puts the entry in service next, opened or not
    if (count <= 0 || bundle)
        return;
    if (Result<void> valid = BundleName::Validate(assetBundleName); !valid) {
        Log::Error("bundle name {} refused: {}", assetBundleName, valid.error().message);
        found = false;
    } else {
        std::filesystem::path file = folder / assetBundleName;
        std::error_code error;
        // With an error code this overload does not throw; a failed query gives false and counts
        // as missing.
        found = std::filesystem::is_regular_file(file, error);
        if (found) {
            Result<std::unique_ptr<BundleReader>> opened = BundleReader::Open(file);
            if (opened) {
                bundle = std::move(*opened);
            } else {
                // A damaged file counts as missing: the tasks get none and the next check fetches it again.
                Log::Error("bundle {} does not open: {}", assetBundleName, opened.error().message);
                found = false;
            }
        } else {
            Log::Warn("bundle {} is missing at {}", assetBundleName, file.string());
        }
    }
    // Moved out first, so a task queued during a callback joins a fresh list and cannot disturb
    // this loop.
    std::vector<std::shared_ptr<LoadTask<>>> waiting = std::move(refTasks);
    refTasks.clear();
    // Keeps the entry alive even if a callback drops the last other reference to it.
    std::shared_ptr<AssetReference> self = shared_from_this();
    for (const std::shared_ptr<LoadTask<>>& task : waiting)
        task->OnBundleLoaded(assetBundleName, self);
}

void AssetReference::DoUnload(bool force) {
    // Happens even when the bundle stays open; assets still held elsewhere survive, and the next
    // LoadAsset decodes anew.
    loadedAssets.clear();
    if ((count <= 0 || force) && bundle) {
        bundle.reset();
        count = 0;
    }
}

std::optional<std::string> AssetReference::LoadScene(std::string_view path) const {
    if (!bundle || !bundle->IsSceneBundle())
        return std::nullopt;
    for (const std::string& scenePath : bundle->ScenePaths()) {
        if (TextHelpers::EqualsIgnoringCase(scenePath, path))
            return AssetStem(scenePath);
    }
    return std::nullopt;
}
