#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/SmallVector.h"
#include "platform/core/Transform.h"

class Scene;

// A node of the scene graph: a name, an active flag, ordered children and components.
// Its scene (a root) or its parent owns it; everyone else holds a Ref<GameObject>.
class GameObject final : public Object {
public:
    ~GameObject() override;

    // Pooled: freeing a tree's objects one by one through malloc cost more than the rest of its
    // destruction; the pool keeps their memory for the objects made next.
    static void* operator new(std::size_t size);
    static void operator delete(void* block) noexcept;

    // A new root object in the active scene.
    static GameObject& Create(std::string name);
    // A new object as the last child of the parent.
    static GameObject& Create(std::string name, GameObject& parent);

    // First active object with this name (or "a/b/c" path from a root) in any loaded scene.
    static GameObject* Find(std::string_view nameOrPath);
    // Every object with this name, active or not, in every loaded scene.
    static std::vector<GameObject*> FindAll(std::string_view name);

    const std::string& name() const { return objectName; }
    void SetName(std::string value) { objectName = std::move(value); }

    // A label that code looks objects up by ("MainCamera", "IgnoreSize").
    const std::string& tag() const { return objectTag; }
    void SetTag(std::string value) { objectTag = std::move(value); }
    bool CompareTag(std::string_view value) const { return objectTag == value; }

    Transform transform{*this};

    bool activeSelf() const { return isActiveSelf; }
    // Kept up to date when this object's, a parent's flag or the parent changes.
    bool activeInHierarchy() const { return isActiveInHierarchy; }
    void SetActive(bool value);

    Scene* scene() const { return ownerScene; }
    GameObject* parent() const { return parentObject; }
    std::size_t ChildCount() const { return children.size(); }
    GameObject& GetChild(std::size_t index) const { return *children.at(index); }
    std::vector<GameObject*> Children() const;
    // A child by "a/b/c" path relative to this object, active or not.
    GameObject* FindChild(std::string_view path) const;
    // Path from the scene root, e.g. "Canvas/Home/Button".
    std::string Path() const;

    // Moves this object under the parent (last child), or to the root of its scene with nullptr.
    void SetParent(GameObject* newParent);
    std::size_t GetSiblingIndex() const;
    void SetSiblingIndex(std::size_t index);
    void SetAsLastSibling();
    void SetAsFirstSibling();
    bool IsChildOf(const GameObject& ancestor) const;

    // Moves this root object into the kept scene, which no scene load unloads.
    void DontDestroyOnLoad();

    template<typename T, typename... Args> T& AddComponent(Args&&... args) {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& added = *component;
        Attach(std::move(component));
        return added;
    }

    template<typename T> T* GetComponent() const {
        for (const auto& component : components)
            if (auto* match = As<T>(component.get()); match && !component->hasDestroyRun)
                return match;
        return nullptr;
    }

    template<typename T> std::vector<T*> GetComponents() const {
        std::vector<T*> found;
        for (const auto& component : components)
            if (auto* match = As<T>(component.get()); match && !component->hasDestroyRun)
                found.push_back(match);
        return found;
    }

    // Depth first, this object first; inactive objects only with includeInactive.
    template<typename T> T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy())
            return nullptr;
        if (T* own = GetComponent<T>())
            return own;
        for (const auto& child : children)
            if (T* found = child->GetComponentInChildren<T>(includeInactive))
                return found;
        return nullptr;
    }

    template<typename T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> found;
        CollectInChildren<T>(found, includeInactive);
        return found;
    }

    template<typename T> T* GetComponentInParent() const {
        for (const GameObject* node = this; node; node = node->parentObject)
            if (T* found = node->GetComponent<T>())
                return found;
        return nullptr;
    }

    using ComponentList = SmallVector<std::unique_ptr<Component>, 2>;
    const ComponentList& Components() const { return components; }

    // Grows whenever any object gains or loses a parent or a component, so that a cache of a
    // hierarchy look-up (a parent's component) knows when to look again.
    static std::uint64_t StructureVersion() { return structureVersion; }

    // Delivers a message to every component of this object; true when one knew the method.
    bool SendMessage(const std::string& method, const std::string& text);

private:
    friend class Engine;
    friend class Scene;
    friend class SceneManager;
    friend class Object;
    friend class Component;

    explicit GameObject(std::string name) : objectName(std::move(name)) {}

    void Attach(std::unique_ptr<Component> component);
    std::unique_ptr<GameObject> Detach();
    void AdoptChild(std::unique_ptr<GameObject> child);
    void SetSceneRecursive(Scene* value);
    // Recomputes the kept hierarchy state from the parent, and the children's where it changed.
    void refreshActiveInHierarchy();
    // Asks for the lines a destruction walk reads before it reaches this object.
    void Prefetch() const {
        __builtin_prefetch(this);
        __builtin_prefetch(&children);
        __builtin_prefetch(&components);
    }
    void Activate();   // Became active in the hierarchy.
    void Deactivate(); // Stopped being active in the hierarchy.

    // A final class is matched by its exact type, which is much cheaper than a dynamic_cast and
    // gives the same answer; UI code asks for its RectTransform many times a frame.
    template<typename T> static T* As(Component* component) {
        if constexpr (std::is_final_v<T>)
            return typeid(*component) == typeid(T) ? static_cast<T*>(component) : nullptr;
        else
            return dynamic_cast<T*>(component);
    }

    template<typename T> void CollectInChildren(std::vector<T*>& found, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy())
            return;
        for (T* own : GetComponents<T>())
            found.push_back(own);
        for (const auto& child : children)
            child->CollectInChildren<T>(found, includeInactive);
    }

    static inline std::uint64_t structureVersion = 1;

    std::string objectName;
    std::string objectTag = "Untagged";
    bool isActiveSelf = true;
    bool isActiveInHierarchy = true;
    Scene* ownerScene = nullptr;
    GameObject* parentObject = nullptr;
    std::vector<std::unique_ptr<GameObject>> children;
    ComponentList components;
};
