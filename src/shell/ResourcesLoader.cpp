/*
 * Loads assets out of bundles a little per frame and keeps counted textures and sprites by URL. A
 * request is registered with each bundle of its closure and with the task queue in start; Step,
 * called from Update, then runs ready tasks, opens waiting bundles and unloads a bundle no longer
 * needed. Entries move from loadingResource to usingResource and, for one step, to
 * unloadingResource. The texture and sprite list is separate from these queues and follows its own
 * use counts.
 */
#include "shell/ResourcesLoader.h"

#include "platform/core/GameObject.h"
#include "shell/ResourceManager.h"

#include <algorithm>
#include <system_error>
#include <unordered_set>

void ResourcesLoader::Awake() {
    SingletonBehaviour<ResourcesLoader>::Awake();
    if (!gameObject().parent())
        gameObject().DontDestroyOnLoad();
    InitManifest();
}

void ResourcesLoader::OnDestroy() {
    UninitManifest(nullptr);
    objectReference.clear();
    SingletonBehaviour<ResourcesLoader>::OnDestroy();
}

void ResourcesLoader::Update() {
    Step();
}

std::filesystem::path ResourcesLoader::AssetBundlePath() {
    return ResourceManager::AssetPath();
}

// Does nothing while a manifest is held, and can read one again after UninitManifest. An absent
// file is passed over silently, while one that does not open or parse is logged.
void ResourcesLoader::InitManifest() {
    if (manifest)
        return;
    std::filesystem::path file = AssetBundlePath() / std::string(BundleFormat::MANIFEST_BUNDLE_NAME);
    std::error_code error;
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
    // Both members are set only after both reads succeed, so a failure never leaves a bundle
    // without its manifest.
    rootBundle = std::move(*root);
    manifest = std::move(*read);
}

void ResourcesLoader::UninitManifest(std::function<void()> callback) {
    Log::Info("UninitManifest");
    // Tasks go first, so none remains queued for bundles that are about to close. Entries still in
    // loadingResource have not been through DoLoad and are simply dropped; those in the other two
    // lists are unloaded. The manifest is released before the bundle it was read from.
    taskReference.UnloadAll();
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
    // Taken out of the queue before it is released, so Step cannot pick up a task that has already
    // let go. The bundles are not closed here; Step does that when an entry reports NeedUnload.
    loader->taskReference.Remove(*task);
    task->Release();
}

void ResourcesLoader::UnloadAsset(const std::vector<LoadTaskHandle>& handles) {
    for (const LoadTaskHandle& handle : handles)
        UnloadAsset(handle);
}

void ResourcesLoader::SetSpeed(std::int64_t n) {
    // Clamped while still 64 bits wide: 4294967296 cast first would become 0, but here it gives
    // MAX_SPEED. The floor of 1 keeps Step moving when 0 or a negative number is passed.
    budget = static_cast<std::int32_t>(std::clamp<std::int64_t>(n, 1, MAX_SPEED));
}

