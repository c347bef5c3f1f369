/*
 * Runs coroutine tasks on behalf of components. Start registers a task as a root and runs it to
 * its first suspension, Suspend files the waiting leaf by the kind of wait, and ResumeDue and
 * ResumeEndOfFrame take out what is due and resume it in suspension order. Ending takes two steps:
 * stopRoot marks a root and queues its id, and Collect frees the frame later, holding off while
 * resumeDepth is above zero. Waits hold plain handles, so IsRunnable must be checked before one is
 * resumed.
 */
#include "platform/core/Scheduler.h"

#include <algorithm>

#include "platform/core/Component.h"
#include "platform/log/Log.h"

namespace {

// Heap order of timed waits: the earliest due on top, ties in suspension order.
template<typename Waiting> bool IsLater(const Waiting& a, const Waiting& b) {
    // The standard heap keeps its greatest element in front, so comparing by "later" brings the
    // earliest there: of due ticks 30 and 10, 10 comes first.
    if (a.wait.dueTicks != b.wait.dueTicks)
        return a.wait.dueTicks > b.wait.dueTicks;
    return a.order > b.order;
}

} // namespace

Scheduler::~Scheduler() {
    gameTimeWaits.clear();
    unscaledTimeWaits.clear();
    frameWaits.clear();
    endOfFrameWaits.clear();
    // Frames go in start order, after the lists are empty, as their destructors may reach back here.
    std::vector<Root> doomed;
    // The frames are freed when doomed leaves scope, while the emptied members still exist for
    // destructors that call in.
    doomed.reserve(roots.size());
    for (auto& [id, root] : roots)
        doomed.push_back(std::move(root));
    roots.clear();
    owned.clear();
    ended.clear();
}

// The body runs at once, up to its first suspension, so the task may already have finished when
// its handle is returned. An invalid task gives an empty Coroutine.
Coroutine Scheduler::Start(Component& owner, Task task) {
    if (!task.IsValid())
        return {};
    auto context = std::make_shared<TaskContext>();
    context->ownerLife = owner.Life();
    context->ownerPath = owner.Path();
    context->id = ++nextId;
    Task::Handle handle = task.GetHandle();
    handle.promise().context = context;
    // Registered before the first resume, so that a Stop from inside the body can find it.
    roots.emplace(context->id, Root{std::move(task), context, &owner});
    owned[&owner].push_back(context->id);
    // A depth above zero makes Collect wait; otherwise a task that stops itself would have its
    // frame destroyed while still running.
    ++resumeDepth;
    handle.resume();
    --resumeDepth;
    CheckFinished(context);
    return Coroutine{context->id};
}

void Scheduler::stopRoot(Root& root) {
    // Keeps an id from being queued twice when a root is stopped again before Collect has run.
    if (root.context->isStopped)
        return;
    root.context->isStopped = true;
    ended.push_back(root.context->id);
}

void Scheduler::Stop(Coroutine coroutine) {
    if (auto found = roots.find(coroutine.id); found != roots.end())
        stopRoot(found->second);
    Collect();
}

void Scheduler::StopOwner(const Component& owner) {
    ForgetOwner(owner);
    Collect();
}

// Only marks the owner's roots; their frames stay until a later Collect. The owned lists can be
// walked here because stopRoot does not change them.
void Scheduler::ForgetOwner(const Component& owner) {
    if (auto found = owned.find(&owner); found != owned.end())
        for (std::uint64_t id : found->second)
            if (auto root = roots.find(id); root != roots.end())
                stopRoot(root->second);
}

