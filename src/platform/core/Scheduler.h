#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/Task.h"

class Component;

// Runs the coroutine trees of the components: owns the root tasks and the waits of their
// suspended coroutines. Frames of a stopped tree are destroyed at a safe point, never while
// one of its coroutines is running.
class Scheduler {
public:
    enum class WaitKind { GameTime, UnscaledTime, NextFrame, EndOfFrame, Condition };

    struct Wait {
        WaitKind kind = WaitKind::NextFrame;
        std::int64_t dueTicks = 0;       // GameTime and UnscaledTime.
        std::uint64_t afterFrame = 0;    // Resumes only in a later frame than this.
        std::function<bool()> condition; // Condition.
    };

    Scheduler() = default;
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;
    ~Scheduler();

    Coroutine Start(Component& owner, Task task);
    void Stop(Coroutine coroutine);
    void StopOwner(const Component& owner);
    // The owner is being deleted without the engine's destruction step: its trees stop and
    // their frames go at the next safe point.
    void ForgetOwner(const Component& owner);

    // Called by the awaitables from inside a running coroutine.
    void Suspend(std::coroutine_handle<> leaf, std::shared_ptr<TaskContext> context, Wait wait);

    // Resumes the waits of the given phase that are due.
    void ResumeDue(std::int64_t gameTicks, std::int64_t unscaledTicks, std::uint64_t frame);
    void ResumeEndOfFrame(std::uint64_t frame);
    // Destroys finished and stopped trees.
    void Collect();

    std::size_t RunningCount() const { return roots.size(); }
    std::uint64_t LastEndOfFrame() const { return lastEndOfFrame; }
    // Waits of stopped trees may count until their turn comes, when they are dropped unresumed.
    std::size_t WaitingCount() const {
        return gameTimeWaits.size() + unscaledTimeWaits.size() + frameWaits.size() + endOfFrameWaits.size();
    }

    // Raised when an exception escapes a task: the owner's path and the exception's text.
    std::function<void(const std::string&, const std::string&)> onTaskException;

private:
    struct Root {
        Task task;
        std::shared_ptr<TaskContext> context;
        const Component* owner = nullptr;
    };
    struct Waiting {
        std::coroutine_handle<> leaf;
        std::shared_ptr<TaskContext> context;
        Wait wait;
        std::uint64_t order = 0; // Suspension order, which is also the order of resumption.
    };

    // Moves the runnable waits that isDue accepts to due, keeping the others in their order.
    template<typename IsDue> void takeDue(std::vector<Waiting>& list, std::vector<Waiting>& due, IsDue isDue);
    // Moves the timed waits due by now out of the heap.
    void takeDueTimes(std::vector<Waiting>& heap, std::int64_t now, std::uint64_t frame, std::vector<Waiting>& due);
    void resumeInOrder(std::vector<Waiting>& due);
    void Resume(Waiting& waiting);
    void CheckFinished(const std::shared_ptr<TaskContext>& context);
    void stopRoot(Root& root);
    void dropStaleWaits();
    bool IsDue(const Waiting& waiting, std::int64_t gameTicks, std::int64_t unscaledTicks, std::uint64_t frame) const;

    static constexpr std::size_t STALE_WAITS_KEPT = 64; // before a pass drops them all

    std::map<std::uint64_t, Root> roots;                                    // By id, which is start order.
    std::unordered_map<const Component*, std::vector<std::uint64_t>> owned; // Root ids by owner.
    std::vector<std::uint64_t> ended; // Roots stopped or finished, destroyed by the next Collect.
    // The lists are kept between frames; a pass only takes out what is due.
    std::vector<Waiting> gameTimeWaits;     // Heap, earliest due first.
    std::vector<Waiting> unscaledTimeWaits; // Heap, earliest due first.
    std::vector<Waiting> frameWaits;        // NextFrame and Condition, looked at every frame.
    std::vector<Waiting> endOfFrameWaits;
    std::uint64_t nextId = 0;
    std::uint64_t nextWaitOrder = 0;
    int resumeDepth = 0;
    std::uint64_t lastEndOfFrame = 0;
};
