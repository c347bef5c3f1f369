#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "platform/core/Ref.h"

// What one running coroutine tree shares: the owner's life and whether it was stopped.
struct TaskContext {
    std::weak_ptr<LifeToken> ownerLife;
    std::string ownerPath;
    bool isStopped = false;
    std::uint64_t id = 0;

    bool IsRunnable() const {
        std::shared_ptr<LifeToken> life = ownerLife.lock();
        return !isStopped && life && life->isAlive;
    }
};

// A cooperative task: a C++20 coroutine started by a component with StartCoroutine and stepped
// by the frame loop. A task may co_await another Task, which runs as part of the same tree.
class [[nodiscard]] Task {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle finished) noexcept {
            if (auto next = finished.promise().continuation)
                return next;
            return std::noop_coroutine();
        }
        void await_resume() const noexcept {}
    };

    struct promise_type {
        std::shared_ptr<TaskContext> context;
        std::coroutine_handle<> continuation;
        std::exception_ptr exception;
        bool isDone = false;

        Task get_return_object() { return Task(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept {
            isDone = true;
            return {};
        }
        void return_void() {}
        void unhandled_exception() { exception = std::current_exception(); }
    };

    Task() = default;
    explicit Task(Handle coroutine) : handle(coroutine) {}
    Task(Task&& other) noexcept : handle(std::exchange(other.handle, nullptr)) {}
    Task& operator=(Task&& other) noexcept {
        if (this != &other) {
            if (handle)
                handle.destroy();
            handle = std::exchange(other.handle, nullptr);
        }
        return *this;
    }
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task() {
        if (handle)
            handle.destroy();
    }

    bool IsValid() const { return static_cast<bool>(handle); }
    bool IsDone() const { return handle && handle.promise().isDone; }
    Handle GetHandle() const { return handle; }

    // Awaiting a child task runs it at once inside the parent's tree.
    struct ChildAwaiter {
        Handle child;
        bool await_ready() const noexcept { return !child || child.done(); }
        template<typename Promise>
        std::coroutine_handle<> await_suspend(std::coroutine_handle<Promise> parent) noexcept {
            child.promise().context = parent.promise().context;
            child.promise().continuation = parent;
            return child;
        }
        void await_resume() const {
            if (child && child.promise().exception)
                std::rethrow_exception(child.promise().exception);
        }
    };
    ChildAwaiter operator co_await() && noexcept { return ChildAwaiter{handle}; }

private:
    Handle handle;
};

// Names a running root task so that it can be stopped.
struct Coroutine {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
};
