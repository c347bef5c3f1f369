/*
 * Queues scene loads and unloads and carries them out in FinishPending, in the order they were
 * asked for. A load finds its builder, unloads the other scenes in Single mode, then runs the
 * builder with buildingScene set, so that SceneForNewObjects answers the scene under construction.
 * The kept scene lives outside the scenes list, so neither name lookups nor Single loads touch it.
 */
#include "platform/core/SceneManager.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/OwnedList.h"
#include "platform/log/Log.h"

// Handle 0 belongs to the kept scene; other scenes count up from 1.
SceneManager::SceneManager() : keptScene(std::make_unique<Scene>(KEPT_SCENE_NAME, 0)) {
    keptScene->isSceneLoaded = true;
}

SceneManager::~SceneManager() = default;

void SceneManager::RegisterBuilder(const std::string& name, Builder builder) { builders[name] = std::move(builder); }

void SceneManager::SetProvider(Provider value) { provider = std::move(value); }

AsyncOperation<SceneManager::LoadResult> SceneManager::LoadScene(const std::string& name, LoadSceneMode mode) {
    Pending request{name, mode, false, {}};
    pending.push_back(request);
    return request.operation;
}

AsyncOperation<SceneManager::LoadResult> SceneManager::UnloadScene(const std::string& name) {
    // The mode has no effect here, as FinishPending handles unloads before it looks at the mode.
    Pending request{name, LoadSceneMode::Additive, true, {}};
    pending.push_back(request);
    return request.operation;
}

bool SceneManager::SetActiveScene(Scene& scene) {
    // Refusing the kept scene keeps it from becoming the home of newly made objects by default.
    if (!scene.isLoaded() || &scene == keptScene.get())
        return false;
    activeScene = &scene;
    return true;
}

Scene* SceneManager::GetSceneByName(const std::string& name) const {
    // Several loaded scenes may share a name; the one added first is found.
    for (const auto& scene : scenes)
        if (scene->name() == name)
            return scene.get();
    return nullptr;
}

std::vector<Scene*> SceneManager::LoadedScenes() const {
    std::vector<Scene*> result;
    for (const auto& scene : scenes)
        result.push_back(scene.get());
    return result;
}

Scene& SceneManager::SceneForNewObjects() {
    if (buildingScene)
        return *buildingScene;
    if (!activeScene)
        activeScene = &AddScene("Untitled");
    return *activeScene;
}

Scene& SceneManager::AddScene(const std::string& name) {
    scenes.push_back(std::make_unique<Scene>(name, nextHandle++));
    Scene& scene = *scenes.back();
    scene.isSceneLoaded = true;
    return scene;
}

void SceneManager::FinishPending() {
    // The queue is emptied before any work, so a request made by a builder or during an unload
    // waits for the next call and does not disturb this loop.
    std::vector<Pending> requests = std::move(pending);
    pending.clear();
    for (Pending& request : requests) {
        if (request.isUnload) {
            Scene* scene = GetSceneByName(request.name);
            if (!scene) {
                request.operation.Complete(Error::NotFound("no loaded scene " + request.name));
                continue;
            }
            Unload(*scene);
            request.operation.Complete(Ok{});
            continue;
        }
        Builder builder;
        // A registered builder takes precedence over the provider.
        if (auto found = builders.find(request.name); found != builders.end()) {
            builder = found->second;
        } else if (provider) {
            Result<Builder> provided = provider(request.name);
            if (!provided) {
                Log::Error("scene {} cannot be loaded: {}", request.name, provided.error().message);
                request.operation.Complete(provided.error());
                continue;
            }
            builder = *provided;
        } else {
            Log::Error("scene {} cannot be loaded: no such scene", request.name);
            request.operation.Complete(Error::NotFound("no scene " + request.name));
            continue;
        }
        // Scenes are unloaded only once a builder has been found, so a load that fails above
        // leaves the current ones in place. LoadedScenes returns a copy, which Unload cannot
        // invalidate while it erases from scenes.
        if (request.mode == LoadSceneMode::Single)
            for (Scene* loaded : LoadedScenes())
                Unload(*loaded);
        Scene& scene = AddScene(request.name);
        // After a Single load the new scene is always active; an Additive one becomes active only
        // if there was none.
        if (request.mode == LoadSceneMode::Single || !activeScene)
            activeScene = &scene;
        Scene* outer = buildingScene;
        buildingScene = &scene;
        if (builder)
            builder(scene);
        buildingScene = outer;
        request.operation.Complete(Ok{});
    }
}

void SceneManager::Unload(Scene& scene) {
    Engine& engine = Engine::Current();
    // Cleared first, so SetActiveScene refuses this scene while its objects are being destroyed.
    scene.isSceneLoaded = false;
    // The loop ends only because DestroyNow removes the root from the list; reading back() afresh
    // also covers roots added meanwhile.
    while (!scene.roots.empty())
        engine.DestroyNow(*scene.roots.back());
    std::unique_ptr<Scene> gone = TakeOwned(scenes, scene);
    // The oldest remaining scene takes over: with A, B and C loaded and A active, unloading A
    // activates B.
    if (activeScene == gone.get())
        activeScene = scenes.empty() ? nullptr : scenes.front().get();
    gone.reset();
#if defined(__GLIBC__)
    // The pages the scene's objects freed go back to the system, so that the next scene's peak
    // does not sit on top of them.
    malloc_trim(0);
#endif
}

void SceneManager::Shutdown() {
    pending.clear();
    for (Scene* scene : LoadedScenes())
        Unload(*scene);
    Engine& engine = Engine::Current();
    while (!keptScene->roots.empty())
        engine.DestroyNow(*keptScene->roots.back());
}
