#include "platform/core/Engine.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <exception>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/MainThread.h"
#include "platform/core/OwnedList.h"
#include "platform/core/Saturating.h"
#include "platform/log/Log.h"

namespace {

Engine* current = nullptr;

// The snapshots a destruction walks, used as stacks by its recursion and kept between frames, so
// that destroying a tree allocates nothing per object: freeing already is half of its time.
// Main thread only.
std::vector<Ref<Component>>& DoomedComponents() {
    static std::vector<Ref<Component>> stack;
    return stack;
}

std::vector<GameObject*>& DoomedChildren() {
    static std::vector<GameObject*> stack;
    return stack;
}

template<typename Action> void Guarded(Component& component, const char* phase, Action&& action) {
    try {
        action();
    } catch (const std::exception& e) {
        Log::Error("{} of {} threw: {}", phase, component.Path(), e.what());
        if (Engine::HasCurrent())
            Engine::Current().OnTaskException.Raise(component.Path(), e.what());
    }
}

} // namespace

Engine::Engine() {
    assert(!current && "one engine at a time");
    current = this;
    MainThread::BindToCurrentThread();
    sceneManager = std::make_unique<SceneManager>();
    scheduler.onTaskException = [this](const std::string& path, const std::string& text) {
        OnTaskException.Raise(path, text);
    };
}

Engine::~Engine() {
    sceneManager->Shutdown();
    scheduler.Collect();
    MainThread::Clear();
    current = nullptr;
}

Engine& Engine::Current() {
    assert(current && "no engine");
    return *current;
}

bool Engine::HasCurrent() { return current != nullptr; }

std::int64_t Engine::SecondsToTicks(double seconds) {
    // Waits may be given in seconds read from configuration; a huge or NaN one must not overflow.
    return Saturating::Cast<std::int64_t>(std::round(seconds * static_cast<double>(TICKS_PER_SECOND)));
}

void Engine::Step(double deltaSeconds) { StepTicks(SecondsToTicks(deltaSeconds)); }

void Engine::StepTicks(std::int64_t deltaTicks) {
    ++frameCount;
    // Scaled time keeps its fraction of a tick so that a time scale below one adds up exactly.
    double scaled = static_cast<double>(deltaTicks) * timeScale + gameRemainder;
    lastGameDelta = static_cast<std::int64_t>(std::floor(scaled));
    gameRemainder = scaled - static_cast<double>(lastGameDelta);
    lastUnscaledDelta = deltaTicks;
    gameTicks += lastGameDelta;
    unscaledTicks += deltaTicks;

    MainThread::Drain();
    OnFrameStart.Raise();
    sceneManager->FinishPending();
    RunStarts();
    RunUpdates(false);
    scheduler.ResumeDue(gameTicks, unscaledTicks, frameCount);
    timers.Run(gameTicks, unscaledTicks);
    RunUpdates(true);
    OnTweens.Raise();
    scheduler.ResumeEndOfFrame(frameCount);
    OnFrameEnd.Raise();
    DestroyMarked();
}

void Engine::Register(Component& component) {
    component.serial = NextSerial();
    component.registeredEngine = this;
    ++liveComponents;
    component.registeredOrder = component.ExecutionOrder();
    // It joins the phase lists when it starts, so that components that never start (those of
    // inactive objects) cost the frames nothing.
}

void Engine::Enlist(PhaseLists& lists, Component& component, bool isLate) {
    OrderList& list = lists[component.registeredOrder];
    CompactList(list, isLate);
    // Creation order: most components start in the order they were made, so this is an append.
    std::vector<Component*>& slots = list.slots;
    auto at = std::upper_bound(slots.begin(), slots.end(), component.serial,
                               [](std::uint64_t serial, const Component* other) { return serial < other->serial; });
    const auto index = static_cast<std::size_t>(at - slots.begin());
    slots.insert(at, &component);
    for (std::size_t i = index; i < slots.size(); ++i)
        (isLate ? slots[i]->lateSlot : slots[i]->slot) = i;
}

