#include "platform/core/MainThread.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace {

std::mutex queueLock;
std::vector<std::function<void()>> queue; // Filled by any thread, drained by the main thread.
std::thread::id mainThreadId = std::this_thread::get_id();
int outsideWaits = 0; // main thread only

// Made on first use and kept for the process; readable while a wake is pending.
int WakeEvent() {
    static const int descriptor = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    return descriptor;
}

// Set after every signal, so that a frame without one costs no system call to clear it; set
// after the write, a clear that sees it always finds the write to read.
std::atomic<bool> isWakePending{false};

void SignalWake() {
    const std::uint64_t one = 1;
    if (WakeEvent() >= 0)
        (void)!::write(WakeEvent(), &one, sizeof one);
    isWakePending.store(true);
}

void ClearWake() {
    std::uint64_t value = 0;
    if (isWakePending.exchange(false) && WakeEvent() >= 0)
        (void)!::read(WakeEvent(), &value, sizeof value);
}

} // namespace

namespace MainThread {

void Post(std::function<void()> work) {
    {
        std::lock_guard<std::mutex> guard(queueLock);
        queue.push_back(std::move(work));
    }
    SignalWake();
}

bool IsMainThread() { return std::this_thread::get_id() == mainThreadId; }

void BindToCurrentThread() { mainThreadId = std::this_thread::get_id(); }

void Drain() {
    // Cleared before the queue is taken, so that a post in between leaves the wake set.
    ClearWake();
    std::vector<std::function<void()>> work;
    {
        std::lock_guard<std::mutex> guard(queueLock);
        work.swap(queue);
    }
    for (auto& item : work)
        item();
}

void Clear() {
    std::lock_guard<std::mutex> guard(queueLock);
    queue.clear();
}

void Wake() { SignalWake(); }

int WakeDescriptor() { return WakeEvent(); }

void WaitForWake(std::chrono::milliseconds span) {
    pollfd wake{WakeEvent(), POLLIN, 0};
    if (wake.fd < 0) {
        std::this_thread::sleep_for(span);
        return;
    }
    (void)::poll(&wake, 1, static_cast<int>(span.count()));
}

OutsideWait::OutsideWait() { ++outsideWaits; }

OutsideWait::~OutsideWait() { --outsideWaits; }

bool OutsideWait::IsAny() { return outsideWaits > 0; }

} // namespace MainThread
