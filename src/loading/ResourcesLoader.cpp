/*
 * Turns load requests into tasks and keeps the bundles they need open while they are in use. A
 * request is expanded through the manifest into its bundles, and start enters task and bundles
 * into taskReference and resourceReference. Step then does the work frame by frame: it executes
 * ready tasks, opens queued bundles and unloads unused ones, moving each bundle entry from
 * loadingResource to usingResource to unloadingResource. Without a manifest no dependencies can be
 * found, so InitManifest has to succeed before the first load. The texture and sprite calls go
 * straight to UrlObjectStore.
 */
#include "loading/ResourcesLoader.h"

#include <algorithm>
#include <optional>
#include <system_error>
#include <unordered_set>

#include "loading/ResourceManager.h"
#include "platform/core/GameObject.h"
#include "transport/UrlObjectStore.h"

void ResourcesLoader::Awake() {
    SingletonBehaviour<ResourcesLoader>::Awake();
    if (!gameObject().parent())
        gameObject().DontDestroyOnLoad();
    InitManifest();
    UrlObjectStore::Initialize();
}

void ResourcesLoader::OnDestroy() {
    UninitManifest(nullptr);
    // A loader that is not the registered instance must not close the store that the registered
    // one still uses.
    if (Instance() == this)
        UrlObjectStore::Close();
    SingletonBehaviour<ResourcesLoader>::OnDestroy();
}

void ResourcesLoader::Update() { Step(); }

std::filesystem::path ResourcesLoader::AssetBundlePath() { return ResourceManager::AssetPath(); }

void ResourcesLoader::InitManifest() {
    if (manifest)
        return;
    std::filesystem::path file = AssetBundlePath() / std::string(BundleFormat::MANIFEST_BUNDLE_NAME);
    std::error_code error;
    // A missing file returns without a log entry, and the error_code overload turns a file system
    // failure into false instead of an exception.
    if (!std::filesystem::is_regular_file(file, error))
        return;
    Result<std::unique_ptr<BundleReader>> root = BundleReader::Open(file);
    if (!root) {
        Log::Error("manifest bundle {} does not open: {}", file.string(), root.error().message);
        return;
    }
    Result<std::unique_ptr<BundleManifest>> read = BundleManifest::FromBundle(**root);
    if (!read) {
        Log::Error("manifest bundle {} holds no usable manifest: {}", file.string(), read.error().message);
        return;
    }
    // Both members are set only after opening and reading have succeeded, so a failed attempt
    // leaves both null and a later call starts again from the beginning.
    rootBundle = std::move(*root);
    manifest = std::move(*read);
}

void ResourcesLoader::UninitManifest(std::function<void()> callback) {
    Log::Info("UninitManifest");
    taskReference.UnloadAll();
    // Step takes an entry out of this table right after its DoLoad, so entries still here were
    // never opened and are dropped without DoUnload.
    resourceReference.loadingResource.Clear();
    resourceReference.usingResource.ForEach([](AssetReference& entry) { entry.DoUnload(true); });
    resourceReference.usingResource.Clear();
    resourceReference.unloadingResource.ForEach([](AssetReference& entry) { entry.DoUnload(true); });
    resourceReference.unloadingResource.Clear();
    manifest.reset();
    if (rootBundle) {
        rootBundle.reset();
        // Assets nobody holds any more are freed as their last holder lets go of them.
        Log::Info("UnloadUnusedAssets");
    }
    if (callback)
        callback();
}

LoadTaskHandle ResourcesLoader::LoadScene(const std::string& bundle, const std::string& scenePath,
                                          LoadSceneTask::Callback callback, bool autoDestroy) {
    auto task = std::make_shared<LoadSceneTask>();
    task->assetBundleName = BundleName::Normalise(bundle);
    task->assetPath = scenePath;
    return startWith(task, std::move(callback), autoDestroy, std::nullopt, nullptr);
}

void ResourcesLoader::UnloadAsset(const LoadTaskHandle& handle) {
    ResourcesLoader* loader = Instance();
    if (!loader || !handle)
        return;
    auto* task = dynamic_cast<LoadTask<>*>(handle.get());
    if (!task)
        return;
    // The task leaves the queue before its uses are returned, so Step cannot pick it up after
    // Release.
    loader->taskReference.Remove(*task);
    task->Release();
}

void ResourcesLoader::UnloadAsset(const std::vector<LoadTaskHandle>& handles) {
    for (const LoadTaskHandle& handle : handles)
        UnloadAsset(handle);
}

void ResourcesLoader::SetSpeed(std::int64_t n) {
    // The clamp runs on 64 bits before the narrowing cast, so 5000000000 becomes 2147483647
    // instead of wrapping, and 0 or a negative value becomes 1, which keeps Step moving.
    budget = static_cast<std::int32_t>(std::clamp<std::int64_t>(n, 1, MAX_SPEED));
}