void Scheduler::Suspend(std::coroutine_handle<> leaf, std::shared_ptr<TaskContext> context, Wait wait) {
    // Read before wait is moved from on the next line.
    const WaitKind kind = wait.kind;
    Waiting waiting{leaf, std::move(context), std::move(wait), ++nextWaitOrder};
    switch (kind) {
    case WaitKind::GameTime:
    case WaitKind::UnscaledTime: {
        std::vector<Waiting>& heap = kind == WaitKind::GameTime ? gameTimeWaits : unscaledTimeWaits;
        heap.push_back(std::move(waiting));
        std::push_heap(heap.begin(), heap.end(), IsLater<Waiting>);
        break;
    }
    case WaitKind::EndOfFrame: endOfFrameWaits.push_back(std::move(waiting)); break;
    case WaitKind::NextFrame:
    case WaitKind::Condition: frameWaits.push_back(std::move(waiting)); break;
    }
}

bool Scheduler::IsDue(const Waiting& waiting, std::int64_t gameTicks, std::int64_t unscaledTicks,
                      std::uint64_t frame) const {
    const Wait& wait = waiting.wait;
    // A wait with afterFrame 7 is due in frame 8 at the earliest, and its condition is not called
    // before then.
    if (frame <= wait.afterFrame)
        return false;
    switch (wait.kind) {
    case WaitKind::GameTime: return gameTicks >= wait.dueTicks;
    case WaitKind::UnscaledTime: return unscaledTicks >= wait.dueTicks;
    case WaitKind::NextFrame: return true;
    // End-of-frame waits are released by ResumeEndOfFrame alone.
    case WaitKind::EndOfFrame: return false;
    case WaitKind::Condition: return wait.condition && wait.condition();
    }
    return false;
}

template<typename IsDueNow>
void Scheduler::takeDue(std::vector<Waiting>& list, std::vector<Waiting>& due, IsDueNow isDue) {
    // A condition may start coroutines, which suspend into the member list meanwhile; they come
    // after the kept ones, as they were suspended later.
    std::vector<Waiting> looked = std::move(list);
    list.clear();
    // Kept waits are packed to the front in their old order: of A, B and C with only B due, A and
    // C end up in slots 0 and 1. Waits that are no longer runnable are dropped.
    std::size_t kept = 0;
    for (Waiting& waiting : looked) {
        if (!waiting.context->IsRunnable())
            continue;
        if (isDue(waiting))
            due.push_back(std::move(waiting));
        else
            looked[kept++] = std::move(waiting);
    }
    looked.erase(looked.begin() + static_cast<std::ptrdiff_t>(kept), looked.end());
    for (Waiting& waiting : list)
        looked.push_back(std::move(waiting));
    list = std::move(looked);
}

void Scheduler::takeDueTimes(std::vector<Waiting>& heap, std::int64_t now, std::uint64_t frame,
                             std::vector<Waiting>& due) {
    std::vector<Waiting> later; // Due, but suspended in this frame.
    // Stops at the first wait not yet due: with ticks 80, 90 and 120 and now at 100, two are
    // popped and 120 stays on top.
    while (!heap.empty() && heap.front().wait.dueTicks <= now) {
        std::pop_heap(heap.begin(), heap.end(), IsLater<Waiting>);
        Waiting waiting = std::move(heap.back());
        heap.pop_back();
        if (!waiting.context->IsRunnable())
            continue;
        // Set aside until the loop ends, since pushing it straight back would bring it to the top
        // again without end.
        if (frame <= waiting.wait.afterFrame)
            later.push_back(std::move(waiting));
        else
            due.push_back(std::move(waiting));
    }
    for (Waiting& waiting : later) {
        heap.push_back(std::move(waiting));
        std::push_heap(heap.begin(), heap.end(), IsLater<Waiting>);
    }
}

void Scheduler::ResumeDue(std::int64_t gameTicks, std::int64_t unscaledTicks, std::uint64_t frame) {
    // The due ones leave the lists before any of them runs, so a wait made while resuming waits for a later pass.
    std::vector<Waiting> due;
    takeDueTimes(gameTimeWaits, gameTicks, frame, due);
    takeDueTimes(unscaledTimeWaits, unscaledTicks, frame, due);
    takeDue(frameWaits, due, [&](const Waiting& waiting) { return IsDue(waiting, gameTicks, unscaledTicks, frame); });
    resumeInOrder(due);
}

