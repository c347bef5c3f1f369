#pragma once

#include <chrono>
#include <coroutine>
#include <functional>
#include <memory>

#include "platform/core/Scheduler.h"

// Suspends the coroutine with the given wait on the current engine's scheduler.
void SuspendWith(std::coroutine_handle<> leaf, std::shared_ptr<TaskContext> context, Scheduler::Wait wait);
void SuspendUntil(std::coroutine_handle<> leaf, std::shared_ptr<TaskContext> context, std::function<bool()> condition);

// The awaiter members every engine wait shares: the awaitable only says which wait it is (MakeWait),
// built when the coroutine suspends so that it counts from that frame.
template<typename Awaitable> struct EngineAwaiter {
    bool await_ready() const noexcept { return false; }
    template<typename Promise> void await_suspend(std::coroutine_handle<Promise> handle) const {
        SuspendWith(handle, handle.promise().context, static_cast<const Awaitable&>(*this).MakeWait());
    }
    void await_resume() const noexcept {}
};

// Resumes on the first frame at or past the given seconds of game time (scaled).
struct WaitForSeconds : EngineAwaiter<WaitForSeconds> {
    float seconds;
    explicit WaitForSeconds(float span) : seconds(span) {}
    Scheduler::Wait MakeWait() const;
};

// Like WaitForSeconds, on engine time that ignores the time scale.
struct WaitForSecondsRealtime : EngineAwaiter<WaitForSecondsRealtime> {
    float seconds;
    explicit WaitForSecondsRealtime(float span) : seconds(span) {}
    Scheduler::Wait MakeWait() const;
};

// Resumes in the next frame's coroutine phase.
struct NextFrame : EngineAwaiter<NextFrame> {
    Scheduler::Wait MakeWait() const;
};

// Resumes at the end of this frame (after LateUpdate and tweens), or of the next one when
// this frame's end has passed already.
struct EndOfFrame : EngineAwaiter<EndOfFrame> {
    Scheduler::Wait MakeWait() const;
};

// Resumes in the first frame's coroutine phase in which the condition holds (checked from the next frame on).
struct WaitUntil : EngineAwaiter<WaitUntil> {
    std::function<bool()> condition;
    explicit WaitUntil(std::function<bool()> predicate) : condition(std::move(predicate)) {}
    Scheduler::Wait MakeWait() const;
};

// Resumes once the condition no longer holds.
struct WaitWhile : EngineAwaiter<WaitWhile> {
    std::function<bool()> condition;
    explicit WaitWhile(std::function<bool()> predicate) : condition(std::move(predicate)) {}
    Scheduler::Wait MakeWait() const;
};

// Resumes once the condition holds or the span has passed in real time (Clocks::RealNow),
// whatever pace the engine keeps: the waits whose other side is a server or another thread,
// such as the gap between two attempts or the bound on an answer.
WaitUntil WaitForRealTime(std::chrono::milliseconds span, std::function<bool()> orUntil = {});
