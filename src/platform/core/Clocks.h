#pragma once

#include <chrono>
#include <cstdint>

// Wall-clock sources that tests can replace. Game waits never use these: they count engine
// time. These bound the outside world (transfer time-outs, socket waits) and date records.
class RealClock {
public:
    virtual ~RealClock() = default;
    virtual std::chrono::steady_clock::time_point Now() const = 0;
};

class UtcClock {
public:
    virtual ~UtcClock() = default;
    // 100-nanosecond intervals since 0001-01-01 00:00:00 UTC.
    virtual std::int64_t NowTicks() const = 0;
};

namespace Clocks {

constexpr std::int64_t TICKS_PER_SECOND = 10'000'000;
// UTC ticks of 1970-01-01 00:00:00.
constexpr std::int64_t UNIX_EPOCH_TICKS = 621'355'968'000'000'000;

std::chrono::steady_clock::time_point RealNow();
std::int64_t UtcNowTicks();
// Milliseconds since 1970-01-01 UTC, from the same source as UtcNowTicks.
std::int64_t UnixNowMilliseconds();

// Replaces the source until reset with nullptr; the caller keeps the clock alive meanwhile.
void SetRealClock(const RealClock* clock);
void SetUtcClock(const UtcClock* clock);
// The replacements in place, or nullptr for the system's own sources.
const RealClock* InstalledRealClock();
const UtcClock* InstalledUtcClock();

std::int64_t UnixMillisecondsToTicks(std::int64_t milliseconds);
std::int64_t TicksToUnixMilliseconds(std::int64_t ticks);

} // namespace Clocks

// A clock that moves only when told; for tests.
class ManualRealClock final : public RealClock {
public:
    std::chrono::steady_clock::time_point Now() const override { return now; }
    void Advance(std::chrono::steady_clock::duration step) { now += step; }

private:
    std::chrono::steady_clock::time_point now{};
};

class ManualUtcClock final : public UtcClock {
public:
    explicit ManualUtcClock(std::int64_t start = Clocks::UNIX_EPOCH_TICKS) : ticks(start) {}
    std::int64_t NowTicks() const override { return ticks; }
    void Set(std::int64_t value) { ticks = value; }
    void AdvanceSeconds(double seconds) { ticks += static_cast<std::int64_t>(seconds * Clocks::TICKS_PER_SECOND); }

private:
    std::int64_t ticks;
};
