/*
 * Keeps trees of owned nodes and turns a change of a node's place or active flag into component
 * callbacks. A scene holds its roots and a parent its children, so a move takes the owning pointer
 * out with Detach and hands it to AdoptChild or AddRoot. The cached hierarchy flag is refreshed
 * through the subtree first; Activate or Deactivate then runs the callbacks if it flipped.
 * Callbacks can destroy or rearrange objects, so the loops around them walk copied lists and test
 * a Ref before use.
 */
#include "platform/core/GameObject.h"

#include <algorithm>
#include <cassert>

#include "platform/core/BlockPool.h"
#include "platform/core/Engine.h"
#include "platform/core/OwnedList.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/log/Log.h"

namespace {

// Empty parts are dropped, so "/a//b/" gives "a" and "b". The views point into the caller's text,
// which has to outlive them.
std::vector<std::string_view> SplitPath(std::string_view path) {
    std::vector<std::string_view> parts;
    while (!path.empty()) {
        std::size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        if (!part.empty())
            parts.push_back(part);
        if (slash == std::string_view::npos)
            break;
        path.remove_prefix(slash + 1);
    }
    return parts;
}

// An inactive node ends the search of its whole subtree, since nothing below it can be active in
// the hierarchy.
GameObject* FindActiveByName(GameObject& node, std::string_view name) {
    if (!node.activeInHierarchy())
        return nullptr;
    if (node.name() == name)
        return &node;
    for (GameObject* child : node.Children())
        if (GameObject* found = FindActiveByName(*child, name))
            return found;
    return nullptr;
}

void CollectByName(GameObject& node, std::string_view name, std::vector<GameObject*>& found) {
    if (node.name() == name)
        found.push_back(&node);
    for (GameObject* child : node.Children())
        CollectByName(*child, name, found);
}

// The kept scene comes last, so a match in a loaded scene wins over one in it.
std::vector<Scene*> SearchedScenes() {
    SceneManager& manager = Engine::Current().Scenes();
    std::vector<Scene*> scenes = manager.LoadedScenes();
    scenes.push_back(&manager.KeptScene());
    return scenes;
}

} // namespace

GameObject::~GameObject() {
    // Objects destroyed without the engine's destruction step still leave its lists.
    if (Engine::HasCurrent())
        for (const auto& component : components)
            Engine::Current().Unregister(*component);
    // The children go here, in the body, while this object's components are destroyed after it
    // with the other members; a component therefore outlives the objects below its owner.
    MarkDead();
    // Last child first: the destruction step's callbacks reached the last ones last, so these are
    // still in the cache, where first to last would find none of a tree larger than the cache.
    while (!children.empty()) {
        // The next object to go is fetched while the last one is being destroyed.
        if (children.size() > 1)
            children[children.size() - 2]->Prefetch();
        children.pop_back();
    }
}

namespace {
using GameObjectPool = BlockPool<sizeof(GameObject), alignof(GameObject)>;
}

void* GameObject::operator new(std::size_t size) {
    // The pool hands out blocks of one size, which fits because the class is final and no larger
    // object can arrive here.
    assert(size == sizeof(GameObject));
    (void)size;
    return GameObjectPool::Allocate();
}

void GameObject::operator delete(void* block) noexcept { GameObjectPool::Release(block); }

GameObject& GameObject::Create(std::string name) {
    std::unique_ptr<GameObject> object(new GameObject(std::move(name)));
    // The reference is taken before the pointer is moved away; the object itself stays where it
    // is.
    GameObject& created = *object;
    Engine::Current().Scenes().SceneForNewObjects().AddRoot(std::move(object));
    return created;
}

GameObject& GameObject::Create(std::string name, GameObject& parent) {
    std::unique_ptr<GameObject> object(new GameObject(std::move(name)));
    GameObject& created = *object;
    parent.AdoptChild(std::move(object));
    return created;
}

GameObject* GameObject::Find(std::string_view nameOrPath) {
    if (!Engine::HasCurrent())
        return nullptr;
    std::vector<std::string_view> parts = SplitPath(nameOrPath);
    if (parts.empty())
        return nullptr;
    for (Scene* scene : SearchedScenes()) {
        for (GameObject* root : scene->RootObjects()) {
            // A single name is looked for at every depth, while a longer path has to begin at a
            // root.
            if (parts.size() == 1) {
                if (GameObject* found = FindActiveByName(*root, parts[0]))
                    return found;
                continue;
            }
            if (root->name() != parts[0] || !root->activeInHierarchy())
                continue;
            GameObject* node = root;
            for (std::size_t i = 1; node && i < parts.size(); ++i) {
                GameObject* next = nullptr;
                // The first active child with the name is taken and its siblings are not tried
                // later. With two children "b" under "a" and a "c" under the second alone, "a/b/c"
                // fails for this root and the search goes on to the next one.
                for (GameObject* child : node->Children())
                    if (child->name() == parts[i] && child->activeInHierarchy()) {
                        next = child;
                        break;
                    }
                node = next;
            }
            if (node)
                return node;
        }
    }
    return nullptr;
}

