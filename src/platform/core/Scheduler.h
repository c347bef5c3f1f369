#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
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

    // Called by the awaitables from inside a running coroutine.
    void Suspend(std::coroutine_handle<> leaf, std::shared_ptr<TaskContext> context, Wait wait);

    // Resumes the waits of the given phase that are due.
    void ResumeDue(std::int64_t gameTicks, std::int64_t unscaledTicks, std::uint64_t frame);
    void ResumeEndOfFrame(std::uint64_t frame);
    // Destroys finished and stopped trees.
    void Collect();

    std::size_t RunningCount() const { return roots.size(); }
    std::uint64_t LastEndOfFrame() const { return lastEndOfFrame; }
    std::size_t WaitingCount() const { return waits.size(); }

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
    };

    // Takes the runnable waits that isDue accepts off the list, then resumes them in order.
    void resumeWhere(const std::function<bool(const Waiting&)>& isDue);
    void Resume(Waiting& waiting);
    void CheckFinished(const std::shared_ptr<TaskContext>& context);
    bool IsDue(const Waiting& waiting, std::int64_t gameTicks, std::int64_t unscaledTicks, std::uint64_t frame) const;

    std::vector<Root> roots;
    std::vector<Waiting> waits;
    std::uint64_t nextId = 0;
    int resumeDepth = 0;
    std::uint64_t lastEndOfFrame = 0;
};
