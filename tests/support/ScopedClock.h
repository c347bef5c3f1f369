#pragma once

#include "platform/core/Clocks.h"

// Puts a test's clock in place of a global one (Clocks::SetRealClock, Clocks::SetUtcClock) for
// the guard's lifetime and the earlier one back on destruction, however the scope ends (an ASSERT
// returns early). Declare the clock before the guard, so that it outlives the guard.
template<typename C, void (*Install)(const C*), const C* (*Installed)()> class ScopedClock {
public:
    explicit ScopedClock(const C& clock) : earlier(Installed()) { Install(&clock); }
    ~ScopedClock() { Install(earlier); }
    ScopedClock(const ScopedClock&) = delete;
    ScopedClock& operator=(const ScopedClock&) = delete;

private:
    const C* earlier; // null is the system's own source
};

using ScopedRealClock = ScopedClock<RealClock, &Clocks::SetRealClock, &Clocks::InstalledRealClock>;
using ScopedUtcClock = ScopedClock<UtcClock, &Clocks::SetUtcClock, &Clocks::InstalledUtcClock>;