void Engine::QueueStart(Component& component) {
    if (component.hasStarted || component.isStartQueued)
        return;
    component.isStartQueued = true;
    startQueue.emplace_back(&component);
}

void Engine::Unregister(Component& component) {
    // A component of another engine, or one already removed, is not counted here.
    if (component.registeredEngine != this)
        return;
    component.registeredEngine = nullptr;
    RemoveFrom(updateLists, component, component.slot);
    RemoveFrom(lateUpdateLists, component, component.lateSlot);
    --liveComponents;
}

void Engine::RemoveFrom(PhaseLists& lists, Component& component, std::size_t& slot) {
    auto found = lists.find(component.registeredOrder);
    if (found == lists.end())
        return;
    OrderList& list = found->second;
    if (slot >= list.slots.size() || list.slots[slot] != &component)
        return;
    list.slots[slot] = nullptr;
    slot = Component::NO_SLOT;
    ++list.holes;
    hasRemovals = true;
}

void Engine::CompactList(OrderList& list, bool isLate) {
    if (list.holes == 0)
        return;
    std::size_t kept = 0;
    for (Component* component : list.slots) {
        if (!component)
            continue;
        (isLate ? component->lateSlot : component->slot) = kept;
        list.slots[kept++] = component;
    }
    list.slots.resize(kept);
    list.holes = 0;
}

void Engine::Compact(PhaseLists& lists, bool isLate) {
    for (auto& [order, list] : lists)
        CompactList(list, isLate);
}

void Engine::CompactComponents() {
    Compact(updateLists, false);
    Compact(lateUpdateLists, true);
    hasRemovals = false;
}

void Engine::RunStarts() {
    std::vector<Ref<Component>> queue = std::move(startQueue);
    startQueue.clear();
    for (Ref<Component>& entry : queue) {
        Component* component = entry.Get();
        if (!component)
            continue;
        component->isStartQueued = false;
        if (component->hasStarted || component->hasDestroyRun)
            continue;
        if (!component->IsActiveAndEnabled())
            continue; // Queued again when it is enabled or activated.
        component->hasStarted = true;
        Enlist(updateLists, *component, false);
        Enlist(lateUpdateLists, *component, true);
        Guarded(*component, "Start", [&] { component->Start(); });
    }
}

void Engine::RunUpdates(bool isLate) {
    RunPhase(isLate ? lateUpdateLists : updateLists, isLate);
    if (hasRemovals)
        CompactComponents();
}

void Engine::RunPhase(PhaseLists& lists, bool isLate) {
    // Lists only grow during a phase (holes stay until the compaction after it), and a component
    // added meanwhile has not started, so it first runs in the next frame.
    for (auto& [order, list] : lists) {
        std::vector<Component*>& slots = list.slots;
        const std::size_t count = slots.size();
        for (std::size_t i = 0; i < count && i < slots.size(); ++i) {
            Component* component = slots[i];
            // IsActiveAndEnabled spelled out, so that the hot loop makes no call for it.
            if (!component || !component->hasStarted || component->hasDestroyRun || !component->isEnabled ||
                !component->owner->activeInHierarchy())
                continue;
            if (isLate) {
                Guarded(*component, "LateUpdate", [&] { component->LateUpdate(); });
                // Still there (it may have been destroyed meanwhile), and its class has no such method.
                if (slots[i] == component && component->isLateUpdateDefault)
                    RemoveFrom(lists, *component, component->lateSlot);
            } else {
                Guarded(*component, "Update", [&] { component->Update(); });
                if (slots[i] == component && component->isUpdateDefault)
                    RemoveFrom(lists, *component, component->slot);
            }
        }
    }
}

void Engine::MarkForDestroy(GameObject& object) {
    if (object.isDestroying)
        return;
    object.isDestroying = true;
    destroyObjects.emplace_back(&object);
}

