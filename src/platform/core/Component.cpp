/*
 * Switches a component on and off and hands its coroutines to the current engine's scheduler, with
 * the component as their owner. isEnabledCalled pairs OnDisable with an earlier OnEnable, here and
 * in the engine's destruction step. Start is only queued here; the engine calls it in a frame's
 * start phase.
 */
#include "platform/core/Component.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Task.h"
#include "platform/log/Log.h"

Component::~Component() {
    // Deleted without the destruction step (a scene unload, the engine's shutdown): its trees stop
    // too. After that step they have stopped, and it started none since.
    if (!hasDestroyRun && Engine::HasCurrent())
        Engine::Current().Coroutines().ForgetOwner(*this);
}

const std::string& Component::name() const { return owner->name(); }

bool Component::IsActiveAndEnabled() const { return isEnabled && owner && owner->activeInHierarchy(); }

void Component::SetEnabled(bool value) {
    if (value == isEnabled || hasDestroyRun)
        return;
    isEnabled = value;
    if (!owner || !owner->activeInHierarchy())
        return;
    if (value) {
        // Set before the callback, so that an OnEnable which disables the component again still
        // gets its OnDisable.
        isEnabledCalled = true;
        OnEnable();
        if (!hasStarted && Engine::HasCurrent())
            Engine::Current().QueueStart(*this);
    } else if (isEnabledCalled) {
        isEnabledCalled = false;
        OnDisable();
    }
}

Coroutine Component::StartCoroutine(Task task) {
    // Nothing may start after the destruction step, because the destructor then skips the
    // scheduler. A disabled component on an active object can still start a task.
    if (!owner || !owner->activeInHierarchy() || hasDestroyRun) {
        Log::Warn("StartCoroutine on inactive {} ignored", Path());
        return {};
    }
    return Engine::Current().Coroutines().Start(*this, std::move(task));
}

void Component::StopCoroutine(const Coroutine& coroutine) {
    if (Engine::HasCurrent())
        Engine::Current().Coroutines().Stop(coroutine);
}

void Component::StopAllCoroutines() {
    if (Engine::HasCurrent())
        Engine::Current().Coroutines().StopOwner(*this);
}

bool Component::ReceiveMessage(const std::string&, const std::string&) { return false; }

std::string Component::Path() const { return owner ? owner->Path() : std::string("<detached>"); }
