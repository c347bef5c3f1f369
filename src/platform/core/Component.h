#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/core/Object.h"

class Task;
class GameObject;
struct Coroutine;

// A behaviour attached to a GameObject, which owns it. Lifecycle: Awake when added (or when
// its object first becomes active), OnEnable, Start before its first Update, Update,
// LateUpdate, OnDisable, OnDestroy.
class Component : public Object {
public:
    ~Component() override;

    GameObject& gameObject() const { return *owner; }
    const std::string& name() const;

    bool enabled() const { return isEnabled; }
    void SetEnabled(bool value);
    // Enabled and on an object active in the hierarchy.
    bool IsActiveAndEnabled() const;
    // Its Start has run: a component enabled this frame starts before its first Update.
    bool HasStarted() const { return hasStarted; }

    // Runs the task now until its first wait; it stops when this component is disabled or destroyed.
    Coroutine StartCoroutine(Task task);
    void StopCoroutine(const Coroutine& coroutine);
    void StopAllCoroutines();

    // Components with a lower order run first within every phase; equal orders run in creation order.
    virtual int ExecutionOrder() const { return 0; }

    // A message from the Android side (or SendMessage) addressed to this component's object.
    // Returns true when the component knows the method.
    virtual bool ReceiveMessage(const std::string& method, const std::string& text);

    // Object path from the scene root, e.g. "Canvas/Home/Button".
    std::string Path() const;

protected:
    Component() = default;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // These two tell the engine that the class has none, so that it stops calling them; an
    // override never calls them.
    virtual void Update() { isUpdateDefault = true; }
    virtual void LateUpdate() { isLateUpdateDefault = true; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

private:
    friend class GameObject;
    friend class Engine;

    static constexpr std::size_t NO_SLOT = static_cast<std::size_t>(-1);

    GameObject* owner = nullptr;
    std::uint64_t serial = 0;
    const void* registeredEngine = nullptr; // The engine that counts it.
    int registeredOrder = 0;                // The execution order the engine filed it under.
    std::size_t slot = NO_SLOT;             // Its place in the engine's Update list of that order.
    std::size_t lateSlot = NO_SLOT;         // Its place in the engine's LateUpdate list of that order.
    bool isUpdateDefault = false;
    bool isLateUpdateDefault = false;
    bool isEnabled = true;
    bool hasAwoken = false;
    bool hasStarted = false;
    bool isStartQueued = false;
    bool isEnabledCalled = false; // OnEnable ran without a matching OnDisable.
    bool hasDestroyRun = false;
};
