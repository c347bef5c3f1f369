#pragma once

#include <chrono>
#include <functional>

// Hands work from other threads to the main loop. Posted work runs at the start of the next
// frame, in posting order.
namespace MainThread {

// Any thread.
void Post(std::function<void()> work);
// True on the thread that runs the engine's frames.
bool IsMainThread();

// Engine side: marks the calling thread as the main thread, and runs what was posted.
void BindToCurrentThread();
void Drain();
void Clear();

// Any thread: wakes a main loop asleep on the wake descriptor, without posting work.
void Wake();
// Main thread: reads ready from a Post or a Wake until the next Drain, so that a loop can sleep on
// it beside its sockets (-1 when the system gave none).
int WakeDescriptor();
// Main thread: sleeps until work is posted, Wake is called or the real-time span has passed.
void WaitForWake(std::chrono::milliseconds span);

// Held by the main thread while it waits on another thread's result (the bundle hashing), so
// that a loop stepping as fast as it can sleeps on the wake descriptor instead of spinning.
class OutsideWait {
public:
    OutsideWait();
    ~OutsideWait();
    OutsideWait(const OutsideWait&) = delete;
    OutsideWait& operator=(const OutsideWait&) = delete;

    static bool IsAny();
};

} // namespace MainThread
