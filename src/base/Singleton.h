#pragma once

#include <memory>

#include "base/RestartNotice.h"

// Base of the plain single-instance stores, made on first use and forgotten on restart.
template<typename T> class Singleton {
public:
    virtual ~Singleton() = default;

    static T& Initialize() {
        if (!instance) {
            instance = std::make_unique<T>();
            instance->restartHook = RestartNotice().Subscribe([] {
                // Through the base, so that a store may keep its override protected.
                if (instance)
                    static_cast<Singleton&>(*instance).OnRestart();
            });
        }
        return *instance;
    }
    static T* Instance() { return instance.get(); }
    static bool IsValid() { return static_cast<bool>(instance); }

protected:
    // Forgets the instance, so the next Initialize builds a fresh one. Overrides call the base last.
    virtual void OnRestart() { instance.reset(); }

private:
    static inline std::unique_ptr<T> instance;
    Subscription restartHook;
};
