#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/core/Engine.h"

namespace sim {

// The simulated Android side's clock: engine time (unscaled) since the simulation started, so
// that tests on the virtual clock are deterministic. Also an agenda of actions due at a time.
class SimClock {
public:
    SimClock() : startTicks(Engine::Current().UnscaledTicks()) {}

    double Seconds() const {
        return static_cast<double>(Engine::Current().UnscaledTicks() - startTicks) / Engine::TICKS_PER_SECOND;
    }

    // Runs the action at the first frame at or after that many seconds from now.
    void After(double seconds, std::function<void()> action) {
        agenda.push_back({Seconds() + seconds, std::move(action)});
    }

    // Runs what is due, in the order it was planned; actions may plan more.
    void RunDue() {
        const double now = Seconds();
        std::vector<Item> due;
        std::vector<Item> later;
        for (Item& item : agenda)
            (item.atSeconds <= now ? due : later).push_back(std::move(item));
        agenda = std::move(later);
        for (Item& item : due)
            item.action();
    }

    // Forgets every planned action (a part being reset).
    void Clear() { agenda.clear(); }

private:
    struct Item {
        double atSeconds;
        std::function<void()> action;
    };
    std::int64_t startTicks;
    std::vector<Item> agenda;
};

} // namespace sim