std::vector<GameObject*> GameObject::FindAll(std::string_view name) {
    std::vector<GameObject*> found;
    if (!Engine::HasCurrent())
        return found;
    for (Scene* scene : SearchedScenes())
        for (GameObject* root : scene->RootObjects())
            CollectByName(*root, name, found);
    return found;
}

void GameObject::refreshActiveInHierarchy() {
    const bool value = isActiveSelf && (!parentObject || parentObject->isActiveInHierarchy);
    if (value == isActiveInHierarchy)
        return; // The children's state follows from this one, so it is unchanged too.
    isActiveInHierarchy = value;
    for (const auto& child : children)
        child->refreshActiveInHierarchy();
}

// Under an inactive parent this just stores the flag: the hierarchy state stays false, so no
// callback runs until the parent becomes active.
void GameObject::SetActive(bool value) {
    if (value == isActiveSelf)
        return;
    bool wasActive = activeInHierarchy();
    isActiveSelf = value;
    // The whole subtree reads its new state before any callback runs.
    refreshActiveInHierarchy();
    bool isNowActive = activeInHierarchy();
    if (!wasActive && isNowActive)
        Activate();
    else if (wasActive && !isNowActive)
        Deactivate();
}

// A copy of the pointers, so a caller can loop over it while callbacks change the real list. It
// does not keep the children alive.
std::vector<GameObject*> GameObject::Children() const {
    std::vector<GameObject*> result;
    result.reserve(children.size());
    for (const auto& child : children)
        result.push_back(child.get());
    return result;
}

// Takes the first child of each name, as Find does, but ignores the active state. An empty path
// gives this object itself.
GameObject* GameObject::FindChild(std::string_view path) const {
    const GameObject* node = this;
    for (std::string_view part : SplitPath(path)) {
        const GameObject* next = nullptr;
        for (const auto& child : node->children)
            if (child->objectName == part) {
                next = child.get();
                break;
            }
        if (!next)
            return nullptr;
        node = next;
    }
    return const_cast<GameObject*>(node);
}

std::string GameObject::Path() const {
    std::string path = objectName;
    for (const GameObject* node = parentObject; node; node = node->parentObject)
        path = node->objectName + "/" + path;
    return path;
}

void GameObject::SetParent(GameObject* newParent) {
    if (newParent == parentObject)
        return;
    // Without this test the subtree would own itself in a ring, and walks up the parents would not
    // end.
    if (newParent && (newParent == this || newParent->IsChildOf(*this))) {
        Log::Error("SetParent of {} under its own child refused", Path());
        return;
    }
    // Read before Detach, which already recomputes the flag as if this object were a root.
    // Comparing the states before and after the whole move means that going from one active parent
    // to another runs no callbacks.
    bool wasActive = activeInHierarchy();
    Scene* homeScene = ownerScene;
    std::unique_ptr<GameObject> self = Detach();
    if (newParent)
        newParent->AdoptChild(std::move(self));
    else if (homeScene)
        homeScene->AddRoot(std::move(self));
    bool isNowActive = activeInHierarchy();
    if (!wasActive && isNowActive)
        Activate();
    else if (wasActive && !isNowActive)
        Deactivate();
}

// A root is counted among its scene's roots, so an object without a parent needs a scene here.
std::size_t GameObject::GetSiblingIndex() const {
    const auto& siblings = parentObject ? parentObject->children : ownerScene->roots;
    for (std::size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i].get() == this)
            return i;
    return 0;
}

void GameObject::SetSiblingIndex(std::size_t index) {
    auto& siblings = parentObject ? parentObject->children : ownerScene->roots;
    std::size_t current = GetSiblingIndex();
    // Moved out before the erase, which would otherwise destroy this object.
    std::unique_ptr<GameObject> self = std::move(siblings[current]);
    siblings.erase(siblings.begin() + static_cast<std::ptrdiff_t>(current));
    // The index counts positions after the removal. In A, B, C, moving A to 2 leaves B, C and
    // inserts at the end, giving B, C, A; SetAsLastSibling passes 3, which is cut to 2.
    index = std::min(index, siblings.size());
    siblings.insert(siblings.begin() + static_cast<std::ptrdiff_t>(index), std::move(self));
}

void GameObject::SetAsLastSibling() {
    std::size_t count = parentObject ? parentObject->children.size() : ownerScene->roots.size();
    SetSiblingIndex(count);
}

void GameObject::SetAsFirstSibling() { SetSiblingIndex(0); }

// An object does not count as its own child, which is why SetParent tests for that separately.
bool GameObject::IsChildOf(const GameObject& ancestor) const {
    for (const GameObject* node = parentObject; node; node = node->parentObject)
        if (node == &ancestor)
            return true;
    return false;
}

