#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/SingletonBehaviour.h"
#include "loading/AssetAddress.h"
#include "loading/ILoadTask.h"
#include "loading/LoadedAssets.h"
#include "loading/ResourcesLoader.h"
#include "platform/core/Result.h"

class ByteSize;

// The resource facade: where the resource server keeps this version's bundles and course
// videos, where the local copies live, the check of the local bundle cache against the
// server's digest list "md5.json", and one named loader per asset folder. It carries the
// built-in view templates so that the loading view and dialogs work before any bundle is
// installed. Lives on a kept object of the first scene; main thread only, except CheckResource.
class ResourceManager final : public SingletonBehaviour<ResourceManager> {
public:
    // One bundle file of the digest list.
    struct MD5Data {
        std::string file; // below the remote bundle folder, with a leading "/"
        std::uint64_t size = 0;
        std::string md5; // lower-case hexadecimal once parsed
        std::uint64_t bytes = 0;
    };

    using Template = std::shared_ptr<const ViewTemplateAsset>;
    using TemplateCallback = std::function<void(Template, LoadTaskHandle)>;
    using SpriteCallback = std::function<void(std::shared_ptr<const Sprite>, LoadTaskHandle)>;
    using ClipCallback = std::function<void(std::shared_ptr<const AnimationClipAsset>, LoadTaskHandle)>;
    using ListCallback = std::function<void(std::optional<std::vector<MD5Data>>)>;
    // (bytes, value): 0 on a new transfer, below 1 while it runs, 1 when it ended, 2 once verified.
    using ProgressCallback = std::function<void(std::uint64_t, float)>;

    static constexpr const char* BUILT_IN_BRANCH = "LobbyUI";
    static constexpr const char* BUNDLE_FOLDER = "AssetBundles";
    static constexpr const char* DIGEST_CACHE_NAME = "AssetBundles.md5.json";
    static constexpr float VERIFIED = 2.0f;
    // The most a digest-list entry may declare: far above any bundle, and low enough that the
    // bundle check's byte sums over a whole list cannot overflow.
    static constexpr std::uint64_t MAX_BUNDLE_BYTES = std::uint64_t{1} << 40;
    // Transfers of one bundle (each itself up to four attempts) before it is reported as failed.
    static constexpr int MAX_DOWNLOAD_ROUNDS = 3;

    // Root and branch of the resource server for this start-up: the branch is the version
    // followed by the edition's name.
    void Select(const std::string& resourceRoot, const std::string& version);
    const std::string& ResourceRoot() const { return root; }
    const std::string& ResourceBranch() const { return branch; }
    std::string resourceAddr() const;  // root "/" branch
    std::string AssetURL() const;      // the remote bundle folder
    std::string DigestListURL() const; // AssetURL "/md5.json"
    std::string RemoteBundleURL(const MD5Data& entry) const;
    std::string MovieURL(const std::string& fileName) const;
    static std::filesystem::path AssetPath(); // the local bundle folder, the same for every version
    // The cache name of an entry's local copy ("AssetBundles" followed by its file).
    static std::string BundleCacheName(const MD5Data& entry);
    // The local copy of an entry, once its file name is a safe bundle name inside AssetPath.
    static Result<std::filesystem::path> LocalBundlePath(const MD5Data& entry);

    // The digest list text as a list. Entries whose name would leave the bundle folder or whose
    // digest is no MD5 are refused with a logged reason; text that is no such list is an error.
    static Result<std::vector<MD5Data>> ParseDigestList(std::string_view text);

    // True when the local copy exists and its MD5 equals the entry's, case ignored. Pure file
    // work: safe on the start-up check's worker thread.
    static bool CheckResource(const MD5Data& entry);
    // True when the local copy exists and was last written at these UTC ticks.
    static bool CheckModify(const MD5Data& entry, std::int64_t ticks);

    // The built-in view templates: the copies in the read-only assets folder, read when the first
    // scene is built; LoadPanel and ConfirmUI are replaced by the bundle versions in PreLoad.
    void LoadBuiltInTemplates();
    void SetBuiltInTemplate(const std::string& name, Template asset);
    Template BuiltInTemplate(const std::string& name) const;
    // "GrantUI", "LoadUI", "LoadPanel" and "ConfirmUI" of "LobbyUI" answer with the built-in copies.
    static bool IsBuiltIn(const std::string& branchName, const std::string& name);

