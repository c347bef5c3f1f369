#pragma once

#include <functional>
#include <string>
#include <type_traits>
#include <utility>

#include "platform/core/Result.h"

namespace sim {

// A fault switch of a simulated library: while it is on, every wrapped method throws (answers
// the error), as a library whose service has died does. The owner keeps it alive.
class CallFault {
public:
    explicit CallFault(std::string exceptionText) : text(std::move(exceptionText)) {}

    void Set(bool value) { isOn = value; }
    bool IsOn() const { return isOn; }

    // The method body (a lambda of fixed parameter types) as one that throws while the switch is on.
    template<typename F> auto Wrap(F body) const { return WrapAs(std::function(std::move(body))); }

private:
    template<typename T> struct Answer { using Type = Result<T>; };
    template<typename T> struct Answer<Result<T>> {
        using Type = Result<T>; // A body that may throw itself keeps its own answer.
    };

    template<typename R, typename... Args> auto WrapAs(std::function<R(Args...)> body) const {
        return [this, body = std::move(body)](Args... args) -> typename Answer<R>::Type {
            if (isOn)
                return Error::Failed(text);
            if constexpr (std::is_void_v<R>) {
                body(std::move(args)...);
                return Ok{};
            } else {
                return body(std::move(args)...);
            }
        };
    }

    std::string text;
    bool isOn = false;
};

} // namespace sim