void GameObject::DontDestroyOnLoad() {
    if (parentObject) {
        Log::Warn("DontDestroyOnLoad only works for root objects: {}", Path());
        return;
    }
    Scene& kept = Engine::Current().Scenes().KeptScene();
    if (ownerScene == &kept)
        return;
    std::unique_ptr<GameObject> self = ownerScene->TakeRoot(*this);
    kept.AddRoot(std::move(self));
}

bool GameObject::SendMessage(const std::string& method, const std::string& text) {
    bool isHandled = false;
    // Handlers may add or destroy components, so the receivers are fixed beforehand; one added
    // meanwhile does not get this message.
    std::vector<Ref<Component>> receivers;
    for (const auto& component : components)
        receivers.emplace_back(component.get());
    for (const Ref<Component>& receiver : receivers)
        if (receiver && !receiver->hasDestroyRun)
            isHandled = receiver->ReceiveMessage(method, text) || isHandled;
    return isHandled;
}

void GameObject::Attach(std::unique_ptr<Component> component) {
    Component& added = *component;
    added.owner = this;
    components.push_back(std::move(component));
    ++structureVersion;
    Engine& engine = Engine::Current();
    engine.Register(added);
    // On an inactive object the component waits without Awake; Activate runs it when the object
    // first becomes active.
    if (!activeInHierarchy())
        return;
    Ref<Component> alive(&added);
    // Set before the call, so that an Activate reached from within Awake does not run it a second
    // time.
    added.hasAwoken = true;
    added.Awake();
    // Awake may destroy the component, so the Ref is tested before any of its fields is read.
    if (alive && added.isEnabled && !added.hasDestroyRun) {
        added.isEnabledCalled = true;
        added.OnEnable();
    }
    if (alive && !added.hasDestroyRun)
        engine.QueueStart(added);
}

// Hands ownership to the caller: dropping the result destroys this object. No callbacks run here;
// SetParent compares the states and runs them.
std::unique_ptr<GameObject> GameObject::Detach() {
    ++structureVersion;
    if (parentObject) {
        std::unique_ptr<GameObject> self = TakeOwned(parentObject->children, *this);
        parentObject = nullptr;
        refreshActiveInHierarchy();
        return self;
    }
    return ownerScene ? ownerScene->TakeRoot(*this) : nullptr;
}

// The parent link and scene are set before the refresh, which reads the new parent's state.
// Callbacks are left to SetParent; an object fresh from Create has no components yet to call.
void GameObject::AdoptChild(std::unique_ptr<GameObject> child) {
    ++structureVersion;
    child->parentObject = this;
    child->SetSceneRecursive(ownerScene);
    child->refreshActiveInHierarchy();
    children.push_back(std::move(child));
}

void GameObject::SetSceneRecursive(Scene* value) {
    ownerScene = value;
    for (const auto& child : children)
        child->SetSceneRecursive(value);
}

// Runs this object's components before its children. A disabled component still gets Awake, once
// in its life, but no OnEnable.
void GameObject::Activate() {
    Engine& engine = Engine::Current();
    Ref<GameObject> self(this);
    std::vector<Ref<Component>> list;
    for (const auto& component : components)
        list.emplace_back(component.get());
    for (const Ref<Component>& item : list) {
        Component* component = item.Get();
        if (!component || component->hasDestroyRun || !self || !activeInHierarchy())
            continue;
        if (!component->hasAwoken) {
            component->hasAwoken = true;
            component->Awake();
        }
        // Checked again because Awake may have destroyed the component, disabled it or switched
        // the object off; the isEnabledCalled test keeps a nested activation from causing a second
        // OnEnable.
        if (item && component->isEnabled && !component->isEnabledCalled && activeInHierarchy()) {
            component->isEnabledCalled = true;
            component->OnEnable();
        }
        // A component switched off before its start is queued again at the next activation.
        if (item && !component->hasStarted)
            engine.QueueStart(*component);
    }
    for (GameObject* child : Children()) {
        Ref<GameObject> childRef(child);
        // A child whose own flag is off remains inactive, and so does everything below it.
        if (childRef && child->isActiveSelf && activeInHierarchy())
            child->Activate();
    }
}

void GameObject::Deactivate() {
    Engine& engine = Engine::Current();
    std::vector<Ref<Component>> list;
    for (const auto& component : components)
        list.emplace_back(component.get());
    for (const Ref<Component>& item : list) {
        Component* component = item.Get();
        if (!component)
            continue;
        // Pairs each OnDisable with an earlier OnEnable: a component that was disabled all along
        // gets neither.
        if (component->isEnabledCalled) {
            component->isEnabledCalled = false;
            component->OnDisable();
        }
        engine.Coroutines().StopOwner(*component);
    }
    for (GameObject* child : Children()) {
        Ref<GameObject> childRef(child);
        // A child with its own flag off was inactive before this change, so it has nothing to
        // undo.
        if (childRef && child->isActiveSelf)
            child->Deactivate();
    }
}
