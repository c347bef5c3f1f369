#pragma once

#include "standin/Clock.h"

namespace standin {

// Real time; the default when no clock is injected.
class SteadyClock final : public Clock {
public:
    std::chrono::steady_clock::time_point Now() const override { return std::chrono::steady_clock::now(); }
};

} // namespace standin