// The budget applies to tasks and bundle openings separately: with 3, one step runs up to three
// tasks and opens up to three bundles. Tasks run first, so a task that becomes ready through a
// bundle opened below waits for a later step.
void ResourcesLoader::Step() {
    for (std::int32_t i = 0; i < budget; ++i) {
        std::shared_ptr<LoadTask<>> task = taskReference.TakeReady();
        if (!task)
            break;
        task->Execute();
    }

    // Made only when a bundle opens: most frames open none.
    std::optional<std::filesystem::path> folder;
    for (std::int32_t i = 0; i < budget; ++i) {
        ResourcesReference::Entry entry = resourceReference.loadingResource.First();
        // An old entry of the same name still in service is unloaded first.
        if (!entry || resourceReference.usingResource.Contains(entry->assetBundleName))
            break;
        if (!folder)
            folder = AssetBundlePath();
        entry->DoLoad(*folder);
        resourceReference.loadingResource.Remove(entry->assetBundleName);
        resourceReference.usingResource.Add(entry);
    }

    // Lets go of the entry that an earlier step unloaded, which also leaves the table empty for
    // the Add below.
    resourceReference.unloadingResource.Clear();
    // Nothing returned a use or came into service since the last look: no entry needs unloading.
    if (unloadScanAt == AssetReference::UnloadChanges())
        return;
    // Noted before the scan: if the counter is 7 and nothing is found, later steps skip the scan
    // until it changes. An empty unloadScanAt equals no number, so it forces a scan.
    unloadScanAt = AssetReference::UnloadChanges();
    ResourcesReference::Entry unused =
        resourceReference.usingResource.FindFirst([](const AssetReference& entry) { return entry.NeedUnload(); });
    if (unused) {
        resourceReference.unloadingResource.Add(unused);
        unused->DoUnload(false);
        resourceReference.usingResource.Remove(unused->assetBundleName);
        // One a frame: the next frame looks again for another.
        unloadScanAt.reset();
    }
}

std::size_t ResourcesLoader::UnusedBundleCount() const {
    std::size_t unused = 0;
    resourceReference.usingResource.ForEach([&unused](const AssetReference& entry) {
        if (entry.NeedUnload())
            ++unused;
    });
    return unused;
}

ResourcesLoader::BundlePaths ResourcesLoader::normalised(const BundlePaths& pairs) {
    BundlePaths result;
    result.reserve(pairs.size());
    for (const auto& [bundle, path] : pairs)
        result.emplace_back(BundleName::Normalise(bundle), path);
    return result;
}

std::vector<std::string> ResourcesLoader::bundleNames(const BundlePaths& pairs) {
    std::vector<std::string> names;
    names.reserve(pairs.size());
    for (const auto& pair : pairs)
        names.push_back(pair.first);
    return names;
}

// Callers check the manifest first, as it is used here without a test. For names ui and fonts,
// where ui needs shaders and fonts, the result is ui, shaders, fonts. The second name is then
// skipped, which relies on GetAllDependencies having listed indirect dependencies too.
std::vector<std::string> ResourcesLoader::closureOf(const std::vector<std::string>& names) const {
    std::vector<std::string> closure;
    std::unordered_set<std::string> seen;
    auto add = [&](const std::string& name) {
        if (seen.insert(name).second)
            closure.push_back(name);
    };
    for (const std::string& name : names) {
        if (seen.contains(name))
            continue;
        add(name);
        for (const std::string& dependency : manifest->GetAllDependencies(name))
            add(dependency);
    }
    return closure;
}

LoadTaskHandle ResourcesLoader::start(const std::shared_ptr<LoadTask<>>& task, std::vector<std::string> closure) {
    // Set before the loop because Load can report a bundle as loaded at once. As the closure has
    // no duplicates, the task takes exactly one use of each bundle.
    task->loadingBundles = closure;
    for (const std::string& name : closure)
        resourceReference.Load(name, task);
    taskReference.AddTask(task);
    return task;
}

const ObjectReference* ResourcesLoader::FindObjectReference(const std::string& url, ObjectType type) const {
    const UrlObjectStore* store = UrlObjectStore::Instance();
    return store ? store->FindObjectReference(url, type) : nullptr;
}

std::shared_ptr<const Texture> ResourcesLoader::AddTexture2D(const std::string& url,
                                                             std::shared_ptr<const Texture> texture) {
    // Adding and loading go through Initialize and so have a store to work on, while lookups and
    // releases use Instance and do nothing when there is none.
    return UrlObjectStore::Initialize().AddTexture2D(url, std::move(texture));
}

std::shared_ptr<const Texture> ResourcesLoader::LoadTexture2D(const std::string& url) {
    return UrlObjectStore::Initialize().LoadTexture2D(url);
}

void ResourcesLoader::ReleaseTexture2D(const std::string& url, const std::shared_ptr<const Texture>& texture) {
    if (UrlObjectStore* store = UrlObjectStore::Instance())
        store->ReleaseTexture2D(url, texture);
}

std::shared_ptr<const Sprite> ResourcesLoader::AddSprite(const std::string& url, std::shared_ptr<const Sprite> sprite) {
    return UrlObjectStore::Initialize().AddSprite(url, std::move(sprite));
}

std::shared_ptr<const Sprite> ResourcesLoader::LoadSprite(const std::string& url) {
    return UrlObjectStore::Initialize().LoadSprite(url);
}

void ResourcesLoader::ReleaseSprite(const std::string& url, const std::shared_ptr<const Sprite>& sprite) {
    if (UrlObjectStore* store = UrlObjectStore::Instance())
        store->ReleaseSprite(url, sprite);
}

bool ResourcesLoader::HasBundle(const std::string& bundle) const {
    if (!manifest)
        return false;
    // Fetches the whole name list and searches it linearly on each call, so it is costly inside
    // loops.
    const std::vector<std::string> all = manifest->GetAllAssetBundles();
    return std::find(all.begin(), all.end(), BundleName::Normalise(bundle)) != all.end();
}
