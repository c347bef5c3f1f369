#pragma once

#include <chrono>

namespace standin {

// The time source of every timed behaviour of the stand-in servers. Now() is called from the
// server's own threads, so an implementation must be safe to read from any thread.
class Clock {
public:
    virtual ~Clock() = default;
    virtual std::chrono::steady_clock::time_point Now() const = 0;
};

} // namespace standin
