#pragma once

#include <climits>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/SingletonBehaviour.h"
#include "loading/LoadAllAssetsTask.h"
#include "loading/LoadArrayTask.h"
#include "loading/LoadDictTask.h"
#include "loading/LoadSceneTask.h"
#include "loading/LoadTask.h"
#include "loading/LoadedAssets.h"
#include "loading/ResourcesReference.h"
#include "loading/TaskReference.h"
#include "platform/assets/BundleManifest.h"
#include "platform/assets/BundleName.h"
#include "platform/assets/BundleReader.h"
#include "platform/log/Log.h"
#include "transport/ObjectReference.h"

// The one service that opens asset bundles, follows their dependencies through the manifest
// bundle "Android", counts their uses and hands assets out through load tasks that run in a
// later frame's step. It also keeps the URL store of textures and sprites made from downloaded
// images. A kept scene object made by the start-up driver; a restart destroys it. Main thread only.
class ResourcesLoader final : public SingletonBehaviour<ResourcesLoader> {
public:
    static constexpr std::int32_t MAX_SPEED = INT32_MAX;
    // The budgets callers set: start-up and loading views, preparing a ride scene (then wait
    // until LoadingCount is 0), during a ride, and otherwise.
    static constexpr std::int32_t START_UP_SPEED = 5;
    static constexpr std::int32_t RIDE_PREPARE_SPEED = MAX_SPEED;
    static constexpr std::int32_t RIDE_SPEED = 3;
    static constexpr std::int32_t IDLE_SPEED = 1;

    using BundlePaths = std::vector<std::pair<std::string, std::string>>; // bundle name, asset path

    // Loads one asset; the callback runs in a later frame with (asset or null, handle). With
    // autoDestroy the task returns its uses right after the callback, which then gets no handle.
    // Without a manifest the callback runs at once with (null, null) and null is returned.
    template<LoadableAsset T>
    LoadTaskHandle LoadAsset(const std::string& bundle, const std::string& path,
                             typename LoadTask<T>::Callback callback, bool autoDestroy) {
        auto task = std::make_shared<LoadTask<T>>();
        task->assetBundleName = BundleName::Normalise(bundle);
        task->assetPath = path;
        return startWith(task, std::move(callback), autoDestroy, nullptr, nullptr);
    }

    // One asset per pair, as an array in pair order (null where missing); the callback always
    // gets the handle.
    template<LoadableAsset T>
    LoadTaskHandle LoadAsset(const BundlePaths& pairs, typename LoadArrayTask<T>::Callback callback, bool autoDestroy) {
        auto task = std::make_shared<LoadArrayTask<T>>();
        task->res = normalised(pairs);
        return startWith(task, std::move(callback), autoDestroy, typename LoadArrayTask<T>::Assets(), nullptr);
    }

    // One asset per pair, as (asset path, asset or null) in pair order.
    template<LoadableAsset T>
    LoadTaskHandle LoadAsset(const BundlePaths& pairs, typename LoadDictTask<T>::Callback callback, bool autoDestroy) {
        auto task = std::make_shared<LoadDictTask<T>>();
        task->res = normalised(pairs);
        return startWith(task, std::move(callback), autoDestroy, typename LoadDictTask<T>::Assets(), nullptr);
    }

    // Holds the bundle (and its dependencies) until the handle is given back; no callback.
    template<LoadableAsset T> LoadTaskHandle LoadAsset(const std::string& bundle, const std::string& path) {
        if (!manifest)
            return nullptr;
        auto task = std::make_shared<LoadTask<T>>();
        task->autoUnload = false;
        task->assetBundleName = BundleName::Normalise(bundle);
        task->assetPath = path;
        return start(task, closureOf({task->assetBundleName}));
    }

    // Holds every listed bundle until the handle is given back.
    template<LoadableAsset T> LoadTaskHandle LoadAsset(const std::vector<std::string>& bundles) {
        BundlePaths pairs;
        for (const std::string& bundle : bundles)
            pairs.emplace_back(bundle, std::string());
        return hold<T>(pairs);
    }

    // Holds the bundle of every entry until the handle is given back.
    template<LoadableAsset T> LoadTaskHandle LoadAsset(const std::map<std::string, std::string>& bundleToPath) {
        return hold<T>(BundlePaths(bundleToPath.begin(), bundleToPath.end()));
    }

    // Every asset of type T in the bundle; (none, none) at once without a manifest.
    template<LoadableAsset T>
    void LoadAllAssets(const std::string& bundle, typename LoadAllAssetsTask<T>::Callback callback, bool autoDestroy) {
        auto task = std::make_shared<LoadAllAssetsTask<T>>();
        task->assetBundleName = BundleName::Normalise(bundle);
        startWith(task, std::move(callback), autoDestroy, std::nullopt, nullptr);
    }

    // The name of the scene at the path of a scene bundle, for the engine's scene load.
    LoadTaskHandle LoadScene(const std::string& bundle, const std::string& scenePath, LoadSceneTask::Callback callback,
                             bool autoDestroy);

