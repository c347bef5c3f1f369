#pragma once

#include <concepts>
#include <cstddef>
#include <functional>
#include <type_traits>
#include <utility>

#include "platform/core/Result.h"

template<typename T> inline constexpr bool IS_STD_FUNCTION = false;
template<typename R, typename... A> inline constexpr bool IS_STD_FUNCTION<std::function<R(A...)>> = true;

// A caller's reply callback. It may return nothing, or a Result<void> whose error says that
// handling the reply failed (a refused login, say): the client then raises its -100 notice.
template<typename... Args> class ReplyCallback {
public:
    ReplyCallback() = default;
    ReplyCallback(std::nullptr_t) {}

    template<typename Function>
    requires(std::invocable<Function&, Args...> && !std::same_as<std::decay_t<Function>, ReplyCallback>)
        ReplyCallback(Function function) {
        // An empty std::function or null pointer stands for no callback.
        if constexpr (IS_STD_FUNCTION<std::decay_t<Function>> || std::is_pointer_v<std::decay_t<Function>>) {
            if (!static_cast<bool>(function))
                return;
        }
        if constexpr (std::is_void_v<std::invoke_result_t<Function&, Args...>>) {
            handler = [call = std::move(function)](Args... args) mutable -> Result<void> {
                call(args...);
                return Ok{};
            };
        } else {
            handler = std::move(function);
        }
    }

    explicit operator bool() const { return static_cast<bool>(handler); }
    Result<void> operator()(Args... args) const { return handler ? handler(args...) : Result<void>(Ok{}); }

private:
    std::function<Result<void>(Args...)> handler;
};
