#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/Ref.h"

class Component;

// Names a timer so that it can be cancelled; 0 names none.
struct TimerId {
    std::uint64_t value = 0;
    explicit operator bool() const { return value != 0; }
    bool operator==(const TimerId&) const = default;
};

// One-shot and repeating timers of the main loop. A timer belongs to a component and never
// fires after the component is gone; it fires at most once a frame.
class Timers {
public:
    // Real counts Clocks::RealNow: bounds and retries toward the outside world, which keep their
    // pace however fast the engine runs.
    enum class Clock { Game, Unscaled, Real };

    TimerId Once(const Component& owner, float seconds, std::function<void()> action, Clock clock = Clock::Game);
    // First fires one interval from now.
    TimerId Every(const Component& owner, float intervalSeconds, std::function<void()> action,
                  Clock clock = Clock::Game);
    void Cancel(TimerId id);
    bool IsPending(TimerId id) const;

    // Fires what is due at these engine times.
    void Run(std::int64_t gameTicks, std::int64_t unscaledTicks);
    std::size_t Count() const { return timers.size(); }

private:
    struct Entry {
        TimerId id;
        std::weak_ptr<LifeToken> ownerLife;
        const LifeToken* ownerToken = nullptr;
        std::int64_t dueTicks = 0;
        std::int64_t intervalTicks = 0; // 0 for one-shot timers.
        Clock clock = Clock::Game;
        std::function<void()> action;
        bool isCancelled = false;
    };

    TimerId Add(const Component& owner, float seconds, float interval, std::function<void()> action, Clock clock);

    std::vector<Entry> timers;
    std::uint64_t nextId = 0;
};
