/*
 * Turns the awaitable types into Scheduler::Wait records and hands suspended coroutines to the
 * engine's scheduler. Each MakeWait reads the engine's clock or frame count at the moment it is
 * called, so a wait is measured from there and not from when the awaitable was built;
 * WaitForRealTime is the exception.
 */
#include "platform/core/Awaitables.h"

#include "platform/core/Clocks.h"
#include "platform/core/Engine.h"
#include "platform/core/Saturating.h"

namespace {

Scheduler::Wait ConditionWait(std::function<bool()> condition) {
    Scheduler::Wait wait;
    wait.kind = Scheduler::WaitKind::Condition;
    wait.afterFrame = Engine::Current().FrameCount();
    wait.condition = std::move(condition);
    return wait;
}

Scheduler::Wait TimedWait(Scheduler::WaitKind kind, std::int64_t nowTicks, float seconds) {
    Scheduler::Wait wait;
    wait.kind = kind;
    // The deadline is absolute: a clock at 500 and a wait worth 200 ticks give 700. It must be
    // compared with the same clock that supplied nowTicks, which is why the kind travels with it.
    wait.dueTicks = Saturating::Add(nowTicks, Engine::SecondsToTicks(seconds));
    wait.afterFrame = Engine::Current().FrameCount();
    return wait;
}

} // namespace

void SuspendWith(std::coroutine_handle<> leaf, std::shared_ptr<TaskContext> context, Scheduler::Wait wait) {
    Engine::Current().Coroutines().Suspend(leaf, std::move(context), std::move(wait));
}

void SuspendUntil(std::coroutine_handle<> leaf, std::shared_ptr<TaskContext> context, std::function<bool()> condition) {
    SuspendWith(leaf, std::move(context), ConditionWait(std::move(condition)));
}

Scheduler::Wait WaitForSeconds::MakeWait() const {
    return TimedWait(Scheduler::WaitKind::GameTime, Engine::Current().GameTicks(), seconds);
}

Scheduler::Wait WaitForSecondsRealtime::MakeWait() const {
    return TimedWait(Scheduler::WaitKind::UnscaledTime, Engine::Current().UnscaledTicks(), seconds);
}

Scheduler::Wait NextFrame::MakeWait() const {
    Scheduler::Wait wait;
    wait.kind = Scheduler::WaitKind::NextFrame;
    wait.afterFrame = Engine::Current().FrameCount();
    return wait;
}

Scheduler::Wait EndOfFrame::MakeWait() const {
    Engine& engine = Engine::Current();
    Scheduler::Wait wait;
    wait.kind = Scheduler::WaitKind::EndOfFrame;
    std::uint64_t frame = engine.FrameCount();
    // The answer depends on whether this frame's end has already been run. In frame 12, afterFrame
    // is 12 if it has and 11 if it is still to come, so a wait begun early can finish in the same
    // frame.
    wait.afterFrame = engine.Coroutines().LastEndOfFrame() == frame ? frame : frame - 1;
    return wait;
}

Scheduler::Wait WaitUntil::MakeWait() const { return ConditionWait(condition); }

Scheduler::Wait WaitWhile::MakeWait() const {
    return ConditionWait([check = condition] { return !check(); });
}

WaitUntil WaitForRealTime(std::chrono::milliseconds span, std::function<bool()> orUntil) {
    // The deadline is fixed here, so time passing before the await counts towards it. An empty
    // orUntil is allowed and leaves the clock alone to decide.
    const auto due = Clocks::RealNow() + span;
    return WaitUntil(
        [due, orUntil = std::move(orUntil)] { return (orUntil && orUntil()) || Clocks::RealNow() >= due; });
}
