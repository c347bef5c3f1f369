/*
 * Keeps the armed faults by path, counts their hits and holds handler threads during a stall. Take
 * decides whether a request is hit; Hold then blocks the calling thread until its time is up or a
 * release comes. Both sides share one mutex and one condition variable, which signals changes of
 * the stalled count as well as releases.
 */
#include "standin/FaultInjector.h"

#include <algorithm>

#include "standin/Clock.h"

namespace standin {

namespace {

// A manual clock does not announce its moves, so a stall looks at it this often.
constexpr std::chrono::milliseconds STALL_POLL{1};

} // namespace

FaultInjector::FaultInjector(const Clock& timeSource) : clock(timeSource) {}

void FaultInjector::Set(const std::string& path, Fault fault, FaultRepeat repeat) {
    std::lock_guard lock(mutex);
    // Replaces the count left over from an earlier fault, but leaves the path's hits as they are.
    armed[path] = Armed{fault, repeat.times};
}

void FaultInjector::Clear(const std::string& path) {
    std::lock_guard lock(mutex);
    armed.erase(path);
}

void FaultInjector::ClearAll() {
    std::lock_guard lock(mutex);
    armed.clear();
}

int FaultInjector::HitCount(const std::string& path) const {
    std::lock_guard lock(mutex);
    auto found = hits.find(path);
    return found == hits.end() ? 0 : found->second;
}

int FaultInjector::StalledCount() const {
    std::lock_guard lock(mutex);
    return stalled;
}

bool FaultInjector::WaitForStalled(int count, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex);
    return stalledChanged.wait_for(lock, timeout, [&] { return stalled >= count; });
}

std::optional<Fault> FaultInjector::Take(const std::string& path) {
    std::lock_guard lock(mutex);
    auto found = armed.find(path);
    if (found == armed.end())
        return std::nullopt;
    Fault fault = found->second.fault;
    ++hits[path];
    // A count of 2 drops to 1, then to 0, and the second hit removes the entry. An entry armed
    // with 0 skips the countdown and stays. The fault was copied above, since erasing destroys the
    // stored one.
    if (found->second.remaining > 0 && --found->second.remaining == 0)
        armed.erase(found);
    return fault;
}

void FaultInjector::Hold(std::chrono::milliseconds duration) {
    std::unique_lock lock(mutex);
    const auto deadline = clock.Now() + std::min(duration, Fault::MAX_STALL);
    // A manual clock may stand still and never reach the deadline, so real time bounds the wait
    // too.
    const auto realLimit = std::chrono::steady_clock::now() + Fault::MAX_STALL;
    // If this reads 4, ReleaseHeld moves the counter to 5 and the loop ends, while a later Hold
    // reads 5 and waits as usual.
    const std::uint64_t generation = heldGeneration;
    ++stalled;
    stalledChanged.notify_all();
    while (!released && generation == heldGeneration && clock.Now() < deadline &&
           std::chrono::steady_clock::now() < realLimit)
        stalledChanged.wait_for(lock, STALL_POLL);
    --stalled;
    stalledChanged.notify_all();
}

void FaultInjector::ReleaseHeld() {
    std::lock_guard lock(mutex);
    ++heldGeneration;
    stalledChanged.notify_all();
}

// Nothing here resets the flag, so a later Hold skips its loop and returns at once.
void FaultInjector::ReleaseAll() {
    std::lock_guard lock(mutex);
    released = true;
    stalledChanged.notify_all();
}

} // namespace standin
