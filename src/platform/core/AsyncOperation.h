#pragma once

#include <cassert>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/core/Awaitables.h"

// The result of an operation that finishes in a later frame (a scene load, a web request).
// Copies share one state. Await it from a task, or ask for a callback; both run on the main thread.
template<typename T> class AsyncOperation {
    struct State; // declared before Awaiter names it: clang looks it up there

public:
    AsyncOperation() : state(std::make_shared<State>()) {}

    bool IsDone() const { return state->value.has_value(); }
    const T& Value() const {
        assert(IsDone());
        return *state->value;
    }
    // 0..1 while running; operations that know their progress report it.
    float Progress() const { return IsDone() ? 1.0f : state->progress; }
    void SetProgress(float value) { state->progress = value; }

    // Completes the operation once; later calls are ignored.
    void Complete(T value) {
        if (IsDone())
            return;
        state->value = std::move(value);
        std::vector<std::function<void(const T&)>> callbacks = std::move(state->callbacks);
        for (auto& callback : callbacks)
            callback(*state->value);
    }
    // Runs at completion, or at once when already complete.
    void OnCompleted(std::function<void(const T&)> callback) {
        if (IsDone())
            callback(*state->value);
        else
            state->callbacks.push_back(std::move(callback));
    }

    struct Awaiter {
        std::shared_ptr<typename AsyncOperation::State> state;
        bool await_ready() const noexcept { return state->value.has_value(); }
        template<typename Promise> void await_suspend(std::coroutine_handle<Promise> handle) {
            std::shared_ptr<typename AsyncOperation::State> watched = state;
            SuspendUntil(handle, handle.promise().context, [watched] { return watched->value.has_value(); });
        }
        T await_resume() const { return *state->value; }
    };
    Awaiter operator co_await() const { return Awaiter{state}; }

private:
    struct State {
        std::optional<T> value;
        float progress = 0;
        std::vector<std::function<void(const T&)>> callbacks;
    };
    std::shared_ptr<State> state;
};
