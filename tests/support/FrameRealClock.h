#pragma once

#include <chrono>
#include <cstdint>

#include "platform/core/Clocks.h"
#include "platform/core/Engine.h"
#include "platform/core/Event.h"
#include "support/ScopedClock.h"

// Real time (Clocks::RealNow) that moves exactly as the engine's unscaled time, frame by frame,
// for the guard's lifetime: waits on servers then pass with the frames a test steps, as they would
// in a run that keeps pace. A test that shows such a wait apart from engine time puts its own
// clock in place over this one. Declare it after the engine is made; it outlives no engine.
class FrameRealClock {
public:
    explicit FrameRealClock(Engine& engine) : seenTicks(engine.UnscaledTicks()) {
        frameHook = engine.OnFrameStart.Subscribe([this, &engine] { follow(engine.UnscaledTicks()); });
    }
    FrameRealClock(const FrameRealClock&) = delete;
    FrameRealClock& operator=(const FrameRealClock&) = delete;

private:
    void follow(std::int64_t unscaledTicks) {
        const std::int64_t ticks = unscaledTicks - seenTicks;
        seenTicks = unscaledTicks;
        clock.Advance(std::chrono::duration_cast<std::chrono::steady_clock::duration>(
            std::chrono::duration<double>(static_cast<double>(ticks) / Engine::TICKS_PER_SECOND)));
    }

    ManualRealClock clock; // declared before its guard, which it outlives
    ScopedRealClock guard{clock};
    std::int64_t seenTicks;
    Subscription frameHook;
};
