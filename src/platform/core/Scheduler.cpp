#include "platform/core/Scheduler.h"

#include <algorithm>

#include "platform/core/Component.h"
#include "platform/log/Log.h"

Scheduler::~Scheduler() {
    waits.clear();
    std::vector<Root> doomed = std::move(roots);
    roots.clear();
}

Coroutine Scheduler::Start(Component& owner, Task task) {
    if (!task.IsValid())
        return {};
    auto context = std::make_shared<TaskContext>();
    context->ownerLife = owner.Life();
    context->ownerPath = owner.Path();
    context->id = ++nextId;
    Task::Handle handle = task.GetHandle();
    handle.promise().context = context;
    roots.push_back(Root{std::move(task), context, &owner});
    ++resumeDepth;
    handle.resume();
    --resumeDepth;
    CheckFinished(context);
    return Coroutine{context->id};
}

void Scheduler::Stop(Coroutine coroutine) {
    for (Root& root : roots)
        if (root.context->id == coroutine.id)
            root.context->isStopped = true;
    Collect();
}

void Scheduler::StopOwner(const Component& owner) {
    for (Root& root : roots)
        if (root.owner == &owner)
            root.context->isStopped = true;
    Collect();
}

void Scheduler::Suspend(std::coroutine_handle<> leaf, std::shared_ptr<TaskContext> context, Wait wait) {
    waits.push_back(Waiting{leaf, std::move(context), std::move(wait)});
}

bool Scheduler::IsDue(const Waiting& waiting, std::int64_t gameTicks, std::int64_t unscaledTicks,
                      std::uint64_t frame) const {
    const Wait& wait = waiting.wait;
    if (frame <= wait.afterFrame)
        return false;
    switch (wait.kind) {
    case WaitKind::GameTime: return gameTicks >= wait.dueTicks;
    case WaitKind::UnscaledTime: return unscaledTicks >= wait.dueTicks;
    case WaitKind::NextFrame: return true;
    case WaitKind::EndOfFrame: return false;
    case WaitKind::Condition: return wait.condition && wait.condition();
    }
    return false;
}

void Scheduler::ResumeDue(std::int64_t gameTicks, std::int64_t unscaledTicks, std::uint64_t frame) {
    resumeWhere([&](const Waiting& waiting) { return IsDue(waiting, gameTicks, unscaledTicks, frame); });
}

void Scheduler::ResumeEndOfFrame(std::uint64_t frame) {
    lastEndOfFrame = frame;
    resumeWhere([frame](const Waiting& waiting) {
        return waiting.wait.kind == WaitKind::EndOfFrame && frame > waiting.wait.afterFrame;
    });
}

void Scheduler::resumeWhere(const std::function<bool(const Waiting&)>& isDue) {
    // The due ones leave the list before any of them runs, so a wait made while resuming waits for a later pass.
    std::vector<Waiting> due;
    std::vector<Waiting> pendingWaits = std::move(waits);
    waits.clear();
    std::vector<Waiting> keep;
    for (Waiting& waiting : pendingWaits) {
        if (!waiting.context->IsRunnable())
            continue;
        if (isDue(waiting))
            due.push_back(std::move(waiting));
        else
            keep.push_back(std::move(waiting));
    }
    waits = std::move(keep);
    for (Waiting& waiting : due)
        Resume(waiting);
    Collect();
}

void Scheduler::Resume(Waiting& waiting) {
    if (!waiting.context->IsRunnable())
        return;
    ++resumeDepth;
    waiting.leaf.resume();
    --resumeDepth;
    CheckFinished(waiting.context);
}

void Scheduler::CheckFinished(const std::shared_ptr<TaskContext>& context) {
    for (Root& root : roots) {
        if (root.context != context || !root.task.IsDone())
            continue;
        if (std::exception_ptr failure = root.task.GetHandle().promise().exception) {
            std::string text = "unknown exception";
            try {
                std::rethrow_exception(failure);
            } catch (const std::exception& e) {
                text = e.what();
            } catch (...) {
            }
            Log::Error("task of {} ended by an exception: {}", context->ownerPath, text);
            if (onTaskException)
                onTaskException(context->ownerPath, text);
        }
        context->isStopped = true;
        return;
    }
}

void Scheduler::Collect() {
    if (resumeDepth > 0)
        return;
    std::erase_if(waits, [](const Waiting& waiting) { return !waiting.context->IsRunnable(); });
    std::vector<Root> doomed;
    std::vector<Root> alive;
    for (Root& root : roots) {
        if (root.context->IsRunnable() && !root.task.IsDone())
            alive.push_back(std::move(root));
        else
            doomed.push_back(std::move(root));
    }
    roots = std::move(alive);
    // Destroying frames can run destructors that reach back here; the lists are settled by now.
    ++resumeDepth;
    doomed.clear();
    --resumeDepth;
}
