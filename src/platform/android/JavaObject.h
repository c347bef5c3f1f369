#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include <fmt/format.h>

#include "platform/core/Result.h"

namespace android {

class JavaInstance;

// A handle to an object on the Android side, as returned by a call. A null handle fails every call.
class JavaObject {
public:
    JavaObject() = default;
    explicit JavaObject(std::shared_ptr<JavaInstance> target) : instance(std::move(target)) {}

    bool IsNull() const { return !instance; }

    // Calls an instance method; the answer is converted to R (void drops it).
    template<typename R = void, typename... Args> Result<R> Call(const std::string& method, const Args&... args) const;

    bool operator==(const JavaObject& other) const { return instance == other.instance; }

private:
    std::shared_ptr<JavaInstance> instance;
};

// What travels across the Android boundary: Java's null, boolean, int, long, float, double,
// String and object references. Arguments and answers must match the method's signature exactly.
using JavaValue =
    std::variant<std::monostate, bool, std::int32_t, std::int64_t, float, double, std::string, JavaObject>;

// One object on the Android side. A failing call is the error of the Java exception it threw.
class JavaInstance {
public:
    virtual ~JavaInstance() = default;
    virtual Result<JavaValue> Call(const std::string& method, std::span<const JavaValue> args) = 0;
};

// The Java type of a value, as a signature would spell it ("int", "String", ...).
std::string JavaTypeName(const JavaValue& value);

template<typename T> JavaValue ToJava(const T& value) {
    if constexpr (std::is_same_v<T, bool>)
        return value;
    else if constexpr (std::is_enum_v<T>)
        return static_cast<std::int32_t>(value);
    else if constexpr (std::is_integral_v<T> && sizeof(T) <= 4)
        return static_cast<std::int32_t>(value);
    else if constexpr (std::is_integral_v<T>)
        return static_cast<std::int64_t>(value);
    else if constexpr (std::is_same_v<T, float> || std::is_same_v<T, double> || std::is_same_v<T, JavaObject> ||
                       std::is_same_v<T, JavaValue>)
        return value;
    else if constexpr (std::is_convertible_v<const T&, std::string_view>)
        return std::string(std::string_view(value));
    else
        static_assert(sizeof(T) == 0, "no Java form for this type");
}

// The answer of a call as the caller asked for it. A Java null reads as the empty string or a
// null object; any other mismatch is an error, as a wrong signature is on the Android side.
template<typename R> Result<R> FromJava(const JavaValue& value, std::string_view method) {
    if constexpr (std::is_same_v<R, JavaValue>) {
        return value;
    } else {
        if constexpr (std::is_same_v<R, std::string> || std::is_same_v<R, JavaObject>)
            if (std::holds_alternative<std::monostate>(value))
                return R{};
        if (const R* exact = std::get_if<R>(&value))
            return *exact;
        return Error::Failed(fmt::format("java.lang.ClassCastException: {} answered {}, not {}", method,
                                         JavaTypeName(value), JavaTypeName(JavaValue(R{}))));
    }
}

// A call's outcome as the caller asked for it: the thrown error, nothing (void) or the answer.
template<typename R> Result<R> AnswerAs(const Result<JavaValue>& answer, std::string_view method) {
    if (!answer)
        return answer.error();
    if constexpr (std::is_void_v<R>)
        return Ok{};
    else
        return FromJava<R>(*answer, method);
}

template<typename R, typename... Args>
Result<R> JavaObject::Call(const std::string& method, const Args&... args) const {
    if (!instance)
        return Error::Failed(fmt::format("java.lang.NullPointerException: {} on a null object", method));
    const std::vector<JavaValue> values{ToJava(args)...};
    return AnswerAs<R>(instance->Call(method, values), method);
}

} // namespace android
