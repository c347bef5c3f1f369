/*
 * Takes root objects into a scene, lists them and gives them back, with ownership passing as
 * unique_ptr.
 */
#include "platform/core/Scene.h"

#include <algorithm>

#include "platform/core/OwnedList.h"

Scene::~Scene() = default;

std::vector<GameObject*> Scene::RootObjects() const {
    // A snapshot of non-owning pointers: roots added or taken later do not change it.
    std::vector<GameObject*> result;
    result.reserve(roots.size());
    for (const auto& root : roots)
        result.push_back(root.get());
    return result;
}

void Scene::AddRoot(std::unique_ptr<GameObject> root) {
    root->parentObject = nullptr;
    ++GameObject::structureVersion;
    root->SetSceneRecursive(this);
    roots.push_back(std::move(root));
}

std::unique_ptr<GameObject> Scene::TakeRoot(GameObject& root) { return TakeOwned(roots, root); }