    // Downloads the digest list afresh and parses it; none when it cannot be had or read.
    void CheckResources(ListCallback callback);
    // Brings one bundle file up to date: (size, VERIFIED) once the local copy matches, else a
    // transfer with its progress, and the check again. After MAX_DOWNLOAD_ROUNDS transfers that
    // did not give a matching file, failed runs instead; the caller may start again.
    void DownloadResoure(const MD5Data& entry, ProgressCallback progress, std::function<void()> failed = {});

    // Course videos: the local copy when it exists, else the URL; "" for an empty name.
    std::string LoadMovie(const std::string& fileName) const;
    bool IsMovieReady(const std::string& fileName) const;
    // The size of a course video: the local copy's, else what the server reports; 0 for no name.
    void MovieInfo(const std::string& fileName, std::function<void(ByteSize)> callback);
    // Where the downloader keeps a course video; none for an empty or refused name.
    std::optional<std::filesystem::path> LocalMoviePath(const std::string& fileName) const;

    // Loads the bundle versions of "LoadPanel" and "ConfirmUI"; the callback gets false at once
    // and true once both loads have answered.
    void PreLoad(std::function<void(bool)> callback);
    bool Ready() const { return ready == 0; }

    // Named loaders. Asynchronous ones return the handle the caller keeps and gives back with
    // ResourcesLoader::UnloadAsset; synchronous ones only find what an earlier load brought in.
    LoadTaskHandle LoadPrefab(const std::string& branchName, const std::string& name, TemplateCallback callback);
    Template LoadPrefab(const std::string& branchName, const std::string& name) const;
    Template LoadEffect(const std::string& name) const;
    // The effect's uses are returned right after the callback.
    void LoadEffect(const std::string& name, std::function<void(Template)> callback);
    LoadTaskHandle LoadMinimap(const std::string& name, SpriteCallback callback);
    LoadTaskHandle LoadMinimapEx(const std::string& name, SpriteCallback callback);
    LoadTaskHandle LoadPathClip(const std::string& name, ClipCallback callback);
    LoadTaskHandle LoadPathTracker(const std::string& name, TemplateCallback callback);
    // Far-clip settings along a route, as a data record unless the caller names its own type.
    template<LoadableAsset T = RecordAsset>
    LoadTaskHandle LoadCameraPlane(const std::string& name,
                                   std::function<void(std::shared_ptr<const T>, LoadTaskHandle)> callback) {
        return load<T>(AssetAddress::Of("GamePath/Planes", name, ".asset"), std::move(callback));
    }
    LoadTaskHandle LoadIcon(const std::string& name, SpriteCallback callback);
    std::shared_ptr<const Sprite> FindIcon(const std::string& name) const;
    LoadTaskHandle LoadTitle(const std::string& name, SpriteCallback callback);
    LoadTaskHandle LoadEquip(const std::string& name, SpriteCallback callback);
    LoadTaskHandle LoadCity(const std::string& name, SpriteCallback callback);
    LoadTaskHandle LoadComment(const std::string& name, SpriteCallback callback);
    std::shared_ptr<const Sprite> FindComment(const std::string& name) const;

protected:
    void Awake() override;

private:
    template<LoadableAsset T>
    LoadTaskHandle load(const AssetAddress& address,
                        std::function<void(std::shared_ptr<const T>, LoadTaskHandle)> callback,
                        bool autoDestroy = false) {
        ResourcesLoader* loader = ResourcesLoader::Instance();
        if (!loader) {
            // Before the bundles are installed nothing is in service: the same answer as without a manifest.
            if (callback)
                callback(nullptr, nullptr);
            return nullptr;
        }
        return loader->LoadAsset<T>(address.bundle, address.path, std::move(callback), autoDestroy);
    }
    template<LoadableAsset T> static std::shared_ptr<const T> find(const AssetAddress& address) {
        ResourcesLoader* loader = ResourcesLoader::Instance();
        return loader ? loader->FindAsset<T>(address.bundle, address.path) : nullptr;
    }
    void onPreLoaded(const std::string& name, Template asset, const std::function<void(bool)>& callback);
    void downloadRound(MD5Data entry, ProgressCallback progress, std::function<void()> failed, int round);

    Template grantUI;
    Template loadUI;
    Template loadPanel;
    Template confirmUI;
    std::string root;
    std::string branch;
    std::int32_t ready = 0;
};
