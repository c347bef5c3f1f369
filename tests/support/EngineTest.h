#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

// A test with its own engine on a virtual clock stepped in fixed 1/30 s frames. An exception
// that escapes a task or a lifecycle call fails the test.
class EngineTest : public ::testing::Test {
protected:
    static constexpr double FRAME_SECONDS = 1.0 / 30.0;

    EngineTest();
    ~EngineTest() override;

    void Step(int frames = 1);
    void StepFor(std::chrono::duration<double> span);
    // Steps until the predicate holds or the virtual time runs out, and at least as long in real
    // time (up to REAL_TIME_FLOOR_CAP) for the servers it may wait on; true when it held.
    bool StepUntil(const std::function<bool()>& predicate, std::chrono::duration<double> timeout);
    static constexpr std::chrono::seconds REAL_TIME_FLOOR_CAP{20};

    // A new root object with one component.
    template<typename T, typename... Args> T& AddObjectWith(std::string name, Args&&... args) {
        return GameObject::Create(std::move(name)).AddComponent<T>(std::forward<Args>(args)...);
    }

    Engine& engine() { return *testEngine; }

private:
    std::unique_ptr<Engine> testEngine;
    Subscription exceptionWatch;
};
