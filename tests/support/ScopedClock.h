#pragma once

#include <cstdint>
#include <ctime>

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

// The UTC clock's ticks at a local date and time (month 1 to 12), as a phone's clock shows it.
inline std::int64_t LocalTimeTicks(int year, int month, int day, int hour, int minute) {
    std::tm local{};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_isdst = -1;
    return Clocks::UnixMillisecondsToTicks(static_cast<std::int64_t>(std::mktime(&local)) * 1000);
}