    // An asset that a task already took from a bundle in service; never opens or loads anything.
    template<LoadableAsset T>
    std::shared_ptr<const T> FindAsset(const std::string& bundle, const std::string& path) const {
        if (!manifest)
            return nullptr;
        AssetReference* entry = resourceReference.usingResource.Find(BundleName::Normalise(bundle));
        return entry ? entry->FindAsset<T>(path) : nullptr;
    }

    // Takes the asset from a bundle already in service (and caches it); takes no use.
    template<LoadableAsset T>
    std::shared_ptr<const T> LoadAssetFromPath(const std::string& bundle, const std::string& path) {
        if (!manifest)
            return nullptr;
        AssetReference* entry = resourceReference.usingResource.Find(BundleName::Normalise(bundle));
        return entry ? entry->LoadAsset<T>(path) : nullptr;
    }

    // Gives a handle back: its uses are returned and its callback, if it has not run, never runs.
    // A null handle, a handle given back before, or no loader: nothing happens.
    static void UnloadAsset(const LoadTaskHandle& handle);
    static void UnloadAsset(const std::vector<LoadTaskHandle>& handles);

    // Tasks run and bundles opened per frame, clamped to 1..MAX_SPEED.
    void SetSpeed(std::int64_t n);
    std::int32_t speed() const { return budget; }
    // Tasks ready to run their step.
    int LoadingCount() const { return static_cast<int>(taskReference.ReadyCount()); }
    // Bundles in service that nothing uses any more; the frame steps close them, one a frame.
    std::size_t UnusedBundleCount() const;

    // The local bundle folder.
    static std::filesystem::path AssetBundlePath();

    // Opens the manifest bundle when none is held and the file "Android" is in the bundle folder.
    void InitManifest();
    // Releases every task, bundle and the manifest; the callback (may be empty) runs when done.
    void UninitManifest(std::function<void()> callback);
    bool HasManifest() const { return static_cast<bool>(manifest); }
    // The manifest lists the bundle; false without a manifest.
    bool HasBundle(const std::string& bundle) const;
    const BundleManifest* Manifest() const { return manifest.get(); }

    const ResourcesReference& Bundles() const { return resourceReference; }
    const TaskReference& Tasks() const { return taskReference; }

    // The URL store (UrlObjectStore, opened with the loader). Every Add and Load takes one use of the entry; every
    // Release returns one. Registers the texture unless the URL has one already; answers the registered texture.
    std::shared_ptr<const Texture> AddTexture2D(const std::string& url, std::shared_ptr<const Texture> texture);
    std::shared_ptr<const Texture> LoadTexture2D(const std::string& url); // null, and no use, without an entry
    void ReleaseTexture2D(const std::string& url, const std::shared_ptr<const Texture>& texture);
    // Registers the sprite (taking one use of the URL's texture) unless the URL has one already.
    std::shared_ptr<const Sprite> AddSprite(const std::string& url, std::shared_ptr<const Sprite> sprite);
    std::shared_ptr<const Sprite> LoadSprite(const std::string& url);
    // The last use drops the sprite and returns its use of the texture.
    static void ReleaseSprite(const std::string& url, const std::shared_ptr<const Sprite>& sprite);
    const ObjectReference* FindObjectReference(const std::string& url, ObjectType type) const;

    // The frame step; Update runs it once a frame.
    void Step();

protected:
    void Awake() override;
    void OnDestroy() override;
    void Update() override;

private:
    // Refuses a missing callback, answers `none` at once without a manifest, else starts the task.
    template<typename Kind, typename... None>
    LoadTaskHandle startWith(const std::shared_ptr<Kind>& task, typename Kind::Callback callback, bool autoDestroy,
                             None&&... none) {
        if (!callback) {
            Log::Error("null reference callback");
            return nullptr;
        }
        if (!manifest) {
            callback(std::forward<None>(none)...);
            return nullptr;
        }
        task->autoUnload = autoDestroy;
        task->callback = std::move(callback);
        if constexpr (requires { task->res; })
            return start(task, closureOf(bundleNames(task->res)));
        else
            return start(task, closureOf({task->assetBundleName}));
    }

    template<LoadableAsset T> LoadTaskHandle hold(const BundlePaths& pairs) {
        if (!manifest)
            return nullptr;
        auto task = std::make_shared<LoadArrayTask<T>>();
        task->autoUnload = false;
        task->res = normalised(pairs);
        return start(task, closureOf(bundleNames(task->res)));
    }

    static BundlePaths normalised(const BundlePaths& pairs);
    static std::vector<std::string> bundleNames(const BundlePaths& pairs);
    // The bundles and everything they need, each once, in first-seen order.
    std::vector<std::string> closureOf(const std::vector<std::string>& names) const;
    LoadTaskHandle start(const std::shared_ptr<LoadTask<>>& task, std::vector<std::string> closure);

    std::unique_ptr<BundleReader> rootBundle;
    std::unique_ptr<BundleManifest> manifest;
    ResourcesReference resourceReference;
    TaskReference taskReference;
    std::int32_t budget = 1;
    std::optional<std::uint64_t> unloadScanAt; // AssetReference::UnloadChanges at the last fruitless look
};
