#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

#include <fmt/format.h>

#include "platform/android/JavaClass.h"
#include "platform/android/JavaObject.h"

namespace sim {

using android::JavaValue;

namespace detail {

// The alternative of JavaValue that carries a parameter of type T.
template<typename T>
using JavaSlot = std::conditional_t<std::is_same_v<T, bool>, bool,
                                    std::conditional_t<std::is_integral_v<T> && sizeof(T) <= 4, std::int32_t,
                                                       std::conditional_t<std::is_integral_v<T>, std::int64_t, T>>>;

template<typename T> bool Fits(const JavaValue& value) {
    using Slot = JavaSlot<T>;
    if constexpr (std::is_same_v<Slot, std::string> || std::is_same_v<Slot, android::JavaObject>)
        if (std::holds_alternative<std::monostate>(value))
            return true; // Java null for a reference parameter.
    return std::holds_alternative<Slot>(value);
}

template<typename T> T Take(const JavaValue& value) {
    using Slot = JavaSlot<T>;
    if (const Slot* held = std::get_if<Slot>(&value))
        return static_cast<T>(*held);
    return T{};
}

template<typename T> struct Answer {
    static Result<JavaValue> From(T value) { return android::ToJava(value); }
};
template<typename T> struct Answer<Result<T>> {
    static Result<JavaValue> From(Result<T> value) {
        if (!value)
            return value.error();
        if constexpr (std::is_void_v<T>)
            return JavaValue{};
        else
            return android::ToJava(*value);
    }
};
template<> struct Answer<Result<void>> {
    static Result<JavaValue> From(Result<void> value) {
        if (!value)
            return value.error();
        return JavaValue{};
    }
};

} // namespace detail

// The methods of one simulated Android class or object, each a typed C++ function. A call whose
// arguments do not match the parameter types fails as a missing method does in Java. A function
// may answer Result<T> to throw (its error is the exception).
class MethodTable {
public:
    explicit MethodTable(std::string owner) : ownerName(std::move(owner)) {}

    template<typename F> void Add(const std::string& name, F function) {
        AddTyped(name, std::function(std::move(function)));
    }

    Result<JavaValue> Invoke(const std::string& method, std::span<const JavaValue> args) const {
        auto found = methods.find(method);
        if (found == methods.end())
            return Error::NotFound(fmt::format("java.lang.NoSuchMethodError: {}.{}", ownerName, method));
        return found->second(args);
    }

private:
    template<typename R, typename... Args> void AddTyped(const std::string& name, std::function<R(Args...)> function) {
        std::string qualified = ownerName + "." + name;
        methods[name] = [qualified, function = std::move(function)](std::span<const JavaValue> args) {
            return Call<R, std::decay_t<Args>...>(qualified, function, args, std::index_sequence_for<Args...>{});
        };
    }

    template<typename R, typename... Args, typename F, std::size_t... I>
    static Result<JavaValue> Call(const std::string& qualified, const F& function, std::span<const JavaValue> args,
                                  std::index_sequence<I...>) {
        if (args.size() != sizeof...(Args) || !(detail::Fits<Args>(args[I]) && ...))
            return Error::NotFound(fmt::format("java.lang.NoSuchMethodError: {} with {} argument(s) of these types",
                                               qualified, args.size()));
        if constexpr (std::is_void_v<R>) {
            function(detail::Take<Args>(args[I])...);
            return JavaValue{};
        } else {
            return detail::Answer<R>::From(function(detail::Take<Args>(args[I])...));
        }
    }

    std::string ownerName;
    std::map<std::string, std::function<Result<JavaValue>(std::span<const JavaValue>)>> methods;
};

// A simulated class: its static methods are a method table.
class SimClass final : public android::JavaClassBinding {
public:
    explicit SimClass(const std::string& className) : statics(className) {}
    MethodTable statics;
    Result<JavaValue> CallStatic(const std::string& method, std::span<const JavaValue> args) override {
        return statics.Invoke(method, args);
    }
};

// A simulated object returned to callers: its instance methods are a method table.
class SimObject final : public android::JavaInstance {
public:
    explicit SimObject(const std::string& className) : methods(className) {}
    MethodTable methods;
    Result<JavaValue> Call(const std::string& method, std::span<const JavaValue> args) override {
        return methods.Invoke(method, args);
    }
};

} // namespace sim
