#include "platform/core/Awaitables.h"

#include "platform/core/Engine.h"

void SuspendWith(std::coroutine_handle<> leaf, std::shared_ptr<TaskContext> context, Scheduler::Wait wait) {
    Engine::Current().Coroutines().Suspend(leaf, std::move(context), std::move(wait));
}

void SuspendUntil(std::coroutine_handle<> leaf, std::shared_ptr<TaskContext> context, std::function<bool()> condition) {
    Scheduler::Wait wait;
    wait.kind = Scheduler::WaitKind::Condition;
    wait.afterFrame = Engine::Current().FrameCount();
    wait.condition = std::move(condition);
    SuspendWith(leaf, std::move(context), std::move(wait));
}

Scheduler::Wait WaitForSeconds::MakeWait() const {
    Engine& engine = Engine::Current();
    Scheduler::Wait wait;
    wait.kind = Scheduler::WaitKind::GameTime;
    wait.dueTicks = engine.GameTicks() + Engine::SecondsToTicks(seconds);
    wait.afterFrame = engine.FrameCount();
    return wait;
}

Scheduler::Wait WaitForSecondsRealtime::MakeWait() const {
    Engine& engine = Engine::Current();
    Scheduler::Wait wait;
    wait.kind = Scheduler::WaitKind::UnscaledTime;
    wait.dueTicks = engine.UnscaledTicks() + Engine::SecondsToTicks(seconds);
    wait.afterFrame = engine.FrameCount();
    return wait;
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
    wait.afterFrame = engine.Coroutines().LastEndOfFrame() == frame ? frame : frame - 1;
    return wait;
}
