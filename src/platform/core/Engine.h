#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Scheduler.h"
#include "platform/core/Timers.h"

class Component;
class GameObject;

// The frame loop. One engine exists at a time; scene objects reach it through Current().
// Step order: posted work, scene loads, Start, Update, coroutines and timers, LateUpdate,
// tweens, end-of-frame waits, deferred destruction.
class Engine {
public:
    // Engine time counts in integer ticks so that 30 steps of 1/30 s make exactly 1 s.
    static constexpr std::int64_t TICKS_PER_SECOND = 3'000'000;

    Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;
    ~Engine();

    static Engine& Current();
    static bool HasCurrent();

    void Step(double deltaSeconds);
    void StepTicks(std::int64_t deltaTicks);

    std::int64_t GameTicks() const { return gameTicks; }
    std::int64_t UnscaledTicks() const { return unscaledTicks; }
    float Time() const { return static_cast<float>(static_cast<double>(gameTicks) / TICKS_PER_SECOND); }
    float UnscaledTime() const { return static_cast<float>(static_cast<double>(unscaledTicks) / TICKS_PER_SECOND); }
    float DeltaTime() const { return static_cast<float>(static_cast<double>(lastGameDelta) / TICKS_PER_SECOND); }
    float UnscaledDeltaTime() const {
        return static_cast<float>(static_cast<double>(lastUnscaledDelta) / TICKS_PER_SECOND);
    }
    std::uint64_t FrameCount() const { return frameCount; }
    float TimeScale() const { return timeScale; }
    void SetTimeScale(float value) { timeScale = value < 0 ? 0 : value; }
    static std::int64_t SecondsToTicks(double seconds);

    Scheduler& Coroutines() { return scheduler; }
    Timers& GetTimers() { return timers; }
    SceneManager& Scenes() { return *sceneManager; }
    std::size_t ComponentCount() const { return liveComponents; }

    // Hooks of the engine's own facilities (tweens, transfers, media), run in their phase.
    Event<> OnFrameStart; // After posted work.
    Event<> OnTweens;     // After LateUpdate.
    Event<> OnFrameEnd;   // After end-of-frame waits, before destruction.

    // Raised when an exception escapes a task: owner path, exception text.
    Event<const std::string&, const std::string&> OnTaskException;

private:
    friend class GameObject;
    friend class Component;
    friend class Object;
    friend class SceneManager;

    void Register(Component& component);
    void QueueStart(Component& component);
    void MarkForDestroy(GameObject& object);
    void MarkForDestroy(Component& component);
    void DestroyNow(GameObject& object);
    void RunDestroyCallbacks(GameObject& object);
    void RunDestroyCallbacks(Component& component);
    void Unregister(Component& component);
    void DestroyMarked();
    void RunStarts();
    void RunUpdates(bool isLate);
    void CompactComponents();
    std::uint64_t NextSerial() { return ++componentSerial; }

    std::int64_t gameTicks = 0;
    std::int64_t unscaledTicks = 0;
    std::int64_t lastGameDelta = 0;
    std::int64_t lastUnscaledDelta = 0;
    double gameRemainder = 0;
    std::uint64_t frameCount = 0;
    float timeScale = 1.0f;

    Scheduler scheduler;
    Timers timers;
    std::unique_ptr<SceneManager> sceneManager;

    // The components of one execution order in creation order. Each knows its slot, so removal
    // only leaves a null hole; holes are closed after the update phase, keeping the order.
    struct OrderList {
        std::vector<Component*> slots;
        std::size_t holes = 0;
    };
    using PhaseLists = std::map<int, OrderList>; // By execution order.
    static void Enlist(PhaseLists& lists, Component& component, bool isLate);
    static void CompactList(OrderList& list, bool isLate);
    void RemoveFrom(PhaseLists& lists, Component& component, std::size_t& slot);
    static void Compact(PhaseLists& lists, bool isLate);
    void RunPhase(PhaseLists& lists, bool isLate);

    // A component leaves a list once its class turns out to have no such method.
    PhaseLists updateLists;
    PhaseLists lateUpdateLists;
    std::vector<Ref<Component>> startQueue;
    std::vector<Ref<GameObject>> destroyObjects;
    std::vector<Ref<Component>> destroyComponents;
    std::uint64_t componentSerial = 0;
    std::size_t liveComponents = 0;
    bool hasRemovals = false;
};

// Readings of the current engine's clock, in seconds.
namespace Time {
float time();
float deltaTime();
float unscaledTime();
float unscaledDeltaTime();
std::uint64_t frameCount();
float timeScale();
void SetTimeScale(float value);
} // namespace Time
