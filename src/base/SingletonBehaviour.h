#pragma once

#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>

#include <cxxabi.h>

#include "base/RestartNotice.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

// The plain class name of T, without namespaces ("HttpUtility").
template<typename T> std::string PlainClassName() {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(typeid(T).name(), nullptr, nullptr, &status),
                                                     std::free);
    std::string name = status == 0 && demangled ? demangled.get() : typeid(T).name();
    if (std::size_t colon = name.rfind("::"); colon != std::string::npos)
        name = name.substr(colon + 2);
    return name;
}

// Base of the single-instance services that are components on a scene object. The service is
// reached through its class; a restart destroys its object, and start-up makes it again.
template<typename T> class SingletonBehaviour : public Component {
public:
    // The live instance, or a new object named after the class carrying a new T.
    static T& Initialize() {
        if (T* live = instance.Get())
            return *live;
        return GameObject::Create(PlainClassName<T>()).template AddComponent<T>();
    }
    static T* Instance() { return instance.Get(); }
    static bool IsValid() { return static_cast<bool>(instance); }

protected:
    // Deriving classes that override these call the base first.
    void Awake() override {
        restartHook = RestartNotice().Subscribe([this] { OnRestart(); });
        instance = Ref<T>(static_cast<T*>(this));
    }
    void OnDestroy() override {
        restartHook.Release();
        // A stale duplicate going away must not clear the live instance.
        if (instance.Get() == static_cast<T*>(this))
            instance.Reset();
    }
    virtual void OnRestart() { Object::Destroy(gameObject()); }

private:
    static inline Ref<T> instance;
    Subscription restartHook;
};
