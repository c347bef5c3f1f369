#pragma once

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

} // namespace MainThread
