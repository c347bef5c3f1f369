#include "platform/android/JavaClass.h"

#include <map>

namespace android {

namespace {

struct Entry {
    std::uint64_t id = 0;
    std::shared_ptr<JavaClassBinding> binding;
};

std::map<std::string, Entry>& Classes() {
    static std::map<std::string, Entry> classes;
    return classes;
}

std::uint64_t nextId = 0;

} // namespace

namespace JavaRegistry {

Subscription Register(const std::string& className, std::shared_ptr<JavaClassBinding> binding) {
    const std::uint64_t id = ++nextId;
    Classes()[className] = Entry{id, std::move(binding)};
    // A later registration under the same name replaces this one; releasing the older handle
    // must not remove the newer class.
    return Subscription([className, id] {
        auto found = Classes().find(className);
        if (found != Classes().end() && found->second.id == id)
            Classes().erase(found);
    });
}

bool Has(const std::string& className) { return Classes().contains(className); }

} // namespace JavaRegistry

Result<JavaValue> JavaClass::Invoke(const std::string& method, std::span<const JavaValue> args) const {
    auto found = Classes().find(name);
    if (found == Classes().end())
        return Error::NotFound(fmt::format("java.lang.ClassNotFoundException: {}", name));
    // Keep the binding alive even if the call unregisters its own class.
    std::shared_ptr<JavaClassBinding> binding = found->second.binding;
    return binding->CallStatic(method, args);
}

} // namespace android