void Scheduler::ResumeEndOfFrame(std::uint64_t frame) {
    lastEndOfFrame = frame;
    std::vector<Waiting> due;
    takeDue(endOfFrameWaits, due, [frame](const Waiting& waiting) { return frame > waiting.wait.afterFrame; });
    resumeInOrder(due);
}

void Scheduler::resumeInOrder(std::vector<Waiting>& due) {
    // Waits from different lists are merged by suspension order, not by due time. The order
    // numbers are unique, so an unstable sort is enough.
    std::sort(due.begin(), due.end(), [](const Waiting& a, const Waiting& b) { return a.order < b.order; });
    for (Waiting& waiting : due)
        Resume(waiting);
    Collect();
}

void Scheduler::Resume(Waiting& waiting) {
    // Checked again because a coroutine resumed earlier in the same pass may have stopped this
    // one.
    if (!waiting.context->IsRunnable())
        return;
    ++resumeDepth;
    waiting.leaf.resume();
    --resumeDepth;
    CheckFinished(waiting.context);
}

void Scheduler::CheckFinished(const std::shared_ptr<TaskContext>& context) {
    auto found = roots.find(context->id);
    // The leaf that ran may be nested, so it is the root task that decides whether the tree is
    // finished.
    if (found == roots.end() || found->second.context != context || !found->second.task.IsDone())
        return;
    Root& root = found->second;
    if (std::exception_ptr failure = root.task.GetHandle().promise().exception) {
        std::string text = "unknown exception";
        try {
            // Rethrown only to read its text; an exception not derived from std::exception keeps
            // the default wording.
            std::rethrow_exception(failure);
        } catch (const std::exception& e) {
            text = e.what();
        } catch (...) {
        }
        Log::Error("task of {} ended by an exception: {}", context->ownerPath, text);
        if (onTaskException)
            onTaskException(context->ownerPath, text);
    }
    stopRoot(root);
}

void Scheduler::Collect() {
    if (resumeDepth > 0 || ended.empty())
        return;
    std::vector<std::uint64_t> ids = std::move(ended);
    ended.clear();
    // Ids grow with each Start, so sorting them hands the frames over in start order.
    std::sort(ids.begin(), ids.end());
    std::vector<Root> doomed;
    for (std::uint64_t id : ids) {
        auto found = roots.find(id);
        if (found == roots.end())
            continue;
        if (auto owner = owned.find(found->second.owner); owner != owned.end()) {
            std::erase(owner->second, id);
            if (owner->second.empty())
                owned.erase(owner);
        }
        // Moved out rather than destroyed here, so no destructor runs while roots and owned are
        // being changed.
        doomed.push_back(std::move(found->second));
        roots.erase(found);
    }
    // A live tree waits at one place at most, so more waits than trees means stopped ones linger.
    if (WaitingCount() > 2 * roots.size() + STALE_WAITS_KEPT)
        dropStaleWaits();
    // Destroying frames can run destructors that reach back here; the lists are settled by now.
    ++resumeDepth;
    // With the depth raised, a Stop called from a destructor only queues its id, which the next
    // Collect handles.
    doomed.clear();
    --resumeDepth;
}

void Scheduler::dropStaleWaits() {
    auto isStale = [](const Waiting& waiting) { return !waiting.context->IsRunnable(); };
    for (std::vector<Waiting>* heap : {&gameTimeWaits, &unscaledTimeWaits}) {
        std::erase_if(*heap, isStale);
        // Erasing from the middle breaks the heap order, so it is rebuilt; the plain lists below
        // just keep their sequence.
        std::make_heap(heap->begin(), heap->end(), IsLater<Waiting>);
    }
    std::erase_if(frameWaits, isStale);
    std::erase_if(endOfFrameWaits, isStale);
}