// The budget applies to each of the two loops separately: with 5, up to five tasks run and up to
// five bundles open in one call. Tasks come first, so one whose last bundle opens in this call can
// run in the next call at the earliest.
void ResourcesLoader::Step() {
    for (std::int32_t i = 0; i < budget; ++i) {
        std::shared_ptr<LoadTask<>> task = taskReference.TakeReady();
        if (!task)
            break;
        task->Execute();
    }

    const std::filesystem::path folder = AssetBundlePath();
    for (std::int32_t i = 0; i < budget; ++i) {
        ResourcesReference::Entry entry = resourceReference.loadingResource.First();
        // An old entry of the same name still in service is unloaded first.
        if (!entry || resourceReference.usingResource.Contains(entry->assetBundleName))
            break;
        entry->DoLoad(folder);
        resourceReference.loadingResource.Remove(entry->assetBundleName);
        resourceReference.usingResource.Add(entry);
    }

    // Lets go of the entry unloaded by the previous call. At most one bundle is unloaded per call
    // whatever the budget, so three unused bundles take three calls.
    resourceReference.unloadingResource.Clear();
    ResourcesReference::Entry unused =
        resourceReference.usingResource.FindFirst([](const AssetReference& entry) { return entry.NeedUnload(); });
    if (unused) {
        resourceReference.unloadingResource.Add(unused);
        unused->DoUnload(false);
        resourceReference.usingResource.Remove(unused->assetBundleName);
    }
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

// Lists each name followed by its dependencies, without repeats and in order of first appearance:
// for A and B that both need C, the result is A, C, B. The manifest must be loaded, as it is used
// without a check.
std::vector<std::string> ResourcesLoader::closureOf(const std::vector<std::string>& names) const {
    std::vector<std::string> closure;
    std::unordered_set<std::string> seen;
    auto add = [&](const std::string& name) {
        if (seen.insert(name).second)
            closure.push_back(name);
    };
    for (const std::string& name : names) {
        // A name already listed as a dependency is not expanded again. This relies on
        // GetAllDependencies being transitive, so that its own dependencies came in with the
        // earlier list.
        if (seen.contains(name))
            continue;
        add(name);
        for (const std::string& dependency : manifest->GetAllDependencies(name))
            add(dependency);
    }
    return closure;
}

LoadTaskHandle ResourcesLoader::start(const std::shared_ptr<LoadTask<>>& task, std::vector<std::string> closure) {
    // The task gets its full bundle list before any bundle entry or the queue sees it, and is
    // queued only once registered with all of them.
    task->loadingBundles = closure;
    for (const std::string& name : closure)
        resourceReference.Load(name, task);
    taskReference.AddTask(task);
    return task;
}

std::shared_ptr<ObjectReference> ResourcesLoader::findObject(const std::string& url, ObjectType type) const {
    for (const std::shared_ptr<ObjectReference>& entry : objectReference) {
        // The type is part of the key because a sprite and its texture are registered under the
        // same URL; it also makes the callers' static casts valid.
        if (entry->type == type && entry->refName == url)
            return entry;
    }
    return nullptr;
}

void ResourcesLoader::removeObject(const std::shared_ptr<ObjectReference>& entry) {
    std::erase(objectReference, entry);
}

const ObjectReference* ResourcesLoader::FindObjectReference(const std::string& url, ObjectType type) const {
    return findObject(url, type).get();
}

// The first texture registered for a URL wins: a later call ignores its argument and returns the
// stored one, so callers should use the result. Each successful call counts a use, to be given
// back through ReleaseTexture2D.
std::shared_ptr<const Texture> ResourcesLoader::AddTexture2D(const std::string& url,
                                                             std::shared_ptr<const Texture> texture) {
    std::shared_ptr<ObjectReference> entry = findObject(url, ObjectType::Texture2D);
    if (!entry) {
        if (!texture) {
            Log::Warn("no texture to register for {}", url);
            return nullptr;
        }
        entry = std::make_shared<Texture2DReference>(url, std::move(texture));
        objectReference.push_back(entry);
    }
    entry->Use();
    return static_cast<Texture2DReference&>(*entry).texture();
}

// Reads no file: it finds only what AddTexture2D registered, and counts a use when it does. An
// unknown URL gives null and counts nothing.
std::shared_ptr<const Texture> ResourcesLoader::LoadTexture2D(const std::string& url) {
    std::shared_ptr<ObjectReference> entry = findObject(url, ObjectType::Texture2D);
    if (!entry)
        return nullptr;
    entry->Use();
    return static_cast<Texture2DReference&>(*entry).texture();
}

void ResourcesLoader::ReleaseTexture2D(const std::string& url, const std::shared_ptr<const Texture>& texture) {
    std::shared_ptr<ObjectReference> entry = findObject(url, ObjectType::Texture2D);
    // The entry leaves the list only when Unuse reports true; until then other users keep finding
    // it.
    if (entry && entry->Unuse(texture.get()))
        removeObject(entry);
}

std::shared_ptr<const Sprite> ResourcesLoader::AddSprite(const std::string& url, std::shared_ptr<const Sprite> sprite) {
    std::shared_ptr<ObjectReference> entry = findObject(url, ObjectType::Sprite);
    if (!entry) {
        if (!sprite) {
            Log::Warn("no sprite to register for {}", url);
            return nullptr;
        }
        std::shared_ptr<Texture2DReference> texture =
            std::static_pointer_cast<Texture2DReference>(findObject(url, ObjectType::Texture2D));
        // The texture is used once per sprite entry, not per call: two AddSprite calls for one URL
        // count two sprite uses but a single texture use. Without a registered texture the sprite
        // is still stored, after an error in the log.
        if (texture)
            texture->Use();
        else
            Log::Error("Texture Reference Not Found. {}", url);
        entry = std::make_shared<SpriteReference>(url, std::move(sprite), texture);
        objectReference.push_back(entry);
    }
    entry->Use();
    return static_cast<SpriteReference&>(*entry).sprite();
}

std::shared_ptr<const Sprite> ResourcesLoader::LoadSprite(const std::string& url) {
    std::shared_ptr<ObjectReference> entry = findObject(url, ObjectType::Sprite);
    if (!entry)
        return nullptr;
    entry->Use();
    return static_cast<SpriteReference&>(*entry).sprite();
}

void ResourcesLoader::ReleaseSprite(const std::string& url, const std::shared_ptr<const Sprite>& sprite) {
    ResourcesLoader* loader = Instance();
    if (!loader)
        return;
    std::shared_ptr<ObjectReference> entry = loader->findObject(url, ObjectType::Sprite);
    if (!entry || !entry->Unuse(sprite.get()))
        return;
    // The link to the texture is weak, so it may be empty: none was found when the sprite was
    // added, or its entry has gone since.
    std::shared_ptr<Texture2DReference> texture = static_cast<SpriteReference&>(*entry).reference.lock();
    loader->removeObject(entry);
    // Gives back the single use AddSprite took when it made the entry, which may in turn remove
    // the texture.
    if (texture)
        loader->ReleaseTexture2D(url, texture->texture());
}
