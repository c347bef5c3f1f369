#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

#include "loading/ILoadTask.h"
#include "loading/LoadedAssets.h"
#include "platform/assets/BundleReader.h"
#include "platform/log/Log.h"

// One bundle as the loader holds it: the opened file, the assets already taken from it, and
// how many load tasks use it. Owned by the loader's bundle tables; tasks that hold a use keep
// the entry alive until they return it. Main thread only.
class AssetReference : public std::enable_shared_from_this<AssetReference> {
public:
    explicit AssetReference(std::string bundleName) : assetBundleName(std::move(bundleName)) {}

    std::string assetBundleName;
    std::unique_ptr<BundleReader> bundle;
    bool found = true; // false once the file was found missing or damaged
    std::int32_t count = 0;
    std::vector<std::shared_ptr<LoadTask<>>> refTasks; // waiting for the bundle to open

    bool NeedUnload() const { return count <= 0 || (!bundle && !found); }
    // Counts the events that can make an entry need unloading (a use returned, an entry opened or
    // found missing), so the loader looks for one only after such an event. Main thread only.
    static std::uint64_t UnloadChanges() { return unloadChanges; }
    void ReturnUse() {
        count -= 1;
        ++unloadChanges;
    }
    bool NeedLoad() const { return count > 0 && !bundle; }

    // Opens the file below the folder when a use is held, then delivers this entry to every
    // waiting task, whether or not it opened.
    void DoLoad(const std::filesystem::path& folder);
    // Forgets the assets taken; closes the bundle when nothing uses it or with force.
    void DoUnload(bool force);

    // The asset of type T at the path, taken from the bundle once and served from the cache
    // afterwards (a miss is cached too). Null when the bundle is not open or holds scenes.
    template<LoadableAsset T> std::shared_ptr<const T> LoadAsset(const std::string& path) {
        if (!bundle)
            return nullptr;
        AssetKey key{path, std::type_index(typeid(T))};
        if (auto cached = loadedAssets.find(key); cached != loadedAssets.end())
            return std::static_pointer_cast<const T>(cached->second);
        if (bundle->IsSceneBundle())
            return nullptr;
        Log::Debug("LoadAsset {} from {}", path, assetBundleName);
        std::shared_ptr<const T> asset = decode<T>(path);
        loadedAssets.emplace(std::move(key), asset);
        return asset;
    }

    // Only what LoadAsset already took; never reads the bundle.
    template<LoadableAsset T> std::shared_ptr<const T> FindAsset(const std::string& path) const {
        auto cached = loadedAssets.find(AssetKey{path, std::type_index(typeid(T))});
        return cached == loadedAssets.end() ? nullptr : std::static_pointer_cast<const T>(cached->second);
    }

    // Every asset stored as T's type, in table order; none when the bundle is not open.
    template<LoadableAsset T> std::optional<std::vector<std::shared_ptr<const T>>> LoadAllAssets() {
        if (!bundle)
            return std::nullopt;
        std::vector<std::shared_ptr<const T>> assets;
        if (bundle->IsSceneBundle())
            return assets;
        for (const BundleEntry& entry : bundle->Entries()) {
            if (entry.type != AssetTraits<T>::TYPE)
                continue;
            if (std::shared_ptr<const T> asset = LoadAsset<T>(entry.path))
                assets.push_back(std::move(asset));
        }
        return assets;
    }

    // The file name, without extension, of the first scene path that equals the path with
    // case ignored; none when the bundle is not open, holds no scenes or has no such path.
    std::optional<std::string> LoadScene(std::string_view path) const;

    std::size_t LoadedAssetCount() const { return loadedAssets.size(); }

private:
    using AssetKey = std::pair<std::string, std::type_index>;

    template<LoadableAsset T> std::shared_ptr<const T> decode(const std::string& path) const {
        // Read for this decode only: the decoded asset is what stays, not the bundle's bytes.
        Result<std::vector<std::byte>> bytes = bundle->Read(path, AssetTraits<T>::TYPE);
        if (!bytes) {
            if (bytes.error().kind == Error::Kind::NotFound)
                Log::Debug("{} {} is not in bundle {}", AssetTypeName(AssetTraits<T>::TYPE), path, assetBundleName);
            else
                Log::Warn("asset {} of bundle {} does not read: {}", path, assetBundleName, bytes.error().message);
            return nullptr;
        }
        Result<std::shared_ptr<const T>> asset = AssetTraits<T>::Decode(path, *bytes);
        if (!asset) {
            Log::Warn("asset {} of bundle {} does not decode: {}", path, assetBundleName, asset.error().message);
            return nullptr;
        }
        return std::move(*asset);
    }

    std::map<AssetKey, std::shared_ptr<const void>> loadedAssets;
    static inline std::uint64_t unloadChanges = 0;
};