void Engine::MarkForDestroy(Component& component) {
    if (component.isDestroying)
        return;
    component.isDestroying = true;
    destroyComponents.emplace_back(&component);
}

void Engine::DestroyMarked() {
    // Destruction callbacks may mark more; keep going until nothing is left.
    while (!destroyObjects.empty() || !destroyComponents.empty()) {
        std::vector<Ref<Component>> doomedComponents = std::move(destroyComponents);
        destroyComponents.clear();
        for (Ref<Component>& item : doomedComponents) {
            Component* component = item.Get();
            if (!component)
                continue;
            RunDestroyCallbacks(*component);
            GameObject& owner = component->gameObject();
            Unregister(*component);
            std::unique_ptr<Component> gone = TakeOwned(owner.components, *component);
        }
        std::vector<Ref<GameObject>> doomedObjects = std::move(destroyObjects);
        destroyObjects.clear();
        for (Ref<GameObject>& item : doomedObjects)
            if (GameObject* object = item.Get())
                DestroyNow(*object);
    }
    scheduler.Collect();
}

void Engine::RunDestroyCallbacks(Component& component) {
    if (component.hasDestroyRun)
        return;
    component.hasDestroyRun = true;
    ++GameObject::structureVersion; // GetComponent no longer finds it
    if (component.isEnabledCalled) {
        component.isEnabledCalled = false;
        Guarded(component, "OnDisable", [&] { component.OnDisable(); });
    }
    if (component.hasAwoken)
        Guarded(component, "OnDestroy", [&] { component.OnDestroy(); });
    scheduler.StopOwner(component);
    component.MarkDead();
}

void Engine::RunDestroyCallbacks(GameObject& object) {
    object.isDestroying = true;
    // Indices, not references: a callback that destroys more at once grows the stacks.
    std::vector<Ref<Component>>& components = DoomedComponents();
    const std::size_t firstComponent = components.size();
    for (const auto& component : object.components)
        components.emplace_back(component.get());
    const std::size_t endComponent = components.size();
    for (std::size_t i = firstComponent; i < endComponent; ++i)
        if (Component* component = components[i].Get(); component && component->isEnabledCalled) {
            component->isEnabledCalled = false;
            Guarded(*component, "OnDisable", [&] { component->OnDisable(); });
        }
    std::vector<GameObject*>& children = DoomedChildren();
    const std::size_t firstChild = children.size();
    for (const auto& child : object.children)
        children.push_back(child.get());
    const std::size_t endChild = children.size();
    for (std::size_t i = firstChild; i < endChild; ++i) {
        // The walk asks for the next nodes early: a tree larger than the cache would otherwise
        // wait on memory for each node in turn.
        if (i + 2 < endChild)
            children[i + 2]->Prefetch();
        if (i + 1 < endChild)
            for (const auto& component : children[i + 1]->components)
                __builtin_prefetch(component.get());
        RunDestroyCallbacks(*children[i]);
    }
    children.resize(firstChild);
    for (std::size_t i = firstComponent; i < endComponent; ++i)
        if (Component* component = components[i].Get())
            RunDestroyCallbacks(*component);
    components.resize(firstComponent);
    object.MarkDead();
}

void Engine::DestroyNow(GameObject& object) {
    RunDestroyCallbacks(object);
    std::unique_ptr<GameObject> gone = object.Detach();
    // The destructor unregisters every component of the subtree.
}

namespace Time {
float time() { return Engine::Current().Time(); }
float deltaTime() { return Engine::Current().DeltaTime(); }
float unscaledTime() { return Engine::Current().UnscaledTime(); }
float unscaledDeltaTime() { return Engine::Current().UnscaledDeltaTime(); }
std::uint64_t frameCount() { return Engine::Current().FrameCount(); }
float timeScale() { return Engine::Current().TimeScale(); }
void SetTimeScale(float value) { Engine::Current().SetTimeScale(value); }
} // namespace Time
