#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "standin/Fault.h"

namespace standin {

class Clock;

// The faults that tests arm per request path ("/api/role/login", "/appVersion/getServer", a
// resource file path). Owned by StandinServer; armed from the test thread and consumed by the
// server's handler threads, so every member is guarded by one mutex.
class FaultInjector {
public:
    explicit FaultInjector(const Clock& timeSource);

    // Replaces any fault armed for the path. The path is the request path without the query.
    void Set(const std::string& path, Fault fault, FaultRepeat repeat = FaultRepeat::Once());
    void Clear(const std::string& path);
    void ClearAll();

    // Requests that a fault of this path has hit so far, also after the fault is used up.
    int HitCount(const std::string& path) const;
    // Requests held by a stall right now.
    int StalledCount() const;
    // Waits (real time) until at least `count` requests are held by a stall; false on time-out.
    bool WaitForStalled(int count, std::chrono::milliseconds timeout) const;

    // Server side: the fault that hits this request, counted and used up by the call.
    std::optional<Fault> Take(const std::string& path);
    // Server side: holds the calling handler thread for `duration` on the clock, at most
    // Fault::MAX_STALL of real time, and never past ReleaseAll.
    void Hold(std::chrono::milliseconds duration);
    // Ends the stalls that hold requests now; later ones hold again.
    void ReleaseHeld();
    // Ends every stall now and later ones at once; the server calls it before it stops.
    void ReleaseAll();

private:
    struct Armed {
        Fault fault;
        int remaining; // 0: until cleared
    };

    const Clock& clock;
    mutable std::mutex mutex;
    mutable std::condition_variable stalledChanged;
    std::map<std::string, Armed> armed;
    std::map<std::string, int> hits;
    int stalled = 0;
    std::uint64_t heldGeneration = 0; // bumped by ReleaseHeld
    bool released = false;
};

} // namespace standin
