#pragma once

#include "platform/core/Clocks.h"

// Puts a test's clock in place of a global one (Clocks::SetRealClock, Clocks::SetUtcClock) for
// the guard's lifetime and the earlier one back on destruction, however the scope ends (an ASSERT
// returns early). Declare the clock before the guard, so that it outlives the guard.
template<typename C, void (*Install)(const C*)> class ScopedClock {
public:
    explicit ScopedClock(const C& clock) : earlier(installed) {
        installed = &clock;
        Install(&clock);
    }
    ~ScopedClock() {
        installed = earlier;
        Install(earlier);
    }
    ScopedClock(const ScopedClock&) = delete;
    ScopedClock& operator=(const ScopedClock&) = delete;

private:
    // Clocks has no getter, so the guards remember what they put in place; tests set these
    // clocks only through them, and null is the system's own source.
    static inline const C* installed = nullptr;
    const C* earlier;
};

using ScopedRealClock = ScopedClock<RealClock, &Clocks::SetRealClock>;
using ScopedUtcClock = ScopedClock<UtcClock, &Clocks::SetUtcClock>;
