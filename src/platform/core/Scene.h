/*
 * Models a scene as a name, a handle, a loaded flag and the roots it owns. Other code can read
 * these, while changes to the roots and the flag are left to the befriended classes.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"

// A loaded scene: the root objects it owns. SceneManager owns the scenes.
class Scene {
public:
    explicit Scene(std::string name, int id) : sceneName(std::move(name)), sceneHandle(id) {}
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    ~Scene();

    const std::string& name() const { return sceneName; }
    int handle() const { return sceneHandle; }
    bool isLoaded() const { return isSceneLoaded; }
    std::vector<GameObject*> RootObjects() const;

private:
    friend class GameObject;
    friend class SceneManager;
    friend class Engine;

    void AddRoot(std::unique_ptr<GameObject> root);
    // Ownership passes to the caller; null when this scene does not hold the root.
    std::unique_ptr<GameObject> TakeRoot(GameObject& root);

    std::string sceneName;
    int sceneHandle;
    bool isSceneLoaded = false;
    std::vector<std::unique_ptr<GameObject>> roots;
};
