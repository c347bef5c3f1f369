#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/AsyncOperation.h"
#include "platform/core/Result.h"
#include "platform/core/Scene.h"

enum class LoadSceneMode { Single, Additive };

// Loads, unloads and activates scenes. A scene's contents come from a builder registered by
// name, or from the provider (scene assets in bundles). Loads finish in the frame's scene phase.
class SceneManager {
public:
    using Builder = std::function<void(Scene&)>;
    using Provider = std::function<Result<Builder>(const std::string&)>;
    using LoadResult = Result<void>;

    static constexpr const char* KEPT_SCENE_NAME = "DontDestroyOnLoad";

    SceneManager();
    ~SceneManager();

    void RegisterBuilder(const std::string& name, Builder builder);
    void SetProvider(Provider provider);

    AsyncOperation<LoadResult> LoadScene(const std::string& name, LoadSceneMode mode);
    AsyncOperation<LoadResult> UnloadScene(const std::string& name);

    Scene* GetActiveScene() const { return activeScene; }
    bool SetActiveScene(Scene& scene);
    Scene* GetSceneByName(const std::string& name) const;
    std::vector<Scene*> LoadedScenes() const; // Without the kept scene.
    Scene& KeptScene() { return *keptScene; }
    // The active scene, made as an empty "Untitled" scene when none is loaded.
    Scene& SceneForNewObjects();

    // Frame phase: builds the scenes whose loads were asked for, and unloads.
    void FinishPending();
    bool HasPending() const { return !pending.empty(); }
    // Destroys every scene and object (engine shutdown).
    void Shutdown();

private:
    struct Pending {
        std::string name;
        LoadSceneMode mode = LoadSceneMode::Single;
        bool isUnload = false;
        AsyncOperation<LoadResult> operation;
    };

    void Unload(Scene& scene);
    Scene& AddScene(const std::string& name);

    std::map<std::string, Builder> builders;
    Provider provider;
    std::vector<std::unique_ptr<Scene>> scenes;
    std::unique_ptr<Scene> keptScene;
    Scene* activeScene = nullptr;
    Scene* buildingScene = nullptr; // New objects go here while a builder runs.
    std::vector<Pending> pending;
    int nextHandle = 1;
};
