/*
 * Finds a scene by name in the open bundles and turns it into a builder. The description is read,
 * parsed and checked during the lookup, so those failures come back as errors before anything is
 * built; the builder only creates the objects later.
 */
#include "ride/BundleSceneProvider.h"

#include <optional>

#include <fmt/format.h>

#include "loading/LoadedAssets.h"
#include "loading/ResourcesLoader.h"
#include "platform/assets/AssetType.h"
#include "platform/log/Log.h"
#include "ride/SceneDescription.h"

namespace BundleSceneProvider {

void Install(SceneManager& scenes) {
    scenes.SetProvider([](const std::string& name) { return Find(name); });
}

Result<SceneManager::Builder> Find(const std::string& name) {
    ResourcesLoader* loader = ResourcesLoader::Instance();
    if (!loader)
        return Error::NotFound(fmt::format("scene {}: no bundle loader", name));
    std::shared_ptr<const SceneDescription> found;
    std::optional<Error> failure;
    // The visit cannot be broken off, so the two results double as stop flags. The first matching
    // scene decides: if it cannot be read or parsed, that error is returned and no other bundle is
    // tried.
    loader->Bundles().usingResource.ForEach([&](AssetReference& entry) {
        if (found || failure || !entry.bundle || !entry.bundle->IsSceneBundle())
            return;
        for (const std::string& path : entry.bundle->ScenePaths()) {
            if (AssetStem(path) != name)
                continue;
            Result<std::span<const std::byte>> bytes = entry.bundle->View(path, AssetType::Scene);
            if (!bytes) {
                failure = bytes.error();
                return;
            }
            std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
            Result<std::shared_ptr<const SceneDescription>> scene = SceneDescription::Parse(text, path);
            if (!scene) {
                failure = scene.error();
                return;
            }
            found = std::move(*scene);
            return;
        }
    });
    if (failure)
        return *failure;
    if (!found)
        return Error::NotFound(fmt::format("scene {} is in no open scene bundle", name));
    if (Result<void> checked = found->Check(); !checked)
        return checked.error();
    // The captured shared pointer keeps the description alive until the builder is released. The
    // builder has no result to return, so a failed build is only logged and the scene stays with
    // whatever was created.
    return SceneManager::Builder([found](Scene& scene) {
        if (Result<void> built = found->Build(); !built)
            Log::Error("scene {} is incomplete: {}", scene.name(), built.error().message);
    });
}

} // namespace BundleSceneProvider
