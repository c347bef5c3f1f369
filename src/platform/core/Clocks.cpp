/*
 * Tells the time from a replaceable source: the installed clock if there is one, otherwise the
 * standard library's. Each reading loads the atomic pointer once, so the null test and the call
 * see the same clock.
 */
#include "platform/core/Clocks.h"

#include <atomic>

namespace {

std::atomic<const RealClock*> realClock{nullptr};
std::atomic<const UtcClock*> utcClock{nullptr};

} // namespace

namespace Clocks {

std::chrono::steady_clock::time_point RealNow() {
    if (const RealClock* clock = realClock.load())
        return clock->Now();
    return std::chrono::steady_clock::now();
}

std::int64_t UtcNowTicks() {
    if (const UtcClock* clock = utcClock.load())
        return clock->NowTicks();
    auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    // The system clock counts from 1970 and a tick is 100 ns, so one second adds 1'000'000'000 /
    // 100 = 10'000'000.
    return UNIX_EPOCH_TICKS + std::chrono::duration_cast<std::chrono::nanoseconds>(sinceEpoch).count() / 100;
}

std::int64_t UnixNowMilliseconds() { return TicksToUnixMilliseconds(UtcNowTicks()); }

void SetRealClock(const RealClock* clock) { realClock.store(clock); }
void SetUtcClock(const UtcClock* clock) { utcClock.store(clock); }

const RealClock* InstalledRealClock() { return realClock.load(); }

const UtcClock* InstalledUtcClock() { return utcClock.load(); }

std::int64_t UnixMillisecondsToTicks(std::int64_t milliseconds) { return UNIX_EPOCH_TICKS + milliseconds * 10'000; }
// Truncates toward zero: 19'999 ticks past 1970 give 1, and 19'999 before it give -1.
std::int64_t TicksToUnixMilliseconds(std::int64_t ticks) { return (ticks - UNIX_EPOCH_TICKS) / 10'000; }

} // namespace Clocks
