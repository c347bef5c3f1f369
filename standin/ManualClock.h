#pragma once

#include <atomic>
#include <chrono>

#include "standin/Clock.h"

namespace standin {

// A clock that moves only when a test advances it; readable from the server threads meanwhile.
class ManualClock final : public Clock {
public:
    std::chrono::steady_clock::time_point Now() const override {
        return std::chrono::steady_clock::time_point(std::chrono::nanoseconds(elapsedNs.load()));
    }

    void Advance(std::chrono::nanoseconds step) { elapsedNs.fetch_add(step.count()); }

private:
    std::atomic<std::chrono::nanoseconds::rep> elapsedNs{0};
};

} // namespace standin
