#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>

#include "platform/core/Engine.h"
#include "platform/core/Event.h"
#include "standin/Clock.h"

// The engine's unscaled time as the stand-in's clock, so that the room service's held replies
// come due with the frames a test steps. Read from the service's thread; moved by the main loop.
class EngineRoomClock final : public standin::Clock {
public:
    explicit EngineRoomClock(Engine& engine) : ticks(engine.UnscaledTicks()) {
        frameHook = engine.OnFrameStart.Subscribe([this, &engine] { ticks = engine.UnscaledTicks(); });
    }

    std::chrono::steady_clock::time_point Now() const override {
        const double seconds = static_cast<double>(ticks.load()) / Engine::TICKS_PER_SECOND;
        return std::chrono::steady_clock::time_point(
            std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(seconds)));
    }

private:
    std::atomic<std::int64_t> ticks;
    Subscription frameHook;
};
