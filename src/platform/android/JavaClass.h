#pragma once

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/android/JavaObject.h"
#include "platform/core/Event.h"

namespace android {

// The static side of one Android class, provided by whoever plays the Android side.
class JavaClassBinding {
public:
    virtual ~JavaClassBinding() = default;
    virtual Result<JavaValue> CallStatic(const std::string& method, std::span<const JavaValue> args) = 0;
};

// The Android classes reachable by name in this process. Main thread only.
namespace JavaRegistry {

// The class stays reachable until the returned subscription is released.
[[nodiscard]] Subscription Register(const std::string& className, std::shared_ptr<JavaClassBinding> binding);
bool Has(const std::string& className);

} // namespace JavaRegistry

// An Android class called by name. The class is looked up at every call, so a class that is
// not (or no longer) there fails the call with java.lang.ClassNotFoundException.
class JavaClass {
public:
    explicit JavaClass(std::string className) : name(std::move(className)) {}

    const std::string& Name() const { return name; }
    bool Exists() const { return JavaRegistry::Has(name); }

    // Calls a static method; the answer is converted to R (void drops it).
    template<typename R = void, typename... Args>
    Result<R> CallStatic(const std::string& method, const Args&... args) const {
        const std::vector<JavaValue> values{ToJava(args)...};
        return AnswerAs<R>(Invoke(method, values), method);
    }

private:
    Result<JavaValue> Invoke(const std::string& method, std::span<const JavaValue> args) const;

    std::string name;
};

} // namespace android
