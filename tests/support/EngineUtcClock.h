#pragma once

#include <cstdint>

#include "platform/core/Clocks.h"
#include "platform/core/Engine.h"

// The engine's unscaled time as the UTC clock, so that room deadlines pass with the frames.
class EngineUtcClock final : public UtcClock {
public:
    explicit EngineUtcClock(const Engine& source) : engine(source) {}
    std::int64_t NowTicks() const override {
        const double seconds = static_cast<double>(engine.UnscaledTicks()) / Engine::TICKS_PER_SECOND;
        return START + static_cast<std::int64_t>(seconds * Clocks::TICKS_PER_SECOND);
    }

private:
    static constexpr std::int64_t START = 639'000'000'000'000'000; // a day in 2025
    const Engine& engine;
};
